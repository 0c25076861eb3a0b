// Plain records kept beside the game state; User is stored as JSON under "UserData".
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

struct User {
  int32_t userId = 0;
  std::string supportId;
  std::string fb_name;
  std::string fbPicture;
  friend bool operator==(const User&, const User&) = default;
};
// Missing fields read as their defaults, so older records still load.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(User, userId, supportId, fb_name, fbPicture)

struct ServerResult {
  int32_t status = 0;
  std::string message;
};

struct InHouseData {
  std::string name;
  std::string clickUrl;
};
