// The network port in the browser: fetch. A refused cross-origin request, an unreachable host or
// a timeout is an answer with ok false, delivered like any other; nothing waits for it.
#pragma once

#include <memory>

#include "engine/ports/network.h"

namespace eng::web {

std::shared_ptr<Network> MakeFetchNetwork();

}  // namespace eng::web
