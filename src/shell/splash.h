// The boot scene's one component: culture, frame rate, launch count, the first managers in
// their fixed order, the studio jingle, then the title scene after 2 seconds.
#pragma once

#include "engine/object.h"
#include "engine/routine.h"

class Splash : public eng::Component {
 public:
  // The scene the boot scene is registered under.
  static constexpr const char* SCENE_BOOT = "Boot";
  // Registers the "Boot" scene: one object with Splash.
  static void RegisterScene();

 protected:
  void Awake() override;
  void Start() override;

 private:
  eng::Routine Boot();
  eng::Routine LoadSingletonInstances();
  // The continuation of the dependency check; returns once the configuration load has begun.
  void StartServices(const std::string& status, const std::string& language, const std::string& country);
};
