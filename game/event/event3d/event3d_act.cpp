/*
 * Turns the action tag of a scene document into an object of the matching class, and gives those
 * classes shared helpers for reading values, writing themselves back and timing a blend.
 * createEvent3dAct and event3dActKind look the tag up in one hashed table, whose entries pair a
 * kind number with a factory function. A made action keeps a link to its section and reaches the
 * sequence, the cut and the actor through it; a missing link on that way gives null. The reading
 * helpers are static and keep no state of their own, though some of them move the reader they are
 * given.
 */
#include "game/event/event3d/event3d_act.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <string_view>

#include "engine/core/delimited_text.h"
#include "engine/core/text_parse.h"
#include "engine/core/xml_document.h"
#include "game/event/event3d/event3d_act_effect.h"
#include "game/event/event3d/event3d_act_interpolated.h"
#include "game/event/event3d/event3d_act_light.h"
#include "game/event/event3d/event3d_act_motion.h"
#include "game/event/event3d/event3d_act_placement.h"
#include "game/event/event3d/event3d_act_play.h"
#include "game/event/event3d/event3d_act_post_effect.h"
#include "game/event/event3d/event3d_act_sa_file.h"
#include "game/event/event3d/event3d_act_screen.h"
#include "game/event/event3d/event3d_act_setting.h"
#include "game/event/event3d/event3d_act_sound.h"
#include "game/event/event3d/event3d_cut.h"

namespace vask {

// The section is stored as a plain pointer that nothing here deletes, so it must outlive every use
// of the action. It may be null; getCut and getActor test it first.
Event3dAct::Event3dAct(Event3dSection* section, const char* name, float startFrame, float endFrame,
                       std::int32_t kind, float inFrame)
    : Event3dNode(name, startFrame, endFrame, inFrame), section_(section), kind_(kind) {}

Event3dCut* Event3dAct::getCut() const {
  const Event3dSequence* sequence = section_ ? section_->getSequence() : nullptr;
  return sequence ? sequence->getCut() : nullptr;
}

Event3dActor* Event3dAct::getActor() const {
  const Event3dSequence* sequence = section_ ? section_->getSequence() : nullptr;
  return sequence ? sequence->getActor() : nullptr;
}

float Event3dAct::windowFraction() const {
  // The negated test also catches a length that is no number, which a plain "<= 0" would let
  // through to the division.
  if (!(length_ > 0.0f)) return 1.0f;
  const float f = elapsedFrames() / length_;
  // A window of huge bounds can give no number: it counts as its end.
  if (!(f == f)) return 1.0f;
  // With a length of 20, 5 elapsed frames give 0.25, while -3 gives 0 and 30 gives 1.
  return f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
}

ovn::math::Vector4 Event3dAct::blendIn(const ovn::math::Vector4& v, const ovn::math::Vector4& saved) const {
  if (!(inFrame_ > 0.0f)) return v;
  const float t = getCurrentFrame();
  // The end of the blend is excluded, so from that frame on v is returned exactly, without
  // rounding from the sine. A frame that is no number fails both comparisons and gives v too.
  if (!(t >= startFrame_ && t < startFrame_ + inFrame_)) return v;
  float k = (t - startFrame_) / inFrame_;
  // Rounding at large frame numbers cannot push k outside 0 to 1, and a k that is no number
  // becomes 0, which leaves the saved value in place.
  k = k > 0.0f ? (k < 1.0f ? k : 1.0f) : 0.0f;
  // The quarter sine rises fast and then levels off. With start 10 and in frame 20, frame 20 gives
  // k 0.5 and a weight of about 0.707, so a lane going from 0 to 10 stands near 7.07.
  const float weight = std::sin(k * 1.5707963f);
  return saved + (v - saved) * weight;
}

std::int32_t Event3dAct::intAttribute(ovn::XmlReader& reader, const char* name) {
  return ovn::parseInt(reader.attribute(name).c_str());
}

float Event3dAct::floatAttribute(ovn::XmlReader& reader, const char* name) {
  return ovn::parseFloat(reader.attribute(name).c_str());
}

bool Event3dAct::isFinite(const ovn::math::Vector4& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

ovn::XmlElement* Event3dAct::writeActionElement(ovn::XmlElement* parent) const {
  // Tested before the element is made, so that none is created without a parent to take it.
  if (!parent) return nullptr;
  ovn::XmlElement* element = ovn::XmlElement::create("action");
  if (!element) return nullptr;
  writeCommonAttributes(element, true);
  parent->appendChild(element);
  return element;
}

void Event3dAct::skipToActionEnd(ovn::XmlReader& reader) {
  // The empty visitor drops each child, while readChildren still reads the names it needs to
  // recognise the action's own end tag.
  readChildren(reader, [](ovn::XmlReader&, const std::string&) {});
}

void Event3dAct::readFloatList(const std::string& text, float* out, std::uint32_t count) {
  ovn::Csv fields(text.data(), static_cast<std::int32_t>(text.size()));
  // Each of the count slots is written even when the text is short, so a caller may pass an
  // uninitialised array, as readVector does.
  for (std::uint32_t i = 0; i < count; ++i) out[i] = ovn::parseFloat(fields.nextField());
}

ovn::math::Vector4 Event3dAct::readVector(const std::string& text) {
  float values[3];
  readFloatList(text, values, 3);
  return ovn::math::Vector4{values[0], values[1], values[2], 0.0f};
}

bool Event3dAct::readFlag(const std::string& text, bool acceptCapital) {
  return text == "true" || (acceptCapital && text == "True");
}

void Event3dAct::copyName(char (&out)[kNameCapacity], const std::string& text) {
  std::size_t size = 0;
  while (size < text.size() && text[size] != '\0') {
    // A byte of 0x80 or more is taken as the first of a two-byte character; size only ever moves
    // by whole characters.
    const std::size_t step = static_cast<unsigned char>(text[size]) >= 0x80 ? 2 : 1;
    // One byte stays reserved for the terminator. After 30 single bytes a two-byte character would
    // need 32, more than the 31 allowed, so the name ends at 30. The length is tested before the
    // second byte is looked at.
    if (size + step > kNameCapacity - 1 || size + step > text.size() || (step == 2 && text[size + 1] == '\0')) break;
    size += step;
  }
  std::memcpy(out, text.data(), size);
  out[size] = '\0';
}

namespace {

// One row of the tag table. The kind here only answers event3dActKind; the factory is not given it
// and the object takes its kind from its own constructor, so the two must agree. The factories
// share one signature, which lets the table hold them as plain function pointers, and each ignores
// the frames its class does not take.
struct ActTag {
  std::string_view tag;
  std::int32_t kind;
  Event3dAct* (*make)(Event3dSection* section, const char* tag, float start, float end, float in, float out,
                      ovn::NodeArena* arena);
};

// Each class comes from the arena, or from heap 0 under its own name.
template <class T>
Event3dAct* makePlain(Event3dSection* section, const char* tag, float start, float end, float, float,
                      ovn::NodeArena* arena) {
  return new (T::kTag, arena) T(section, tag, start, end);
}
// Additive is a template argument, so the plain and the additive tag of one class get two
// different functions with the same signature.
template <class T, bool Additive>
Event3dAct* makeMotion(Event3dSection* section, const char* tag, float start, float end, float, float,
                      ovn::NodeArena* arena) {
  return new (T::kTag, arena) T(section, tag, start, end, Additive);
}
template <class T>
Event3dAct* makeInOut(Event3dSection* section, const char* tag, float start, float end, float in, float out,
                      ovn::NodeArena* arena) {
  return new (T::kTag, arena) T(section, tag, start, end, in, out);
}
// For a class that blends in but has no blend-out: the out frame is dropped.
template <class T>
Event3dAct* makeIn(Event3dSection* section, const char* tag, float start, float end, float in, float,
                   ovn::NodeArena* arena) {
  return new (T::kTag, arena) T(section, tag, start, end, in);
}

// Each tag once.
constexpr ActTag kActTags[] = {
    {"action.position", Event3dActPosition::kKind, &makePlain<Event3dActPosition>},
    {"action.rotation", Event3dActRotation::kKind, &makePlain<Event3dActRotation>},
    {"action.scale", Event3dActScale::kKind, &makePlain<Event3dActScale>},
    {"action.attach", Event3dActAttach::kKind, &makePlain<Event3dActAttach>},
    {"action.target", Event3dActTarget::kKind, &makePlain<Event3dActTarget>},
    {"action.cameraparam", Event3dActCameraParam::kKind, &makePlain<Event3dActCameraParam>},
    {"action.reaction", Event3dActReaction::kKind, &makePlain<Event3dActReaction>},
    {"action.motion", Event3dActMotion::kKind, &makeMotion<Event3dActMotion, false>},
    {"action.motion(additional)", Event3dActMotion::kKindAdditive, &makeMotion<Event3dActMotion, true>},
    {"action.facialMotion", Event3dActFacialMotion::kKind, &makeMotion<Event3dActFacialMotion, false>},
    {"action.facialMotion(additional)", Event3dActFacialMotion::kKindAdditive,
     &makeMotion<Event3dActFacialMotion, true>},
    {"action.effect", Event3dActEffect::kKind, &makePlain<Event3dActEffect>},
    {"action.SE", Event3dActSe::kKind, &makePlain<Event3dActSe>},
    {"action.BGM", Event3dActBgm::kKind, &makePlain<Event3dActBgm>},
    {"action.Voice", Event3dActVoice::kKind, &makePlain<Event3dActVoice>},
    {"action.fade", Event3dActFade::kKind, &makePlain<Event3dActFade>},
    {"action.visible", Event3dActVisible::kKind, &makePlain<Event3dActVisible>},
    {"action.postEffectDof", Event3dActPostFxDof::kKind, &makePlain<Event3dActPostFxDof>},
    {"action.postFxDof", Event3dActPostFxDof::kKind, &makePlain<Event3dActPostFxDof>},
    {"action.postFxColorFilter", Event3dActPostFxColorFilter::kKind, &makePlain<Event3dActPostFxColorFilter>},
    {"action.postFxBloom", Event3dActPostFxBloom::kKind, &makePlain<Event3dActPostFxBloom>},
    {"action.postFxRadialBlur", Event3dActRenderPostFxRadialBlur::kKind,
     &makeInOut<Event3dActRenderPostFxRadialBlur>},
    {"action.light", Event3dActLight::kKind, &makeInOut<Event3dActLight>},
    {"action.lightSyncMode", Event3dActSetSyncLightMode::kKind, &makeIn<Event3dActSetSyncLightMode>},
    {"action.modelConfig", Event3dActModelConfig::kKind, &makePlain<Event3dActModelConfig>},
    {"action.weaponConfig", Event3dAcWeaponConfig::kKind, &makePlain<Event3dAcWeaponConfig>},
    {"action.flash", Event3dActFlash::kKind, &makeInOut<Event3dActFlash>},
    {"action.playSpeed", Event3dActPlaySpeed::kKind, &makePlain<Event3dActPlaySpeed>},
    {"action.SAfile", Event3dActSaFile::kKind, &makePlain<Event3dActSaFile>},
    {"action.modelRimLight", Event3dActModelRimLight::kKind, &makeInOut<Event3dActModelRimLight>},
    {"action.modelMaterialBaseColor", Event3dActModelMaterialColor::kKind, &makeInOut<Event3dActModelMaterialColor>},
    {"action.modelMaterialGlowColor", Event3dActModelMaterialGlowColor::kKind,
     &makeInOut<Event3dActModelMaterialGlowColor>},
    {"action.haze", Event3dActHaze::kKind, &makeInOut<Event3dActHaze>},
    {"action.negaposi", Event3dNegaPosi::kKind, &makeInOut<Event3dNegaPosi>},
    {"action.colorShift", Event3dActColorShift::kKind, &makeInOut<Event3dActColorShift>},
    {"action.showMap", Event3dActShowMap::kKind, &makePlain<Event3dActShowMap>},
    {"action.playAnimation", Event3dActAnimation::kKind, &makePlain<Event3dActAnimation>},
    {"action.vibration", Event3dActVibration::kKind, &makePlain<Event3dActVibration>},
};

// The entries by a hash of their tags' lengths and a few of their bytes,
// probed in turn: a scene holds thousands of actions, and every tag begins
// with "action.".
class ActTagTable {
public:
  // Puts each entry in the first free slot from its hash onwards, wrapping at the end. If a tag
  // were listed twice, find would meet the earlier entry first and the later one would never be
  // used.
  ActTagTable() {
    for (const ActTag& entry : kActTags) {
      std::size_t slot = hash(entry.tag);
      while (slots_[slot]) slot = (slot + 1) % kSlots;
      slots_[slot] = &entry;
    }
  }
  const ActTag* find(std::string_view tag) const {
    // Entries are never removed, so an empty slot proves that the tag is not in the table.
    for (std::size_t slot = hash(tag); slots_[slot]; slot = (slot + 1) % kSlots) {
      // Different tags can share a hash, so the whole text decides.
      if (slots_[slot]->tag == tag) return slots_[slot];
    }
    return nullptr;
  }

private:
  static constexpr std::size_t kSlots = 128;
  // Free slots are what ends the search for an unknown tag; in a full table it would never stop.
  // Raise kSlots when the tags reach half of it.
  static_assert(std::size(kActTags) < kSlots / 2, "the table stays sparse");
  static std::size_t hash(std::string_view tag) {
    const std::size_t n = tag.size();
    const auto at = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(tag[i])); };
    std::size_t h = n * 31;
    // Bytes 7 and 8 are the first two after "action.", and the length test keeps shorter texts
    // from being read past their end. "action.SE" gives 9 x 31 + 83 x 7 + 69 x 3 + 69 = 1136,
    // which is slot 112.
    if (n > 8) h += at(7) * 7 + at(8) * 3;
    if (n > 0) h += at(n - 1);
    return h % kSlots;
  }
  const ActTag* slots_[kSlots] = {};
};

const ActTag* findActTag(const char* tag) {
  // A string_view must not be built from a null pointer.
  if (!tag) return nullptr;
  // Built on the first lookup and shared by later ones; C++ makes this initialisation safe when
  // threads arrive together.
  static const ActTagTable table;
  return table.find(tag);
}

}  // namespace

Event3dAct* createEvent3dAct(Event3dSection* section, const char* tag, float startFrame, float endFrame,
                             float inFrame, float outFrame, ovn::NodeArena* arena) {
  const ActTag* entry = findActTag(tag);
  return entry ? entry->make(section, tag, startFrame, endFrame, inFrame, outFrame, arena) : nullptr;
}

// Answers from the table alone, without making an action.
std::int32_t event3dActKind(const char* tag) {
  const ActTag* entry = findActTag(tag);
  return entry ? entry->kind : -1;
}

}  // namespace vask
