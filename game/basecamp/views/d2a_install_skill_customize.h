#pragma once
// D2aInstallSkillCustomize: the screen of the install-skill customise page
// (page 24): the layout "basecamp_l_iskill_custom_00.d2b" ("in", "out")
// with its side shadow "com_p_bg_shadow_right_00", the info panel
// "com_p_detail_iskill_00" (name "m_name_00" and description "m_detail_00"
// of the skill under the cursor) and the circuit of the hero's eight slots
// "basecamp_g_circuit_00" (a D2aObjInstallSkillCircuit, which most
// operations forward to), and a floating skill icon on its own layout
// "com_p_icon_iskill_00.d2b" that follows a picked skill over the slots.
//
// While the screen exists the model drawer queues at most 64 models a
// frame (the screen's 2D parts take the room); its end lifts the limit.
//
// The screen is a task under its page, held as a singleton (getInstance;
// the page tests it before every call). It updates and draws only between
// open and hide. Slots outside 0 to 7 and connectors outside 0 to 6 are
// ignored.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_button.h"
#include "game/ui/d2a_obj_composite.h"
#include "game/ui/d2a_obj_install_circuit.h"

namespace ovn {
class D2aTask;
}

namespace vask {

struct SkillLoadout;

class D2aInstallSkillCustomize final : public ovn::TaskBase {
public:
  static constexpr const char* kLayoutFile = "basecamp_l_iskill_custom_00.d2b";
  static constexpr const char* kIconFile = "com_p_icon_iskill_00.d2b";
  static constexpr const char* kShadow = "com_p_bg_shadow_right_00";
  static constexpr const char* kInfoPanel = "com_p_detail_iskill_00";
  static constexpr const char* kCircuit = "basecamp_g_circuit_00";

  // Makes the screen under parent unless one exists or parent is null.
  static D2aInstallSkillCustomize* createInstance(ovn::TaskBase* parent);
  static D2aInstallSkillCustomize* getInstance();
  ~D2aInstallSkillCustomize() override;

  bool query() override { return isLoaded(); }
  void execute(float dt) override;
  void executePaused(float dt) override { execute(dt); }
  void draw(float dt) override;

  // True when either layout task is missing; otherwise false until both
  // have loaded, then the parts are bound (once).
  bool isLoaded();
  void open();
  void close();
  void hide();
  bool isOpened() const { return !rootInOut_.isState(D2aObjSimpleInOut::kIn) && !infoPanel_.isState(0); }
  bool isClosed() const {
    return !rootInOut_.isState(D2aObjSimpleInOut::kOut) && !infoPanel_.isState(D2aObjSimpleInLoopOut2::kOut);
  }
  bool isVisible() const { return isVisible_; }
  void setInfoTexts(const char16_t* name, const char16_t* description);

  // ---- The circuit ----
  // The effects of the set (chains, skills that apply to the hero's own).
  void recomputeCircuit(const ItemSlotTable& table, const SkillLoadout& equipment, std::int32_t heroId);
  std::int32_t slotBonusPercent(std::int32_t slot) const;
  std::int32_t effectiveLevel(std::int32_t slot) const;
  void showSlotSkill(std::int32_t slot, std::int32_t group, std::int32_t item);
  void setSlotSkill(std::int32_t slot, std::int32_t group, std::int32_t item);
  void previewSkill(std::int32_t slot, std::int32_t group, std::int32_t item);
  void showSlotEmpty(std::int32_t slot);
  void showSlotLocked(std::int32_t slot);
  void setSlotPicked(std::int32_t slot);
  void restoreSlot(std::int32_t slot);
  void playSlotRemoved(std::int32_t slot);
  void playSlotUnlock(std::int32_t slot);
  bool isSlotUnlockPlaying() const;
  void showConnectorOpen(std::int32_t connector);
  void showConnectorLocked(std::int32_t connector);
  void playConnectorUnlock(std::int32_t connector);
  bool isConnectorUnlockPlaying() const;
  void joinConnector(std::int32_t connector, std::int32_t group);
  void disjoinConnector(std::int32_t connector);
  bool isConnectorJoined(std::int32_t connector) const;
  void setCursorOn(std::int32_t slot);
  void setCursorOff(std::int32_t slot, bool stop);
  bool isCursorOn(std::int32_t slot) const;
  void showGroupMark(std::int32_t slot, std::int32_t group);
  void clearGroupMark(std::int32_t slot);
  // A shown mark takes the group's colour in place; otherwise as showGroupMark.
  void setGroupMark(std::int32_t slot, std::int32_t group);
  bool isGroupMarkShown(std::int32_t slot);
  void showSlotBonus(std::int32_t slot, std::int32_t percent);
  void hideSlotBonus(std::int32_t slot);
  void setSlotLabel(std::int32_t slot, const char16_t* text);
  void hideSlotLabel(std::int32_t slot);
  void showSlotKeyCaption(std::int32_t slot, std::int32_t keyCode, const char16_t* text);
  void hideSlotKeyCaption(std::int32_t slot);
  bool isCircuitBusy() const;
  // The screen point of the slot's icon; (0, 0) outside 0 to 7.
  void slotPosition(std::int32_t slot, float out[2]) const;

  // ---- The floating icon ----
  void placeSkillIcon(std::int32_t slot);
  void showSkillIcon(std::int32_t slot, std::int32_t group, std::int32_t item);
  void hideSkillIcon();
  bool isSkillIconShown() const { return skillIconShown_; }

  ovn::D2aTask* layout() const { return d2anime_; }
  D2aObjInstallSkillCircuit& circuit() { return circuit_; }
  const D2aObjInstallSkillCircuit& circuit() const { return circuit_; }

private:
  explicit D2aInstallSkillCustomize(ovn::TaskBase* parent);
  void onLoaded();
  D2aObjCircuitSlotIcon* slotIcon(std::int32_t slot) { return circuit_.slotIcon(slot); }

  ovn::D2aTask* d2anime_ = nullptr;
  ovn::D2aTask* d2aSkillIcon_ = nullptr;
  D2aObjSimpleInOut rootInOut_;
  D2aObjSimpleLoop2 shadow_;
  D2aObjSimpleInLoopOut2 infoPanel_;
  D2aObjAddSlotButton skillIcon_;
  D2aObjInstallSkillCircuit circuit_;
  bool isVisible_ = false;
  bool loaded_ = false;
  bool skillIconShown_ = false;
};

}  // namespace vask
