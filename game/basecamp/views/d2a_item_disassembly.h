#pragma once
// D2aItemDisassembly: the screen of the item disassembly page beside the
// page's list window: the layout "basecamp_l_disassemble_00.d2b" ("in",
// "loop", "out") with the item under the cursor (a dress's talisman or an
// install skill, on "basecamp_g_disassemble_resource_00"), the QP it gives
// (on "basecamp_g_disassemble_qp_00"), the arrow "com_p_icon_arrow_00" and
// the player's resources ("com_p_resource_player_00", whose "in" starts as
// the layout's own "in" ends). One at a time (tag
// "D2aItemDisassembly::instance__"), a child task of its page; it updates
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

class D2aItemDisassembly final : public ovn::TaskBase {
public:
  static constexpr const char* kLayoutFile = "basecamp_l_disassemble_00.d2b";
  static constexpr const char* kDetailPart = "basecamp_g_disassemble_resource_00";
  static constexpr const char* kValuePart = "basecamp_g_disassemble_qp_00";
  static constexpr const char* kArrowPart = "com_p_icon_arrow_00";

  // A dress as the detail shows it.
  struct DressDetail {
    const char16_t* name = nullptr;
    std::int32_t rank = 0;
    std::uint8_t equipped = 0;
    std::uint8_t plus = 0;
  };
  // An install skill as the detail shows it.
  struct SkillDetail {
    std::int32_t id = 0;
    std::int32_t level = 0;
    std::uint8_t equipped = 0;
    const char16_t* name = nullptr;
    const char16_t* description = nullptr;
  };

  // The view under parent unless one exists (none without a parent).
  static D2aItemDisassembly* createInstance(ovn::TaskBase* parent);
  static D2aItemDisassembly* getInstance();
  ~D2aItemDisassembly() override;

  // Once the layout is loaded the parts are bound: true.
  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;

  void open();
  void close();
  void stop();
  bool isOpenFinished() const;
  bool isCloseFinished() const;
  void setDressDetail(const DressDetail& detail);
  void setSkillDetail(const SkillDetail& detail);
  void clearDetail();
  void setValue(std::int32_t qp);
  void clearValue();
  void setResources(const PlayerResources& resources);

  bool isActive() const { return active_ != 0; }
  ovn::D2aTask* layout() const { return d2anime_; }
  const D2aObjDisassembleItemPanel& detail() const { return detail_; }
  const D2aObjQpPanel& value() const { return value_; }
  const D2aObjPlayerResource& resources() const { return resources_; }

private:
  explicit D2aItemDisassembly(ovn::TaskBase* parent);

  ovn::D2aTask* d2anime_ = nullptr;
  D2aObjSimpleInLoopOut2 screen_;
  D2aObjDisassembleItemPanel detail_;
  D2aObjQpPanel value_;
  D2aObjSimpleLoop2 arrow_;
  D2aObjPlayerResource resources_;
  std::uint8_t active_ = 0;
  std::uint8_t bound_ = 0;
};

}  // namespace vask
