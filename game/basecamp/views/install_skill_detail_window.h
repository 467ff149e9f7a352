#pragma once
// The install-skill detail window that menu key 3 opens over the
// install-skill customise page (24): the hero being edited (name, class and
// bond level), the hero's eight own skills, each marked when an equipped
// install skill strengthens it, and one row per slot with the equipped
// skill's name, shown level, chain bonus, description and effect texts.
//
// InstallSkillDetailWindow: the popup (a MenuPopupBase: states 0 closed,
// 1 closing, 2 open, 3 opening; the dimming behind it at strength 30 and
// UI depth 6 + 2; cancel closes it while open and no dialog is open),
// owned by the page. D2aInstallSkillDetail: its screen, a task the page
// creates (singleton; tested before every call), the layout
// "basecamp_l_iskill_detail_00.d2b" ("in", "loop", "out") with the status
// panel "com_p_detail_status_00", eight "list_g_item_detail_iskill_00"
// and eight "list_g_skill_00" rows; it updates and draws only while
// shown. Row indices outside 0 to 7 are ignored.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "game/save/user_values.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/install_skills.h"
#include "game/ui/item_slot_table.h"
#include "game/ui/menu_popup_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

struct InstallSkillItemRecord;
struct SkillRowRecord;

// What the page hands the window before it opens.
struct DetailSetup {
  std::int32_t heroId = -1;
  std::int32_t bondLevel = 1;
  const ItemSlotTable* table = nullptr;
  const SkillLoadout* equipment = nullptr;
};

class D2aInstallSkillDetail final : public ovn::TaskBase {
public:
  static constexpr const char* kLayoutFile = "basecamp_l_iskill_detail_00.d2b";
  static constexpr std::int32_t kRows = 8;
  static constexpr std::int32_t kLayer = 30;

  static D2aInstallSkillDetail* createInstance(ovn::TaskBase* parent);
  static D2aInstallSkillDetail* getInstance();
  ~D2aInstallSkillDetail() override;

  bool query() override { return isLoaded(); }
  void execute(float dt) override;
  void executePaused(float dt) override { execute(dt); }
  void draw(float dt) override;

  // False until the layout has loaded (a layout that failed counts as
  // loaded); then the parts are bound (once).
  bool isLoaded();
  void show();
  void playOut();
  void setVisible(bool visible) { isVisible_ = visible; }
  bool isVisible() const { return isVisible_; }
  bool isInDone() const { return !rootInLoopOut_.isState(D2aObjSimpleInLoopOut2::kIn); }
  bool isOutDone() const { return !rootInLoopOut_.isState(D2aObjSimpleInLoopOut2::kOut); }

  void resetRows();
  void setStatus(const char16_t* name, const char16_t* classText, std::int32_t bondLevel);
  void setHeroSkill(std::int32_t index, const SkillRowRecord& record);
  void setSkillRow(std::int32_t index, const InstallSkillItemRecord& record, bool joinEffects);

  ovn::D2aTask* layout() const { return d2anime_; }
  // What the rows show, for tests: the install row's skill id (-1 for an
  // empty row) and the hero row's strengthened flag.
  std::int32_t rowSkill(std::int32_t index) const { return index >= 0 && index < kRows ? rowSkill_[index] : -1; }
  std::int32_t rowLevel(std::int32_t index) const { return index >= 0 && index < kRows ? rowLevel_[index] : 0; }
  bool heroSkillMarked(std::int32_t index) const { return index >= 0 && index < kRows && heroMarked_[index]; }
  bool heroSkillShown(std::int32_t index) const { return index >= 0 && index < kRows && heroShown_[index]; }

private:
  explicit D2aInstallSkillDetail(ovn::TaskBase* parent);
  void onLoaded();

  // The status panel and the rows (their widgets stay out of this header).
  struct Parts;

  ovn::D2aTask* d2anime_ = nullptr;
  D2aObjSimpleInLoopOut2 rootInLoopOut_;
  Parts* parts_ = nullptr;
  std::int32_t rowSkill_[kRows] = {-1, -1, -1, -1, -1, -1, -1, -1};
  std::int32_t rowLevel_[kRows] = {};
  bool heroMarked_[kRows] = {};
  bool heroShown_[kRows] = {};
  bool isVisible_ = false;
  bool loaded_ = false;
};

class InstallSkillDetailWindow final : public MenuPopupBase {
public:
  static constexpr std::int32_t kFilterStrength = 30;
  static constexpr std::int32_t kKeyHelpKind = 3;

  explicit InstallSkillDetailWindow(std::int32_t pageId);

  void onOpen() override;
  void close() override;
  void onClosed() override;
  bool isOpenDone() override;
  bool isCloseDone() override;
  void setKeyHelp();
  // The rows from the set; nothing without the screen.
  void setup(const DetailSetup& setup);
  const InstallSkillSet& effects() const { return effects_; }

private:
  InstallSkillSet effects_;
};

}  // namespace vask
