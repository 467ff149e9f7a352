#pragma once
// D2aInstallSkillCraft: the screen of the install-skill craft page beside
// the page's list window: the layout "basecamp_l_craft_iskill_00.d2b"
// ("in", "loop", "out") with the recipe's materials and QP (on
// "basecamp_g_craft_iskill_resource_00"), the recipe's last craft date (on
// "basecamp_p_craft_date_00", "m_date_00"), the skill it makes (on
// "basecamp_g_craft_iskill_result_00", "loop" when it can be made, else
// "disable"), the arrow "com_p_icon_arrow_00" and the player's resources
// ("com_p_resource_player_00", whose "in" starts as the layout's ends). One
// at a time (tag "D2aInstallSkillCraft::instance__"), a child task of its
// page; it updates and draws only while shown. Without its layout every
// operation does nothing.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_string_wide.h"
#include "game/save/user_values.h"
#include "game/ui/basecamp_menu_parts.h"
#include "game/ui/d2a_craft_panels.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

struct PlayerResources;

// What the material panel shows: the player's QP, the recipe's price and
// its two materials.
struct InstallSkillCraftMaterials {
  std::uint32_t qp = 0;
  std::int32_t price = 0;
  CraftMaterialRow materials[2];
};

// The skill a recipe makes.
struct InstallSkillCraftResult {
  std::int32_t itemId = 0;
  std::int32_t level = 0;
  std::uint8_t selectable = 0;
  ovn::SimpleStringWide name;
  ovn::SimpleStringWide description;
};

class D2aInstallSkillCraft final : public ovn::TaskBase {
public:
  static constexpr const char* kLayoutFile = "basecamp_l_craft_iskill_00.d2b";
  static constexpr const char* kMaterialPart = "basecamp_g_craft_iskill_resource_00";
  static constexpr const char* kDatePart = "basecamp_p_craft_date_00";
  static constexpr const char* kArrowPart = "com_p_icon_arrow_00";

  static D2aInstallSkillCraft* createInstance(ovn::TaskBase* parent);
  static D2aInstallSkillCraft* getInstance();
  ~D2aInstallSkillCraft() override;

  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;

  void show();
  void hide();
  void deactivate();
  bool isOpened() const;
  bool isClosed() const;
  void setResources(const PlayerResources& resources);
  void setMaterials(const InstallSkillCraftMaterials& materials);
  // Both materials cleared, the QP shown without a price.
  void setLockedMaterials(std::uint32_t qp);
  void setResult(const InstallSkillCraftResult& result);
  void clearResult();
  // "SYS_COMMON_date" with the date; the empty text for year 0.
  void setCraftDate(const SaveDate& date);

  bool isActive() const { return active_ != 0; }
  ovn::D2aTask* layout() const { return d2anime_; }
  const D2aObjCraftMaterialPanel& materialPanel() const { return materialPanel_; }
  const D2aCraftSkillResult& resultPanel() const { return resultPanel_; }
  const D2aObjPlayerResource& resources() const { return resources_; }
  ovn::D2aTask* datePart() const { return datePart_.task(); }

private:
  explicit D2aInstallSkillCraft(ovn::TaskBase* parent);

  ovn::D2aTask* d2anime_ = nullptr;
  D2aObjSimpleInLoopOut2 root_;
  D2aObjPlayerResource resources_;
  D2aObjCraftMaterialPanel materialPanel_;
  D2aObjSimpleLoop2 datePart_;
  D2aCraftSkillResult resultPanel_;
  D2aObjSimpleInLoopOut2 arrow_;
  std::uint8_t active_ = 0;
  std::uint8_t bound_ = 0;
};

}  // namespace vask
