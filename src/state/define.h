// Game-wide constants: scene names, stage counts, store keys and service identifiers.
#pragma once

#include <array>
#include <string>

struct Define {
  static constexpr const char* SCENE_TITLE = "Title";
  static constexpr const char* SCENE_GAME = "Game";
  static constexpr const char* SCENE_STAGE = "Stage";
  static constexpr const char* SCENE_EDITOR = "Editor";  // "Make a board"
  static constexpr const char* SCENE_BLACK_HOLE = "BlackHole";
  static constexpr const char* KEY_LAUNCH_COUNT = "LAUNCH_COUNT";
  static constexpr int DEFAULT_HINT = 5;
  static constexpr int STAGE_MAX = 900;
  static constexpr int STAGE_PER_THEME = 45;
  static constexpr int LINK_SOUND_MAX = 43;
  static constexpr const char* kBLACK_TOP_SCORE = "kBlackTopScore";

  // Service identifiers are settings (assets/Config/services.json, overridable by
  // the environment), not literals in the code: keys must not ship in the binary.
  static const std::string& AdsSdkKey();
  static const std::string& AdsBannerKey();
  static const std::string& AdsIntVideoKey();
  static const std::string& AdsRewardKey();
  static const std::string& AdsMRecKey();
  static const std::string& ArtistUrl();
  static const std::string& ReviewUrl();
  // The maker's social page: the web link, and the link the social network's app opens.
  static const std::string& SocialPageUrl();
  static const std::string& SocialAppUrl();
  static const std::string& scoreBoardId();
  static const std::string& blackScoreBoardId();
  static const std::array<std::string, 20>& AchievementTheme();
};
