#pragma once
// D2aDressCraft: the screen of the dress craft page (28): the layout
// "basecamp_l_craft_mcode_00.d2b" (root 0 "in", 1 "loop", 2 "out") with the
// recipe's needs beside the player's amounts
// ("basecamp_g_craft_mcode_resource_00"), the recipe's dress
// ("basecamp_g_craft_mcode_00" and its dress panel, levels unknown), the
// player's resources ("com_p_resource_player_00", whose "in" starts five
// frames before the screen's "in" ends), the last craft date
// ("basecamp_p_craft_date_00") and the arrow ("com_p_icon_arrow_00"). One
// at a time, made by the page as its child; it updates and draws only
// between show and close.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "game/save/user_values.h"
#include "game/ui/basecamp_menu_parts.h"
#include "game/ui/d2a_craft_cost.h"
#include "game/ui/d2a_obj_base.h"

namespace vask {

struct PlayerResources;
struct DressInstance;

class D2aDressCraft final : public ovn::TaskBase {
public:
  static constexpr const char* kLayoutFile = "basecamp_l_craft_mcode_00.d2b";

  static D2aDressCraft* create(ovn::TaskBase* parent);
  static D2aDressCraft* getInstance();
  ~D2aDressCraft() override;

  bool query() override { return isReady(); }
  void execute(float dt) override { update(dt); }
  void draw(float dt) override;

  bool isReady();
  void update(float dt);

  void show();
  void hide();
  void close();
  bool isOpened() const;
  bool isClosed() const;
  bool isActive() const { return active_; }

  void setResources(const PlayerResources& resources);
  // The needs of cost beside the player's amounts.
  void setNeeds(const PlayerResources& cost, const PlayerResources& have);
  void setQpOnly(std::uint32_t qp);
  void setDress(const char16_t* name, std::int32_t rank, const DressInstance& preview);
  void setDate(const SaveDate& date);

  ovn::D2aTask* layout() const { return layout_; }
  const D2aObjPlayerResource& resourcePanel() const { return resourcePanel_; }
  const D2aObjCraftCost& craftResources() const { return craftResources_; }
  const D2aObjMcodePanel& craftDress() const { return craftDress_; }
  const D2aObjMcodeCustom& dressSlots() const { return dressSlots_; }
  const D2aObjSimpleInLoopOut2& root() const { return root_; }

private:
  explicit D2aDressCraft(ovn::TaskBase* parent);

  ovn::D2aTask* layout_ = nullptr;
  D2aObjSimpleInLoopOut2 root_;
  D2aObjCraftCost craftResources_;
  D2aObjMcodePanel craftDress_;
  D2aObjMcodeCustom dressSlots_;
  D2aObjPlayerResource resourcePanel_;
  D2aObjDatePanel craftDate_;
  D2aObjSimpleLoop2 arrow_;
  bool active_ = false;
  bool built_ = false;
};

}  // namespace vask
