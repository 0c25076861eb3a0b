// The user record over the preference store, and the title-scene reset.
#include "state/game_static.h"

#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/resources.h"

namespace {

// The record read as a value: missing fields keep their defaults (older records still load),
// a field of the wrong type refuses the whole record with the reader's own wording.
std::optional<User> ReadUser(const nlohmann::json& json, std::string& fault) {
  User user;
  auto number = [&](const char* key, int32_t& out) {
    auto it = json.find(key);
    if (it == json.end()) return true;
    if (!it->is_number() && !it->is_boolean()) {
      fault = std::string("[json.exception.type_error.302] type must be number, but is ") + it->type_name();
      return false;
    }
    out = it->get<int32_t>();
    return true;
  };
  auto text = [&](const char* key, std::string& out) {
    auto it = json.find(key);
    if (it == json.end()) return true;
    if (!it->is_string()) {
      fault = std::string("[json.exception.type_error.302] type must be string, but is ") + it->type_name();
      return false;
    }
    out = it->get<std::string>();
    return true;
  };
  if (!number("userId", user.userId) || !text("supportId", user.supportId) || !text("fb_name", user.fb_name) ||
      !text("fbPicture", user.fbPicture))
    return std::nullopt;
  return user;
}

}  // namespace

Static& Static::Instance() {
  static Static s;
  return s;
}

std::optional<User> Static::UserData() {
  if (userCache_) return userCache_;
  auto& store = eng::PrefStore::Instance();
  if (!store.HasKey("UserData")) return std::nullopt;
  auto json = nlohmann::json::parse(store.GetString("UserData"), nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    // A damaged record is left in place for support to look at; the game goes on without one.
    eng::Log::Error("UserData: stored record is not valid JSON; ignoring it");
    return std::nullopt;
  }
  std::string fault;
  std::optional<User> user = ReadUser(json, fault);
  if (!user) {
    eng::Log::Error("UserData: stored record has the wrong shape: " + fault);
    return std::nullopt;
  }
  userCache_ = std::move(user);
  return userCache_;
}

void Static::SetUserData(const std::optional<User>& user) {
  userCache_ = user;
  // Text that is not UTF-8 is stored with replacement characters instead of failing the write.
  if (user)
    eng::PrefStore::Instance().SetString(
        "UserData", nlohmann::json(*user).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void Static::Init() {
  userCache_.reset();
  stageData = StageData{};
  gameScene.reset();
  stageScene.reset();
  // The scenes left behind held the big pictures (themes, boards): free what nothing draws now.
  eng::Resources::UnloadUnusedAssets();
}
