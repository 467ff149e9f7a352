#pragma once
// ViewCommon: the base of every view of the resource viewer. A view is a
// child task of the Viewer that shows one opened file of one kind; the
// Viewer and the viewer's tool window (ViewUI) drive it through the virtual
// operations below without knowing its kind.
//
// What every view holds: its kind (the Viewer's kind table), the path it was
// opened from, the parent view it may follow (0 none, n the n-th view of the
// Viewer's list, 1-based) and the joint of the parent's skeleton (-1 none),
// and its draw order (set by the Viewer's draw every frame: 1000 minus the
// list position, the current view 0).
//
// Settings in the viewer's configuration file: loadSettings gets the view's
// element once every view is active; saveSettings appends child elements.
// The element helpers below read numbers as the configuration file gives
// them; the file is outside input, so a missing attribute or a number that
// does not parse keeps the previous value.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <string>

#include "engine/app/task_base.h"
#include "engine/core/matrix.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_string_vector.h"
#include "engine/core/vector_math.h"

namespace jux::animation {
class AnimationController;
}

namespace vask {
class AnimatedModel;
}

namespace ovn {

class XmlElement;
class Viewer;

class ViewCommon : public TaskBase {
public:
  static constexpr std::int32_t kMaxComboItems = 256;

  // Task name "ViewCommon", options 0; path copied whole (null: empty).
  ViewCommon(TaskBase* parent, const char* path);
  ~ViewCommon() override;

  // ---- Task operations (the defaults) ------------------------------------------------------
  bool query() override { return true; }

  // ---- View operations ---------------------------------------------------------------------
  // The current view is asked first when a file is opened: true claims it,
  // and it goes to openInView instead of making a new view.
  virtual bool canOpen(const std::string& path, bool insert, std::int32_t index);
  virtual bool openInView(const std::string& path);
  // Once per frame / draw for the current view while it is active.
  virtual void updateCurrent(std::int32_t row);
  // The default draws ">>" and the view's file name with the debug font.
  virtual void drawCurrent(std::int32_t row);
  // Back to the initial state (after a configuration file, on triangle).
  virtual void restart();
  // Placement: rotation in radians per axis (x, y, z).
  virtual math::Vector4 getPosition() const;
  virtual void setPosition(const math::Vector4& position);
  virtual math::Vector4 getRotation() const;
  virtual void setRotation(const math::Vector4& rotation);
  // The view's animated model (children read its skeleton and speed), or
  // null.
  virtual vask::AnimatedModel* getModel() const;
  virtual void selectMotion(std::int32_t entry);
  virtual void loadSettings(XmlElement* element);
  virtual void saveSettings(XmlElement* element);
  // The view's own controls in the tool window's detail panel.
  virtual void showPanel();

  // ---- Shared parts ------------------------------------------------------------------------
  // An element named by the view's kind name, "value" = the path, the
  // view's settings inside, appended to parentElement (nothing for null).
  void writeViewElement(XmlElement* parentElement);
  // The parent and parent-bone parts of a view's panel: rebuild their
  // entries when the viewer's list or the parent changed.
  void showParentSelector();
  void showParentBoneSelector();
  // The parent choice changed: a view back to no parent is placed by its
  // own position again; the bone entries are rebuilt for the new parent.
  void onParentChanged();
  // The bone choice changed: the followed joint is the entry - 1.
  void onParentBoneChanged();
  // The parent view of the viewer's list (parentView_ - 1), or null (no
  // parent, no viewer, or a number outside the list).
  ViewCommon* parentViewTask() const;
  // The joint matrix this view follows: the parent's model's joint
  // parentBone_, or null (no parent, no model, -1 or out of range).
  math::Matrix4* parentJointMatrix() const;

  std::int32_t kind() const { return kind_; }
  const SimpleString& path() const { return path_; }
  std::string pathStd() const { return path_.c_str(); }
  // The file name of the path (after the last separator).
  std::string fileName() const;
  float drawOrder() const { return drawOrder_; }
  void setDrawOrder(float order) { drawOrder_ = order; }
  std::int32_t parentView() const { return parentView_; }
  void setParentView(std::int32_t view) { parentView_ = view; }
  std::int32_t parentBone() const { return parentBone_; }
  std::int32_t boneEntry() const { return boneEntry_; }
  void setBoneEntry(std::int32_t entry) { boneEntry_ = entry; }
  // The parent selector's entries ("(None)" and the views' file names) and
  // the bone selector's ("(None)" and the parent's joints); counts are those
  // the selectors show.
  const SimpleStringVector& parentNames() const { return parentNames_; }
  const char* const* parentItems() const { return parentItems_; }
  std::int32_t parentItemCount() const { return static_cast<std::int32_t>(parentNames_.count()); }
  const char* const* boneItems() const { return boneItems_; }
  std::int32_t boneItemCount() const { return boneItemCount_; }

  // The bone entries for the controller's joints (at most 255 shown):
  // rebuilt when not built or for another controller; returns the joint
  // count m (-1 without a controller).
  std::int32_t buildBoneItems(const jux::animation::AnimationController* controller);

protected:
  std::int32_t parentView_ = 0;
  std::int32_t parentBone_ = 0;
  std::int32_t kind_ = 0;
  SimpleString path_;
  float drawOrder_ = 0.0f;
  const char* parentItems_[kMaxComboItems] = {};
  SimpleStringVector parentNames_;
  const char* boneItems_[kMaxComboItems] = {};
  std::int32_t boneEntry_ = 0;
  std::uint8_t boneItemsBuilt_ = 0;

private:

  // The controller the bone entries point into (they are its joint names).
  const jux::animation::AnimationController* boneController_ = nullptr;
  std::int32_t boneItemCount_ = 0;
};

// ---- Element helpers of the views' settings ------------------------------------------------
// Lanes x, y and z from the attributes "x", "y" and "z" (w kept); a null
// element, a missing attribute or a bad number keeps that lane.
void readXmlVector(math::Vector4& vector, const XmlElement* element);
// The default, then readXmlVector on the first child called name.
void readXmlVectorChild(math::Vector4& out, const math::Vector4& fallback, const XmlElement* element,
                        const char* name);
// The "value" of the first child called name; the default when the
// element, the child or a good number is absent.
float readXmlFloatChild(float fallback, const XmlElement* element, const char* name);
// The element's "value"; nothing for a null element or a bad number.
void readXmlFloat(float& out, const XmlElement* element);
void readXmlInt(std::int32_t& out, const XmlElement* element);
// The element's "value" is exactly "true" (true) or anything else (false);
// nothing for a null element or a missing attribute.
void readXmlBool(std::uint8_t& out, const XmlElement* element);
// The element's "value" text; false (out unchanged) without one.
bool readXmlString(std::string& out, const XmlElement* element);
// Lanes from the attributes "r", "g", "b" and "a"; a missing attribute or a
// bad number keeps that lane.
void readXmlColor(math::Vector4& color, const XmlElement* element);
// A number as the configuration file writes it: optional spaces, a sign,
// digits with at most one point (a float) or none (an int), nothing after.
// False (out unchanged) for anything else, or for an int out of range.
bool parseXmlFloat(const char* text, float& out);
bool parseXmlInt(const char* text, std::int32_t& out);
// New elements (the caller appends them; null when memory runs out).
XmlElement* makeXmlIntElement(const char* name, std::int32_t value);
XmlElement* makeXmlStringElement(const char* name, const char* text);
XmlElement* makeXmlVectorElement(const char* name, const math::Vector4& vector);
XmlElement* makeXmlBoolElement(const char* name, bool value);
// "value" = the float in the string stream's default form.
XmlElement* makeXmlFloatElement(const char* name, float value);
// "r", "g", "b" and "a" of the colour's lanes x, y, z, w.
XmlElement* makeXmlColorElement(const char* name, const math::Vector4& color);
// "value" = the text.
XmlElement* makeXmlStdStringElement(const char* name, const std::string& text);

}  // namespace ovn
