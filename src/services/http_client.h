// The services' HTTP exchange is the engine's.
#pragma once

#include "engine/net/http_client.h"

using eng::HttpPerform;
using eng::HttpRequest;
using eng::HttpResponse;
