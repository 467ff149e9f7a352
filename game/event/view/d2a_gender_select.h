#pragma once
// D2aGenderSelect: the board on which the player chooses the master's
// gender at the start of the story, over "story_l_gender_00.d2b": a header
// ("m_caption_00"), an instruction ("m_gender_select_00"), the decoration
// "com_g_deco_delta_00" and two master figure groups side by side, the
// male one on "story_g_gender_m_00" (index 0) and the female one on
// "story_g_gender_f_00" (index 1), both with the mark layout.
//
// A singleton task made by the gender selection page, which moves the
// selection, tells each group its mode (D2aMaster) and polls isOpened,
// isClosed and isMasterPlateFinished; the view owns the layout, the groups
// and their loading. It stands still while the game is paused.
//
// Without its layout every operation does nothing and the view is ready at
// once; a missing group child leaves that group inert.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/ui/d2a_base_task.h"
#include "game/ui/d2a_obj_composite.h"

namespace vask {

class D2aMaster;

class D2aGenderSelect final : public D2ABaseTask {
public:
  static constexpr const char* kFile = "story_l_gender_00.d2b";
  static constexpr std::int32_t kGroupCount = 2;

  // The instance; made under parent when there is none and parent is given.
  static D2aGenderSelect* createInstance(ovn::TaskBase* parent);
  static D2aGenderSelect* getInstance() { return instance__; }
  ~D2aGenderSelect() override;

  // The layout tree loaded, then both groups ready; wires the board once.
  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;

  void open();
  void close();
  bool isOpened() const;
  bool isClosed() const;
  void setMasterMode(std::int32_t index, std::int32_t mode);
  // True for a group that does not exist.
  bool isMasterPlateFinished(std::int32_t index) const;

  D2aMaster* master(std::int32_t index) const;
  std::int32_t loadStage() const { return loadStage_; }
  // Frames in which the board was drawn.
  std::int32_t drawnFrames() const { return drawnFrames_; }
  const D2aObjSimpleInOut& inOut() const { return inOut_; }
  const D2aObjDecoCircuitWindow& decoration() const { return decoration_; }

protected:
  void enterPhaseClosed() override;

private:
  explicit D2aGenderSelect(ovn::TaskBase* parent);
  void setUp();

  static D2aGenderSelect* instance__;

  D2aObjSimpleInOut inOut_;
  D2aMaster* d2aMasterGroup_[kGroupCount] = {};  // owned
  D2aObjDecoCircuitWindow decoration_;
  std::int32_t loadStage_ = 0;
  std::int32_t drawnFrames_ = 0;
};

}  // namespace vask
