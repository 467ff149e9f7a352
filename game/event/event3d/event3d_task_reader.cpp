// The reader of a 3D cut scene's document: Event3dTask's read operations.
//
// Every loop that reads up to an end tag also ends at the end of the text,
// and every start tag's name is read as it is met: the reader's "/>" end
// tag names the start tag read last, so a child's "/>" never passes for its
// parent's end.

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/core/name_id.h"
#include "engine/core/text_parse.h"
#include "engine/core/vector_math.h"
#include "engine/core/xml_reader.h"
#include "game/event/event3d/event3d_act.h"
#include "game/event/event3d/event3d_actor.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_task.h"

namespace vask {

namespace {

using ovn::XmlReader;

bool isStartTag(XmlReader& reader, const char* name) {
  return reader.kind() == XmlReader::kStartTag && reader.nameIs(name);
}

// Moves to the next node; false at the end of the text or at the end tag
// named end. A start tag's name is read on the way (see above).
bool nextUntilEnd(XmlReader& reader, const char* end) {
  reader.next();
  switch (reader.kind()) {
    case XmlReader::kNone:
      return false;
    case XmlReader::kStartTag:
      reader.readName();
      return true;
    case XmlReader::kEndTag:
      return !reader.nameIs(end);
    default:
      return true;
  }
}

// The attribute exists on the current start tag (an empty value included).
bool hasAttribute(XmlReader& reader, const char* name) {
  if (!reader.attribute(name).empty()) return true;
  const std::int32_t count = reader.attributeCount();
  for (std::int32_t i = 0; i < count; ++i) {
    if (reader.attributeNameIs(i, name)) return true;
  }
  return false;
}

float floatAttribute(XmlReader& reader, const char* name) { return ovn::parseFloat(reader.attribute(name).c_str()); }

std::int32_t intAttribute(XmlReader& reader, const char* name) { return ovn::parseInt(reader.attribute(name).c_str()); }

// Only the exact text "true".
bool flagAttribute(XmlReader& reader, const char* name) { return reader.attribute(name) == "true"; }

// A decimal number of the C library, clamped to 32 bits (0 for none).
std::int32_t clampedAttribute(XmlReader& reader, const char* name) {
  const std::string& text = reader.attribute(name);
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<std::int32_t>(value);
}

// The attribute's text cut to capacity - 1 bytes, up to a NUL it holds. A
// cut never splits a two-byte character (a lead byte of 0x80 or more takes
// the next byte), and a lead byte without its second byte is left out.
template <std::size_t Capacity>
void boundedText(const std::string& text, char (&out)[Capacity]) {
  std::size_t size = 0;
  while (size < text.size() && text[size] != '\0') {
    const std::size_t step = static_cast<unsigned char>(text[size]) >= 0x80 ? 2 : 1;
    if (size + step > Capacity - 1 || size + step > text.size() || (step == 2 && text[size + 1] == '\0')) break;
    size += step;
  }
  std::memcpy(out, text.data(), size);
  out[size] = '\0';
}

template <std::size_t Capacity>
void boundedAttribute(XmlReader& reader, const char* name, char (&out)[Capacity]) {
  boundedText(reader.attribute(name), out);
}

// The values of the named attributes of the current start tag, found in one
// walk over it (of each name the first counts, as for a lookup by name; a
// name not on the tag reads as empty and absent).
template <std::size_t N>
class TagValues {
public:
  TagValues(XmlReader& reader, const std::string_view (&names)[N]) {
    const std::int32_t count = reader.attributeCount();
    std::string name;
    for (std::int32_t i = 0; i < count && seen_ != kAll; ++i) {
      name = reader.attributeName(i);
      for (std::size_t n = 0; n < N; ++n) {
        if ((seen_ & (1u << n)) != 0 || name != names[n]) continue;
        seen_ |= 1u << n;
        values_[n] = reader.attributeValue(i);
        break;
      }
    }
  }
  bool has(std::size_t n) const { return (seen_ & (1u << n)) != 0; }
  const std::string& operator[](std::size_t n) const { return values_[n]; }

private:
  static_assert(N < 32, "one bit per name");
  static constexpr std::uint32_t kAll = (1u << N) - 1;
  std::uint32_t seen_ = 0;
  std::string values_[N];
};

// Three numbers apart by blanks or tabs; missing ones read as 0.
ovn::math::Vector4 readInitPos(const std::string& text) {
  float values[3] = {0.0f, 0.0f, 0.0f};
  std::size_t p = 0;
  for (float& value : values) {
    while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
    if (p >= text.size()) break;
    const std::size_t end = text.find_first_of(" \t", p);
    const std::string field = text.substr(p, end == std::string::npos ? std::string::npos : end - p);
    value = ovn::parseFloat(field.c_str());
    p = end == std::string::npos ? text.size() : end;
  }
  return ovn::math::Vector4{values[0], values[1], values[2], 0.0f};
}

}  // namespace

void Event3dTask::readEventElement(XmlReader& reader) {
  for (;;) {
    reader.next();
    if (reader.kind() == XmlReader::kNone) return;
    if (isStartTag(reader, "event")) break;
  }
  version_ = clampedAttribute(reader, "version");
  id_ = clampedAttribute(reader, "id");
  const std::string& map = reader.attribute("map");
  mapMode_ = map == "NONE" ? kMapHidden : map == "ONLY_SKY" ? kMapSkyOnly : kMapShown;
  const std::string& fade = reader.attribute("fade_finalize");
  fadeOnFinish_ = fade.empty() || fade == "true";
}

void Event3dTask::readCuts(XmlReader& reader) {
  while (reader.kind() != XmlReader::kNone) {
    if (isStartTag(reader, "event")) {
      wholeDocument_ = true;
      while (nextUntilEnd(reader, "event")) {
        if (isStartTag(reader, "cut")) readCut(reader);
      }
      if (reader.kind() == XmlReader::kNone) {
        wholeDocument_ = false;
        // The text ends inside the element: a scene cut short plays nothing
        // rather than the part of it that was read.
        for (Event3dCut* cut : cuts_) delete cut;
        cuts_.clear();
        effectFiles_.clear();
        extraResources_.clear();
        return;
      }
    }
    reader.next();
    if (reader.kind() == XmlReader::kStartTag) reader.readName();
  }
}

void Event3dTask::readCut(XmlReader& reader) {
  const bool enabled = flagAttribute(reader, "enable");
  char name[Event3dNode::kNameCapacity];
  boundedAttribute(reader, "name", name);
  const float start = floatAttribute(reader, "timeStart");
  const float end = floatAttribute(reader, "timeEnd");
  const float in = floatAttribute(reader, "timeIn");
  const float out = floatAttribute(reader, "timeOut");
  const std::int32_t index = intAttribute(reader, "index");
  const float deltaRate = floatAttribute(reader, "deltaRate");
  Event3dCut* cut = new ("Event3dCut", &arena_) Event3dCut(this, name, start, end, deltaRate);
  if (cut) {
    cuts_.push(cut);
    cut->setIndex(index);
    cut->setInFrame(in);
    cut->setOutFrame(out);
  }
  while (nextUntilEnd(reader, "cut")) {
    if (!cut) continue;
    if (isStartTag(reader, "sequence")) {
      readSequence(reader, cut);
    } else if (isStartTag(reader, "marker")) {
      readMarker(reader, cut);
    }
  }
  if (cut) cut->setEnabled(enabled);
}

void Event3dTask::readMarker(XmlReader& reader, Event3dCut* cut) {
  const float frame = floatAttribute(reader, "timeStart");
  const bool enabled = flagAttribute(reader, "enable");
  const std::int32_t type = intAttribute(reader, "type");
  const std::int32_t index = intAttribute(reader, "index");
  if (reader.attribute("name") != "Result") return;
  cut->addMarker("Result", index, frame, enabled, type);
}

void Event3dTask::readSequence(XmlReader& reader, Event3dCut* cut) {
  enum : std::size_t {
    kName, kTarget, kId, kFile, kFile2, kFile3, kIndex, kInitPos, kPauseMotion, kPauseAddMotion, kAutoAssign, kFlags,
    kCount
  };
  static constexpr std::string_view kNames[kCount] = {"name",   "target",  "id",          "file",
                                                      "file2",  "file3",   "index",       "initPos",
                                                      "pauseMotion", "pauseAddMotion", "autoAssign", "flags"};
  // A sequence tag holds a dozen attributes: one walk finds them all.
  const TagValues<kCount> values(reader, kNames);
  char name[Event3dNode::kNameCapacity];
  boundedText(values[kName], name);
  const bool hasTarget = values.has(kTarget);
  const std::int32_t id = values.has(kId) ? ovn::parseInt(values[kId].c_str()) : -1;
  char files[3][Event3dSequence::kFileCapacity];
  boundedText(values[kFile], files[0]);
  boundedText(values[kFile2], files[1]);
  boundedText(values[kFile3], files[2]);
  const std::int32_t index = values.has(kIndex) ? ovn::parseInt(values[kIndex].c_str()) : -1;
  const std::int32_t placement = std::strcmp(name, "Enemy") == 0 || std::strcmp(name, "Camera") == 0
                                     ? Event3dSequence::kPlaceAtJoint
                                     : Event3dSequence::kPlaceAtScene;
  const ovn::math::Vector4 initPos = readInitPos(values[kInitPos]);
  Event3dSequence* sequence = new ("Event3dSequence", &arena_) Event3dSequence(
      cut, name, initPos, hasTarget ? values[kTarget].c_str() : nullptr, id, files[0], files[1], files[2], index,
      placement);
  if (sequence) {
    if (const std::string& motion = values[kPauseMotion]; !motion.empty()) sequence->setPauseMotion(motion.c_str());
    if (const std::string& motion = values[kPauseAddMotion]; !motion.empty()) {
      sequence->setPauseAddMotion(motion.c_str());
    }
    if (const std::string& value = values[kAutoAssign]; !value.empty()) {
      sequence->setAutoAssign(ovn::parseInt(value.c_str()));
    }
    if (const std::string& value = values[kFlags]; !value.empty()) sequence->setFlags(ovn::parseInt(value.c_str()));
  }
  while (nextUntilEnd(reader, "sequence")) {
    if (sequence && isStartTag(reader, "section")) readSection(reader, sequence);
  }
  if (sequence) cut->addSequence(sequence);
}

void Event3dTask::readSection(XmlReader& reader, Event3dSequence* sequence) {
  char name[Event3dNode::kNameCapacity];
  boundedAttribute(reader, "name", name);
  const std::int32_t index = hasAttribute(reader, "index") ? intAttribute(reader, "index") : -1;
  const std::string& filter = reader.attribute("filterName");
  const std::uint32_t filterId = filter.empty() ? 0 : ovn::crc32String(filter.c_str());
  Event3dSection* section = new ("Event3dSection", &arena_) Event3dSection(sequence, name);
  if (section) {
    section->setIndex(index);
    section->setFilterId(filterId);
  }
  while (nextUntilEnd(reader, "section")) {
    if (section && isStartTag(reader, "action")) readAction(reader, section);
  }
  if (section) sequence->addSection(section);
}

void Event3dTask::readAction(XmlReader& reader, Event3dSection* section) {
  // The common attributes in one walk over the tag (of each name the first
  // counts, as for a lookup by name): an action tag holds little else, and
  // a scene holds thousands of actions.
  enum : std::uint32_t { kName = 1, kIndex = 2, kStart = 4, kEnd = 8, kIn = 16, kOut = 32, kEnable = 64 };
  std::uint32_t seen = 0;
  // No tag is longer than 31 characters or holds a NUL: such a name
  // matches none.
  char tag[Event3dNode::kNameCapacity * 2] = {};
  bool tagFits = false;
  std::int32_t index = -1;
  float start = 0.0f;
  float end = 0.0f;
  float in = 0.0f;
  float out = 0.0f;
  bool enabled = false;
  // Each attribute's name is decoded once and compared with each wanted one.
  std::string attributeName;
  auto take = [&](std::uint32_t bit, std::string_view name) {
    if ((seen & bit) != 0 || attributeName != name) return false;
    seen |= bit;
    return true;
  };
  const std::int32_t count = reader.attributeCount();
  for (std::int32_t i = 0; i < count; ++i) {
    attributeName = reader.attributeName(i);
    if (take(kName, "name")) {
      const std::string& text = reader.attributeValue(i);
      tagFits = text.size() < sizeof tag && std::strlen(text.c_str()) == text.size();
      if (tagFits) std::memcpy(tag, text.c_str(), text.size() + 1);
    } else if (take(kIndex, "index")) {
      index = ovn::parseInt(reader.attributeValue(i).c_str());
    } else if (take(kStart, "timeStart")) {
      start = ovn::parseFloat(reader.attributeValue(i).c_str());
    } else if (take(kEnd, "timeEnd")) {
      end = ovn::parseFloat(reader.attributeValue(i).c_str());
    } else if (take(kIn, "timeIn")) {
      in = ovn::parseFloat(reader.attributeValue(i).c_str());
    } else if (take(kOut, "timeOut")) {
      out = ovn::parseFloat(reader.attributeValue(i).c_str());
    } else if (take(kEnable, "enable")) {
      enabled = reader.attributeValue(i) == "true";
    }
  }
  if (!tagFits) return;
  // "calc" has no effect: it is not read.
  Event3dAct* action = createEvent3dAct(section, tag, start, end, in, out, &arena_);
  if (!action) return;
  action->setIndex(index);
  action->readXml(reader);
  action->setEnabled(enabled);
  action->setInFrame(in);
  action->setOutFrame(out);
  bool flag = false;
  if (const char* file = action->getEffectFile(flag); file && file[0] != '\0') effectFiles_.add(file, true, flag);
  if (const char* motion = action->getMotionFile(flag)) {
    if (Event3dActor* actor = section->getSequence() ? section->getSequence()->getActor() : nullptr)
      actor->addMotion(motion, flag ? 1 : 0);
  }
  if (const char* resource = action->getExtraResource()) addExtraResource(resource);
  section->addAction(action);
}

void Event3dTask::addExtraResource(const char* name) {
  for (const ovn::SimpleString& listed : extraResources_) {
    if (listed.equals(name)) return;
  }
  extraResources_.push(ovn::SimpleString(name));
}

}  // namespace vask
