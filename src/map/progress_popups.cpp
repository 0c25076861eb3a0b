// Achievements and records from the stored progress; nothing here is stored separately.
#include "map/progress_popups.h"

#include <cmath>
#include <cstdio>

#include "engine/l10n/localization.h"
#include "engine/l10n/localized_text.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "map/map_ui.h"
#include "modes/game_controller.h"
#include "state/data_controller.h"
#include "state/define.h"
#include "shell/popup_parts.h"

// Turns the saved progress into numbers and builds the achievements and records popups from them.
// Read() gathers stars, times and the black-hole score into a ProgressSummary, and Milestones()
// pairs its counts with fixed goals. Both templates call Read() inside their build function, so a
// popup shows the progress as it stood when it was created and does not follow later changes.
// List, Row and RowText do the shared layout: the caller passes the row index and must give List a
// content height that covers the rows it adds.
ProgressSummary ProgressSummary::Read() {
  ProgressSummary p;
  auto& data = DataController::Instance();
  p.cleared = data.GetLastClearedStage();
  for (int s = 1; s <= Define::STAGE_MAX; ++s) {
    // The clamp keeps a stray stored value from pushing the total over STAGE_MAX * 3, the maximum
    // the records popup prints beside it. Ratings of 3, 2 and 3 give 8 stars and 2 three-star
    // stages.
    const int star = std::clamp(data.GetStageStar(s), 0, 3);
    p.stars += star;
    p.threeStars += star == 3;
  }
  p.blackHoleBest = std::max(0, eng::PrefStore::Instance().GetInt(Define::kBLACK_TOP_SCORE, 0));
  // Walks back from the latest cleared stage and stops at five times, not five stages: a stage
  // without a usable time is skipped and an older one takes its place. With 12 cleared and a time
  // missing only for 11, the list holds 12, 10, 9, 8 and 7.
  for (int s = std::min(p.cleared, Define::STAGE_MAX); s >= 1 && p.recentTimes.size() < 5; --s) {
    const float t = data.GetStageScore(s);
    // Zero, negative and NaN times fail t > 0; isfinite is needed for infinity, which would pass
    // it.
    if (t > 0.f && std::isfinite(t)) p.recentTimes.push_back({s, t});
  }
  return p;
}

// The order here is the order of the rows. The goals of a group share one progress value, so 120
// cleared stages complete 10, 45 and 100 while 300, 450 and 900 stay open. AchievementStars counts
// stages with three stars, not the star total.
std::vector<Milestone> ProgressSummary::Milestones() const {
  std::vector<Milestone> out;
  for (int goal : {10, 45, 100, 300, 450, 900}) out.push_back({"AchievementClear", goal, cleared});
  for (int goal : {10, 50, 150, 450, 900}) out.push_back({"AchievementStars", goal, threeStars});
  for (int goal : {100, 500, 1000, 2500, 5000}) out.push_back({"AchievementBlackHole", goal, blackHoleBest});
  return out;
}

std::string RecordsPopup::FormatTime(float seconds) { return GameController::FormatClock(seconds); }

namespace {

// A vertical list inside the panel; rows are added top to bottom.
eng::Object* List(eng::Object* panel, glm::vec2 size, float y, float contentHeight) {
  eng::Object* view = eng::CreateUIObject("List", panel);
  view->transform().sizeDelta = size;
  view->transform().SetAnchoredPosition({0.f, y});
  view->AddComponent<eng::Image>()->color = eng::Color::Clear();
  auto* scroll = view->AddComponent<eng::ScrollRect>();
  scroll->horizontal = false;
  scroll->vertical = true;
  eng::Object* content = eng::CreateUIObject("Content", view);
  // Stretched across the view and hung from its top edge, so contentHeight extends it downwards.
  // Its own sizeDelta.x is 0, which is why Row takes the width from the parent.
  content->transform().anchorMin = {0.f, 1.f};
  content->transform().anchorMax = {1.f, 1.f};
  content->transform().pivot = {0.5f, 1.f};
  content->transform().sizeDelta = {0.f, contentHeight};
  scroll->SetContent(content);
  return content;
}

// height is the distance from row to row; the pill is 14 shorter, which leaves the gap. At 118,
// row 0 is centred at -59 and row 1 at -177, each pill 104 tall.
eng::Object* Row(eng::Object* content, int index, float height) {
  eng::Object* row = eng::CreateUIObject("Row " + std::to_string(index), content);
  row->transform().anchorMin = row->transform().anchorMax = {0.5f, 1.f};
  row->transform().sizeDelta = {content->parent()->transform().sizeDelta.x - 20.f, height - 14.f};
  row->transform().SetAnchoredPosition({0.f, -height * (static_cast<float>(index) + 0.5f)});
  auto* bg = row->AddComponent<eng::Image>();
  bg->texture = "Sprites/button_pill";
  bg->type = eng::Image::Type::Sliced;
  bg->border = glm::vec4(64.f);
  bg->pixelsPerUnitMultiplier = 128.f / (height - 14.f);
  bg->color = {1.f, 1.f, 1.f, 0.08f};
  bg->raycastTarget = false;
  return row;
}

// x is measured from the row's middle. Label has to put a LocalizedText on the object, since the
// result of GetComponent is used unchecked here and by the callers that set a term.
eng::Text* RowText(eng::Object* row, float x, float width, float size, eng::Color color, eng::TextAlignH align) {
  eng::Text* t = map_ui::Label(row, "Text", {x, 0.f}, {width, row->transform().sizeDelta.y}, size, color);
  t->alignH = align;
  map_ui::OneLine(t);
  map_ui::Mirrored(t->object());  // right to left, the value column moves to the left with the text
  t->object()->GetComponent<eng::LocalizedText>()->SetAlignment(align);
  return t;
}

}  // namespace

eng::Template AchievementsPopup::Template() {
  return {"AchievementsPopup", [](eng::Object* parent) {
            eng::Object* root = popup_parts::PopupRoot("AchievementsPopup", parent);
            auto* popup = root->AddComponent<AchievementsPopup>();
            eng::Object* panel = BuildFrame(popup, root, {940.f, 1560.f}, "Achievements");
            CloseButton(panel, [popup] { popup->PlayClose(); });
            const auto milestones = ProgressSummary::Read().Milestones();
            constexpr float kRow = 118.f;
            // The 16 milestones at 118 each make 1888 units of content in a view 1300 tall, so
            // this list scrolls.
            eng::Object* content = List(panel, {820.f, 1300.f}, -70.f, kRow * static_cast<float>(milestones.size()));
            for (size_t i = 0; i < milestones.size(); ++i) {
              const Milestone& m = milestones[i];
              eng::Object* row = Row(content, static_cast<int>(i), kRow);
              // The row is 800 wide, from -400 to 400: the trophy spans -386 to -314, the name
              // starts at -310 and the state ends at 395.
              eng::Image* trophy = map_ui::Picture(row, "Icon", "Sprites/icon_trophy", {-350.f, 0.f}, {72.f, 72.f},
                                                   m.done() ? map_ui::kGold : eng::Color{0.45f, 0.5f, 0.62f, 1.f});
              map_ui::Mirrored(trophy->object());  // it leads the row, whichever way the row reads
              eng::Text* name = RowText(row, -40.f, 540.f, 38.f, m.done() ? map_ui::kLight : popup_parts::kBodyColor,
                                        eng::TextAlignH::Left);
              name->object()->GetComponent<eng::LocalizedText>()->SetTerm(m.term, {std::to_string(m.goal)});
              eng::Text* state = RowText(row, 300.f, 190.f, 34.f, m.done() ? map_ui::kGreen : map_ui::kGold,
                                         eng::TextAlignH::Right);
              // Progress may run past the goal, so a reached one shows the translated word instead
              // of something like 120 / 100.
              if (m.done())
                state->object()->GetComponent<eng::LocalizedText>()->SetTerm("Completed");
              else
                state->text = std::to_string(m.progress) + " / " + std::to_string(m.goal);
            }
            return root;
          }};
}

eng::Template RecordsPopup::Template() {
  return {"RecordsPopup", [](eng::Object* parent) {
            eng::Object* root = popup_parts::PopupRoot("RecordsPopup", parent);
            auto* popup = root->AddComponent<RecordsPopup>();
            const ProgressSummary p = ProgressSummary::Read();
            constexpr float kRow = 118.f;
            // Three totals and the heading make 4 fixed rows; the times add up to five, or one row
            // for the "NoRecords" text. The panel follows: 5 rows give a list of 590 and a panel
            // of 890, 9 rows give 1062 and 1362. A line added below must be counted here too.
            const int rows = 4 + std::max<int>(1, static_cast<int>(p.recentTimes.size()));
            const float listHeight = kRow * static_cast<float>(rows);
            eng::Object* panel = BuildFrame(popup, root, {940.f, listHeight + 300.f}, "Records");
            CloseButton(panel, [popup] { popup->PlayClose(); });
            struct Line {
              std::string term, value;
            };
            const Line lines[] = {
                {"RecordStagesCleared", std::to_string(p.cleared) + " / " + std::to_string(Define::STAGE_MAX)},
                {"RecordStars", std::to_string(p.stars) + " / " + std::to_string(Define::STAGE_MAX * 3)},
                {"RecordBestScore", std::to_string(p.blackHoleBest)}};
            eng::Object* content = List(panel, {820.f, listHeight}, -60.f, listHeight);
            // One running index for all sections, so they stack without gaps and end at the count
            // computed above.
            int row = 0;
            for (const Line& l : lines) {
              eng::Object* r = Row(content, row++, kRow);
              RowText(r, -70.f, 560.f, 38.f, popup_parts::kBodyColor, eng::TextAlignH::Left)
                  ->object()
                  ->GetComponent<eng::LocalizedText>()
                  ->SetTerm(l.term);
              RowText(r, 290.f, 190.f, 40.f, map_ui::kGold, eng::TextAlignH::Right)->text = l.value;
            }
            eng::Text* heading = RowText(Row(content, row++, kRow), 0.f, 760.f, 38.f, popup_parts::kTitleColor,
                                         eng::TextAlignH::Center);
            heading->object()->GetComponent<eng::LocalizedText>()->SetTerm("RecordRecentTimes");
            if (p.recentTimes.empty()) {
              RowText(Row(content, row++, kRow), 0.f, 760.f, 36.f, popup_parts::kBodyColor, eng::TextAlignH::Center)
                  ->object()
                  ->GetComponent<eng::LocalizedText>()
                  ->SetTerm("NoRecords");
            }
            for (const auto& t : p.recentTimes) {
              eng::Object* r = Row(content, row++, kRow);
              eng::Text* stage = RowText(r, -70.f, 560.f, 38.f, popup_parts::kBodyColor, eng::TextAlignH::Left);
              const int n = t.stage;
              // The callback looks "Stage" up each time it runs, so it uses the language of that
              // moment. It holds its own copy of the number because p is gone once this build
              // function returns.
              stage->object()->GetComponent<eng::LocalizedText>()->SetCompose(
                  [n] { return eng::Localization::Translate("Stage") + " " + std::to_string(n); });
              RowText(r, 290.f, 190.f, 40.f, map_ui::kLight, eng::TextAlignH::Right)->text = FormatTime(t.seconds);
            }
            return root;
          }};
}
