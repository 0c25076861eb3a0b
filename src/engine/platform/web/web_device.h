// The device port in the browser: links in a new tab with no handle on the game, facts from the
// navigator, notifications through the Notification API once the player allows them (a page has
// no way to show one while no tab of it is open), the clipboard through navigator.clipboard, and
// MD5 compiled in.
#pragma once

#include <memory>

#include "engine/ports/device.h"

namespace eng::web {

std::shared_ptr<Device> MakeWebDevice();

}  // namespace eng::web
