// Scenes are builder functions registered by name and loaded by name.
#pragma once

#include <functional>
#include <string>

namespace eng {

class SceneManager {
 public:
  using Builder = std::function<void()>;
  static void Register(const std::string& name, Builder builder);
  static bool Has(const std::string& name);
  // Asks for a load at the start of the next frame: every object not marked to
  // survive loads is destroyed, then the builder runs. Unknown names log an error.
  static void LoadScene(const std::string& name);
  // Loads at once (start-up and tests).
  static void LoadSceneNow(const std::string& name);
  static const std::string& activeSceneName();
  static bool loadPending();

  // Frame loop only.
  static void ApplyPending();
  static void Reset();
};

}  // namespace eng
