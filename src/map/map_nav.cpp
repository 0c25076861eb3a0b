// Scene changes of the map.
#include "map/map_nav.h"

#include "engine/scene.h"
#include "shell/indicator.h"

namespace map_nav {

void LoadScene(const std::string& name) {
  if (Indicator* overlay = Indicator::Instance())
    overlay->FadeScene(name);
  else
    eng::SceneManager::LoadScene(name);
}

}  // namespace map_nav
