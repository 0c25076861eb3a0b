// MD5 compiled into the module: the picture cache names its files by it, and the browser's own
// crypto has no MD5 (and no digest that answers at once).
#pragma once

#include <string>
#include <string_view>

namespace eng::web {

// 32 lowercase hex digits.
std::string Md5Hex(std::string_view bytes);

}  // namespace eng::web
