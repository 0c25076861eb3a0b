// Scene changes from the map.
#pragma once

#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/resources.h"

namespace map_nav {

// Scene changes go through the overlay's fade.
void LoadScene(const std::string& name);

}  // namespace map_nav
