// The storage port in the browser: the store is a file of the page's file system whose folder is
// IndexedDB (IDBFS, read before main and copied back after each write), kept without a WAL
// journal (that file system has no shared memory for one). The single-writer rule is the page's
// Web Lock "tether-store", taken before main: a second tab of the same site cannot have it.
#pragma once

#include <memory>

#include "engine/ports/storage.h"

namespace eng::web {

std::shared_ptr<Storage> MakeWebStorage();

}  // namespace eng::web
