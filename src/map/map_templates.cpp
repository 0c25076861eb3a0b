// The map's templates: settings, daily bonus, rating, quit, free hints, achievements, records, and the
// popups of boards beyond the pack (daily board, share, play a code).
#include "map/map_templates.h"

#include "map/board_popups.h"
#include "map/menu_popups.h"
#include "map/progress_popups.h"
#include "map/settings_popup.h"
#include "modes/play_code_popup.h"
#include "registry/prefab_pool.h"

void RegisterMapTemplates() {
  eng::Resources::RegisterTemplate(SettingsPopup::kTemplatePath, SettingsPopup::Template());
  eng::Resources::RegisterTemplate(DailyBonusPopup::kTemplatePath, DailyBonusPopup::Template());
  eng::Resources::RegisterTemplate(RatingPopup::kTemplatePath, RatingPopup::Template());
  eng::Resources::RegisterTemplate(QuitGamePopup::kTemplatePath, QuitGamePopup::Template());
  eng::Resources::RegisterTemplate(ShopPopup::kTemplatePath, ShopPopup::Template());
  eng::Resources::RegisterTemplate(AchievementsPopup::kTemplatePath, AchievementsPopup::Template());
  eng::Resources::RegisterTemplate(RecordsPopup::kTemplatePath, RecordsPopup::Template());
  eng::Resources::RegisterTemplate(DailyPopup::kTemplatePath, DailyPopup::Template());
  eng::Resources::RegisterTemplate(SharePopup::kTemplatePath, SharePopup::Template());
  eng::Resources::RegisterTemplate(MyBoardsPopup::kTemplatePath, MyBoardsPopup::Template());
  eng::Resources::RegisterTemplate(PlayCodePopup::kTemplatePath, PlayCodePopup::Template());
  // The play scenes sit below the map and open its settings popup through this opener.
  VxPopup::openSettings = [](eng::Object* parent, SceneType type) -> VxPopup* {
    auto* popup = VxPopup::Create<SettingsPopup>(PrefabPool::Instance()->PREFAB_POPUP_SETTING, parent);
    if (popup) popup->Show(type);
    return popup;
  };
}
