// Scene changes of the map.
#include "map/map_nav.h"

#include "engine/scene.h"

namespace map_nav {

void LoadScene(const std::string& name) {
  if (FadeScene)
    FadeScene(name);
  else
    eng::SceneManager::LoadScene(name);
}

}  // namespace map_nav
