/*
 * Turns a state number and a stored side or verdict into a layout label, and decides what follows
 * when that label ends. Setting a state asks formatLabelName for the name; when the label has run
 * out, onFinished either sets a looping state again or rests on the last frame. Since names are
 * formed anew each time, a changed side or verdict shows from the next label on.
 */
#include "game/event/view/d2a_seamless_states.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "engine/text/d2a_variable.h"

namespace vask {
namespace {

// Any non-zero byte counts as the player.
const char* sideWord(std::uint8_t side) { return side ? "player" : "enemy"; }

const char* verdictWord(std::int32_t verdict) {
  switch (verdict) {
    case 0:
      return "good";
    case 1:
      return "bad";
    default:
      return "";
  }
}

const char* inLoopOutWord(std::int32_t state) {
  switch (state) {
    case 0:
      return "in";
    case 1:
      return "loop";
    case 2:
      return "out";
    default:
      return "";
  }
}

// Writes nothing for a state without a word: the label stays empty.
void formatLabel(char* buffer, std::uint32_t size, const char* format, const char* first, const char* second) {
  // Only the second word is tested. An unknown verdict has an empty first word and still yields a
  // label such as "_s_in", whereas an unknown state leaves the buffer untouched, so callers must
  // pass it already cleared.
  if (!buffer || size == 0 || !second[0]) return;
  std::snprintf(buffer, size, format, first, second);
}

// The frame on the end of the state's formatted label.
void restOnLabelEnd(D2aObjBase& object, std::int32_t state) {
  if (!object.task()) return;
  // Zeroed because formatLabelName may write nothing, and getLabelEnd needs a terminated string.
  char label[D2aObjBase::kFormattedLabelSize] = {};
  object.formatLabelName(state, label, D2aObjBase::kFormattedLabelSize);
  object.setFrame(object.task()->getLabelEnd(label));
}

constexpr const char* kFaceObjects[] = {"t_chara_base_02", "t_chara_waku", "t_chara_bg", "t_chara"};

}  // namespace

void pinD2aObjects(ovn::D2aTask* task, const char* const* names, std::uint32_t count, float depth) {
  if (!task) return;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t id = ovn::crc32String(names[i]);
    const ovn::D2aVarPos* pos = task->findObjectVarPos(id);
    // A missing object is passed over and the remaining names are still handled.
    if (!pos) continue;
    // All values are read before key 0 is overwritten; only the depth differs from what the layout
    // holds.
    const float values[5] = {pos->channels[0].evaluate(0.0f), pos->channels[1].evaluate(0.0f),
                             pos->channels[2].evaluate(0.0f), pos->channels[3].evaluate(0.0f), depth};
    task->setObjectTransformByHash(id, values, 0);
  }
}

// ---- D2aObjSideInLoopOut -------------------------------------------------------------------------

void D2aObjSideInLoopOut::formatLabelName(std::int32_t state, char* buffer, std::uint32_t size) const {
  formatLabel(buffer, size, "%s_%s", sideWord(side_), inLoopOutWord(state));
}

void D2aObjSideInLoopOut::onFinished(std::int32_t state) {
  // "player_in" is followed by "player_loop", which then restarts itself each time it ends until
  // another state is set.
  if (state == kIn || state == kLoop) {
    setStateFormatted(kLoop, false);
  } else if (state == kOut) {
    restOnLabelEnd(*this, state);
  }
}

// ---- D2aObjSideLoop --------------------------------------------------------------------------------

D2aObjSideLoop::D2aObjSideLoop(ovn::D2aTask* task, std::uint8_t side, std::uint8_t notLost)
    : D2aObjBase(task), side_(side), notLost_(notLost) {
  // Pins at binding time, before any loop is played. A null task is accepted and pins nothing.
  pinD2aObjects(task, kFaceObjects, sizeof kFaceObjects / sizeof kFaceObjects[0], 0.0f);
}

void D2aObjSideLoop::formatLabelName(std::int32_t state, char* buffer, std::uint32_t size) const {
  formatLabel(buffer, size, "%s_%s", sideWord(side_), state == kLoop ? "loop" : state == kLoseLoop ? "lose_loop" : "");
}

void D2aObjSideLoop::onFinished(std::int32_t state) {
  // Replays the state that ended without looking at notLost_, so a change of that byte waits for
  // the next playLoop, while a change of side_ shows at the next replay.
  if (state == kLoop || state == kLoseLoop) setStateFormatted(state, false);
}

void D2aObjSideLoop::playLoop() { setStateFormatted(notLost_ ? kLoop : kLoseLoop, false); }

// ---- D2aObjGoodBadInLoopOut ------------------------------------------------------------------------

void D2aObjGoodBadInLoopOut::formatLabelName(std::int32_t state, char* buffer, std::uint32_t size) const {
  // Verdict 1 in state kLoop gives "bad_s_loop".
  formatLabel(buffer, size, "%s_s_%s", verdictWord(verdict_), inLoopOutWord(state));
}

void D2aObjGoodBadInLoopOut::onFinished(std::int32_t state) {
  if (state == kIn || state == kLoop) {
    setStateFormatted(kLoop, false);
  } else if (state == kOut) {
    restOnLabelEnd(*this, state);
    // The frame is set first, then held by the pause.
    pause();
  }
}

}  // namespace vask
