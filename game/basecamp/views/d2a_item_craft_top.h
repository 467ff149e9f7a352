#pragma once
// D2aItemCraftTop: the screen of the item craft top page beside its button
// menu: the layout "basecamp_l_craft_top_00.d2b" ("loop") with the master's
// profile ("com_p_detail_master_00", "in", "loop", "out", drawn in front)
// and the player's resources ("com_p_resource_player_00"). One at a time
// (tag "D2aItemCraftTop::instance__"), a child task of its page; it updates
// and draws only while open. Without its layout every operation does
// nothing.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "game/ui/basecamp_menu_parts.h"
#include "game/ui/d2a_craft_panels.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

struct PlayerResources;

class D2aItemCraftTop final : public ovn::TaskBase {
public:
  static constexpr const char* kLayoutFile = "basecamp_l_craft_top_00.d2b";
  static constexpr const char* kMasterPart = "com_p_detail_master_00";
  static constexpr float kMasterDepth = -10000.0f;

  static D2aItemCraftTop* createInstance(ovn::TaskBase* parent);
  static D2aItemCraftTop* getInstance();
  ~D2aItemCraftTop() override;

  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;

  void open();
  void close();
  // The master's profile has played its "out".
  bool isClosed() const;
  void setMaster(std::int32_t gender, const char16_t* name);
  void setResources(const PlayerResources& resources);

  bool isVisible() const { return visible_ != 0; }
  ovn::D2aTask* layout() const { return d2anime_; }
  const D2aObjMasterProfile& masterPanel() const { return masterPanel_; }
  const D2aObjPlayerResource& resources() const { return resourcePanel_; }

private:
  explicit D2aItemCraftTop(ovn::TaskBase* parent);

  ovn::D2aTask* d2anime_ = nullptr;
  D2aObjSimpleLoop2 rootLoop_;
  D2aObjMasterProfile masterPanel_;
  D2aObjPlayerResource resourcePanel_;
  std::uint8_t visible_ = 0;
  std::uint8_t bound_ = 0;
};

}  // namespace vask
