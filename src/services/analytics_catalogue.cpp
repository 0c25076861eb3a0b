// The report catalogue.
#include "services/analytics_catalogue.h"

namespace AnalyticsCatalogue {

using K = CatalogueEntry::Kind;

// The list is built on the first call and then lives as long as the process, so the pointers that
// Find returns into it stay valid.
const std::vector<CatalogueEntry>& Entries() {
  static const std::vector<CatalogueEntry> entries = {
      {K::UserProperty, "LaunchCount", {}},
      {K::UserProperty, "Language", {}},
      {K::UserProperty, "Locale", {}},
      {K::UserProperty, "FirstOpenDate", {}},
      {K::UserProperty, "Level", {}},
      {K::Event, "FirstInstall", {}},
      {K::Event, "StrictRetentionDay1", {}},
      {K::Event, "StrictRetentionDay2", {}},
      {K::Event, "StrictRetentionDay3", {}},
      {K::Event, "StrictRetentionDay7", {}},
      {K::Event, "ShowPopup_{0}", {}},
      {K::Event, "ad_impression", {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"}},
      {K::Event, "RVComplete", {}},
      {K::Attribution, "af_ad_view", {"Interstitial", "Reward"}},
      {K::Attribution, "af_rv_complete", {"Reward"}},
      {K::Attribution, "af_ad_click", {"Interstitial", "Banner", "MREC", "Reward"}},
  };
  return entries;
}

// Find compares these whole, so "StartPopup" does not cover "StartPopupBlackhole" and each class
// needs its own line.
const std::vector<std::string>& PopupClasses() {
  static const std::vector<std::string> classes = {
      "StartPopup",    "SuccessPopup", "StartPopupBlackhole", "SuccessPopupBlackhole", "SettingsPopup",
      "ShopPopup",     "DailyBonusPopup", "RatingPopup",      "QuitGamePopup"};
  return classes;
}

const CatalogueEntry* Find(CatalogueEntry::Kind kind, std::string_view name) {
  if (kind == K::Event && name.starts_with("ShowPopup_")) {
    // The prefix is 10 characters long: "ShowPopup_ShopPopup" leaves "ShopPopup".
    auto cls = name.substr(10);
    for (const auto& c : PopupClasses())
      if (c == cls) return Find(kind, "ShowPopup_{0}");
    return nullptr;
  }
  // Kind and name must both match, with case: "Level" is found as a UserProperty but gives null as
  // an Event. The result points into the static list, so callers must not free it.
  for (const auto& e : Entries())
    if (e.kind == kind && e.name == name) return &e;
  return nullptr;
}

}  // namespace AnalyticsCatalogue
