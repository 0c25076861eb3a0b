// The code popup: typing, reading at each change, the background check, and the way into "Game".
#include "modes/play_code_popup.h"

#include <algorithm>
#include <cmath>

#include "engine/clipboard.h"
#include "engine/input.h"
#include "engine/l10n/localization.h"
#include "engine/ports/device.h"
#include "engine/screen.h"
#include "engine/ui/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "modes/code_board.h"
#include "modes/stage_helpers.h"
#include "shell/key_focus.h"
#include "shell/popup_parts.h"

namespace {
constexpr size_t kMaxSymbols = 80;  // longer than any code (a 25 x 25 board with 16 pairs takes 74)

// The code in groups of five, as the share popup writes it.
std::string Grouped(const std::string& symbols) {
  std::string out;
  for (size_t i = 0; i < symbols.size(); ++i) {
    // The test on `i` prevents a leading dash, and a dash is only written when another symbol
    // follows, so 12 symbols come out as 5-5-2 with no dash at the end.
    if (i && i % board_code::kGroup == 0) out += '-';
    out += symbols[i];
  }
  return out;
}
}  // namespace

// Replaces what was typed, while Type adds to it. Type reads the code even when nothing in the
// text is usable, so the display is refreshed in that case too.
void PlayCodePopup::SetCode(const std::string& text) {
  text_.clear();
  Type(text);
}

void PlayCodePopup::Type(const std::string& text) {
  // Anything a code is not made of (blanks, dashes, a link's other characters) is dropped as typed.
  for (char c : text) {
    // Each character is put into canonical form by itself, and only one that yields exactly one
    // symbol is kept. Symbols past kMaxSymbols are dropped silently.
    const std::string one(1, c);
    const std::string canon = board_code::Canonical(one);
    if (canon.size() == 1 && text_.size() < kMaxSymbols) text_ += canon;
  }
  // Reading once after the loop means that a pasted code starts one check, not one per symbol.
  Read();
}

void PlayCodePopup::Backspace() {
  // Calling pop_back on an empty string is undefined, so this guard has to stay.
  if (text_.empty()) return;
  text_.pop_back();
  Read();
}

void PlayCodePopup::Paste() { SetCode(eng::Clipboard::GetText()); }

void PlayCodePopup::ClearCode() {
  text_.clear();
  Read();
}

// Every edit ends here. The old check is cancelled and its result cleared before the new text is
// decoded, so Play can't start a board on the verdict of an earlier code. A code that decodes goes
// on to a background check, and the popup stays at kChecking until that reports back.
void PlayCodePopup::Read() {
  if (work_) eng::BackgroundWork::Get().Cancel(work_);
  work_ = 0;
  checked_ = {};
  auto board = board_code::Decode(text_);
  if (!board) {
    fault_ = board.error();
    // When the text is empty, the failed decode is shown as the prompt to type and not as a fault.
    status_ = text_.empty() ? Status::kTyping : Status::kFault;
    Show();
    return;
  }
  board_ = *board;
  status_ = Status::kChecking;
  Show();
  // The popup may be destroyed while the check runs, so the completion goes through a ref that
  // then yields null. The work gets its own copy of the board, because board_ changes with the
  // next edit.
  eng::Ref<PlayCodePopup> self = RefTo(this);
  const CodeBoard b = board_;
  work_ = eng::RunInBackground<boards::Checked>(
      [b](const eng::CancelFlag& cancel) {
        // A check dropped before it began costs nothing; one under way runs to its budget.
        return cancel ? boards::Checked{} : boards::Check(b, boards::kCodeWork);
      },
      [self](boards::Checked checked) {
        PlayCodePopup* p = self.get();
        if (!p) return;
        // Zero means that no check is pending, so a later edit or OnDestroy won't try to cancel
        // work that has already finished.
        p->work_ = 0;
        p->checked_ = std::move(checked);
        p->status_ = Status::kChecked;
        p->Show();
      });
}

// Redraws the code, the status line and the Play button from the current state. Code that changes
// status_, fault_ or checked_ has to call it afterwards, as nothing else refreshes them.
void PlayCodePopup::Show() {
  using eng::Localization;
  if (txtCode) txtCode->text = text_.empty() ? std::string() : board_code::Wrapped(Grouped(text_));
  if (txtStatus) {
    switch (status_) {
      case Status::kTyping: txtStatus->text = Localization::Translate("CodePrompt"); break;
      case Status::kFault: {
        // A code still being typed is short, not wrong: say so gently until it is long enough.
        const board_code::Fault f = fault_.fault;
        // A character fault names the offending character; the other faults pass a number to their
        // message.
        const std::string arg = f == board_code::Fault::kCharacter ? fault_.character : std::to_string(fault_.value);
        txtStatus->text = Localization::Translate(board_code::FaultTerm(f), {arg});
        break;
      }
      case Status::kChecking: txtStatus->text = Localization::Translate("Checking"); break;
      case Status::kChecked: txtStatus->text = Localization::Translate(code_board::VerdictTerm(checked_.verdict)); break;
    }
    txtStatus->color = status_ == Status::kFault || (status_ == Status::kChecked && checked_.verdict == boards::Verdict::kNone)
                           ? eng::Color(1.f, 0.55f, 0.5f, 1.f)
                           : popup_parts::kBodyColor;
  }
  // Any verdict except kNone may be played, including a board with several solutions. Play tests
  // the same condition, so the two must be changed together.
  const bool playable = status_ == Status::kChecked && checked_.verdict != boards::Verdict::kNone;
  if (btnPlay) {
    btnPlay->interactable = playable;
    if (auto* img = btnPlay->object()->GetComponent<eng::Image>())
      img->color = playable ? popup_parts::kPrimary : popup_parts::kNeutral;
  }
}

void PlayCodePopup::Play() {
  if (status_ != Status::kChecked || checked_.verdict == boards::Verdict::kNone || closing_) return;
  // If the board can't be opened, closing_ is still false, so the popup stays usable and the
  // player can try again.
  if (!code_board::Open(board_, checked_, CodePlay{})) return;
  closing_ = true;
  if (anim) anim->Play("Popup Close");
}

void PlayCodePopup::OnClickClose() {
  if (closing_) return;
  closing_ = true;
  // Without an animator, or when the animation doesn't start, the popup is closed directly;
  // otherwise it would stay up with closing_ set and ignore further presses.
  if (!anim || !anim->Play("Popup Close")) Close();
}

// The code field's place on the screen goes to the device while this popup is on top, so a
// platform that needs an editable element there for its own paste gesture can put one.
void PlayCodePopup::TellTextField(bool open) {
  std::optional<eng::Rect> field;
  if (open && txtCode) {
    const eng::Transform& t = txtCode->object()->transform();
    const eng::Rect local = t.rect();
    const glm::vec3 lo = t.TransformPoint({local.x, local.y, 0.f});
    const glm::vec3 hi = t.TransformPoint({local.x + local.width, local.y + local.height, 0.f});
    const glm::vec2 a = eng::Screen::WorldToScreen({lo.x, lo.y}), b = eng::Screen::WorldToScreen({hi.x, hi.y});
    // The screen's y axis may run against the world's, so neither corner is assumed to be the
    // smaller one. Corners at y 300 and 200 give a top of 200 and a height of 100.
    field = eng::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
  }
  // Two missing fields are the same, and a missing one differs from a present one. Differences
  // under half a unit are ignored, so rounding doesn't count as a move.
  const auto same = [](const std::optional<eng::Rect>& x, const std::optional<eng::Rect>& y) {
    if (!x || !y) return !x && !y;
    return std::abs(x->x - y->x) < 0.5f && std::abs(x->y - y->y) < 0.5f && std::abs(x->width - y->width) < 0.5f &&
           std::abs(x->height - y->height) < 0.5f;
  };
  // Update calls this every frame, but the device only hears about changes. The comparison is with
  // the last field reported, not with the last frame, so a slow drift is still passed on once it
  // adds up to half a unit.
  if (same(field, fieldShown_)) return;
  fieldShown_ = field;
  eng::Device::Get().SetTextField(field);
}

void PlayCodePopup::Update() {
  // Keys are the top popup's alone.
  const bool onTop = !closing_ && !listPopup.empty() && listPopup.back().get() == this;
  // This comes before the early return so that the field is also withdrawn when another popup
  // covers this one or it starts closing.
  TellTextField(onTop);
  if (!onTop) return;
  if (!eng::Input::frameText().empty()) Type(eng::Input::frameText());
  if (eng::Input::GetKeyDown(eng::Key::Backspace)) Backspace();
  if (eng::Input::GetKeyDown(eng::Key::Paste)) Paste();
  // Enter presses the focused control (KeyFocus), which starts on Play.
}

void PlayCodePopup::OnDestroy() {
  // Update no longer runs after this, so the field has to be withdrawn here or the device would
  // keep it.
  TellTextField(false);
  if (work_) eng::BackgroundWork::Get().Cancel(work_);
  work_ = 0;
  VxPopup::OnDestroy();
}

eng::Template PlayCodePopup::Template() {
  return {"PlayCodePopup", [](eng::Object* parent) {
            using namespace popup_parts;
            eng::Object* root = PopupRoot("PlayCodePopup", parent);
            auto* self = root->AddComponent<PlayCodePopup>();
            eng::Object* panel = eng::CreateUIObject("Panel", root);
            const glm::vec2 size{980, 1500};
            panel->transform().sizeDelta = size;
            Panel(panel, size);
            eng::Text* title = Label(panel, "Title", {760, 110}, {0, 630}, 64, kTitleColor);
            stage_helpers::BindTerm(title, "PlayACode");
            // The code as typed, on a light field.
            Picture(panel, "Field", "Sprites/panel", {900, 150}, {0, 470}, eng::Color(0.f, 0.f, 0.f, 0.28f));
            self->txtCode = Label(panel, "Code", {860, 140}, {0, 470}, 44, eng::Color::White(), "Quicksand-Bold");
            self->txtStatus = Label(panel, "Status", {900, 110}, {0, 340}, 40, kBodyColor, "Quicksand-Light");
            // The key pad: the 32 symbols, eight to a row, then backspace, paste and clear.
            const std::string_view symbols = board_code::kAlphabet;
            for (size_t i = 0; i < symbols.size(); ++i) {
              // Columns are centred on the panel, 112 units apart: symbol 0 is at x = -3.5 x 112 =
              // -392, y = 200, and symbol 9, in the second column and row, is at x = -280, y = 88.
              // Keys 100 wide leave gaps of 12.
              const float x = (static_cast<float>(i % 8) - 3.5f) * 112.f;
              const float y = 200.f - static_cast<float>(i / 8) * 112.f;
              const std::string key(1, symbols[i]);
              eng::Text* caption = nullptr;
              PillButton(panel, "Key" + key, {100, 100}, {x, y}, eng::Color(1.f, 1.f, 1.f, 0.16f),
                         [self, key] { self->Type(key); }, &caption);
              caption->text = key;
              caption->fontSize = 48;
            }
            // One variable serves all the buttons below: each PillButton call overwrites it, so a
            // caption must be bound before the next button is made.
            eng::Text* caption = nullptr;
            PillButton(panel, "Backspace", {280, 110}, {-300, -290}, kNeutral, [self] { self->Backspace(); }, &caption);
            stage_helpers::BindTerm(caption, "DeleteKey");
            PillButton(panel, "Paste", {280, 110}, {0, -290}, kSecondary, [self] { self->Paste(); }, &caption);
            stage_helpers::BindTerm(caption, "Paste");
            PillButton(panel, "Clear", {280, 110}, {300, -290}, kNeutral, [self] { self->ClearCode(); }, &caption);
            stage_helpers::BindTerm(caption, "ClearCode");
            self->btnPlay = PillButton(panel, "Play", {560, 150}, {0, -500}, kNeutral, [self] { self->Play(); },
                                       &caption, "Sprites/icon_play");
            stage_helpers::BindTerm(caption, "Play");
            RoundButton(panel, "Close", 110, {400, 660}, kNeutral, "Sprites/icon_close", [self] { self->OnClickClose(); });
            self->anim = AddPopupAnimations(self, "Panel", "Popup Open");
            KeyFocus::SetDefault(root, self->btnPlay->object());
            // Runs once the widgets exist, so the prompt and the disabled Play button are in place
            // even if SetCode is never called.
            self->Show();
            return root;
          }};
}
