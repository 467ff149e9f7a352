/*
 * Flies a free camera by pad and mouse, and lets the same input pick a character, gadget or
 * skeleton node, turn or move the chosen character and print an overlay about it. Each update
 * takes one snapshot of the input and runs the steps in a fixed order: distance and mode switches,
 * the current mode's selection, the camera move, the warp, then the overlays. The eye and look-at
 * point live in the base class's record, while distance_ holds the length the move restores
 * between them. Characters, gadgets and nodes are reached through an installed World, and without
 * one the lists stay empty and only the camera itself works.
 */
#include "game/camera/camera_unit_free.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/value_packing.h"
#include "engine/diag/debug_print.h"
#include "engine/diag/imgui_manager.h"
#include "engine/input/controller.h"
#include "engine/input/mouse.h"
#include "engine/input/pad_buttons.h"
#include "engine/render/draw/draw_helper.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_geometry.h"
#include "game/stage/game_task.h"
#include "game/stage/pause_task.h"

namespace vask {

using ovn::math::Matrix4;
using ovn::math::Vector4;

namespace {

// Shared by every unit of this class and null until setWorld is called, so users test it before
// calling through it.
CameraUnitFREE::World* installedWorld = nullptr;

// Lower bound for the distance taken on activation. An eye lying on its target would otherwise
// give 0, and the move would keep laying both points on top of each other.
constexpr float kMinimumDistance = 0.1f;
// Pitch limits of the orbit: the eye at most 80 degrees above the look-at
// point's horizon and 30 below it.
constexpr float kHighestElevation = 1.3962635f;
constexpr float kLowestElevation = -0.5235988f;
constexpr float kCharacterTurn = 0.17453294f;  // 10 degrees
constexpr std::int32_t kGadgetKind = 2;

// Button bits of the current device's words.
constexpr std::uint32_t kSelect = static_cast<std::uint32_t>(ovn::PAD_SELECT);
// These masks are tested against the held, pressed or repeat word of Input. Which word is used
// decides whether a button acts continuously, once, or again while it stays down.
constexpr std::uint32_t kUnitFreeUp = static_cast<std::uint32_t>(ovn::PAD_KEY_UP);
constexpr std::uint32_t kDown = static_cast<std::uint32_t>(ovn::PAD_KEY_DOWN);
constexpr std::uint32_t kLeft = static_cast<std::uint32_t>(ovn::PAD_KEY_LEFT);
constexpr std::uint32_t kRight = static_cast<std::uint32_t>(ovn::PAD_KEY_RIGHT);
constexpr std::uint32_t kRise = static_cast<std::uint32_t>(ovn::PAD_L);
constexpr std::uint32_t kSink = static_cast<std::uint32_t>(ovn::PAD_R);
constexpr std::uint32_t kTriangle = static_cast<std::uint32_t>(ovn::PAD_TRIANGLE);
constexpr std::uint32_t kCross = static_cast<std::uint32_t>(ovn::PAD_CROSS);
constexpr std::uint32_t kSquare = static_cast<std::uint32_t>(ovn::PAD_SQUARE);
constexpr std::uint32_t kCircle = static_cast<std::uint32_t>(ovn::PAD_CIRCLE);
constexpr std::uint32_t kPreviousMode = static_cast<std::uint32_t>(ovn::PAD_L2);
constexpr std::uint32_t kNextMode = static_cast<std::uint32_t>(ovn::PAD_R2);
constexpr std::uint32_t kOrbitSwitch = static_cast<std::uint32_t>(ovn::PAD_L3);
// Has two effects in mode 1: update resets the distance and changeTarget flips the reference mode
// on the same press.
constexpr std::uint32_t kResetDistance = static_cast<std::uint32_t>(ovn::PAD_R3);

// Squared length over x and y only, the two components move fills for its stick vectors. It is
// enough for comparing which stick is pushed further.
float length2(const Vector4& v) { return v.x * v.x + v.y * v.y; }

// Filter for category 2 in buildCharacterList; actors of that category with other kinds are left
// out of the list.
bool isListedEnemyKind(std::int32_t kind) { return (kind >= 600 && kind <= 606) || kind == 701; }

// Two dead handles do not count as the same object, so a lost selection cannot match a lost list
// entry.
bool sameObject(const ovn::WeakHandle& a, const ovn::WeakHandle& b) {
  return a.isAlive() && b.isAlive() && a.object() == b.object();
}

// The handle stays as constructed when there is no GameTask, so callers check isAlive before using
// it.
ovn::WeakHandle playerHandle() {
  ovn::WeakHandle player;
  if (const GameTask* game = GameTask::getInstance()) game->getPlayerRef(player);
  return player;
}

// The help overlay's modes.
struct HelpPage {
  std::uint32_t colour;
  const char* title;
  const char* lines[4];
};
// Indexed by mode_, so the order must match the modes update dispatches on: 0 camera, 1 target, 2
// node. Unused lines are empty rather than absent and still take a row, which keeps the panel the
// same height in each mode.
constexpr HelpPage kHelp[3] = {
    {0xCC000000u, "カメラの操作", {"左 or 右 : カメラの移動スピード切り替え", "", "", ""}},
    {0xCCAA3333u,
     "ターゲットの変更",
     {"上 or 下 : キャラクターの切り替え", "□ or ○ : 選択キャラの回転",
      "△ : カメラ、選択キャラの情報をVORに送信(Reference=[locater_name])",
      "R3 : リファレンスモード切替([reference_mode])"}},
    {0xCC3333AAu, "ノードの変更", {"上下 or 左右　: ノードの切り替え", "□ : 再アタッチ", "△ : Neckにアタッチ", ""}},
};

// The help lines' room: a line with its names in place that does not fit
// is cut at the last whole character.
constexpr std::size_t kHelpLineSize = 512;

// to's bytes at the end of the text held in out (length bytes of size),
// as many whole UTF-8 characters as fit; false when some did not.
bool appendWhole(char* out, std::size_t size, std::size_t& length, const char* to, std::size_t count) {
  // One byte is kept back for the terminator. length must be at most size - 1, or this unsigned
  // subtraction wraps around.
  std::size_t room = size - 1 - length;
  bool whole = true;
  if (count > room) {
    whole = false;
    // to[count] is the first byte left out. While it is a continuation byte the cut lies inside a
    // character, so it moves back to that character's lead byte. With room for 4 bytes and two
    // 3-byte characters, to[4] is a continuation byte and to[3] a lead byte, so 3 bytes are
    // copied.
    count = room;
    while (count > 0 && (static_cast<unsigned char>(to[count]) & 0xC0u) == 0x80u) --count;
  }
  std::memcpy(out + length, to, count);
  length += count;
  out[length] = '\0';
  return whole;
}

// text into out with every from replaced by to, left to right (a
// replacement is not searched again), cut to out's size.
void replaceAllInto(char* out, std::size_t size, const char* text, const char* from, const char* to) {
  // from must not be empty, since strstr would then match at the same place again and again. out
  // must not overlap text, which is still being read while out is written.
  const std::size_t fromLength = std::strlen(from);
  const std::size_t toLength = std::strlen(to);
  std::size_t length = 0;
  out[0] = '\0';
  for (const char* at = std::strstr(text, from); at; at = std::strstr(text, from)) {
    // Stops at the first piece that was cut, so that no later, shorter piece is appended after a
    // gap.
    if (!appendWhole(out, size, length, text, static_cast<std::size_t>(at - text)) ||
        !appendWhole(out, size, length, to, toLength)) {
      return;
    }
    text = at + fromLength;
  }
  appendWhole(out, size, length, text, std::strlen(text));
}

// White text on a black shadow.
void printShadowed(float x, float y, float size, const char* text, std::uint32_t colour) {
  ovn::debugPrint(x + 1.0f, y + 1.0f, 0.0f, size, size, text, 0xFF000000u);
  ovn::debugPrint(x, y, 0.0f, size, size, text, colour);
}

void fillRect(float x, float y, float w, float h, std::uint32_t colour) {
  ovn::DrawHelper* draw = ovn::DrawHelper::getInstance();
  if (!draw) return;
  const float key = 0.0f;
  draw->drawRect(&x, &y, &key, &w, &h, &colour, ovn::Draw2DOptions{}, nullptr);
}

}  // namespace

// One frame's input. Toggles and mode changes use pressed, list stepping and turning use repeat,
// and rising, sinking and node following use held. A default Input means nothing is touched, which
// is what readInput returns without a controller.
struct CameraUnitFREE::Input {
  std::uint32_t held = 0;
  std::uint32_t pressed = 0;
  std::uint32_t repeat = 0;
  float leftX = 0.0f;
  float leftY = 0.0f;
  float rightX = 0.0f;
  float rightY = 0.0f;
};

void CameraUnitFREE::setWorld(World* world) { installedWorld = world; }
CameraUnitFREE::World* CameraUnitFREE::getWorld() { return installedWorld; }

CameraUnitFREE::CameraUnitFREE(const char* name) : CameraUnitBase(name, kCameraFree) {}

// Sets or clears one bit and leaves the others, so pad control and turn control switch
// independently.
void CameraUnitFREE::setPadControl(bool on) {
  controlFlags_ = on ? controlFlags_ | kOwnPadControl : controlFlags_ & ~kOwnPadControl;
}

void CameraUnitFREE::setTurnControl(bool on) {
  controlFlags_ = on ? controlFlags_ | kOwnTurnControl : controlFlags_ & ~kOwnTurnControl;
}

// Takes the distance from the new points. With the old value kept, the next move would pull the
// eye or the target back to the former spacing.
void CameraUnitFREE::setParams(const CameraParams& params) {
  CameraUnitBase::setParams(params);
  distance_ = ovn::math::vectorLength3(params.target - params.eye);
}

bool CameraUnitFREE::onActivate(bool switchedOn) {
  // Switching off changes nothing, so the selection and mode are still there at the next
  // activation.
  if (!switchedOn) return switchedOn;
  CameraRecord& r = record();
  r.eyeHit = false;
  // The remembered and final eye start at the current eye, so nothing left from an earlier
  // activation carries over.
  r.rememberedEye = r.params.eye;
  r.finalEye = r.params.eye;
  const float length = ovn::math::vectorLength3(r.params.target - r.params.eye);
  distance_ = length > kMinimumDistance ? length : kMinimumDistance;

  // The list is rebuilt first because actors may have come or gone while the unit was off. The
  // selection is kept by handle and its index looked up again, as a position in the old list may
  // now belong to another actor.
  buildCharacterList();
  const std::int32_t characters = static_cast<std::int32_t>(characters_.count());
  const auto findCharacter = [&](const ovn::WeakHandle& actor) {
    for (std::int32_t i = 0; i < characters; ++i) {
      if (sameObject(characters_[static_cast<std::uint32_t>(i)], actor)) return i;
    }
    return -1;
  };
  if (selectedCharacter_.isAlive()) {
    characterIndex_ = findCharacter(selectedCharacter_);
  } else {
    // With no living selection the player is chosen. The player stays selected even when absent
    // from the list; the index is then -1 and no row is highlighted.
    const ovn::WeakHandle player = playerHandle();
    if (player.isAlive()) {
      characterIndex_ = findCharacter(player);
      selectedCharacter_ = player;
    }
  }
  if (characterIndex_ >= 0 && characterIndex_ < characters) {
    selectedCharacter_ = characters_[static_cast<std::uint32_t>(characterIndex_)];
  }

  buildGadgetList();
  const std::int32_t gadgets = static_cast<std::int32_t>(gadgets_.count());
  // A living gadget is found again by object. After a dead one the old index stays, and the gadget
  // now at that position is taken if the index is still in range.
  if (selectedGadget_.isAlive()) {
    gadgetIndex_ = -1;
    for (std::int32_t i = 0; i < gadgets && gadgetIndex_ < 0; ++i) {
      if (gadgets_[static_cast<std::uint32_t>(i)].handle.object() == selectedGadget_.object()) gadgetIndex_ = i;
    }
  }
  if (gadgetIndex_ >= 0 && gadgetIndex_ < gadgets) selectedGadget_ = gadgets_[static_cast<std::uint32_t>(gadgetIndex_)].handle;
  return switchedOn;
}

CameraUnitFREE::Input CameraUnitFREE::readInput() const {
  Input in;
  const ovn::Controller* controller = ovn::Controller::getInstance();
  if (!controller) return in;
  // The sticks are read before the focus test below, so they still steer the camera while the menu
  // holds the buttons.
  const std::int32_t pad = static_cast<std::int32_t>(controller->getCurrentPad());
  in.leftX = controller->getStickAxis(pad, 0, 0);
  in.leftY = controller->getStickAxis(pad, 0, 1);
  in.rightX = controller->getStickAxis(pad, 1, 0);
  in.rightY = controller->getStickAxis(pad, 1, 1);
  // While the debug menu holds the input no button reaches the camera.
  if (controller->focusOwner_ != controller->reader_) return in;
  const ovn::Controller::PadSlot& slot = controller->slot(pad);
  in.held = static_cast<std::uint32_t>(slot.held);
  in.pressed = static_cast<std::uint32_t>(slot.pressed);
  in.repeat = static_cast<std::uint32_t>(slot.repeat);
  return in;
}

void CameraUnitFREE::update(float dt) {
  const CameraController* controller = CameraController::getInstance();
  // Two switches must both be on: this unit's own pad control and the controller's.
  if (!isOwnPadControlOn() || !controller || !controller->isPadControlEnabled(0)) return;
  const Input in = readInput();
  // The new distance takes effect with the next move, so the eye stays put
  // in the frame of the press.
  const bool distanceReset = (in.pressed & kResetDistance) != 0;
  if (distanceReset) distance_ = kDefaultDistance;
  if (in.pressed & kOrbitSwitch) orbitTarget_ = !orbitTarget_;
  if (in.pressed & kNextMode) mode_ = (mode_ + 1) % 3;
  // Adding 2 modulo 3 steps back by one without going negative: mode 0 becomes 2, and mode 2
  // becomes 1.
  if (in.pressed & kPreviousMode) mode_ = (mode_ + 2) % 3;
  if (mode_ == 1) {
    changeTarget(in);
  } else if (mode_ == 2) {
    changeNode(in);
  }
  // Runs after the mode's step, so a look-at point just set by changeNode is used in the same
  // frame.
  if (!distanceReset) move(dt, in);
  // Comes after the move, so the ray starts from this frame's eye and aims at this frame's look-at
  // point.
  warpSelected(in);
  // The overlays' text goes to the debug listings' printer: without one (a
  // program run without its debug tools) they would be bare panels.
  if (!ovn::hasDebugPrintSink()) return;
  drawHelp();
  if (mode_ != 0) drawList();
}

void CameraUnitFREE::setSpeedStep(std::int32_t step) { speedStep_ = std::clamp(step, 0, kMaxSpeedStep); }

// Each step doubles or halves the travel: the default step gives 1, one above it 2, two below it
// 0.25.
float CameraUnitFREE::speedFactor() const {
  return std::ldexp(1.0f, speedStep_ - kDefaultSpeedStep);
}

void CameraUnitFREE::move(float dt, const Input& in) {
  // Frame length in sixtieths of a second: 1 at 60 frames per second, 2 at 30.
  const float k = dt * 60.0f;
  Vector4 l{in.leftX * k, -in.leftY * k, 0.0f, 0.0f};
  Vector4 r{in.rightX * k, -in.rightY * k, 0.0f, 0.0f};
  const bool rise = (in.held & kRise) != 0;
  const bool sink = (in.held & kSink) != 0;
  // L and R together cancel out. One alone gives 20 per second, about 0.33 in a frame of 1/60 s.
  float v = rise && !sink ? 20.0f * dt : (sink && !rise ? -20.0f * dt : 0.0f);
  if (in.held & kSelect) v = 0.0f;
  record().params.up = Vector4{0.0f, 1.0f, 0.0f, 0.0f};

  // Returns before the mouse is read, so the mouse has no effect while the orbit switch is on.
  if (orbitTarget_) {
    // Orbit mode does not pan the look-at point: the left stick turns the
    // eye around it, L and R zoom.
    orbit(l.x, l.y, v, k);
    return;
  }

  const ovn::Mouse* mouse = ovn::Mouse::getInstance();
  const bool uiWantsMouse = ovn::ImguiManager::wantsMouse();
  const bool uiHoversMouse = ovn::ImguiManager::isMouseOverWindow();
  const bool uiTakesMouse = uiWantsMouse || uiHoversMouse;
  if (mouse) {
    const float dx = static_cast<float>(mouse->getDeltaX());
    const float dy = static_cast<float>(mouse->getDeltaY());
    if (mouse->isHeld(0)) {
      // Once a window has taken the held button, uiHasMouse_ keeps it until release. Sliding off
      // the window with the button down therefore does not begin a camera drag.
      if (uiWantsMouse && uiHoversMouse) {
        uiHasMouse_ = true;
        dragging_ = false;
      }
      // The window's top strip (its title and the menu bar) starts no drag.
      if (!uiHasMouse_ && (dragging_ || (!uiTakesMouse && mouse->y_ > 10))) {
        dragging_ = true;
        l.x -= dx * k * 0.05f;
        l.y -= dy * k * 0.05f;
      }
    } else {
      dragging_ = false;
      uiHasMouse_ = false;
    }
    if (mouse->isHeld(1)) r = Vector4{in.rightX * k + dx * 0.1f, dy * 0.1f - in.rightY * k, 0.0f, 0.0f};
    if (mouse->isHeld(2)) v += dy * k * 0.05f;
    // The sign is reversed because orbit enlarges the distance for a positive zoom: a positive
    // wheel value brings the eye closer.
    if (!uiTakesMouse && mouse->getWheel() != 0) orbit(0.0f, 0.0f, static_cast<float>(-mouse->getWheel()), k);
  }
  fly(l, r, v, k);

  CameraParams& params = record().params;
  const Vector4 d = directionOrForward(params.eye, params.target);
  // The stronger of the two inputs decides which end stays. When panning wins, the eye stays and
  // the target is laid distance_ ahead; otherwise the target stays and the eye is laid distance_
  // behind it. With no input both lengths are 0 and the second case applies, which is how a reset
  // distance reaches the eye in the next frame.
  if (length2(r) < length2(l)) {
    params.target = params.eye + d * distance_;
  } else {
    params.eye = params.target - d * distance_;
  }
}

void CameraUnitFREE::orbit(float turnX, float turnY, float zoom, float k) {
  CameraParams& params = record().params;
  const Vector4 target = params.target;
  Vector4 o = ovn::math::clearW(params.eye - target);
  bool changed = false;
  // Only the sign of zoom counts, and each call scales by 5 percent: a distance of 10 becomes 10.5
  // or 9.5.
  if (zoom != 0.0f) {
    o = o * (zoom > 0.0f ? 1.05f : 0.95f);
    changed = true;
  }
  if (turnX != 0.0f) {
    o = ovn::math::transform3x3(o, ovn::math::makeRotationY(turnX * k / 10.0f));
    changed = true;
  }
  if (std::fabs(turnY) > 0.01f) {
    const float horizontal = std::sqrt(o.x * o.x + o.z * o.z);
    const float length = ovn::math::vectorLength3(o);
    const float elevation = std::atan2(o.y, horizontal);
    // A positive turn raises the eye, a negative one lowers it; each stops
    // at its limit (and a long frame lands on it rather than past it).
    if ((turnY > 0.0f && elevation < kHighestElevation) || (turnY < 0.0f && elevation > kLowestElevation)) {
      // A turn of 1 at k = 1 raises the eye by 0.05 radians, a little under 3 degrees.
      float raised = elevation + turnY * k / 20.0f;
      if (turnY > 0.0f && raised > kHighestElevation) raised = kHighestElevation;
      if (turnY < 0.0f && raised < kLowestElevation) raised = kLowestElevation;
      // Straight above or below the target there is no horizontal heading to keep, and dividing
      // would be by nearly 0, so the eye is taken to lie towards +z.
      const float ax = horizontal > ovn::math::kSmallNumber ? o.x / horizontal : 0.0f;
      const float az = horizontal > ovn::math::kSmallNumber ? o.z / horizontal : 1.0f;
      // Rebuilt from the angle and the old length, so raising or lowering the eye leaves the
      // distance unchanged. At length 10 and 80 degrees the eye is about 1.74 across and 9.85 up.
      const float across = std::cos(raised) * length;
      o = Vector4{ax * across, std::sin(raised) * length, az * across, 0.0f};
      changed = true;
    }
  }
  // Only a turn or a zoom takes the distance from the eye: otherwise a reset
  // distance would be undone before it moves the eye.
  if (!changed) return;
  params.eye = Vector4{target.x + o.x, target.y + o.y, target.z + o.z, params.eye.w};
  distance_ = ovn::math::vectorLength3(o);
}

void CameraUnitFREE::fly(const Vector4& l, const Vector4& r, float v, float k) {
  CameraParams& params = record().params;
  const Vector4 up = params.up;
  const Vector4 d = directionOrForward(params.eye, params.target);
  Vector4 side = ovn::math::cross3(d, up);
  // Looking almost along up, the cross product shrinks towards 0 and cannot be normalized
  // reliably. Below a squared length of 0.01, within about 6 degrees of vertical, a fixed sideways
  // axis is used.
  side = ovn::math::dot3Scalar(side, side) < 0.01f ? Vector4{0.0f, 0.0f, 1.0f, 0.0f} : ovn::math::normalize3(side);
  // The speed step scales how far the eye travels (panning, rising), not
  // how fast it turns.
  const float travel = speedFactor();
  const Vector4 pan = side * (l.x * k * travel / 5.0f) + d * (-l.y * k * travel / 5.0f);
  // The pan's own y is dropped, so panning stays level however steeply the camera looks, and
  // height changes only through v.
  const Vector4 step{pan.x, v * k * travel / 5.0f, pan.z, 0.0f};
  // Both points take the same step, which keeps the view direction and the distance while
  // travelling.
  params.eye = params.eye + step;
  params.target = params.target + step;

  Vector4 look = params.target - params.eye;
  // Turns the look vector about the eye, first around up for yaw and then around side for pitch. A
  // full stick at k = 1 turns about 0.0167 radians, just under 1 degree. The shift of target.y
  // afterwards alters the length, which move then restores from distance_.
  look = ovn::math::transform3x3(look, ovn::math::matrixFromAxisAngle(up, -r.x * 0.05f / 3.0f));
  look = ovn::math::transform3x3(look, ovn::math::matrixFromAxisAngle(side, -r.y * 0.05f / 3.0f));
  params.target = params.eye + look;
  params.target.y += -r.y / 50.0f;
}

void CameraUnitFREE::buildCharacterList() {
  characters_.clear();
  const World* world = installedWorld;
  if (!world) return;
  // The category order is also the list order, so an arrival in an earlier category shifts the
  // later indices. This is why the selection is held as a handle.
  for (const std::int32_t category : {1, 6, 2}) {
    const std::int32_t count = world->getActorCount(category);
    for (std::int32_t i = 0; i < count; ++i) {
      ovn::WeakHandle actor;
      world->getActorHandle(actor, category, i);
      if (!actor.isAlive()) continue;
      if (category == 2 && !isListedEnemyKind(world->getKindId(actor))) continue;
      characters_.push(actor);
    }
  }
}

void CameraUnitFREE::buildGadgetList() {
  gadgets_.clear();
  const World* world = installedWorld;
  const ovn::WeakHandle player = playerHandle();
  // The area is that of the player, so without a living player the list stays empty.
  if (!world || !player.isAlive()) return;
  world->getGadgets(world->getAreaIndex(player), kGadgetKind, gadgets_);
}

void CameraUnitFREE::changeTarget(const Input& in) {
  if (in.repeat & (kLeft | kRight)) gadgetListShown_ = !gadgetListShown_;
  if (in.pressed & kResetDistance) referenceMode_ = !referenceMode_;
  buildCharacterList();
  buildGadgetList();
  // A reference to the shown list's index, so the stepping below serves both lists and each keeps
  // its own position.
  std::int32_t& index = gadgetListShown_ ? gadgetIndex_ : characterIndex_;
  const std::int32_t n = static_cast<std::int32_t>(gadgetListShown_ ? gadgets_.count() : characters_.count());
  if (index < 0 || index >= n) index = 0;
  const std::int32_t before = index;
  if (n > 0) {
    // Steps wrap at both ends: with 3 entries, up from 0 goes to 2 and down from 2 goes to 0.
    if (in.repeat & kUnitFreeUp) index = index == 0 ? n - 1 : index - 1;
    if (in.repeat & kDown) index = index == n - 1 ? 0 : index + 1;
  }
  if (index != before && index < n) {
    const std::uint32_t at = static_cast<std::uint32_t>(index);
    if (gadgetListShown_) {
      selectedGadget_ = gadgets_[at].handle;
    } else {
      selectedCharacter_ = characters_[at];
    }
  }
  World* world = installedWorld;
  if (!world || !selectedCharacter_.isAlive()) return;
  float turn = 0.0f;
  // Square and circle together cancel. The turn applies to the selected character even while the
  // gadget list is shown.
  if (in.repeat & kSquare) turn += kCharacterTurn;
  if (in.repeat & kCircle) turn -= kCharacterTurn;
  if (turn != 0.0f) {
    world->setYaw(selectedCharacter_, ovn::math::wrapAngleToPi(world->getYaw(selectedCharacter_) + turn));
  }
}

void CameraUnitFREE::changeNode(const Input& in) {
  const World* world = installedWorld;
  if (!world || !selectedCharacter_.isAlive()) return;
  const std::int32_t count = world->getNodeCount(selectedCharacter_);
  // Positions form a ring from -1 to count - 1, where -1 means no node. A step past an end lands
  // on the opposite end whatever its size: with 10 nodes, 7 + 5 gives -1 and 2 - 5 gives 9.
  const auto down = [count](std::int32_t node) { return node < -1 ? count - 1 : node; };
  const auto up = [count](std::int32_t node) { return node >= count ? -1 : node; };
  bool changed = false;
  if (in.repeat & kUnitFreeUp) nodeIndex_ = down(nodeIndex_ - 1), changed = true;
  if (in.repeat & kDown) nodeIndex_ = up(nodeIndex_ + 1), changed = true;
  if (in.repeat & kLeft) nodeIndex_ = down(nodeIndex_ - 5), changed = true;
  if (in.repeat & kRight) nodeIndex_ = up(nodeIndex_ + 5), changed = true;
  // Held rather than pressed, so the look-at point follows the node of an animated character for
  // as long as square is down.
  if (in.held & kSquare) changed = true;
  if (in.pressed & kTriangle) {
    nodeIndex_ = world->findNode(selectedCharacter_, "Neck");
    changed = true;
  }
  Vector4 position;
  // The range test covers position -1, and a failed position query also leaves the look-at point
  // where it was.
  if (changed && nodeIndex_ >= 0 && nodeIndex_ < count &&
      world->getNodePosition(selectedCharacter_, nodeIndex_, position)) {
    record().params.target = ovn::math::clearW(position);
  }
}

void CameraUnitFREE::warpSelected(const Input& in) {
  const PauseTask* pause = PauseTask::getInstance();
  World* world = installedWorld;
  // Works only while the game is paused and a living character is selected.
  if (!pause || !pause->isPaused() || !world || !selectedCharacter_.isAlive() || !(in.pressed & kCross)) return;
  const CameraParams& params = record().params;
  // The look-at point itself is the destination when there is no collision manager or the ray hits
  // nothing before it.
  Vector4 destination = params.target;
  if (jux::CollisionManager* collision = jux::CollisionManager::instance_) {
    jux::CollisionHitList hits;
    if (collision->rayTestNearest(params.eye, params.target, 1, nullptr, &hits) && hits.count() > 0) {
      // Pulled back 0.01 towards the eye, so the character is not placed exactly on the surface
      // that was hit.
      destination = hits.at(0).position - directionOrForward(params.eye, params.target) * 0.01f;
    }
  }
  world->place(selectedCharacter_, destination);
}

// In reference mode the name is that of the selected gadget or character, otherwise that of the
// living gadget whose id is the hash of "event_0". Null means there is no such object, and
// drawHelp then prints its lines with the placeholders left in.
const char* CameraUnitFREE::referenceName() {
  const World* world = installedWorld;
  if (referenceMode_) {
    if (gadgetListShown_) {
      for (const Gadget& gadget : gadgets_) {
        if (sameObject(gadget.handle, selectedGadget_)) return gadget.name ? gadget.name : "";
      }
      return nullptr;
    }
    return world && selectedCharacter_.isAlive() ? world->getName(selectedCharacter_) : nullptr;
  }
  const std::uint32_t event = ovn::crc32String("event_0");
  for (const Gadget& gadget : gadgets_) {
    // gadgets_ is refilled only on activation and in mode 1, so an entry may have died since and
    // must be checked here.
    if (gadget.nameId == event && gadget.handle.isAlive()) return gadget.name ? gadget.name : "";
  }
  return nullptr;
}

void CameraUnitFREE::drawHelp() {
  constexpr float kX = 1300.0f;
  constexpr float kLine = 14.0f;
  const HelpPage& page = kHelp[mode_ >= 0 && mode_ < 3 ? mode_ : 0];
  float y = 0.0f;
  printShadowed(kX, y, kLine, page.title, 0xFFFFFFFFu);
  y += kLine;
  printShadowed(kX, y, kLine, "R2 or L2: モード切替", 0xFFFFFFFFu);
  y += kLine;
  const char* name = referenceName();
  // Two fixed buffers, one per replacement: the overlay draws every frame
  // and takes nothing from the heap.
  char named[kHelpLineSize];
  char text[kHelpLineSize];
  for (const char* line : page.lines) {
    const char* shown = line;
    if (name) {
      const bool dropped = *name == '\0' && std::strstr(line, "[locater_name]");
      replaceAllInto(named, sizeof named, dropped ? "" : line, "[locater_name]", name);
      replaceAllInto(text, sizeof text, named, "[reference_mode]", referenceMode_ ? "選択モード" : "固定モード");
      shown = text;
    }
    printShadowed(kX, y, kLine, shown, 0xFFFFFFFFu);
    y += kLine;
  }
  // By now y has advanced over two heading rows and four page lines, so the panel is 6 * 14 = 84
  // high.
  fillRect(kX, 0.0f, 600.0f, y, page.colour);
}

void CameraUnitFREE::drawList() {
  constexpr float kX = 1560.0f;
  constexpr float kTop = 140.0f;
  constexpr float kLine = 14.0f;
  constexpr float kPanelWidth = 280.0f;
  constexpr std::int32_t kPerPage = 5;
  const World* world = installedWorld;
  std::int32_t count = 0;
  std::int32_t current = 0;
  if (mode_ == 1) {
    count = static_cast<std::int32_t>(gadgetListShown_ ? gadgets_.count() : characters_.count());
    current = gadgetListShown_ ? gadgetIndex_ : characterIndex_;
  } else if (world && selectedCharacter_.isAlive()) {
    count = world->getNodeCount(selectedCharacter_);
    current = nodeIndex_;
  }
  if (count < 0) count = 0;
  // Integer division finds the page start: current 7 gives 5, so rows 5 to 9 are shown. A current
  // of -1 shows the first page with no row highlighted.
  const std::int32_t first = current >= 0 ? current / kPerPage * kPerPage : 0;
  float y = kTop;
  char text[64];
  for (std::int32_t i = first; i < first + kPerPage && i < count; ++i) {
    const char* name = "";
    if (mode_ == 2) {
      // world needs no test here: in mode 2 count is above 0 only when a world and a living
      // character were found above.
      name = world->getNodeName(selectedCharacter_, i);
    } else if (gadgetListShown_) {
      const Gadget& gadget = gadgets_[static_cast<std::uint32_t>(i)];
      std::snprintf(text, 32, "%s:%s", "UNKNOWN", gadget.handle.isAlive() && gadget.name ? gadget.name : "");
      name = text;
    } else if (world && characters_[static_cast<std::uint32_t>(i)].isAlive()) {
      name = world->getName(characters_[static_cast<std::uint32_t>(i)]);
    }
    printShadowed(kX, y, kLine, name ? name : "", i == current ? 0xFFFF0000u : 0xFFFFFFFFu);
    y += kLine;
  }
  std::snprintf(text, sizeof text, "%03d / %03d", current, count - 1);
  printShadowed(kX, kTop + kPerPage * kLine, 10.0f, text, 0xFFFFFFFFu);
  fillRect(kX, kTop, kPanelWidth, (kPerPage + 1) * kLine, 0xCC000000u);
  const std::int32_t pages = count / kPerPage > 1 ? count / kPerPage : 1;
  const float barWidth = kPanelWidth / static_cast<float>(pages);
  fillRect(kX + barWidth * static_cast<float>(first / kPerPage), kTop + (kPerPage + 1) * kLine, barWidth, 4.0f,
           0xFF9933BBu);
}

}  // namespace vask
