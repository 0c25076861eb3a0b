// Bound texts: every one follows a language change at once, a disabled one catches up
// when enabled again, fonts follow the font term, alignment mirrors for right-to-left.
#include "engine/l10n/localized_text.h"

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/l10n/localization.h"
#include "engine/ui/text.h"
#include "l10n_fixture.h"

namespace {

using namespace eng;

class LocalizedTextTest : public l10n_test::L10nTest {
 protected:
  void SetUp() override {
    // The table is loaded before the world is reset, and TearDown goes the other way round, so
    // bound texts are gone before the localisation state they follow is cleared.
    L10nTest::SetUp();
    World::Reset();
  }
  void TearDown() override {
    World::Reset();
    L10nTest::TearDown();
  }
  // Puts a text and its binding on one object. The alignment is set before the binding is added,
  // so the binding finds it in place. Both pointers belong to the world and end with the object.
  static std::pair<Text*, LocalizedText*> Bound(const std::string& name, TextAlignH align = TextAlignH::Center) {
    Object* o = Object::Create(name);
    Text* t = o->AddComponent<Text>();
    t->alignH = align;
    return {t, o->AddComponent<LocalizedText>()};
  }
};

TEST_F(LocalizedTextTest, EveryBoundTextFollowsTheLanguage) {
  auto [plain, plainL] = Bound("plain");
  plainL->SetTerm("Stage");
  auto [args, argsL] = Bound("args");
  // The arguments are given once; the binding must keep them to fill in each new language's
  // pattern.
  argsL->SetTerm("Score", {"3", "4"});
  auto [composed, composedL] = Bound("composed");
  int stage = 12;
  // The callback is run again on each language change, which is how the translated part is
  // refreshed. It reads stage by reference, so stage must live as long as changes can arrive.
  composedL->SetCompose([&] {
    return FormatText("{0} {1}", {Localization::Translate("Stage"), std::to_string(stage)});
  });
  World::Get().Step(1.0 / 60);
  EXPECT_EQ(plain->text, "Stage");
  EXPECT_EQ(args->text, "Score 3 of 4");
  EXPECT_EQ(composed->text, "Stage 12");

  // The texts start in English, so the first case is a real change and so is each one after it;
  // selecting the current language again would send no notice. The last case checks the way back.
  const std::vector<std::tuple<const char*, const char*, const char*, const char*>> cases = {
      {"Chinese-TW", "關卡", "4 中得 3 分", "關卡 12"},
      {"Arabic", "المرحلة", "النتيجة 3 من 4", "المرحلة 12"},
      {"English", "Stage", "Score 3 of 4", "Stage 12"},
  };
  for (const auto& [language, p, a, c] : cases) {
    Localization::SetCurrentLanguage(language);
    EXPECT_EQ(plain->text, p) << language;  // at once, not next frame
    EXPECT_EQ(args->text, a) << language;
    EXPECT_EQ(composed->text, c) << language;
  }
}

TEST_F(LocalizedTextTest, DisabledTextCatchesUpAndDestroyedTextIsForgotten) {
  auto [asleep, asleepL] = Bound("asleep");
  asleepL->SetTerm("Stage");
  auto [gone, goneL] = Bound("gone");
  goneL->SetTerm("Stage");
  asleep->object()->SetActive(false);
  // Destroys at once instead of at the end of the frame, so the language change below already
  // finds the component gone.
  DestroyImmediate(gone->object());
  Localization::SetCurrentLanguage("Chinese-SW");  // must not touch the destroyed one (ASan)
  // The inactive text missed the change and still shows English. Activating it must refresh it
  // inside SetActive, with no Step or further change.
  EXPECT_EQ(asleep->text, "Stage");
  asleep->object()->SetActive(true);
  EXPECT_EQ(asleep->text, "关卡");

  // A listener ahead of a bound text tears it down in the middle of the notice.
  Object* victim = nullptr;
  // Added before the victim's binding exists, so it runs ahead of it. The pointer stays null until
  // the victim is set up, and is cleared after use so a later notice does not destroy it twice.
  Localization::onLanguageChanged().AddListener([&](const std::string&) {
    if (victim) DestroyImmediate(victim);
    victim = nullptr;
  });
  auto [text, textL] = Bound("victim");
  textL->SetTerm("Stage");
  victim = text->object();
  Localization::SetCurrentLanguage("English");
  // The notice must go on to the remaining texts after one of them vanished halfway through.
  EXPECT_EQ(asleep->text, "Stage");
}

TEST_F(LocalizedTextTest, FontTermAndMirroredAlignment) {
  auto [byText, byTextL] = Bound("byText", TextAlignH::Left);
  byText->font = "Quicksand-Bold";  // a term of the table: followed
  byTextL->SetTerm("Stage");
  auto [own, ownL] = Bound("own", TextAlignH::Right);
  own->font = "DejaVu Sans";  // not a term: left alone
  ownL->SetTerm("Stage");
  auto [centred, centredL] = Bound("centred", TextAlignH::Center);
  centredL->SetTerm("Stage");

  // Left and right swap in a right-to-left language, while centre has no mirror image and stays.
  Localization::SetCurrentLanguage("Arabic");
  EXPECT_EQ(byText->font, "NotoSansArabic-Bold");
  EXPECT_EQ(own->font, "DejaVu Sans");
  EXPECT_EQ(byText->alignH, TextAlignH::Right);
  EXPECT_EQ(own->alignH, TextAlignH::Left);
  EXPECT_EQ(centred->alignH, TextAlignH::Center);

  // The way back must restore the original alignment and font, so the binding cannot simply mirror
  // whatever the text shows now.
  Localization::SetCurrentLanguage("English");
  EXPECT_EQ(byText->font, "Quicksand-Bold");
  EXPECT_EQ(byText->alignH, TextAlignH::Left);
  EXPECT_EQ(own->alignH, TextAlignH::Right);

  // An explicit font term takes over from the text's own font, which is not a term and was
  // therefore left alone so far. The next language change then applies it.
  ownL->SetFontTerm("Quicksand-Bold");
  Localization::SetCurrentLanguage("Chinese-TW");
  EXPECT_EQ(own->font, "NotoSansCJKtc-Bold");
}

}  // namespace
