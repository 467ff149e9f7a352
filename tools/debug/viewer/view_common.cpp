/*
 * Holds what the viewer's views share: helpers that read and write settings as XML elements, and a
 * base view with do-nothing defaults and the two parent selectors. The readers change their output
 * only when the text parses, so callers fill in defaults first. A parent is stored as a 1-based
 * position in the viewer's list, and its bone as a 0-based joint index. Choosing or renumbering a
 * parent marks the bone items stale, and the bone selector rebuilds them the next time it finds a
 * parent model.
 */
#include "tools/debug/viewer/view_common.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/animation/animation_controller.h"
#include "engine/core/path.h"
#include "engine/core/text_parse.h"
#include "engine/core/text_util.h"
#include "engine/core/xml_document.h"
#include "engine/diag/imgui_manager.h"
#include "engine/text/font.h"
#include "game/resource/animated_model.h"
#include "tools/debug/viewer/viewer.h"

namespace ovn {
namespace {

constexpr const char* kCommonNone = "(None)";
constexpr std::int32_t kSelectorRows = 8;

// Plain functions for the combo callbacks; user is the view that passed itself to addCombo.
void parentChanged(void* user) { static_cast<ViewCommon*>(user)->onParentChanged(); }
void parentBoneChanged(void* user) { static_cast<ViewCommon*>(user)->onParentBoneChanged(); }

// The attribute's value as a C text, or null when the element or the
// attribute is absent.
bool attributeText(const XmlElement* element, const char* name, std::string& out) {
  // On false, out keeps its old content, so only the return value tells a missing attribute from
  // an empty one.
  if (!element) return false;
  const XmlAttribute* attribute = element->attribute(name);
  if (!attribute) return false;
  out.assign(attribute->value());
  return true;
}

// A plain decimal: spaces, an optional '-', digits and (allowPoint) one
// point, at least one digit, nothing after.
bool isPlainNumber(const char* text, bool allowPoint) {
  // Accepts "-1.5", ".5" and "5."; rejects "+1", "1e3", "1.2.3", a trailing space and a lone "-",
  // which has no digit.
  if (!text) return false;
  while (*text == ' ') ++text;
  if (*text == '-') ++text;
  bool digit = false;
  bool point = false;
  for (; *text; ++text) {
    if (*text >= '0' && *text <= '9') {
      digit = true;
    } else if (*text == '.' && allowPoint && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

}  // namespace

// ---- Numbers and element helpers -------------------------------------------------------------

bool parseXmlFloat(const char* text, float& out) {
  if (!isPlainNumber(text, true)) return false;
  const float value = parseFloat(text);
  // Digits alone can still exceed the float range, so a result that is infinite is refused and out
  // stays as it was.
  if (!std::isfinite(value)) return false;
  out = value;
  return true;
}

bool parseXmlInt(const char* text, std::int32_t& out) {
  if (!isPlainNumber(text, false)) return false;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good number.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  // Two ranges are checked: ERANGE catches text too long for long long, the comparisons catch
  // values such as 3000000000 that fit there but not in 32 bits.
  if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
  out = static_cast<std::int32_t>(value);
  return true;
}

// Each axis is read on its own: a missing or malformed one keeps the caller's value, and w is
// never touched.
void readXmlVector(math::Vector4& vector, const XmlElement* element) {
  if (!element) return;
  std::string text;
  if (attributeText(element, "x", text)) parseXmlFloat(text.c_str(), vector.x);
  if (attributeText(element, "y", text)) parseXmlFloat(text.c_str(), vector.y);
  if (attributeText(element, "z", text)) parseXmlFloat(text.c_str(), vector.z);
}

void readXmlVectorChild(math::Vector4& out, const math::Vector4& fallback, const XmlElement* element,
                        const char* name) {
  // The fallback goes in first, so a child with only x="2" over a fallback of (1, 1, 1, 0) yields
  // (2, 1, 1, 0).
  out = fallback;
  if (element) readXmlVector(out, element->childElementByName(name));
}

float readXmlFloatChild(float fallback, const XmlElement* element, const char* name) {
  float value = fallback;
  if (element) readXmlFloat(value, element->childElementByName(name));
  return value;
}

void readXmlFloat(float& out, const XmlElement* element) {
  std::string text;
  if (attributeText(element, "value", text)) parseXmlFloat(text.c_str(), out);
}

void readXmlInt(std::int32_t& out, const XmlElement* element) {
  std::string text;
  if (attributeText(element, "value", text)) parseXmlInt(text.c_str(), out);
}

void readXmlBool(std::uint8_t& out, const XmlElement* element) {
  std::string text;
  // Only the exact text "true" sets the flag; "TRUE" or "1" clears it, and a missing attribute
  // leaves it alone.
  if (attributeText(element, "value", text)) out = text == "true" ? 1 : 0;
}

bool readXmlString(std::string& out, const XmlElement* element) { return attributeText(element, "value", out); }

void readXmlColor(math::Vector4& color, const XmlElement* element) {
  if (!element) return;
  std::string text;
  if (attributeText(element, "r", text)) parseXmlFloat(text.c_str(), color.x);
  if (attributeText(element, "g", text)) parseXmlFloat(text.c_str(), color.y);
  if (attributeText(element, "b", text)) parseXmlFloat(text.c_str(), color.z);
  if (attributeText(element, "a", text)) parseXmlFloat(text.c_str(), color.w);
}

XmlElement* makeXmlStringElement(const char* name, const char* text) {
  XmlElement* element = XmlElement::create(name ? name : "");
  // A null text becomes an empty value, so the attribute is present whenever the element is.
  if (element) element->appendAttribute(XmlAttribute::create("value", text ? text : ""));
  return element;
}

XmlElement* makeXmlIntElement(const char* name, std::int32_t value) {
  std::string text;
  toStdString(text, value);
  return makeXmlStringElement(name, text.c_str());
}

XmlElement* makeXmlVectorElement(const char* name, const math::Vector4& vector) {
  XmlElement* element = XmlElement::create(name ? name : "");
  if (!element) return nullptr;
  std::string text;
  element->appendAttribute(XmlAttribute::create("x", toStdString(text, vector.x)));
  element->appendAttribute(XmlAttribute::create("y", toStdString(text, vector.y)));
  element->appendAttribute(XmlAttribute::create("z", toStdString(text, vector.z)));
  return element;
}

XmlElement* makeXmlBoolElement(const char* name, bool value) {
  return makeXmlStringElement(name, value ? "true" : "false");
}

XmlElement* makeXmlFloatElement(const char* name, float value) {
  std::string text;
  return makeXmlStringElement(name, toStdString(text, value).c_str());
}

XmlElement* makeXmlColorElement(const char* name, const math::Vector4& color) {
  XmlElement* element = XmlElement::create(name ? name : "");
  if (!element) return nullptr;
  std::string text;
  element->appendAttribute(XmlAttribute::create("r", toStdString(text, color.x)));
  element->appendAttribute(XmlAttribute::create("g", toStdString(text, color.y)));
  element->appendAttribute(XmlAttribute::create("b", toStdString(text, color.z)));
  element->appendAttribute(XmlAttribute::create("a", toStdString(text, color.w)));
  return element;
}

XmlElement* makeXmlStdStringElement(const char* name, const std::string& text) {
  return makeXmlStringElement(name, text.c_str());
}

// ---- ViewCommon ------------------------------------------------------------------------------

ViewCommon::ViewCommon(TaskBase* parent, const char* path) : TaskBase(parent, "ViewCommon", 0, 0) {
  if (path && path[0] != '\0') path_.assign(path, std::strlen(path));
}

ViewCommon::~ViewCommon() { destroyStringVector(parentNames_); }

// These defaults suit a view without the feature: it claims no files, stays at the origin and has
// no model, so a child that picks it as parent gets no joint matrix.
bool ViewCommon::canOpen(const std::string&, bool, std::int32_t) { return false; }
bool ViewCommon::openInView(const std::string&) { return false; }
void ViewCommon::updateCurrent(std::int32_t) {}

void ViewCommon::drawCurrent(std::int32_t row) {
  constexpr float kSize = 20.0f;
  constexpr float kDepth = -100.0f;
  constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
  constexpr std::uint32_t kOutline = 0xFF000000u;
  constexpr std::int32_t kFourWayOutline = 2;
  // The marker moves down one text height per list row: row 2 puts it at y = 640.
  Font::drawText(100.0f, 600.0f + kSize * static_cast<float>(row), kDepth, kSize, kSize, ">>", kWhite, 0, 0, 0.0f,
                 kFourWayOutline, 1.0f, 1.0f, kOutline);
  Font::drawText(120.0f, 600.0f, kDepth, kSize, kSize, fileName().c_str(), kWhite, 0, 0, 0.0f, kFourWayOutline, 1.0f,
                 1.0f, kOutline);
}

void ViewCommon::restart() {}
math::Vector4 ViewCommon::getPosition() const { return math::Vector4{0.0f, 0.0f, 0.0f, 0.0f}; }
void ViewCommon::setPosition(const math::Vector4&) {}
math::Vector4 ViewCommon::getRotation() const { return math::Vector4{0.0f, 0.0f, 0.0f, 0.0f}; }
void ViewCommon::setRotation(const math::Vector4&) {}
vask::AnimatedModel* ViewCommon::getModel() const { return nullptr; }
void ViewCommon::selectMotion(std::int32_t) {}
void ViewCommon::loadSettings(XmlElement*) {}
void ViewCommon::saveSettings(XmlElement*) {}
void ViewCommon::showPanel() {}

std::string ViewCommon::fileName() const { return getFileName(std::string(path_.c_str())); }

void ViewCommon::writeViewElement(XmlElement* parentElement) {
  if (!parentElement) return;
  XmlElement* element = makeXmlStringElement(Viewer::getViewKindName(kind_), path_.c_str());
  if (!element) return;
  // The settings go into the element before it is attached, so the parent receives it complete.
  saveSettings(element);
  parentElement->appendChild(element);
}

// Position 0 means no parent and 3 means views[2]. The lookup runs on every call, so a position
// past the end of a shortened list gives null instead of a stale pointer.
ViewCommon* ViewCommon::parentViewTask() const {
  const Viewer* viewer = Viewer::getInstance();
  if (!viewer || parentView_ < 1) return nullptr;
  const auto& views = viewer->views();
  if (static_cast<std::size_t>(parentView_) > views.size()) return nullptr;
  return views[static_cast<std::size_t>(parentView_ - 1)];
}

math::Matrix4* ViewCommon::parentJointMatrix() const {
  const ViewCommon* parent = parentViewTask();
  // Null at any step (no parent, no model, no controller) ends in null, so callers need just one
  // check.
  vask::AnimatedModel* model = parent ? parent->getModel() : nullptr;
  jux::animation::AnimationController* controller = model ? model->controller() : nullptr;
  return controller ? controller->getJointMatrix(parentBone_) : nullptr;
}

void ViewCommon::showParentSelector() {
  const Viewer* viewer = Viewer::getInstance();
  if (!viewer) return;
  const auto& views = viewer->views();
  const std::size_t n = views.size();
  if (n == 0) return;
  // The list holds "(None)" plus one name per view, so three views need four names; a different
  // count means views were added or removed.
  if (parentNames_.count() != n + 1 || n + 1 > kMaxComboItems) {
    // The list changed: keep the chosen parent by its file name.
    std::string remembered;
    // The first build keeps a parent given before (a configuration's
    // "parentIndex") while it names a view.
    const bool firstBuild = parentNames_.count() == 0;
    const bool hadChoice = parentView_ >= 0 && static_cast<std::uint32_t>(parentView_) < parentNames_.count();
    // Copied before the names are destroyed below, since the search afterwards compares against
    // it.
    if (hadChoice) remembered = parentNames_[static_cast<std::uint32_t>(parentView_)];
    destroyStringVector(parentNames_);
    parentNames_.push(kCommonNone);
    for (const ViewCommon* view : views) parentNames_.push(getFileName(std::string(view->path().c_str())));
    std::int32_t found = 0;
    if (firstBuild) {
      // A position given before the first build is kept if it names a view: 2 of 3 stays, 5 of 3
      // falls back to "(None)".
      found = parentView_ > 0 && static_cast<std::size_t>(parentView_) <= n ? parentView_ : 0;
    } else if (hadChoice && parentView_ > 0) {
      // Starts at 1 to skip "(None)". The first match wins when views share a file name, and no
      // match leaves the choice at "(None)".
      for (std::uint32_t i = 1; i < parentNames_.count(); ++i) {
        if (parentNames_[i] == remembered) {
          found = static_cast<std::int32_t>(i);
          break;
        }
      }
    }
    // The parent now sits at another position or is gone, so the bone items must be built again.
    if (found != parentView_) {
      parentView_ = found;
      boneItemsBuilt_ = 0;
    }
    // The items point into the strings of parentNames_, so they are refilled after every rebuild;
    // entries past the last name become null.
    for (std::int32_t i = 0; i < kMaxComboItems; ++i) {
      parentItems_[i] = static_cast<std::uint32_t>(i) < parentNames_.count() ? parentNames_[static_cast<std::uint32_t>(i)].c_str()
                                                                             : nullptr;
    }
  }
  if (ImguiManager* ui = ImguiManager::instance_) {
    const std::int32_t count = std::min<std::int32_t>(parentItemCount(), kMaxComboItems);
    ui->addText("parent選択");
    ui->addCombo("##model parent", &parentView_, parentItems_, count, kSelectorRows, &parentChanged, this);
  }
}

void ViewCommon::onParentChanged() {
  // With the parent cleared, the view's own position is applied again, replacing whatever
  // following the parent had set.
  if (parentView_ == 0) setPosition(getPosition());
  boneItemsBuilt_ = 0;
}

std::int32_t ViewCommon::buildBoneItems(const jux::animation::AnimationController* controller) {
  // -1 stands for no controller, which keeps it apart from a skeleton with 0 joints.
  const std::int32_t m = controller ? controller->getJointCount() : -1;
  boneItems_[0] = kCommonNone;
  // The names are gathered once per controller; a cleared flag or a different controller pointer
  // starts them over.
  if (!boneItemsBuilt_ || controller != boneController_) {
    for (std::int32_t i = 1; i < kMaxComboItems; ++i) boneItems_[i] = nullptr;
    boneController_ = controller;
    for (std::int32_t i = 0; i < m && i + 1 < kMaxComboItems; ++i) {
      const jux::animation::JointRecord* joint = controller->getJointInfo(i);
      boneItems_[i + 1] = joint ? joint->name : nullptr;
    }
    // Item m is the last joint's name, so this accepts the list only if all m joints fit beside
    // "(None)" and the last has a name. With 3 joints it tests item 3, and the count below becomes
    // 4; otherwise the count is 0 and the next call tries again.
    boneItemsBuilt_ = m >= 0 && m < kMaxComboItems && boneItems_[m] != nullptr ? 1 : 0;
  }
  boneItemCount_ = boneItemsBuilt_ ? m + 1 : 0;
  return m;
}

void ViewCommon::showParentBoneSelector() {
  // Cleared first so that a parent without a model does not leave the previous count behind.
  boneItemCount_ = 0;
  const ViewCommon* parent = parentViewTask();
  vask::AnimatedModel* model = parent ? parent->getModel() : nullptr;
  if (!model) return;
  buildBoneItems(model->controller());
  if (boneItemCount_ == 0) return;
  if (ImguiManager* ui = ImguiManager::instance_) {
    ui->addText("parent bone選択");
    ui->addCombo("##model parent bone", &boneEntry_, boneItems_, boneItemCount_, kSelectorRows, &parentBoneChanged,
                 this);
  }
}

// Entry 0 is "(None)" and becomes -1; entry 3 is joint 2.
void ViewCommon::onParentBoneChanged() { parentBone_ = boneEntry_ - 1; }

}  // namespace ovn
