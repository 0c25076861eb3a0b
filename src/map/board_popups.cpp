// The daily popup (made off the main thread, streak and calendar from the saved days) and the share popup.
#include "map/board_popups.h"

#include <algorithm>

#include "engine/clipboard.h"
#include "engine/l10n/localization.h"
#include "engine/l10n/localized_text.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "map/map_ui.h"
#include "model/board_code.h"
#include "modes/code_board.h"
#include "modes/stage_helpers.h"
#include "shell/popup_parts.h"
#include "state/code_progress.h"

namespace {
// Pitch of the calendar grid, across and down. Seven columns centred on the panel put their
// middles at -312 to 312, and a day mark is 14 smaller than its cell, so neighbours stay 14 apart.
constexpr float kCell = 104.f;
}

// The date is read once here; the calendar, the generated board and the date handed to the stage
// all use that one value, so a popup left open past midnight stays on the day it opened with.
// ShowStatus runs before the work starts, while there is neither board nor failure, so it shows
// "Checking".
void DailyPopup::Start() {
  MenuPopup::Start();
  today_ = code_progress::Today();
  ShowRecord();
  ShowStatus();
  // Made from the date alone, off the main thread; the same board on every machine.
  eng::Ref<DailyPopup> self = RefTo(this);
  // The job gets its own copy of the date and so needs nothing from the popup, which may be
  // destroyed while the board is being made.
  const daily::Date date = today_;
  work_ = eng::RunInBackground<Result<boards::DailyBoard>>(
      [date](const eng::CancelFlag&) { return boards::MakeDailyBoard(date); },
      [self](Result<boards::DailyBoard> made) {
        DailyPopup* p = self.get();
        if (!p) return;
        // The work is over, so its id is dropped first; OnDestroy then has nothing to cancel.
        p->work_ = 0;
        if (made)
          p->made_ = std::move(*made);
        else
          p->failed_ = true;
        p->ShowStatus();
      });
}

// Zero stands for no work running, either because it was handed back or because it was cancelled
// here.
void DailyPopup::OnDestroy() {
  if (work_) eng::BackgroundWork::Get().Cancel(work_);
  work_ = 0;
  MenuPopup::OnDestroy();
}

// Fills the texts and the 42 calendar cells from the saved days. Every widget is optional: a
// missing one is skipped and the rest are still filled.
void DailyPopup::ShowRecord() {
  using eng::Localization;
  const int64_t day = daily::DayNumber(today_);
  const daily::Streak s = code_progress::DailyStreak(day);
  if (txtDate) {
    const std::string n = std::to_string(daily::SizeOn(today_));
    txtDate->text = eng::FormatText("{0}  ·  {1}x{1}", {daily::DateText(today_), n});
  }
  if (txtStreak) txtStreak->text = Localization::Translate("Streak", {std::to_string(s.current)});
  if (txtBestStreak) txtBestStreak->text = Localization::Translate("BestStreak", {std::to_string(s.best)});
  if (txtMonth)
    txtMonth->text = eng::FormatText("{0} {1}", {Localization::Translate("Month" + std::to_string(today_.month)),
                                                 std::to_string(today_.year)});
  const std::vector<int64_t> cleared = code_progress::DailyDays();
  const daily::Date first{today_.year, today_.month, 1};
  // Empty cells before the 1st. With Monday as 1, a month starting on Wednesday has a lead of 2,
  // so cell 2 gives d = 1. The longest case, a lead of 6 with 31 days, needs 37 cells, so 42 are
  // enough.
  const int lead = daily::Weekday(first) - 1;
  const int days = daily::DaysInMonth(today_.year, today_.month);
  for (int i = 0; i < 42; ++i) {
    const int d = i - lead + 1;
    const bool inMonth = d >= 1 && d <= days;
    if (dayTexts[i]) dayTexts[i]->text = inMonth ? std::to_string(d) : std::string();
    if (!dayMarks[i]) continue;
    // The number is a child of its mark, so switching the mark off hides both.
    dayMarks[i]->object()->SetActive(inMonth);
    if (!inMonth) continue;
    // Saved days are day numbers, so the cell's date is converted before it is looked up.
    const int64_t z = daily::DayNumber({today_.year, today_.month, d});
    const bool done = std::find(cleared.begin(), cleared.end(), z) != cleared.end();
    // Cleared days in gold, today ringed in green, the rest faint.
    dayMarks[i]->color = done ? map_ui::kGold : z == day ? map_ui::kGreen : eng::Color(1.f, 1.f, 1.f, 0.10f);
    // A cleared day takes precedence over today, so today turns gold once it is cleared; dark ink
    // is used on gold and white elsewhere.
    if (dayTexts[i]) dayTexts[i]->color = done ? map_ui::kInk : eng::Color::White();
  }
}

// Called at the start and again when the work ends. The order of the choices matters: a failure
// also leaves the board empty, so it has to be tested before "Checking".
void DailyPopup::ShowStatus() {
  using eng::Localization;
  const std::vector<int64_t> cleared = code_progress::DailyDays();
  const bool done = std::find(cleared.begin(), cleared.end(), daily::DayNumber(today_)) != cleared.end();
  if (txtStatus)
    txtStatus->text = failed_   ? Localization::Translate("ErrorStageLoad")
                      : !made_  ? Localization::Translate("Checking")
                      : done    ? Localization::Translate("DailyCleared")
                                : Localization::Translate("VerdictUnique");
  if (btnPlay) {
    // Depends on the board alone, so a day already cleared can be played again.
    btnPlay->interactable = made_.has_value();
    if (auto* img = btnPlay->object()->GetComponent<eng::Image>())
      img->color = made_ ? popup_parts::kPrimary : popup_parts::kNeutral;
  }
}

// Does nothing until the board has arrived, or once the popup is closing, so a second tap cannot
// open the stage twice. The popup closes only if the stage opened; otherwise it stays up.
void DailyPopup::Play() {
  if (!made_ || IsClosing()) return;
  boards::Checked checked;
  checked.verdict = boards::Verdict::kUnique;  // proved by the generator
  checked.solution = made_->solution;
  CodePlay play;
  play.daily = daily::DateText(today_);
  if (code_board::Open(made_->board, checked, play)) PlayClose();
}

eng::Template DailyPopup::Template() {
  return {"DailyPopup", [](eng::Object* parent) {
            eng::Object* root = popup_parts::PopupRoot("DailyPopup", parent);
            auto* popup = root->AddComponent<DailyPopup>();
            eng::Object* panel = BuildFrame(popup, root, {960.f, 1580.f}, "DailyBoard");
            CloseButton(panel, [popup] { popup->PlayClose(); });
            popup->txtDate = map_ui::Label(panel, "Date", {0.f, 560.f}, {860.f, 70.f}, 46.f, popup_parts::kBodyColor);
            // The two streak labels are 420 wide and centred at -215 and 215, which leaves a gap
            // of 10 between them.
            popup->txtStreak = map_ui::OneLine(
                map_ui::Label(panel, "Streak", {-215.f, 470.f}, {420.f, 70.f}, 44.f, map_ui::kGold));
            popup->txtBestStreak = map_ui::OneLine(
                map_ui::Label(panel, "BestStreak", {215.f, 470.f}, {420.f, 70.f}, 44.f, popup_parts::kBodyColor));
            popup->txtMonth = map_ui::Label(panel, "Month", {0.f, 370.f}, {800.f, 70.f}, 48.f, popup_parts::kTitleColor);
            for (int d = 0; d < 7; ++d) {
              eng::Text* w = map_ui::Label(panel, "Weekday" + std::to_string(d + 1),
                                           {(static_cast<float>(d) - 3.f) * kCell, 290.f}, {kCell, 56.f}, 32.f,
                                           {0.7f, 0.75f, 0.9f, 1.f}, "Weekday" + std::to_string(d + 1));
              map_ui::OneLine(w);
            }
            for (int i = 0; i < 42; ++i) {
              // Column is i % 7 and row is i / 7: cell 9 is column 2, row 1, at x = -104, y = 96.
              const glm::vec2 pos{(static_cast<float>(i % 7) - 3.f) * kCell, 200.f - static_cast<float>(i / 7) * kCell};
              popup->dayMarks[i] = map_ui::Picture(panel, "Day" + std::to_string(i), "Sprites/button_round", pos,
                                                   {kCell - 14.f, kCell - 14.f}, eng::Color(1.f, 1.f, 1.f, 0.1f));
              popup->dayTexts[i] = map_ui::Label(popup->dayMarks[i]->object(), "Number", {0.f, 2.f}, {kCell, 60.f},
                                                 36.f, eng::Color::White());
            }
            popup->txtStatus = map_ui::OneLine(
                map_ui::Label(panel, "Status", {0.f, -460.f}, {860.f, 64.f}, 38.f, popup_parts::kBodyColor, {},
                              "Quicksand-Light"));
            eng::Text* caption = nullptr;
            // Starts in the neutral colour, matching the state without a board; ShowStatus
            // recolours it.
            popup->btnPlay = popup_parts::PillButton(panel, "Play", {560.f, 150.f}, {0.f, -620.f}, popup_parts::kNeutral,
                                                     [popup] { popup->Play(); }, &caption, "Sprites/icon_play");
            stage_helpers::BindTerm(caption, "Play");
            return root;
          }};
}

// Row i always stands for boards_[i]. Skipped entries leave no gap, because rows are matched to
// the decoded list and not to the saved one. Boards past the first kRows get no row.
void MyBoardsPopup::Start() {
  MenuPopup::Start();
  boards_.clear();
  for (const std::string& code : code_progress::MyBoards())
    if (auto b = board_code::Decode(code)) boards_.push_back(*b);  // a damaged entry is skipped, not shown
  for (int i = 0; i < kRows; ++i) {
    const bool shown = i < static_cast<int>(boards_.size());
    if (rows[i]) rows[i]->object()->SetActive(shown);
    if (!shown || !rowTexts[i]) continue;
    const CodeBoard& b = boards_[static_cast<size_t>(i)];
    const std::string code = board_code::Encode(b);
    // The size fills both places of "{0}x{0}", and the first 11 characters of the code tell boards
    // of equal size apart.
    rowTexts[i]->text = eng::FormatText("{0}x{0}   {1}", {std::to_string(b.size), code.substr(0, 11) + "…"});
  }
  if (txtEmpty) txtEmpty->object()->SetActive(boards_.empty());
}

// The range check covers rows without a board, and the closing check keeps a second tap from
// picking again. The board is handed over before the close begins.
void MyBoardsPopup::Pick(int row) {
  if (row < 0 || row >= static_cast<int>(boards_.size()) || IsClosing()) return;
  if (onPick) onPick(boards_[static_cast<size_t>(row)]);
  PlayClose();
}

eng::Template MyBoardsPopup::Template() {
  return {"MyBoardsPopup", [](eng::Object* parent) {
            eng::Object* root = popup_parts::PopupRoot("MyBoardsPopup", parent);
            auto* popup = root->AddComponent<MyBoardsPopup>();
            eng::Object* panel = BuildFrame(popup, root, {940.f, 1400.f}, "MyBoards");
            CloseButton(panel, [popup] { popup->PlayClose(); });
            for (int i = 0; i < kRows; ++i) {
              eng::Text* caption = nullptr;
              // Rows are 130 tall at a step of 150, running from y = 430 down to -470. The
              // button's caption doubles as the row's text, which Start fills in.
              popup->rows[i] = popup_parts::PillButton(panel, "Row" + std::to_string(i), {820.f, 130.f},
                                                       {0.f, 430.f - 150.f * static_cast<float>(i)},
                                                       popup_parts::kSecondary, [popup, i] { popup->Pick(i); },
                                                       &caption, "Sprites/icon_edit");
              popup->rowTexts[i] = caption;
            }
            popup->txtEmpty = map_ui::Label(panel, "Empty", {0.f, 200.f}, {800.f, 80.f}, 44.f, popup_parts::kBodyColor,
                                            "NoBoardsYet", "Quicksand-Light");
            return root;
          }};
}

// The label gets the wrapped form while code_ keeps the code as given, and that is what Copy puts
// on the clipboard. code_ must be set before Copy is called.
void SharePopup::ShowCode(const std::string& code) {
  code_ = code;
  if (txtCode) txtCode->text = board_code::Wrapped(code);
  Copy();
}

// An empty code never reaches the clipboard. When nothing was copied the status is blanked, so an
// earlier "Copied" does not linger.
void SharePopup::Copy() {
  const bool ok = !code_.empty() && eng::Clipboard::SetText(code_);
  if (txtStatus) txtStatus->text = ok ? eng::Localization::Translate("Copied") : std::string();
}

eng::Template SharePopup::Template() {
  return {"SharePopup", [](eng::Object* parent) {
            eng::Object* root = popup_parts::PopupRoot("SharePopup", parent);
            auto* popup = root->AddComponent<SharePopup>();
            eng::Object* panel = BuildFrame(popup, root, {940.f, 900.f}, "BoardCode");
            CloseButton(panel, [popup] { popup->PlayClose(); });
            popup_parts::Picture(panel, "Field", "Sprites/panel", {860.f, 260.f}, {0.f, 170.f},
                                 eng::Color(0.f, 0.f, 0.f, 0.28f));
            popup->txtCode = map_ui::Label(panel, "Code", {0.f, 170.f}, {800.f, 240.f}, 52.f, eng::Color::White());
            map_ui::Label(panel, "Hint", {0.f, -20.f}, {840.f, 110.f}, 38.f, popup_parts::kBodyColor, "ShareHint",
                          "Quicksand-Light");
            popup->txtStatus = map_ui::OneLine(
                map_ui::Label(panel, "Status", {0.f, -130.f}, {840.f, 60.f}, 38.f, map_ui::kGold));
            // Repeats the copy ShowCode already made, for when the clipboard has since been
            // overwritten.
            map_ui::PillButton(panel, "Copy", {0.f, -300.f}, {480.f, 140.f}, popup_parts::kPrimary, "Copy",
                               [popup] { popup->Copy(); }, "Sprites/icon_share");
            return root;
          }};
}
