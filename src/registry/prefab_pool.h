// The singleton that holds the shared templates (board, cells, effects, popups, themes).
#pragma once

#include <vector>

#include "engine/resources.h"
#include "registry/vx_singleton.h"

class PrefabPool : public VxSingleton<PrefabPool> {
 public:
  eng::Template PREFAB_GAME_BOARD;
  eng::Template PREFAB_GAME_CELL;
  eng::Template PREFAB_GAME_WARNING;
  eng::Template PREFAB_GAME_DIA;
  eng::Template PREFAB_TUTORIAL_1;
  eng::Template PREFAB_TUTORIAL_2;
  eng::Template PREFAB_PARTICLE_LINKED;
  eng::Template PREFAB_PARTICLE_HINT_START;
  eng::Template PREFAB_PARTICLE_HINT_TWINCLE;
  eng::Template PREFAB_PARTICLE_HINT;
  eng::Template PREFAB_POPUP_QUIT;
  eng::Template PREFAB_POPUP_GAME_START;
  eng::Template PREFAB_POPUP_GAME_SUCCESS;
  eng::Template PREFAB_POPUP_BLACKHOLE_START;
  eng::Template PREFAB_POPUP_BLACKHOLE_SUCCESS;
  eng::Template PREFAB_POPUP_SETTING;
  eng::Template PREFAB_POPUP_SHOP;
  eng::Template PREFAB_POPUP_RATING;
  eng::Template PREFAB_POPUP_DAILY_BONUS;
  // Theme n at index n - 1, up to the last theme found; a missing one is an empty template.
  std::vector<eng::Template> PREFAB_THEMES;

  // Registers the "VxSingleton/PrefabPool" template, which fills every field from
  // the templates registered under "Prefabs/..." (see PrefabPath). Missing ones stay empty.
  static void RegisterTemplate();
  // Where each field's template is registered, e.g. "Prefabs/Game/Cell".
  static const char* PrefabPath(eng::Template PrefabPool::*field);
  static std::string ThemePath(int themeNumber);
};
