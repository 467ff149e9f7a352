/*
 * Shows one animated model as an actor and lets a debug panel drive its motion, placement, parts
 * and bones. The panel's widgets write straight into the view's fields and then call small free
 * functions, which forward to the method that pushes the changed field to the model. character()
 * and getModel() are the gate to the actor: methods ask them afresh and do nothing when the
 * character is gone. The constructor creates the actor and suspends the actor containers, query()
 * resumes them, execute() does the first placement once, and postExecute() follows a parent view
 * and loops the motion.
 */
#include "tools/debug/viewer/view_chara.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/animation/animation_controller.h"
#include "engine/core/path.h"
#include "engine/core/xml_document.h"
#include "engine/diag/imgui_manager.h"
#include "engine/render/config/render_config.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/font.h"
#include "game/actor/actor_manager.h"
#include "game/resource/animated_model.h"
#include "tools/debug/viewer/view_ui.h"
#include "tools/debug/viewer/viewer.h"

namespace ovn {
namespace {

constexpr const char* kNone = "(None)";
constexpr std::uint32_t kModelOption = 0x2;

// The panel registers its callbacks with a ViewChara pointer as user data. The cast from void*
// relies on exactly that type; a pointer to a base class must not be passed instead.
ViewChara* viewOf(void* user) { return static_cast<ViewChara*>(user); }
void onMotion(void* user) { viewOf(user)->onMotionChosen(); }
void onPlayMode(void* user) { viewOf(user)->onPlayModeChanged(); }
void onPause(void* user) { viewOf(user)->onPauseChanged(); }
void onSpeed(void* user) { viewOf(user)->onSpeedChanged(); }
void onResetSpeed(void* user) { viewOf(user)->onSpeedReset(); }
void onFramePosition(void* user) { viewOf(user)->onFramePositionChanged(); }
void onRestart(void* user) { viewOf(user)->restart(); }
void onPart(void* user) { viewOf(user)->onPartChosen(); }
void onBone(void* user) { viewOf(user)->onBoneChosen(); }
void onNodes(void* user) { viewOf(user)->onNodesChanged(); }

// The model's motion slots: ids 0 up to the largest id it holds.
std::int32_t slotCountOf(const vask::AnimatedModel* model) { return model ? model->motionSlotCount() : 0; }

// A slot can exist without motion data. It counts as loaded once its handle yields data, so slot
// ids and loaded indices can differ.
bool slotLoaded(const vask::AnimatedModel* model, std::int32_t slot) {
  const jux::animation::MotionSlot* motion = model ? model->getMotion(slot) : nullptr;
  return motion && motion->handle.motionData();
}

// Turns a slot id into its position among the loaded slots by counting the loaded ones before it.
// With slots 0, 2 and 5 loaded, slot 5 gives 2. An unloaded slot 3 gives 2 as well, so the result
// identifies a motion only when the slot itself is loaded. Out of range, or without a model, it
// gives -1.
std::int32_t loadedIndexOn(const vask::AnimatedModel* model, std::int32_t slot) {
  if (slot < 0 || slot >= slotCountOf(model)) return -1;
  std::int32_t n = 0;
  for (std::int32_t s = 0; s < slot; ++s) n += slotLoaded(model, s) ? 1 : 0;
  return n;
}

}  // namespace

// ---- ViewCharaChara ----------------------------------------------------------------------------

ViewCharaChara::ViewCharaChara(TaskBase* parent, const char* path)
    : vask::ActorSimpleModel(parent, kTag, kCategoryNone, 0, path) {
  charaId_ = kKindId;
  createModels(1, -1);
}

ViewCharaChara::~ViewCharaChara() = default;

void ViewCharaChara::registerStates() {
  setPresent(true);
  setControllable(true);
}

// ---- MotionPlayList ----------------------------------------------------------------------------

MotionPlayList::MotionPlayList(TaskBase* parent, vask::AnimatedModel* model)
    : TaskBase(parent, kTag, 0, 0), model_(model) {}

MotionPlayList::~MotionPlayList() = default;

// Appends the motion the model is playing now, with its end frame; the other values keep the
// entry's defaults. Nothing is added when the model has no slots or reports a negative id.
void MotionPlayList::addCurrentMotion() {
  if (!model_ || slotCountOf(model_) == 0) return;
  const std::int32_t id = model_->getMotionId(0);
  if (id < 0) return;
  MotionPlayListEntry entry;
  entry.motionId = id;
  entry.endFrame = model_->getMotionEndFrame(0);
  entries_.push(entry);
}

void MotionPlayList::playEntry(std::int32_t n) {
  if (!model_ || n < 0 || n >= static_cast<std::int32_t>(entries_.count())) return;
  const MotionPlayListEntry& entry = entries_[static_cast<std::uint32_t>(n)];
  playingIndex_ = n;
  // This is the position among loaded motions, not the slot id that changeMotion takes below.
  listPosition_ = loadedIndexOf(entry.motionId);
  model_->changeMotion(0, entry.motionId, entry.blend, false, false);
}

// Sets the two flags as opposites of each other and returns the new stopped state, so switching on
// returns false.
bool MotionPlayList::setPlaying(bool on) {
  playing_ = on ? 1 : 0;
  stopped_ = on ? 0 : 1;
  return !on;
}

std::int32_t MotionPlayList::loadedIndexOf(std::int32_t slot) const { return loadedIndexOn(model_, slot); }

void MotionPlayList::drawList() {
  // The text list is drawn only while no ViewUI exists.
  if (ViewUI::getInstance()) return;
  constexpr float kGlyph = 14.0f;
  const char* title = "[ PLAYLIST ]";
  std::uint32_t colour = 0xFFFFFFFFu;
  // Editing takes precedence over playing, here and in the choice of the row marker below.
  if (editing_) {
    title = "[ PLAYLIST : EDITING ]";
    colour = 0xFFFF0000u;
  } else if (playing_) {
    title = "[ PLAYLIST : PLAYING ]";
    colour = 0xFFFFFF00u;
  }
  Font::drawText(380.0f, 20.0f, 0.0f, kGlyph, kGlyph, title, colour, 0, 0, 0.0f, 0, 1.0f, 1.0f, 0xFF000000u);
  static const char* const kColumns[] = {"BLEND", "BLEND SPEED", "START OFFSET", "END FRAME"};
  // An out-of-range column falls back to the first, since the index is used on both the headings
  // and the values array.
  const std::int32_t column = column_ >= 0 && column_ < 4 ? column_ : 0;
  Font::drawText(350.0f, 35.0f, 0.0f, kGlyph, kGlyph, "NAME", 0xFFFFFFFFu, 0, 0, 0.0f, 0, 1.0f, 1.0f, 0xFF000000u);
  Font::drawText(550.0f, 35.0f, 0.0f, kGlyph, kGlyph, kColumns[column], 0xFFFFFFFFu, 0, 0, 0.0f, 0, 1.0f, 1.0f,
                 0xFF000000u);
  char text[128];
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    // Rows are one glyph height apart from y = 50, so row 3 is drawn at 50 + 42 = 92.
    const float y = 50.0f + kGlyph * static_cast<float>(i);
    const MotionPlayListEntry& e = entries_[i];
    const std::int32_t row = static_cast<std::int32_t>(i);
    if ((editing_ && row == cursor_) || (playing_ && row == playingIndex_)) {
      Font::drawText(330.0f, y, 0.0f, kGlyph, kGlyph, editing_ ? ">>" : "!", 0xFFFFFFFFu, 0, 0, 0.0f, 0, 1.0f, 1.0f,
                     0xFF000000u);
    }
    const jux::animation::MotionSlot* slot = model_ ? model_->getMotion(e.motionId) : nullptr;
    std::snprintf(text, sizeof text, "%d:%s", loadedIndexOf(e.motionId), slot ? slot->name : "");
    Font::drawText(350.0f, y, 0.0f, kGlyph, kGlyph, text, 0xFFFFFFFFu, 0, 0, 0.0f, 0, 1.0f, 1.0f, 0xFF000000u);
    // The order must match kColumns, because one index selects both the heading and the value.
    const float values[4] = {e.blend, e.blendSpeed, e.startOffset, e.endFrame};
    // The blend speed column is shown with two decimals, the others with one.
    std::snprintf(text, sizeof text, column == 1 ? "%.2f" : "%.1f", static_cast<double>(values[column]));
    Font::drawText(550.0f, y, 0.0f, kGlyph, kGlyph, text, 0xFFFFFFFFu, 0, 0, 0.0f, 0, 1.0f, 1.0f, 0xFF000000u);
  }
}

// ---- ViewChara ---------------------------------------------------------------------------------

ViewCommon* ViewChara::create(Viewer* viewer, const char* path) {
  if (!viewer) return nullptr;
  return new (kTag) ViewChara(viewer, path);
}

ViewChara::ViewChara(TaskBase* parent, const char* path) : ViewCommon(parent, path) {
  kind_ = kKind;
  vask::ActorManager* actors = vask::ActorManager::getInstance();
  TaskBase* container = actors ? actors->container(0) : nullptr;
  // Without the first actor container there is no character: the view then
  // has no play list, and every character operation does nothing.
  if (!container) return;
  chara_ = new (ViewCharaChara::kTag) ViewCharaChara(container, path);
  // The handle is kept beside the raw pointer because the actor lives under the manager's
  // container and can go before this view does; character() checks it before handing the pointer
  // out.
  charaHandle_ = chara_->getSelfHandle();
  // The play list is a child of this view, unlike the character, which is a child of the actor
  // container.
  playList_ = new (MotionPlayList::kTag) MotionPlayList(this, chara_->getModel(-1));
  // The actors stand still (their containers off) while the character sets
  // up; the ready query switches them on again, the character's with them.
  actors->suspendContainers();
  if (vask::AnimatedModel* model = chara_->getModel(-1)) {
    // The bit is added to the options already set, so the others stay as they are.
    model->setModelOption(model->getModelOption() | static_cast<std::int32_t>(kModelOption));
  }
}

ViewChara::~ViewChara() {
  // The manager may have let go of the character (or the tree deleted it)
  // first: only a character it still holds is removed.
  vask::ActorManager* actors = vask::ActorManager::getInstance();
  if (actors && chara_ && charaHandle_.isAlive() && charaHandle_.object()) actors->removeActor(chara_);
  chara_ = nullptr;
  // The model goes with the character: the render configuration must not
  // keep it as its light target.
  if (RenderConfig* config = RenderConfig::getInstance()) {
    // A target that another view has set since then is left in place.
    if (lightTarget_ && config->charaLightTarget == lightTarget_) config->charaLightTarget = nullptr;
  }
  // Gives back the handle that showPanel stores for the frame-step button.
  ImguiManager::releaseHandle(&frameStepHandle_);
}

// Returns null once the handle has lost its object, even though chara_ still holds the old
// address. Code that touches the actor should come through here rather than use chara_ directly.
ViewCharaChara* ViewChara::character() const { return chara_ && charaHandle_.object() ? chara_ : nullptr; }

vask::AnimatedModel* ViewChara::getModel() const { return character() ? character()->getModel(-1) : nullptr; }

std::int32_t ViewChara::loadedIndexOf(std::int32_t slot) const { return loadedIndexOn(getModel(), slot); }

// The reverse of loadedIndexOf: walks the slots and returns the id of the n-th loaded one. With
// slots 0, 2 and 5 loaded, n = 1 gives slot 2 and n = 3 gives -1. Without a model the slot count
// is 0, so the answer is -1 too.
std::int32_t ViewChara::slotOfLoadedIndex(std::int32_t n) const {
  const vask::AnimatedModel* model = getModel();
  if (n < 0) return -1;
  const std::int32_t slots = slotCountOf(model);
  for (std::int32_t s = 0, seen = 0; s < slots; ++s) {
    if (!slotLoaded(model, s)) continue;
    if (seen++ == n) return s;
  }
  return -1;
}

std::int32_t ViewChara::loadedMotionCount() const {
  const vask::AnimatedModel* model = getModel();
  std::int32_t n = 0;
  for (std::int32_t s = 0; s < slotCountOf(model); ++s) n += slotLoaded(model, s) ? 1 : 0;
  return n;
}

void ViewChara::startMotion(std::int32_t slot) {
  if (vask::AnimatedModel* model = getModel()) model->changeMotion(0, slot, 0.0f, false, true);
}

// Reports ready once the children are active. On the way it activates the character, starts its
// motion and resumes the containers that the constructor suspended.
bool ViewChara::query() {
  if (!areChildrenActive()) return false;
  if (ViewCharaChara* c = character()) c->setActive(true);
  // motionEntry_ is an index among the loaded motions, so it has to be turned into a slot id
  // first.
  startMotion(slotOfLoadedIndex(motionEntry_));
  // Tests the raw pointer, not character(): the constructor suspended the containers if it created
  // a character, and they must come back on even if that character has gone since.
  if (chara_) {
    if (vask::ActorManager* actors = vask::ActorManager::getInstance()) actors->resumeContainers();
  }
  return true;
}

void ViewChara::execute(float dt) {
  // Keeps the phase below 1 by dropping whole units, so 0.9 plus 0.2 continues at about 0.1. It
  // drives the size of the bone marker.
  markerPhase_ = std::fmod(dt + markerPhase_, 1.0f);
  ViewCharaChara* chara = character();
  if (!chara) return;
  // The character's set-up can end before its motions have loaded: the
  // first placement and motion start wait for them.
  const vask::AnimatedModel* model = getModel();
  // placed_ lets this run once. Positions and rotations set before the character was up exist only
  // in the view's fields until this point, and are handed over here.
  if (!placed_ && chara->isActive() && !(model && model->isMotionLoading())) {
    setPosition(position_);
    setRotation(rotation_);
    startMotion(slotOfLoadedIndex(0));
    placed_ = 1;
  }
  // The model actor owns no move collision: there is no ground snap to
  // switch off.
}

void ViewChara::postExecute(float) {
  vask::AnimatedModel* model = getModel();
  if (!model) return;
  const ViewCommon* parent = parentViewTask();
  vask::AnimatedModel* parentModel = parent ? parent->getModel() : nullptr;
  Model& own = model->model();
  const math::Matrix4* joint = parentModel ? parentJointMatrix() : nullptr;
  // Copied on every call, so a parent's speed overrides the one set in this view's panel.
  if (parentModel) model->setMotionSpeed(0, parentModel->getMotionSpeed(0));
  if (joint) {
    // The pointer refers to a matrix this view does not own, so it is renewed on every call while
    // the joint can be found and cleared below when it cannot.
    own.anchorJoint_ = joint;
    model->setFollowJointEnabled(true);
  } else if (own.anchorJoint_) {
    // The parent (or its joint) is gone: its matrix must not be followed.
    own.useAnchorJoint_ = false;
    own.anchorJoint_ = nullptr;
  }
  // Makes the motion loop. restart() also puts the character back at its stored placement and
  // clears the pause.
  if (model->isMotionEnd(0)) restart();
}

bool ViewChara::canOpen(const std::string& path, bool, std::int32_t) {
  // The text after the last dot counts, so "a.b.mtb" is accepted; the comparison is
  // case-sensitive, so "a.MTB" is not. A path without a dot is refused.
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = path.substr(dot + 1);
  return extension == "mtb" || extension == "amtb";
}

bool ViewChara::openInView(const std::string&) { return true; }

void ViewChara::updateCurrent(std::int32_t) {
  // The reference flags are the character's own: they are set in the
  // update, before the draw phase, whose tasks (the character among them)
  // run side by side on the distribution threads.
  if (ViewCharaChara* chara = character()) {
    // The flags are set or removed on every update, so the panel's checkbox needs no callback of
    // its own.
    if (applyReference_) {
      chara->addActorFlags(kReferenceFlags);
    } else {
      chara->removeActorFlags(kReferenceFlags);
    }
  }
  RenderConfig* config = RenderConfig::getInstance();
  vask::AnimatedModel* model = getModel();
  // With the switch off the current target is left untouched, whoever set it.
  if (!config || !model || !config->charaLightTargetSwitch) return;
  Model* own = &model->model();
  if (config->charaLightTarget == own) return;
  // The mark is taken off the old target before the pointer moves, since afterwards it could no
  // longer be reached through the configuration.
  if (config->charaLightTarget) config->charaLightTarget->lightTargetMark_ = 0;
  config->charaLightTarget = own;
  own->lightTargetMark_ = 1;
  // Remembered so that the destructor can tell whether the configuration still points at this
  // view's model.
  lightTarget_ = own;
}

// The character view draws no marker of its own.
void ViewChara::drawCurrent(std::int32_t) {}

// Sends the view's stored position and rotation to the character again, undoing any movement it
// has made since they were set.
void ViewChara::applyPlacement() {
  ViewCharaChara* chara = character();
  if (!chara) return;
  chara->setPosition(position_);
  chara->setRotation(rotation_);
}

void ViewChara::restart() {
  applyPlacement();
  if (vask::AnimatedModel* model = getModel()) model->setMotionFrame(0, 0.0f);
  // The panel field and the actor's flag 100 are cleared together; clearing just one would leave
  // the pause box out of step with the actor.
  paused_ = 0;
  if (ViewCharaChara* c = character()) c->setFlag100(false);
}

void ViewChara::setPosition(const math::Vector4& position) {
  if (ViewCharaChara* c = character()) c->setPosition(position);
  // Stored even without a character, so that execute() and applyPlacement() can hand it over later
  // and saveSettings writes the current value.
  position_ = position;
}

void ViewChara::setRotation(const math::Vector4& rotation) {
  if (ViewCharaChara* c = character()) c->setRotation(rotation);
  rotation_ = rotation;
}

void ViewChara::selectMotion(std::int32_t) {}

void ViewChara::saveSettings(XmlElement* element) {
  if (!element) return;
  XmlElement* children[] = {makeXmlVectorElement("position", position_), makeXmlVectorElement("rotation", rotation_),
                            makeXmlVectorElement("scale", scale_), makeXmlBoolElement("pause", paused_ != 0),
                            makeXmlIntElement("motionId", motionEntry_)};
  for (XmlElement* child : children) {
    // An element that could not be made is left out and the rest are still written.
    if (child) element->appendChild(child);
  }
}

// ---- Panel changes -----------------------------------------------------------------------------

void ViewChara::onMotionChosen() {
  // The list is filled in loaded order, so the choice is a loaded index and not a slot id.
  startMotion(slotOfLoadedIndex(motionChoice_));
  applyPlacement();
}

void ViewChara::onPlayModeChanged() {
  vask::AnimatedModel* model = getModel();
  ViewCharaChara* chara = character();
  if (!model || !chara) return;
  // Mode 0 is normal playback and takes back the stored pause and speed. The other mode steps by
  // hand: speed 0 holds the motion still, and the position field starts from the current frame
  // with its fraction cut off, so 12.7 becomes 12.
  if (playMode_ == 0) {
    chara->setFlag100(paused_ != 0);
    model->setMotionSpeed(0, speed_);
  } else {
    model->setMotionSpeed(0, 0.0f);
    chara->setFlag100(false);
    framePosition_ = static_cast<std::int32_t>(model->getMotionFrame(0));
  }
}

void ViewChara::onPauseChanged() {
  if (ViewCharaChara* c = character()) c->setFlag100(paused_ != 0);
}

void ViewChara::onSpeedChanged() {
  if (vask::AnimatedModel* model = getModel()) model->setMotionSpeed(0, speed_);
}

void ViewChara::onSpeedReset() {
  speed_ = 1.0f;
  if (vask::AnimatedModel* model = getModel()) model->setMotionSpeed(0, 1.0f);
}

// Stepping over one end continues at the other. With an end of 30, -1 gives 30 and 31 gives 0,
// both reported as wrapped, while 0 and 30 are in range and stay.
std::int32_t ViewChara::wrapFramePosition(std::int32_t position, std::int32_t end, bool& wrapped) {
  wrapped = position < 0 || position > end;
  if (position < 0) return end;
  if (position > end) return 0;
  return position;
}

void ViewChara::onFramePositionChanged() {
  vask::AnimatedModel* model = getModel();
  if (!model) return;
  bool wrapped = false;
  framePosition_ = wrapFramePosition(framePosition_, static_cast<std::int32_t>(model->getMotionEndFrame(0)), wrapped);
  // Crossing an end starts the motion over from the other side, so the character is put back at
  // its stored placement; a step within the range leaves it where it is.
  if (wrapped) applyPlacement();
  model->setMotionFrame(0, static_cast<float>(framePosition_));
}

void ViewChara::onPartChosen() {
  vask::AnimatedModel* model = getModel();
  // Entry 0 is the "(None)" line and switches nothing; the upper bound protects the name array.
  if (!model || partChoice_ < 1 || partChoice_ >= kMaxParts) return;
  const char* name = partNames_[partChoice_];
  if (!name) return;
  Model& own = model->model();
  // Choosing a part flips its current state, so choosing it again switches it back.
  own.setVisibilitySwitchByName(name, !own.visibilitySwitchState(name));
}

void ViewChara::onBoneChosen() {
  // The list has "(None)" at 0, so bone 0 is choice 1. Choice 0 gives -1, which hides the marker.
  markerBone_ = boneChoice_ - 1;
  markerVisible_ = markerBone_ >= 0 ? 1 : 0;
}

void ViewChara::onNodesChanged() {
  if (vask::AnimatedModel* model = getModel()) model->drawSkeleton_ = showNodes_ != 0;
}

// ---- Panel -------------------------------------------------------------------------------------

void ViewChara::showMotionSelector(vask::AnimatedModel& model) {
  ImguiManager* ui = ImguiManager::instance_;
  // Capped to the size of the name array, so motions beyond it are not offered.
  const std::int32_t n = loadedMotionCount() < kMaxMotions ? loadedMotionCount() : kMaxMotions;
  if (n <= 0) return;
  // The pass over the motions is repeated on each call until the last name is filled in.
  if (!motionNamesBuilt_) {
    // Each loaded motion is started once so the model names its slot.
    for (std::int32_t i = 0; i < n; ++i) {
      startMotion(slotOfLoadedIndex(i));
      applyPlacement();
      const std::int32_t id = model.getMotionId(0);
      // A name is taken only when the model is ready and the actor active; otherwise the entry
      // stays as it was and a later call tries again.
      if (model.isReady() && character() && character()->isActive() && id >= 0) {
        if (const jux::animation::MotionSlot* slot = model.getMotion(id)) motionNames_[i] = slot->name;
      }
    }
    // The last name stands for the whole pass. Once it is there, playback returns to the first
    // loaded motion, because the loop has left the last one running.
    if (motionNames_[n - 1]) {
      startMotion(slotOfLoadedIndex(0));
      motionNamesBuilt_ = 1;
    }
  }
  if (!motionNames_[n - 1]) return;
  ui->addText("モーション選択");
  ui->addListSelect("##chara motion", &motionChoice_, motionNames_, n, 6, &onMotion, this);
}

void ViewChara::showPartSelector(vask::AnimatedModel& model) {
  ImguiManager* ui = ImguiManager::instance_;
  const Model& own = model.model();
  std::int32_t count = static_cast<std::int32_t>(own.switchCount());
  // One place of the array is kept for the "(None)" line at the front.
  if (count > kMaxParts - 1) count = kMaxParts - 1;
  partNames_[0] = kNone;
  if (!partNamesBuilt_) {
    for (std::int32_t i = 0; i < count; ++i) partNames_[i + 1] = own.visibilitySwitchName(static_cast<std::uint32_t>(i));
    // The list counts as complete when its last name is present, or at once when the model has no
    // switches. From then on the names are not read again.
    partNamesBuilt_ = count == 0 || partNames_[count] ? 1 : 0;
  }
  if (!partNamesBuilt_) return;
  ui->addCombo("##chara part", &partChoice_, partNames_, count + 1, 5, &onPart, this);
}

void ViewChara::showBoneSelector(vask::AnimatedModel& model) {
  ImguiManager* ui = ImguiManager::instance_;
  jux::animation::AnimationController* controller = model.controller();
  if (!controller) return;
  std::int32_t count = controller->getJointCount();
  // As with the parts, entry 0 is taken, so at most kMaxBones - 1 joints are listed.
  if (count > kMaxBones - 1) count = kMaxBones - 1;
  boneNames_[0] = kNone;
  if (!boneNamesBuilt_) {
    for (std::int32_t i = 0; i < count; ++i) {
      const jux::animation::JointRecord* joint = controller->getJointInfo(i);
      boneNames_[i + 1] = joint ? joint->name : nullptr;
    }
    boneNamesBuilt_ = count == 0 || boneNames_[count] ? 1 : 0;
  }
  ui->addText("bone選択");
  ui->addCombo("##chara bone", &boneChoice_, boneNames_, count + 1, 8, &onBone, this);
  // The joint count is checked again here because the chosen bone is kept between calls.
  if (!markerVisible_ || markerBone_ >= controller->getJointCount()) return;
  const math::Matrix4* joint = controller->getJointMatrix(markerBone_);
  DrawHelper* helper = DrawHelper::getInstance();
  if (!joint || !helper) return;
  // Row 3 of the matrix holds the joint's position. The size follows the phase from 0.02 up to
  // just under 0.10, so a phase of 0.5 gives 0.06, and the marker pulses.
  helper->drawSphere(joint->row[3], markerPhase_ * 0.08f + 0.02f, 0.0f, kMarkerColor);
}

void ViewChara::showPanel() {
  ImguiManager* ui = ImguiManager::instance_;
  vask::AnimatedModel* model = getModel();
  if (!ui || !model || !character()) return;
  showMotionSelector(*model);
  char text[160];
  // Read after the motion selector, which can change the running motion while it gathers names.
  const float end = model->getMotionEndFrame(0);
  std::snprintf(text, sizeof text, "frame: %4.2f/%4.2f", static_cast<double>(model->getMotionFrame(0)),
                static_cast<double>(end));
  ui->addText(text);
  ui->addRadioButton("通常再生", &playMode_, 0, &onPlayMode, this);
  // The handle is stored so that the next call can place this button on the same line as the one
  // before it.
  ImguiManager::storeHandle(&frameStepHandle_, ui->addRadioButton("コマ送り再生", &playMode_, 1, &onPlayMode, this));
  ImguiManager::setSameLine(&frameStepHandle_, 1, 0.0f, -1.0f);
  if (playMode_ == 0) {
    ui->addCheckbox("pause##chara pause", &paused_, &onPause, this);
    const ViewCommon* parent = parentViewTask();
    // postExecute() copies the parent's speed every time, so a slider here would have no lasting
    // effect; a note is shown in its place.
    if (parent && parent->getModel()) {
      ui->addText("Apply parent speed!");
    } else {
      ui->addText("speed");
      ui->addSliderFloat("##chara speed", &speed_, 5.0f, 0.0f, "%4.2f", &onSpeed, this);
      ui->addButton("スピードリセット##chara speed reset", 0.0f, 0.0f, &onResetSpeed, this, nullptr);
    }
  } else {
    // Cut to a whole frame just as onFramePositionChanged does, so the drag range and the wrap
    // agree: an end of 29.5 counts as 29 in both.
    const std::int32_t endFrame = static_cast<std::int32_t>(end);
    ui->addText("送るフレーム数");
    ui->addDragInt("##skip frame number", &skipFrames_, endFrame, 1, 1, nullptr, nullptr);
    ui->addText("フレーム位置");
    // The range goes one past each end, from -1 to endFrame + 1, so that dragging over an end
    // hands wrapFramePosition a value it can wrap. The step is the frame count chosen above.
    ui->addDragInt("##chara frame position", &framePosition_, endFrame + 1, -1, skipFrames_, &onFramePosition, this);
  }
  ui->addButton("リスタート##chara restart", 0.0f, 0.0f, &onRestart, this, nullptr);
  ui->addText("------------------------------");
  // Choice 0 and a name not yet gathered both give null, which the text below shows as "NONE".
  const char* part = partChoice_ > 0 && partChoice_ < kMaxParts ? partNames_[partChoice_] : nullptr;
  if (part) {
    std::snprintf(text, sizeof text, "parts: %s %s %s", part, ":",
                  model->model().visibilitySwitchState(part) ? "BEFORE" : "AFTER");
  } else {
    std::snprintf(text, sizeof text, "parts: %s %s %s", "NONE", "", "");
  }
  ui->addText(text);
  showPartSelector(*model);
  showBoneSelector(*model);
  showParentSelector();
  showParentBoneSelector();
  ui->addCheckbox("ノードの表示", &showNodes_, &onNodes, this);
  // No callback is registered: updateCurrent() reads the field on every update and sets the
  // actor's flags from it.
  ui->addCheckbox("apply reference", &applyReference_, nullptr, nullptr);
}

}  // namespace ovn
