#pragma once
// GadgetBase: the base class of every gadget, a stage object placed from a
// gadget bundle into a gadget group and living as an actor of the gadget
// category (5).
//
// Least form for now: what the groups and the manager's state registry read
// (group and data ids, the gadget data record, the placement transform, the
// enable and area flags, the effect list, the label, the scale, the state
// query and export) and the construction that makes the actor a gadget. The
// loading machine, placement, activity, drawing and the effect, sound and
// motion services come with the gadget base's own Part.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/matrix.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/actor/actor_base.h"

namespace vask {

struct GadgetData;
class GadgetGroup;

// One effect a gadget uses: played through the actor's attached-effect
// path (attached 1) or once at the group's transform (0).
struct GadgetEffectEntry {
  ovn::SimpleString name;
  std::uint32_t nameId = 0;
  std::uint8_t attached = 0;
};

// A shape from a placement record's lists: kind 0 (first list) hides the
// player from the camera and fades the gadget; kind 1 (second list) is the
// kinds' own. size.x is the occlusion capsule's diameter, size.y its height;
// rotation in radians.
struct GadgetShape {
  std::int32_t kind = 0;
  ovn::math::Vector4 offset;
  ovn::math::Vector4 rotation;
  ovn::math::Vector4 size;
};

class GadgetBase : public ActorBase {
public:
  // The camera-occlusion fade: seconds to fade out (or back in), the alpha
  // reached, and the draw-order key of a fading model (drawn after opaque
  // models, which use 0).
  static constexpr float kFadeTime = 0.25f;
  static constexpr float kFadedAlpha = 0.25f;
  static constexpr float kFadeDrawKey = -100000.0f;

  // The registry record's extra bytes.
  static constexpr std::uint32_t kStateExportSize = 16;

  // The actor (parent, name, category) becomes a gadget of the group and
  // placement file given: inactive, class bit 0x8, no team (-1).
  GadgetBase(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
             std::uint32_t dataId);
  ~GadgetBase() override = default;

  // Gadgets run no actor states.
  void registerStates() override {}

  // The state the manager's registry records (0 here; kinds answer theirs).
  virtual std::int32_t getGadgetState() const { return 0; }
  // Fills the 16 extra bytes of the registry record (nothing here).
  virtual void exportGadgetState(std::uint8_t* /*out*/) const {}

  // The gadget is still setting up: its task is not active yet.
  bool isSettingUp() const { return !isActive(); }
  // The record's type and kind (database numbering); -1 without a record.
  std::int32_t getDataType() const;
  std::int32_t getDataKind() const;

  // The record's named parameter (first of that name): its text, or the
  // text read as an integer or a float; "", 0 or 0.0 without a record or
  // parameter.
  const char* getParamText(const char* name) const;
  std::int32_t getParamInt(const char* name) const;
  float getParamFloat(const char* name) const;

  // Takes name as the gadget name, finds its gadget data record by it (exact
  // match; null without one or without the database) and names the actor
  // uniquely: each of the group name ("NO_GROUP" without the group), the
  // gadget name, the group's instance number of (name, data id) and the data
  // id is appended reversed, cut to its first 13, 18, 21 and 31 characters
  // less what the parts before it used.
  void setGadgetName(const char* name);
  const char* getGadgetName() const { return gadgetName_.c_str(); }
  // The manager's group of groupId_; null without manager or group.
  GadgetGroup* getGroup() const;

  // One fade step: the timer runs toward kFadeTime while occluding, toward
  // 0 otherwise, stopping at either end; then applyFade.
  void stepFade(float dt, bool occluding);
  // Turns the fade timer into alpha_ (1 at 0 s, kFadedAlpha at kFadeTime),
  // stored only when it changed by at least the float epsilon.
  virtual void applyFade();
  // The draw-order key of the gadget's models: kFadeDrawKey while the fade
  // alpha is under 1, else 0.
  float fadeDrawKey() const;

  // Appends one effect entry per non-empty name of the comma list.
  void registerEffects(const char* list, std::uint8_t attached);
  // registerEffects with the named parameter's text, attached.
  void registerEffectsFromParam(const char* name);
  // The attached byte of the first entry with nameId; true when none has it.
  bool isEffectAttached(std::uint32_t nameId) const;

  // Name id of the group name, and data id of the placement file.
  std::uint32_t groupId_ = 0;
  std::uint32_t dataId_ = 0;
  // The gadget's row of the gadget database (not owned); null when none.
  const GadgetData* gadgetData_ = nullptr;
  // The group's placement transform (identity until placement).
  ovn::math::Matrix4 parentTransform_;
  ovn::math::Vector4 scale_;
  std::uint8_t areaActive_ = 1;
  std::uint8_t enabled_ = 0;
  ovn::SimpleVector<GadgetEffectEntry> effects_;
  ovn::SimpleVector<GadgetShape> shapes_;
  float fadeTimer_ = 0.0f;
  float alpha_ = 1.0f;
  ovn::SimpleString gadgetName_;
  ovn::SimpleString label_;
  // Name id of label_; 0 when the label is empty.
  std::uint32_t labelId_ = 0;
};

// The names of a comma list, in order: tab, line feed, carriage return,
// space and '"' are dropped wherever they stand; two commas in a row give an
// empty name; the last name is kept only when it is not empty.
std::vector<std::string> splitGadgetNameList(const char* list);

// The gadget behind an actor: the actor when it carries the gadget class
// bit, else null (also for null).
GadgetBase* asGadget(ActorBase* actor);

}  // namespace vask
