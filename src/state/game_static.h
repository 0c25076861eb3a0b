// Process-wide state: the user record, the current stage, the live scene controllers.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/stage_data.h"
#include "engine/random.h"
#include "engine/ref.h"
#include "state/code_progress.h"
#include "state/user.h"

class GameController;
class StageScene;
class BlackholeScene;
class UIStageButton;

class Static {
 public:
  static Static& Instance();

  // Loaded lazily from "UserData"; none when the key is absent or unreadable.
  std::optional<User> UserData();
  // Caches the record and stores its JSON; none only clears the cache.
  void SetUserData(const std::optional<User>& user);

  StageData stageData;
  // Set when stageData came from a code (typed, the daily board, the editor); cleared for pack stages.
  CodePlay codePlay;
  // The live controllers and the button showing its portrait: checked handles, so one that is
  // gone reads empty even if it never cleared its field.
  eng::Ref<GameController> gameScene;
  eng::Ref<StageScene> stageScene;
  eng::Ref<BlackholeScene> blackScene;
  int32_t playCount = 0;
  eng::Ref<UIStageButton> showingPortraitStageButton;

  static inline bool isFirstStageScene = true;

  // Title-scene reset: drops the user cache, the stage and the stage-mode and map controllers.
  void Init();

  // A new list with the input's items in random order. Items must be pairwise distinct.
  template <class T>
  static std::vector<T> ShuffleList(const std::vector<T>& input) {
    std::vector<T> result;
    result.reserve(input.size());
    std::vector<bool> taken(input.size(), false);
    while (result.size() < input.size()) {
      int i = eng::Random::Range(0, static_cast<int>(input.size()));
      // Drawing an index already taken is the same as drawing an equal item: skip it.
      if (taken[i]) continue;
      taken[i] = true;
      result.push_back(input[i]);
    }
    return result;
  }

 private:
  std::optional<User> userCache_;
};
