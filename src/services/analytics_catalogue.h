// Everything the game reports: analytics events with their parameter names, user properties
// and attribution events with their "af_adrev_ad_type" values. Reports outside it are faults.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct CatalogueEntry {
  enum class Kind { Event, UserProperty, Attribution };
  Kind kind;
  std::string name;                 // "ShowPopup_{0}" stands for every popup class below
  std::vector<std::string> params;  // event parameters in order; attribution: the allowed ad types
};

namespace AnalyticsCatalogue {
const std::vector<CatalogueEntry>& Entries();
// Popup classes that send "ShowPopup_<class>".
const std::vector<std::string>& PopupClasses();
// The entry a report of that kind and name belongs to, or null.
const CatalogueEntry* Find(CatalogueEntry::Kind kind, std::string_view name);
}  // namespace AnalyticsCatalogue
