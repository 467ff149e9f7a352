/*
 * Shows a model file, or a utility model, in the viewer. The constructors start the load and
 * query() tells when it is done; execute() then advances the motion, places the model and computes
 * its joint matrices, and draw() only draws that result. ViewModel can take motions and a skeleton
 * later, through openInView() or loadSettings(): both start the load and raise a flag that
 * execute() acts on once loading has ended. The panel's widgets write straight into the view's
 * fields, and the callbacks turn those choices into calls on the model.
 */
#include "tools/debug/viewer/view_model.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/animation/animation_controller.h"
#include "engine/core/matrix.h"
#include "engine/core/path.h"
#include "engine/core/xml_document.h"
#include "engine/diag/imgui_manager.h"
#include "engine/render/draw/draw_helper.h"
#include "game/database/motion_table.h"
#include "game/resource/utility_model.h"
#include "tools/debug/viewer/viewer.h"

namespace ovn {
namespace {

// Entry 0 of the parts and bone lists. It is why a selection there is one higher than the part or
// joint index it stands for.
constexpr const char* kModelNone = "(None)";
constexpr const char* kReferenceJoint = "Reference";

// The pointer given to the widgets must be a ViewModel*, because the cast from void* adjusts
// nothing and checks nothing.
ViewModel* modelView(void* user) { return static_cast<ViewModel*>(user); }
void modelOnMotion(void* user) { modelView(user)->onMotionChosen(); }
void modelOnPart(void* user) { modelView(user)->onPartChosen(); }
void modelOnBone(void* user) { modelView(user)->onBoneChosen(); }
void modelOnNodes(void* user) { modelView(user)->onNodesChanged(); }
void modelOnSpeedReset(void* user) { modelView(user)->resetSpeed(); }
void modelOnRestart(void* user) { modelView(user)->restart(); }
void onCapture(void* user) { modelView(user)->requestCapture(); }

// Text after the last dot, without the dot and with its case kept: "walk.mtb" gives "mtb", a path
// without a dot gives an empty string.
std::string extensionOf(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  return dot == std::string::npos ? std::string() : path.substr(dot + 1);
}

// A slot can exist before its data has arrived, so both the slot and its motion data are tested.
bool modelSlotLoaded(const vask::AnimatedModel& model, std::int32_t slot) {
  const jux::animation::MotionSlot* motion = model.getMotion(slot);
  return motion && motion->handle.motionData();
}

// A path from a pattern with one "%s"; false when it would not fit.
bool formatPath(char (&out)[256], const char* pattern, const std::string& name) {
  // snprintf returns the length the whole text needs, even when it cuts it. A 255-character path
  // fits with its terminator; one of 256 is refused rather than used truncated. An empty result is
  // refused too.
  const int written = std::snprintf(out, sizeof out, pattern, name.c_str());
  return written > 0 && static_cast<std::size_t>(written) < sizeof out;
}

}  // namespace

// ---- ViewModel ---------------------------------------------------------------------------------

ViewCommon* ViewModel::create(Viewer* viewer, const char* path) {
  if (!viewer) return nullptr;
  return new (kTag) ViewModel(viewer, path);
}

ViewModel::ViewModel(TaskBase* parent, const char* path) : ViewCommon(parent, path), model_(0) {
  kind_ = kKind;
  model_.loadModel(path_.c_str(), 0);
}

ViewModel::~ViewModel() = default;

// update() returns true while the model is still loading, hence the negation.
bool ViewModel::query() { return !model_.update(); }

// The slot count walks the model's slots: asked once, not at every step.
std::int32_t ViewModel::loadedMotionCount() const {
  std::int32_t n = 0;
  const std::int32_t slots = model_.motionSlotCount();
  for (std::int32_t s = 0; s < slots; ++s) n += modelSlotLoaded(model_, s) ? 1 : 0;
  return n;
}

// Turns a position among the loaded motions into a slot number, skipping slots without data. With
// slots 0 and 2 loaded and 1 not, index 1 gives slot 2; an index past the loaded ones, or a
// negative one, gives -1.
std::int32_t ViewModel::slotOfLoadedIndex(std::int32_t n) const {
  if (n < 0) return -1;
  const std::int32_t slots = model_.motionSlotCount();
  for (std::int32_t s = 0, seen = 0; s < slots; ++s) {
    if (!modelSlotLoaded(model_, s)) continue;
    if (seen++ == n) return s;
  }
  return -1;
}

void ViewModel::execute(float dt) {
  // Nothing below runs while a motion loads, so the model holds its pose and pending motions are
  // not looked at before their data is there.
  if (model_.isMotionLoading()) return;
  // Done once, on the first step that gets here: the stored placement is written to the model's
  // world matrix. Position goes first because setRotation() reads the position back from that
  // matrix.
  if (!placed_) {
    setPosition(position_);
    setRotation(rotation_);
    placed_ = 1;
  }
  if (skeletonLoading_) {
    if (model_.update()) return;
    skeletonLoading_ = 0;
  }
  // The flag is cleared before the slots are counted, so it is handled once even if no motion
  // loaded. The last loaded motion starts: with three loaded, index 2 is looked up; with none,
  // index -1 yields slot -1 and nothing changes.
  if (motionsPending_) {
    motionsPending_ = 0;
    const std::int32_t n = loadedMotionCount();
    const std::int32_t slot = slotOfLoadedIndex(n - 1);
    if (slot >= 0) {
      currentMotion_ = slot;
      model_.changeMotion(motionLayer_, slot, motionLayer_ == 0 ? 0.0f : 1.0f, true, true);
    }
    // Makes the panel rebuild its name list, which now lacks the new motions.
    motionNamesBuilt_ = 0;
  }
  // Set again at every step, so a slider or checkbox change takes effect without a callback.
  // Pausing sends speed 0 and leaves speed_ alone, so the chosen speed returns afterwards.
  for (std::int32_t layer : kSpeedLayers) model_.setMotionSpeed(layer, pauseMotion_ ? 0.0f : speed_);
  model_.animate(dt);
  jux::animation::AnimationController* controller = model_.controller();
  // Has to sit between animate(), which writes the pose, and computeJointMatrices(), which uses
  // it. The joint gets an identity rotation and a zero translation; the rest of its transform is
  // copied back unchanged.
  if (!applyReference_ && controller) {
    if (jux::animation::JointTransform* pose = controller->findTrackPose(kReferenceJoint)) {
      jux::animation::JointTransform kept = *pose;
      kept.rotation = math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
      kept.translation = math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
      controller->setTrackPoseByName(kReferenceJoint, kept);
    }
  }
  // Parent number 0 means no parent. When the joint cannot be found the world matrix keeps its
  // last value. This must precede computeJointMatrices() for the model to follow the joint in the
  // same step.
  if (parentView_ > 0) {
    if (const math::Matrix4* joint = parentJointMatrix()) model_.setWorldMatrix(*joint);
  }
  model_.computeJointMatrices();
  model_.postUpdate(0, dt, 0);
  // Wrapping keeps the time below the period, so the marker's size swells and starts over instead
  // of growing without end.
  markerTime_ = std::fmod(markerTime_ + dt, kMarkerPeriod);
}

void ViewModel::draw(float) { model_.draw(0.0f); }

bool ViewModel::canOpen(const std::string& path, bool, std::int32_t) {
  const std::string extension = extensionOf(path);
  return extension == "mtb" || extension == "amtb" || extension == "skl";
}

// Starts loading a dropped-in motion or skeleton and returns whether it was accepted. While an
// earlier motion still waits for execute(), every file is refused, skeletons included. The
// comparison is case-sensitive, as in canOpen().
bool ViewModel::openInView(const std::string& path) {
  if (motionsPending_) return false;
  const std::string extension = extensionOf(path);
  if (extension == "mtb" || extension == "amtb") {
    model_.loadMotion(nextMotionSlot_, path.c_str(), false);
    // Remembered for execute(), which starts the motion on this layer once it has loaded: additive
    // motions go to their own layer, plain ones to layer 0.
    motionLayer_ = extension == "amtb" ? kAdditiveLayer : 0;
    motionsPending_ = 1;
    ++nextMotionSlot_;
    return true;
  }
  if (extension == "skl") {
    skeletonName_ = getFileName(path);
    model_.loadSkeleton(path.c_str());
    skeletonLoading_ = 1;
    return true;
  }
  return false;
}

void ViewModel::restart() { model_.setMotionFrame(0, 0.0f); }

// Read from the world matrix, not from position_, so while a parent joint is followed this is the
// joint's place. The matrix row has w = 1 for a point; it is returned as 0.
math::Vector4 ViewModel::getPosition() const {
  math::Vector4 position = model_.worldMatrix().row[3];
  position.w = 0.0f;
  return position;
}

// Rebuilds the whole matrix from rotation_ and the given position, so rotation_ must already hold
// the new angles when this is called. Any scale in the old matrix is dropped.
void ViewModel::applyMatrix(const math::Vector4& position) {
  math::Matrix4 matrix = math::makeRotationFromAngles(rotation_);
  matrix.row[3] = math::Vector4{position.x, position.y, position.z, 1.0f};
  model_.setWorldMatrix(matrix);
}

void ViewModel::setPosition(const math::Vector4& position) {
  position_ = position;
  applyMatrix(position);
}

void ViewModel::setRotation(const math::Vector4& rotation) {
  rotation_ = rotation;
  applyMatrix(getPosition());
}

void ViewModel::loadSettings(XmlElement* element) {
  if (!element) return;
  if (const XmlElement* position = element->childElementByName("position")) {
    // Starting from the current value gives the reader a default to work on.
    math::Vector4 value = position_;
    readXmlVector(value, position);
    setPosition(value);
  }
  if (const XmlElement* rotation = element->childElementByName("rotation")) {
    math::Vector4 value = rotation_;
    readXmlVector(value, rotation);
    setRotation(value);
  }
  std::string skeleton;
  if (readXmlString(skeleton, element->childElementByName("skeleton"))) {
    skeletonName_ = skeleton;
    char path[256];
    // The default skeleton's name is only remembered, not loaded; a path that does not fit is
    // skipped in the same way.
    if (skeletonName_ != kDefaultSkeleton && formatPath(path, kSkeletonPath, skeletonName_)) {
      model_.loadSkeleton(path);
      skeletonLoading_ = 1;
    }
  }
  std::int32_t loaded = 0;
  if (const XmlElement* list = element->childElementByName("motionList")) {
    // One walk of the list: asking for the i-th "motion" each time walked
    // it again from the start for every entry.
    for (const XmlNode* child : list->children()) {
      if (nextMotionSlot_ >= kMaxMotions) break;
      if (child->kind() != XmlNode::kElement) continue;
      const auto* motion = static_cast<const XmlElement*>(child);
      if (motion->name() != "motion") continue;
      std::string name;
      char path[256];
      // An unreadable name or a path that is too long is passed over without using up a slot, so
      // the slots filled here stay consecutive.
      if (!readXmlString(name, motion) || !formatPath(path, kMotionPath, name)) continue;
      model_.loadMotion(nextMotionSlot_, path, false);
      motionFiles_.push(std::string(path));
      ++nextMotionSlot_;
      ++loaded;
    }
  }
  readXmlInt(currentMotion_, element->childElementByName("motionId"));
  if (loaded > 0) {
    motionLayer_ = 0;
    motionsPending_ = 1;
  }
}

void ViewModel::saveSettings(XmlElement* element) {
  if (!element) return;
  element->appendChild(makeXmlVectorElement("position", getPosition()));
  element->appendChild(makeXmlVectorElement("rotation", rotation_));
  element->appendChild(makeXmlStdStringElement("skeleton", skeletonName_));
  // A model without motion slots gets neither a "motionList" nor a "motionId" element.
  const std::int32_t slots = model_.motionSlotCount();
  if (slots < 1) return;
  if (XmlElement* list = XmlElement::create("motionList")) {
    for (std::int32_t s = 0; s < slots; ++s) {
      if (const jux::animation::MotionSlot* slot = model_.getMotion(s)) {
        list->appendChild(makeXmlStringElement("motion", slot->name));
      }
    }
    element->appendChild(list);
  }
  element->appendChild(makeXmlIntElement("motionId", currentMotion_));
}

// The list shows loaded motions only, so the selection is a position among them and has to be
// turned into a slot number first.
void ViewModel::onMotionChosen() {
  const std::int32_t slot = slotOfLoadedIndex(motionSelection_);
  if (slot >= 0) model_.changeMotion(0, slot, 0.0f, true, true);
}

// Choosing a part flips its visibility. Selection 3 means part 2, whose name is entry 3 of the
// list; selection 0, "(None)", leaves partIndex_ at -1 and changes nothing on the model.
void ViewModel::onPartChosen() {
  partIndex_ = partSelection_ - 1;
  if (partSelection_ < 1 || partSelection_ >= kMaxParts) return;
  const char* name = partNames_[partSelection_];
  if (!name) return;
  Model& own = model_.model();
  own.setVisibilitySwitchByName(name, !own.visibilitySwitchState(name));
}

// Selection 0 gives index -1, which turns the marker off.
void ViewModel::onBoneChosen() {
  boneIndex_ = boneSelection_ - 1;
  showMarker_ = boneIndex_ >= 0 ? 1 : 0;
}

void ViewModel::onNodesChanged() { model_.drawSkeleton_ = showNodes_ != 0; }

// Like the other selectors, uses the UI manager without a null test and relies on showPanel()
// having made it.
void ViewModel::showMotionSelector() {
  ImguiManager* ui = ImguiManager::instance_;
  const std::int32_t loaded = loadedMotionCount();
  const std::int32_t n = loaded < kMaxMotions ? loaded : kMaxMotions;
  if (n <= 0 || !model_.controller()) return;
  if (!motionNamesBuilt_) {
    // Each loaded motion is started once so the model names its slot; the
    // last keeps playing.
    for (std::int32_t i = 0; i < n; ++i) {
      model_.changeMotion(0, slotOfLoadedIndex(i), 0.0f, true, true);
      const std::int32_t id = model_.getMotionId(0);
      const jux::animation::MotionSlot* slot = id >= 0 ? model_.getMotion(id) : nullptr;
      motionNames_[i] = slot ? slot->name : "";
    }
    // Matches the motion the loop above left playing.
    motionSelection_ = n - 1;
    motionNamesBuilt_ = 1;
  }
  ui->addText("モーション選択");
  ui->addListSelect("##model motion", &motionSelection_, motionNames_, n, 6, &modelOnMotion, this);
  ui->addCheckbox("モーション一時停止", &pauseMotion_, nullptr, nullptr);
}

void ViewModel::showPartSelector() {
  ImguiManager* ui = ImguiManager::instance_;
  const Model& own = model_.model();
  std::int32_t count = static_cast<std::int32_t>(own.switchCount());
  // One entry is kept back for "(None)", so at most kMaxParts - 1 parts are listed and count + 1
  // never passes the end of the table.
  if (count > kMaxParts - 1) count = kMaxParts - 1;
  partNames_[0] = kModelNone;
  if (!partNamesBuilt_) {
    // These are pointers to the model's own names, gathered once and reused by later panels and by
    // onPartChosen().
    for (std::int32_t i = 0; i < count; ++i) partNames_[i + 1] = own.visibilitySwitchName(static_cast<std::uint32_t>(i));
    partNamesBuilt_ = 1;
  }
  ui->addText("parts選択");
  ui->addCombo("##model parts", &partSelection_, partNames_, count + 1, 5, &modelOnPart, this);
}

// Offers the joints by name and also draws the marker on the chosen one, so the marker appears
// only while the panel is being shown.
void ViewModel::showBoneSelector() {
  ImguiManager* ui = ImguiManager::instance_;
  jux::animation::AnimationController* controller = model_.controller();
  if (!controller) return;
  std::int32_t count = controller->getJointCount();
  if (count > kMaxBones - 1) count = kMaxBones - 1;
  boneNames_[0] = kModelNone;
  if (!boneNamesBuilt_) {
    for (std::int32_t i = 0; i < count; ++i) {
      const jux::animation::JointRecord* joint = controller->getJointInfo(i);
      boneNames_[i + 1] = joint ? joint->name : "";
    }
    boneNamesBuilt_ = 1;
  }
  ui->addText("bone選択");
  ui->addCombo("##model bone", &boneSelection_, boneNames_, count + 1, 8, &modelOnBone, this);
  // The marker only for a joint the skeleton has.
  if (!showMarker_ || boneIndex_ < 0 || boneIndex_ >= controller->getJointCount()) return;
  const math::Matrix4* joint = controller->getJointMatrix(boneIndex_);
  DrawHelper* helper = DrawHelper::getInstance();
  if (!joint || !helper) return;
  // The size grows with the marker time: 0.3 at time 0, 0.65 at 0.25 and 1.0 at 0.5. Row 3 of the
  // joint matrix is its position.
  helper->drawSphere(joint->row[3], markerTime_ * 2.0f * 0.7f + 0.3f, 0.0f, kMarkerColor);
}

void ViewModel::showPanel() {
  ImguiManager* ui = ImguiManager::instance_;
  if (!ui) return;
  showMotionSelector();
  char text[200];
  const bool playing = model_.getMotionId(0) >= 0;
  std::snprintf(text, sizeof text, "frame  %4.2f/%4.2f", static_cast<double>(playing ? model_.getMotionFrame(0) : 0.0f),
                static_cast<double>(playing ? model_.getMotionEndFrame(0) : 0.0f));
  ui->addText(text);
  ui->addText("speed");
  ui->addSliderFloat("##model speed", &speed_, 5.0f, 0.0f, "%4.2f", nullptr, nullptr);
  ui->addButton("スピードリセット##model speed reset", 0.0f, 0.0f, &modelOnSpeedReset, this, nullptr);
  ui->addButton("リスタート##model restart", 0.0f, 0.0f, &modelOnRestart, this, nullptr);
  // partIndex_ is one below the list entry, so part 2 reads entry 3. With no part chosen the
  // pointer is null and "NONE" is shown.
  const char* part = partIndex_ >= 0 && partIndex_ + 1 < kMaxParts ? partNames_[partIndex_ + 1] : nullptr;
  if (part) {
    std::snprintf(text, sizeof text, "parts  %s %s %s", part, ":",
                  model_.model().visibilitySwitchState(part) ? "BEFORE" : "AFTER");
  } else {
    std::snprintf(text, sizeof text, "parts  %s %s %s", "NONE", "", "");
  }
  ui->addText(text);
  showPartSelector();
  showBoneSelector();
  showParentSelector();
  showParentBoneSelector();
  ui->addCheckbox("ノードの表示", &showNodes_, &modelOnNodes, this);
  ui->addCheckbox("apply reference", &applyReference_, nullptr, nullptr);
  ui->addButton("Capture", 0.0f, 0.0f, &onCapture, this, nullptr);
}

// ---- ViewUtilityModel --------------------------------------------------------------------------

ViewCommon* ViewUtilityModel::create(Viewer* viewer, const char* path) {
  if (!viewer) return nullptr;
  return new (kTag) ViewUtilityModel(viewer, path);
}

ViewUtilityModel::ViewUtilityModel(TaskBase* parent, const char* path) : ViewCommon(parent, path) {
  kind_ = kKind;
  utility_ = new vask::UtilityModel(kOptions, &vask::MotionTable::findIndex);
  utility_->load(path_.c_str());
}

// The view owns the utility model it made in its constructor.
ViewUtilityModel::~ViewUtilityModel() {
  delete utility_;
  utility_ = nullptr;
}

vask::AnimatedModel* ViewUtilityModel::getModel() const { return utility_ ? &utility_->model() : nullptr; }

// Once loading has ended, starts slot 0 on layer 0 before reporting ready, so the first execute()
// already has a motion to advance.
bool ViewUtilityModel::query() {
  if (!utility_) return true;
  if (utility_->update()) return false;
  utility_->model().changeMotion(0, 0, 0.0f, true, true);
  return true;
}

void ViewUtilityModel::execute(float dt) {
  if (!utility_) return;
  vask::AnimatedModel& model = utility_->model();
  const math::Vector4& scale = utility_->scale();
  // The placement starts as the utility model's scale alone, at the origin; a scale of (2, 1, 1)
  // puts 2 in the first diagonal element. A parent joint's matrix replaces it as a whole and is
  // not multiplied with it.
  math::Matrix4 placement = math::matrixIdentity();
  placement.row[0].x = scale.x;
  placement.row[1].y = scale.y;
  placement.row[2].z = scale.z;
  if (parentView_ > 0) {
    if (const math::Matrix4* joint = parentJointMatrix()) placement = *joint;
  }
  model.animate(dt);
  model.setWorldMatrix(placement);
  model.computeJointMatrices();
  model.postUpdate(0, dt, 0);
}

void ViewUtilityModel::draw(float) {
  if (utility_) utility_->model().draw(0.0f);
}

void ViewUtilityModel::showPanel() {
  ImguiManager* ui = ImguiManager::instance_;
  if (!ui || !utility_) return;
  vask::AnimatedModel& model = utility_->model();
  char text[160];
  const std::int32_t id = model.getMotionId(0);
  if ((model.flags() & 0x1u) || id < 0) {
    std::snprintf(text, sizeof text, "motion");
  } else {
    const jux::animation::MotionSlot* slot = model.getMotion(id);
    // The question marks stand in for a missing slot or an empty name.
    std::snprintf(text, sizeof text, "motion  %3d:%s", id, slot && slot->name[0] ? slot->name : "???");
  }
  ui->addText(text);
  std::snprintf(text, sizeof text, "frame  %4.2f/%4.2f", static_cast<double>(model.getMotionFrame(0)),
                static_cast<double>(model.getMotionEndFrame(0)));
  ui->addText(text);
  std::snprintf(text, sizeof text, "speed  %2.2f", static_cast<double>(model.getMotionSpeed(0)));
  ui->addText(text);
}

}  // namespace ovn
