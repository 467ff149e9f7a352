/*
 * Turns the XML text of an effect package into nodes and carries it to a finished package that can
 * be read. LoadEfp::process drives EfpPackage::update: one pass parses the text, which also starts
 * the nodes' effect loads, and passes repeat until those loads end and the length can be computed.
 * The parse feeds start and end tags to Parser, whose context decides which element names count.
 * Order in the text matters: EffectSequencer sets the version that Parent and Node depend on, and
 * EffectLine sizes the array that the Effect elements fill. LH_Efp requests the core and hands out
 * its package once READY.
 */
#include "engine/effect/effect_package.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/core/text_parse.h"
#include "engine/core/text_util.h"
#include "engine/core/xml_reader.h"

namespace ovn {
namespace {

constexpr char kEffectFolder[] = "resource/common/efp/";
// 2pi / 360 with 2pi the float 6.2831855.
using ovn::math::kDegreesToRadians;

// Where the reader stands in the element tree. In kThrow every start tag is dropped until the
// closing Throw, so a Pos or Frame nested there can't overwrite the node's own.
enum class Context { kTop, kEffect, kThrow, kBones };

// Attribute values by position, read once per element.
class Values {
public:
  // Holds only a reference to the reader, so the values are those of the element it stands on and
  // must be taken before the reader moves on.
  explicit Values(XmlReader& reader) : reader_(reader) {}
  const std::string& text(std::int32_t i) { return reader_.attributeValue(i); }
  std::int32_t integer(std::int32_t i) { return parseInt(text(i).c_str()); }
  float number(std::int32_t i) { return parseFloat(text(i).c_str()); }
  std::uint32_t hex(std::int32_t i) { return static_cast<std::uint32_t>(parseHex(text(i).c_str(), true)); }
  std::uint32_t nameId(std::int32_t i) { return crc32String(text(i).c_str()); }
  // A count of at most limit; -1 for a negative or larger one.
  std::int32_t count(std::int32_t i, std::int32_t limit) {
    const std::int32_t n = integer(i);
    return n < 0 || n > limit ? -1 : n;
  }

private:
  XmlReader& reader_;
};

// The parse of one package: where the reader stands and which node and bone
// the elements name.
struct Parser {
  EfpPackage& package;
  Context context = Context::kTop;
  // Counts closed Effect elements, so it is the array position of the one being read.
  std::int32_t index = 0;
  std::int32_t bone = 0;

  // The node the current element applies to, or null when the index lies
  // beyond the node array (or no EffectLine came yet).
  EfpNode* node() {
    return index >= 0 && static_cast<std::uint32_t>(index) < package.nodes.count() ? &package.nodes[index] : nullptr;
  }

  void start(const std::string& name, Values values);
  void end(const std::string& name);
  void topLevel(const std::string& name, Values& values);
  void inEffect(const std::string& name, Values& values);
  void inBones(const std::string& name, Values& values);
};

void Parser::start(const std::string& name, Values values) {
  switch (context) {
    case Context::kTop: topLevel(name, values); break;
    case Context::kEffect: inEffect(name, values); break;
    case Context::kBones: inBones(name, values); break;
    case Context::kThrow: break;
  }
}

void Parser::end(const std::string& name) {
  if (context == Context::kEffect && name == "Effect") {
    context = Context::kTop;
    // Advances even for an Effect that had no node, so later elements keep their position in the
    // text.
    ++index;
  } else if (context == Context::kThrow && name == "Throw") {
    context = Context::kEffect;
  } else if (context == Context::kBones && name == "RandomBone") {
    bone = 0;
    context = Context::kEffect;
  }
}

void Parser::topLevel(const std::string& name, Values& values) {
  if (name == "EffectSequencer") {
    package.version = values.integer(0);
  } else if (name == "EffectLine") {
    // A second line replaces the first: its nodes' handles are released by
    // their destructors, which stop what was started from them.
    const std::int32_t count = values.count(0, EfpPackage::kMaxNodes);
    package.nodes.resize(count < 0 ? 0 : static_cast<std::uint32_t>(count));
  } else if (name == "EffectLoop") {
    package.loopStart = values.integer(0);
    package.loopEnd = values.integer(1);
  } else if (name == "Effect") {
    // Set before the node check: an Effect beyond the array must still be entered, or its closing
    // tag would not advance the index.
    context = Context::kEffect;
    EfpNode* n = node();
    if (!n) return;
    char path[Loader::kPathCapacity];
    const int written = std::snprintf(path, sizeof(path), "%s%s", kEffectFolder, values.text(0).c_str());
    if (written >= 0 && static_cast<std::uint64_t>(written) < sizeof(path)) {
      n->effect.load(path);
    } else {
      // Cut, the path would name another file.
      ErrorMessage::reportLoadError(path);
    }
    n->active = values.integer(1) != 0 ? 1 : 0;
  }
}

void Parser::inEffect(const std::string& name, Values& values) {
  if (name == "Throw") {
    context = Context::kThrow;
    return;
  }
  EfpNode* n = node();
  if (name == "RandomBone") {
    // Entered even without a node, so that the Node children go to inBones and the closing tag
    // leads back to kEffect.
    context = Context::kBones;
    if (!n) return;
    const std::int32_t count = values.count(0, EfpPackage::kMaxBones);
    n->randomBones.resize(count < 0 ? 0 : static_cast<std::uint32_t>(count));
    return;
  }
  if (!n) return;
  if (name == "Frame") {
    n->startFrame = values.integer(0);
    n->endFrame = values.integer(1);
    // Only explicit Frame elements count here; the default end frame of 2000 never raises
    // lastFrame.
    if (n->endFrame > package.lastFrame) package.lastFrame = n->endFrame;
  } else if (name == "Pos") {
    for (std::int32_t i = 0; i < 3; ++i) n->position[i] = values.number(i);
  } else if (name == "Rot") {
    for (std::int32_t i = 0; i < 3; ++i) n->rotation[i] = values.number(i) * kDegreesToRadians;
  } else if (name == "Scl") {
    n->scale = values.number(0);
  } else if (name == "Color") {
    // Alpha comes first in the file.
    n->color[3] = values.number(0);
    for (std::int32_t i = 0; i < 3; ++i) n->color[i] = values.number(i + 1);
  } else if (name == "Parent") {
    n->parentType = values.integer(0);
    if (package.version < 4) {
      n->parentHash = values.nameId(1);
      copyTruncated(n->parentName, sizeof(n->parentName), values.text(1).c_str());
    } else {
      n->parentHash = values.hex(1);
    }
    copyTruncated(n->parentText, sizeof(n->parentText), values.text(2).c_str());
    n->parentFlags = static_cast<std::uint32_t>(values.integer(3));
    n->parentValue = values.integer(4);
    // In version 1 a zero detach frame means never, which the nodes store as -1.
    if (package.version == 1 && n->parentValue == 0) n->parentValue = -1;
    // Up to version 2, bit 3 is not taken from the file but copied from bit 0: flags 1 become 9,
    // flags 8 become 0, and flags 9 stay 9.
    if (package.version <= 2) n->parentFlags = (n->parentFlags & ~8u) | ((n->parentFlags & 1u) << 3);
  }
}

void Parser::inBones(const std::string& name, Values& values) {
  if (name != "Node") return;
  EfpNode* n = node();
  if (n && bone >= 0 && static_cast<std::uint32_t>(bone) < n->randomBones.count()) {
    EfpBoneEntry& entry = n->randomBones[static_cast<std::uint32_t>(bone)];
    if (package.version < 4) {
      entry.hash = values.nameId(0);
      copyTruncated(entry.name, sizeof(entry.name), values.text(0).c_str());
    } else {
      entry.hash = values.hex(0);
    }
    entry.valid = 1;
  }
  // Counts refused entries too, so each Node keeps the array slot of its position in the text.
  ++bone;
}

}  // namespace

// ---- EfpPackage ----

bool EfpPackage::update(const char* text, std::uint32_t size) {
  // The text is touched in this state only; later calls may pass null. Control falls through to
  // the waiting check, so a package with nothing left to load completes in the same call.
  if (state == kStateToParse) {
    parse(text, size);
    state = kStateWaiting;
  }
  if (state != kStateWaiting) return true;
  for (EfpNode& node : nodes) {
    if (node.active && node.effect.isLoading()) return false;
  }
  computeLength();
  state = kStateComplete;
  return true;
}

void EfpPackage::parse(const char* text, std::uint32_t size) {
  lastFrame = 0;
  // The version assumed when the text has no EffectSequencer.
  version = 1;
  Parser parser{*this};
  XmlReader reader(text, size, XmlReader::kCodePage);
  while (reader.hasMore()) {
    if (reader.kind() == XmlReader::kStartTag) {
      parser.start(reader.name(), Values(reader));
    } else if (reader.kind() == XmlReader::kEndTag) {
      parser.end(reader.name());
    }
    reader.next();
  }
}

void EfpPackage::computeLength() {
  // Starts at 1 because 0 means endless: a package with no playable node still ends, after one
  // frame.
  durationFrames = 1;
  for (const EfpNode& node : nodes) {
    // A node whose effect failed plays nothing: it must not make the
    // package endless, or a request of it would never end.
    if (!node.active || !node.effect.data()) continue;
    // Taken in 64 bits, as the difference of two extreme frames overflows 32. An end before the
    // start gives a cap of 0.
    const std::int64_t span = std::int64_t{node.endFrame} - node.startFrame;
    const auto cap = static_cast<std::uint32_t>(span < 0 ? 0 : (span > INT32_MAX ? INT32_MAX : span));
    const std::uint32_t length = node.effect.getDuration(cap);
    // One endless effect makes the whole package endless, whatever the other nodes last.
    if (length == 0) {
      durationFrames = 0;
      break;
    }
    // The length counts from the node's start: a start at 10 and a length of 30 end at frame 40,
    // and the latest such end wins.
    const std::int64_t end = std::int64_t{length} + node.startFrame;
    const std::int32_t clamped = end > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(end);
    if (clamped > durationFrames) durationFrames = clamped;
  }
  // For an endless package this turns a positive lastFrame into 0, which stands for no end.
  if (durationFrames < lastFrame) lastFrame = durationFrames;
}

std::uint64_t EfpPackage::sumEffectSizes() const {
  std::uint64_t sum = 0;
  for (std::uint32_t i = 0; i < nodes.count(); ++i) {
    // An effect used by two nodes is counted twice here, while collectEffectFiles lists it once.
    if (nodes[i].effect.data()) sum += nodes[i].effect.getFileSize();
  }
  return sum;
}

void EfpPackage::collectEffectFiles(SimpleVector<EffectFileEntry>& list) const {
  for (std::uint32_t i = 0; i < nodes.count(); ++i) {
    const EffectHandle& effect = nodes[i].effect;
    if (!effect.data()) continue;
    const EffectFileEntry entry{effect.handle().getPathId(), effect.handle().getPath(), effect.getFileSize()};
    bool listed = false;
    for (const EffectFileEntry& e : list) listed = listed || (e.pathId == entry.pathId && e.size == entry.size);
    if (!listed) list.push(entry);
  }
}

// ---- LoadEfp ----

LoadState LoadEfp::process() {
  if (state() != LOAD_STATE_READ) return state();
  if (package_.state == EfpPackage::kStateToParse) {
    // Bytes come before the state READ: none now means none ever.
    if (!data()) return setState(LOAD_STATE_FAILED);
    package_.update(reinterpret_cast<const char*>(data()), size());
    // The nodes keep what they need: the text goes.
    freeData();
  } else if (refCount() == 0) {
    return setState(LOAD_STATE_ABANDONED);
  }
  // Also runs right after parsing, so the first pass can already reach READY. Until then the state
  // stays READ.
  if (!package_.update(nullptr, 0)) return state();
  return setState(LOAD_STATE_READY);
}

// ---- LH_Efp ----

void LH_Efp::load(const char* path, std::int32_t) {
  // The old core is let go first, so without a Loader the handle is not left with the previous
  // package.
  release(false);
  if (Loader* loader = Loader::getInstance()) take(loader->request<LoadEfp>(path, true, nullptr));
}

const EfpPackage* LH_Efp::getEfpData() const {
  // The package is written by the loader thread before READY is stored.
  LoadCore* held = core();
  // The state is tested before the package is touched, since the loader's thread may still be
  // writing it. A held core of another type gives null through the cast below.
  if (!held || held->state() != LOAD_STATE_READY) return nullptr;
  const auto* package = dynamic_cast<const LoadEfp*>(held);
  return package ? &package->package() : nullptr;
}

}  // namespace ovn
