/*
 * Adapts the costume panel interface to the costume screen, which it looks up afresh on each call
 * and never stores. The adapter has no state of its own, so it can outlive the screen and its
 * calls then fall through. Most operations forward one call; setCostumeTexts also gathers the name
 * and unlock condition and fills in their placeholders.
 */
#include "game/basecamp/views/menu_costume_panel_view.h"

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/basecamp/basecamp_view_helpers.h"
#include "game/basecamp/views/d2a_costume_customize.h"
#include "game/chara/kind/costume_manager.h"
#include "game/flow/gallery_hero_pages_host.h"

namespace vask {
namespace {

void menuCostumePanelViewTextOf(const char* key, ovn::SimpleStringWide& out) {
  out = ovn::SimpleStringWide();
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  // A null or empty key is not hashed; out has already been emptied, so the caller gets empty
  // text.
  if (texts && key && *key) texts->getString(ovn::crc32String(key), out, false);
}

const char16_t* menuCostumePanelViewChars(const ovn::SimpleStringWide& text) {
  return text.empty() ? u"" : text.c_str();
}

class CostumePanelView final : public MenuCostumePanel {
public:
  bool isReady() override {
    D2aCostumeCustomize* screen = D2aCostumeCustomize::getInstance();
    // Answering true without a screen keeps a page that waits for the panel from waiting forever.
    return !screen || screen->isLoaded();
  }
  void show(bool unlocked) override {
    if (D2aCostumeCustomize* screen = D2aCostumeCustomize::getInstance()) screen->show(unlocked);
  }
  void hide() override {
    if (D2aCostumeCustomize* screen = D2aCostumeCustomize::getInstance()) screen->hide();
  }
  void deactivate() override {
    if (D2aCostumeCustomize* screen = D2aCostumeCustomize::getInstance()) screen->deactivate();
  }
  bool isPanelShown() const override {
    const D2aCostumeCustomize* screen = D2aCostumeCustomize::getInstance();
    // A panel that is still sliding in counts as shown; one playing kOut does not, although it may
    // still be visible.
    return screen && (screen->isDetailState(D2aObjSimpleInLoopOut2::kIn) ||
                      screen->isDetailState(D2aObjSimpleInLoopOut2::kLoop));
  }
  void showPanel() override {
    if (D2aCostumeCustomize* screen = D2aCostumeCustomize::getInstance()) screen->setDetailState(D2aObjSimpleInLoopOut2::kIn);
  }
  void hidePanel() override {
    if (D2aCostumeCustomize* screen = D2aCostumeCustomize::getInstance()) {
      screen->setDetailState(D2aObjSimpleInLoopOut2::kOut);
    }
  }
  void setCostumeTexts(std::int32_t hero, std::int32_t costume) override {
    D2aCostumeCustomize* screen = D2aCostumeCustomize::getInstance();
    const CostumeManager* costumes = CostumeManager::getInstance();
    if (!screen) return;
    const std::uint32_t id = static_cast<std::uint32_t>(costume);
    ovn::SimpleStringWide name;
    ovn::SimpleStringWide condition;
    if (costumes) {
      menuCostumePanelViewTextOf(costumes->getCostumeName(id), name);
      const char* description = costumes->getCostumeDescription(id);
      if (description && *description) {
        menuCostumePanelViewTextOf(description, condition);
        // The replacements edit the text in place, so they have to follow the lookup that fetches
        // it.
        replaceCharaName(hero, condition);
        // Only a stage unlock names its stage.
        const char* stage = costumes->getUnlockParam(id);
        if (stage && *stage && costumes->matchesUnlock(id, CostumeManager::kUnlockStage, stage)) {
          replaceStageName(stage, condition);
        }
      }
    }
    // Reached without a costume manager too: both texts are then empty and overwrite those of the
    // costume shown before.
    screen->setTexts(menuCostumePanelViewChars(name), menuCostumePanelViewChars(condition));
  }
};

}  // namespace

MenuCostumePanel* makeMenuCostumePanel(ovn::TaskBase* parent) {
  if (!parent) return nullptr;
  // The returned screen is not needed here, because the panel finds it through getInstance.
  D2aCostumeCustomize::createInstance(parent);
  return new CostumePanelView();
}

}  // namespace vask
