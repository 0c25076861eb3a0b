// Service identifiers read once from the services settings file.
#include "state/define.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/resources.h"

namespace {

// Gathers the service identifiers into one record, built on the first accessor call and then
// shared by all the accessors. Load parses the settings text and passes each single-value key
// through Pick, where a non-empty environment variable wins over the file. The accessors return
// references into that one static record, so later changes to the file or the environment go
// unseen until the next launch.
struct Services {
  std::string sdk, banner, inter, reward, mrec, artist, review, socialPage, socialApp, board, blackBoard;
  std::array<std::string, 20> achievements;
};

// Environment first (TETHER_ADS_SDK_KEY and friends), then the settings file, then empty.
std::string Pick(const nlohmann::json& j, const char* key, const char* env) {
  // A variable that is set but empty counts as unset, so it cannot blank out a value from the
  // file.
  if (const char* v = std::getenv(env); v && *v) return v;
  // The object test comes first because j is still null when no settings text was loaded; a value
  // that is not a string falls through to empty.
  if (j.is_object() && j.contains(key) && j[key].is_string()) return j[key].get<std::string>();
  return {};
}

const Services& Load() {
  static const Services s = [] {
    Services out;
    nlohmann::json j;
    if (auto text = eng::Resources::LoadText("Config/services")) {
      // With exceptions turned off, bad text yields a discarded value instead of throwing.
      j = nlohmann::json::parse(*text, nullptr, false);
      if (j.is_discarded()) {
        eng::Log::Error("Config/services: not valid JSON; service identifiers left empty");
        // Pick then finds no keys, but environment values still apply.
        j = nlohmann::json::object();
      }
    }
    out.sdk = Pick(j, "adsSdkKey", "TETHER_ADS_SDK_KEY");
    out.banner = Pick(j, "adsBannerKey", "TETHER_ADS_BANNER_KEY");
    out.inter = Pick(j, "adsIntVideoKey", "TETHER_ADS_INT_VIDEO_KEY");
    out.reward = Pick(j, "adsRewardKey", "TETHER_ADS_REWARD_KEY");
    out.mrec = Pick(j, "adsMRecKey", "TETHER_ADS_MREC_KEY");
    out.artist = Pick(j, "artistUrl", "TETHER_ARTIST_URL");
    out.review = Pick(j, "reviewUrl", "TETHER_REVIEW_URL");
    out.socialPage = Pick(j, "socialPageUrl", "TETHER_SOCIAL_PAGE_URL");
    out.socialApp = Pick(j, "socialAppUrl", "TETHER_SOCIAL_APP_URL");
    out.board = Pick(j, "scoreBoardId", "TETHER_SCORE_BOARD_ID");
    out.blackBoard = Pick(j, "blackScoreBoardId", "TETHER_BLACK_SCORE_BOARD_ID");
    // Achievements have no environment override. Positions are kept: ["a", 5, "c"] fills slots 0
    // and 2 and leaves slot 1 empty, and entries past the twentieth are ignored.
    if (j.is_object() && j.contains("achievementTheme") && j["achievementTheme"].is_array())
      for (size_t i = 0; i < out.achievements.size() && i < j["achievementTheme"].size(); ++i)
        if (j["achievementTheme"][i].is_string()) out.achievements[i] = j["achievementTheme"][i].get<std::string>();
    return out;
  }();
  return s;
}

}  // namespace

const std::string& Define::AdsSdkKey() { return Load().sdk; }
const std::string& Define::AdsBannerKey() { return Load().banner; }
const std::string& Define::AdsIntVideoKey() { return Load().inter; }
const std::string& Define::AdsRewardKey() { return Load().reward; }
const std::string& Define::AdsMRecKey() { return Load().mrec; }
const std::string& Define::ArtistUrl() { return Load().artist; }
const std::string& Define::ReviewUrl() { return Load().review; }
const std::string& Define::SocialPageUrl() { return Load().socialPage; }
const std::string& Define::SocialAppUrl() { return Load().socialApp; }
const std::string& Define::scoreBoardId() { return Load().board; }
const std::string& Define::blackScoreBoardId() { return Load().blackBoard; }
const std::array<std::string, 20>& Define::AchievementTheme() { return Load().achievements; }
