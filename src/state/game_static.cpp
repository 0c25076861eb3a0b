// The user record over the preference store, and the title-scene reset.
#include "state/game_static.h"

#include "engine/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/resources.h"

namespace {

// The first field of a stored user record whose type is not what User reads ("" when all fit).
std::string WrongUserField(const nlohmann::json& json) {
  if (auto it = json.find("userId"); it != json.end() && !it->is_number_integer()) return "userId is not an integer";
  for (const char* key : {"supportId", "fb_name", "fbPicture"})
    if (auto it = json.find(key); it != json.end() && !it->is_string()) return std::string(key) + " is not a string";
  return {};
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
  // Checked field by field first, so reading it never throws (the browser build has no exceptions).
  const std::string wrong = WrongUserField(json);
  if (!wrong.empty()) {
    eng::Log::Error("UserData: stored record has the wrong shape: " + wrong);
    return std::nullopt;
  }
  userCache_ = json.get<User>();
  return userCache_;
}

void Static::SetUserData(const std::optional<User>& user) {
  userCache_ = user;
  if (user) eng::PrefStore::Instance().SetString("UserData", nlohmann::json(*user).dump());
}

void Static::Init() {
  userCache_.reset();
  stageData = StageData{};
  gameScene.reset();
  stageScene.reset();
  // The scenes left behind held the big pictures (themes, boards): free what nothing draws now.
  eng::Resources::UnloadUnusedAssets();
}
