// Local achievements (milestones of cleared stages, 3-star stages and black-hole score) and records
// (best black-hole score, stars, best times of the latest stages), all read from the saved progress.
#pragma once

#include <string>
#include <vector>

#include "engine/resources.h"
#include "map/menu_popup.h"

struct Milestone {
  std::string term;  // "AchievementClear" with {0} the goal
  int goal = 0;
  int progress = 0;
  bool done() const { return progress >= goal; }
};

struct ProgressSummary {
  int cleared = 0;      // the last cleared stage
  int threeStars = 0;   // stages with 3 stars
  int stars = 0;        // all stars
  int blackHoleBest = 0;
  struct Time {
    int stage;
    float seconds;
  };
  std::vector<Time> recentTimes;  // best times of the latest cleared stages, newest first, at most 5

  static ProgressSummary Read();
  std::vector<Milestone> Milestones() const;
};

class AchievementsPopup : public MenuPopup {
 public:
  void OnBackButtonPressed() override { PlayClose(); }
  static constexpr const char* kTemplatePath = "Prefabs/Popup/Achievements";
  static eng::Template Template();
};

class RecordsPopup : public MenuPopup {
 public:
  void OnBackButtonPressed() override { PlayClose(); }
  static constexpr const char* kTemplatePath = "Prefabs/Popup/Records";
  static eng::Template Template();
  // "1:05" style, minutes and seconds.
  static std::string FormatTime(float seconds);
};
