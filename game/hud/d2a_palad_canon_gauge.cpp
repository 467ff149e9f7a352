/*
 * Holds two team bars still on the layout frame that stands for their percentage, rather than
 * animating them while shown. After open, execute waits for the intro label to end and calls
 * enterShown; after close it waits for the outro and deactivates the task. setValue stores
 * percentages in values_ even during the intro, and enterShown applies them, so an early value is
 * kept. Both execute and draw stop while the event manager disallows the HUD, which also freezes a
 * running intro or outro.
 */
#include "game/hud/d2a_palad_canon_gauge.h"

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "game/event/runtime/event_manager.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/stage/game_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {
namespace {

D2aPaladCanonGauge* canonGauge = nullptr;
constexpr float kHpColour[3] = {119.0f / 255.0f, 1.0f, 1.0f};
constexpr float kRoots[2][2] = {{-160.0f, -940.0f}, {-160.0f, -890.0f}};
constexpr float kD2aPaladCanonGaugeRootScale[2] = {0.8f, 2.0f};

}  // namespace

D2aPaladCanonGauge* D2aPaladCanonGauge::create(ovn::TaskBase* parent) {
  // A null parent makes nothing: the caller then gets the existing gauge, or null if there is
  // none.
  if (!canonGauge && parent) canonGauge = new ("D2aPaladCanonGauge") D2aPaladCanonGauge(parent);
  return canonGauge;
}

D2aPaladCanonGauge* D2aPaladCanonGauge::getInstance() { return canonGauge; }

D2aPaladCanonGauge::D2aPaladCanonGauge(ovn::TaskBase* parent)
    : D2AManualBaseTask(parent, "D2aPaladCanonGauge", 0, 0) {
  phase_ = 0;
  for (ovn::D2aTask*& layout : layouts_) {
    layout = ovn::memory::createTagged<ovn::D2aTask>(kTag, ovn::memory::getHeap(0), kLayoutFile, 1);
  }
}

D2aPaladCanonGauge::~D2aPaladCanonGauge() {
  // Frees the slot, so that a later create can make a new gauge.
  if (canonGauge == this) canonGauge = nullptr;
  for (ovn::D2aTask*& layout : layouts_) ovn::memory::destroyTagged(layout);
}

bool D2aPaladCanonGauge::allowedByEvents() {
  const EventManager* events = EventManager::getInstance();
  // Without an event manager the gauge counts as allowed.
  return !events || events->isHudAllowed();
}

void D2aPaladCanonGauge::applyHpColour() {
  // The colour is given 0 to 1; the layout's channels hold 0 to 255.
  if (layouts_[0]) layouts_[0]->setObjectColorRGBf("t_hp", kHpColour);
}

bool D2aPaladCanonGauge::query() {
  for (ovn::D2aTask* layout : layouts_) {
    // A null layout is skipped, so it cannot hold up loading.
    if (layout && !isD2aTreeLoaded(layout)) return false;
  }
  for (ovn::D2aTask* layout : layouts_) {
    if (layout) layout->setObjectVisible("m_name", false);
  }
  applyHpColour();
  return true;
}

void D2aPaladCanonGauge::open() {
  for (ovn::D2aTask* layout : layouts_) {
    if (!layout) continue;
    layout->playLabel("in", false, false, 1.0f, true);
    layout->setObjectVisible("t_hp", false);
  }
  phase_ = 1;
  setActive(true);
}

void D2aPaladCanonGauge::close(bool clearValues) {
  // The shown gauge stood still at its value's frame: its "out" plays.
  for (ovn::D2aTask* layout : layouts_) {
    if (!layout) continue;
    layout->playLabel("out", false, false, 1.0f, true);
    // enterShown cleared this bit to hold the frame; it is set again so that the label can run to
    // the end that execute waits for.
    layout->flags_ |= ovn::D2aTask::kFlagPlaying;
  }
  phase_ = 3;
  if (clearValues) values_[0] = values_[1] = 0.0f;
}

void D2aPaladCanonGauge::setValue(std::int32_t team, float ratio) {
  if (team < 0 || team >= kCount || phase_ == 3 || !active_) return;
  const GameTask* game = GameTask::getInstance();
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  if (!player || !GadgetManager::getInstance()) return;
  const std::int32_t entry = team == player->getPlayerTeam() ? 0 : 1;
  values_[entry] = ratio * 100.0f;
  // A ratio of 0.25 is stored as 25 and lands on frame 105; 0 gives frame 130 and 1 gives frame
  // 30. The ratio is not clamped here, so callers keep it within 0 to 1.
  if (layouts_[entry]) layouts_[entry]->setFrame(kEmptyFrame - values_[entry]);
}

void D2aPaladCanonGauge::enterShown() {
  phase_ = 2;
  for (std::int32_t i = 0; i < kCount; ++i) {
    ovn::D2aTask* layout = layouts_[i];
    if (!layout) continue;
    layout->playLabel("loop", false, false, 1.0f, false);
    layout->setObjectVisible("t_hp", true);
    // The frame is set after the label starts, and the playing bit is cleared last, so the layout
    // rests on its value.
    layout->setFrame(kEmptyFrame - values_[i]);
    layout->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  }
}

void D2aPaladCanonGauge::execute(float dt) {
  if (!active_ || !allowedByEvents()) return;
  for (ovn::D2aTask* layout : layouts_) {
    if (!layout) continue;
    // A layout that failed to load has no frames: its labels have ended.
    const bool ended =
        layout->state() != ovn::D2aTask::kStateReady || isD2aLabelEndReached(layout, phase_ == 1 ? "in" : "out");
    // The first layout to end switches both: enterShown moves phase_ to 2, so the second pass of
    // this loop does not call it again.
    if (phase_ == 1 && ended) enterShown();
    if (phase_ == 3 && ended) setActive(false);
  }
  for (ovn::D2aTask* layout : layouts_) {
    if (layout) layout->update(dt);
  }
}

void D2aPaladCanonGauge::draw(float) {
  if (!active_ || !allowedByEvents()) return;
  applyHpColour();
  for (std::int32_t i = 0; i < kCount; ++i) {
    ovn::D2aTask* layout = layouts_[i];
    if (!layout) continue;
    const std::uint32_t root = ovn::crc32String("_root_");
    // Channels 0 and 1 take the position, 2 and 3 the scale. They are written before
    // applyCurrentFrame, ahead of the draw.
    layout->setObjectPosByHash(root, kRoots[i][0], 0, 0);
    layout->setObjectPosByHash(root, kRoots[i][1], 1, 0);
    layout->setObjectPosByHash(root, kD2aPaladCanonGaugeRootScale[0], 2, 0);
    layout->setObjectPosByHash(root, kD2aPaladCanonGaugeRootScale[1], 3, 0);
    layout->applyCurrentFrame();
    layout->draw();
  }
}

}  // namespace vask
