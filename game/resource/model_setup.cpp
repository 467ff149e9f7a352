/*
 * Builds a setup record out of a parsed json2bin document and gives it to owners through a load
 * handle. The core's process() runs the base class's parse first and buildRecord() second, and
 * stores READY only after both succeed. buildRecord() reads fixed offsets of the header and of
 * each block's elements, with one TextReader collecting text errors along the way. On the owner's
 * side, the handle picks the core type from the path when it loads, and record() later asks
 * whichever type it holds.
 */
#include "game/resource/model_setup.h"

#include <cstring>

#include "engine/core/byte_order.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/core/text_util.h"
#include "game/resource/chr_loader.h"

namespace vask {

namespace {

// Assembles the four bytes as an integer first, so the result does not depend on the host's byte
// order, then copies the bits, since reading them through a cast pointer would break the aliasing
// rules. Bytes 00 00 80 3F give 0x3F800000, which is 1.0f.
float loadFloat(const std::uint8_t* p) {
  const std::uint32_t bits = ovn::loadLittleEndian32(p);
  float value = 0.0f;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

// Takes 12 bytes from p; w is the caller's and is not in the file.
ovn::math::Vector4 loadVector3(const std::uint8_t* p, float w) {
  return {loadFloat(p), loadFloat(p + 4), loadFloat(p + 8), w};
}

// Reads the texts of a record against the pool: kNoText is "", any other
// index must name a text.
class TextReader {
public:
  explicit TextReader(const ovn::Json2BinCore& core) : core_(core) {}
  const char* at(const std::uint8_t* p) {
    const std::uint32_t index = ovn::loadLittleEndian32(p);
    if (index == ModelSetupCore::kNoText) return "";
    const char* text = core_.string(index);
    if (!text) {
      // A bad index is remembered rather than reported here, and ok_ is never set back to true.
      // The caller can read on with a usable "" and test ok() once at the end.
      ok_ = false;
      return "";
    }
    return text;
  }
  bool ok() const { return ok_; }

private:
  const ovn::Json2BinCore& core_;
  bool ok_ = true;
};

bool isCharacterDefinition(const char* path) {
  const std::size_t length = std::strlen(path);
  // The length test comes first because path + length - 4 would point before the start of a
  // shorter text.
  return length >= 4 && ovn::compareNoCase(path + length - 4, ".chr") == 0;
}

}  // namespace

ovn::LoadState ModelSetupCore::process() {
  // Only a core in READ has work to do; in any other state the call changes nothing, so a finished
  // record is not built again.
  if (state() != ovn::LOAD_STATE_READ) return state();
  // The json2bin core stores READY itself; the record is built first, on a
  // parse of our own, so that no reader sees a READY core without it.
  const bool parsed = parse(data(), size());
  // This text stands for a failed parse. buildRecord() runs only after a good parse and puts its
  // own reason here when it fails.
  const char* reason = "not a json2bin document";
  if (!parsed || !buildRecord(&reason)) return fail(reason);
  return setState(ovn::LOAD_STATE_READY);
}

bool ModelSetupCore::buildRecord(const char** reason) {
  record_ = ModelSetupRecord{};
  const std::uint8_t* header = headerRecord(0);
  // The exact block count is what lets the code below use block(b) for each b under kBlockCount
  // without testing for null.
  if (!header || parsedBlockCount() != kBlockCount) {
    *reason = "no setup record";
    return false;
  }
  for (std::uint32_t b = 0; b < kBlockCount; ++b) {
    const ovn::Json2BinBlock* found = block(b);
    // An empty block passes with any element size, since none of its elements is read. For the
    // others this check keeps every fixed offset used below inside its element.
    if (found->elementCount != 0 && found->elementSize < kElementSizes[b]) {
      *reason = "setup record element too small";
      return false;
    }
  }
  TextReader text(*this);
  ModelSetupRecord& r = record_;
  r.modelFile = text.at(header + 0);
  r.motionPack = text.at(header + 4);
  r.motionPackAlt = text.at(header + 8);
  r.motionPackAlt2 = text.at(header + 12);
  r.modelData = text.at(header + 16);
  r.physicsFile = text.at(header + 20);
  r.sightJoint = text.at(header + 24);
  r.radius = loadFloat(header + 28);
  r.height = loadFloat(header + 32);
  r.scale = ovn::math::Vector4{loadFloat(header + 36), loadFloat(header + 40), loadFloat(header + 44),
                               loadFloat(header + 48)};
  for (int i = 0; i < 4; ++i) r.sightLimits[i] = loadFloat(header + 52 + 4 * i);
  std::memcpy(r.setupBytes, header + 68, 4);
  // The cast keeps the sign: a byte of 0xFF reads as -1.
  r.setupCount = static_cast<std::int8_t>(header[72]);

  const auto count = [this](Block b) { return block(b)->elementCount; };
  r.motions.reserve(count(kBlockMotions));
  // Texts are pushed singly, so an odd count is kept as it is; five elements give five texts, and
  // pairing them is left to the reader of the list.
  for (std::uint32_t i = 0; i < count(kBlockMotions); ++i) r.motions.push(text.at(element(kBlockMotions, i)));
  r.attachments.reserve(count(kBlockAttachments));
  for (std::uint32_t i = 0; i < count(kBlockAttachments); ++i) {
    const std::uint8_t* e = element(kBlockAttachments, i);
    ModelSetupAttachment a;
    a.id = static_cast<std::int32_t>(ovn::loadLittleEndian32(e));
    a.modelName = text.at(e + 4);
    const char* joint = text.at(e + 8);
    // Only the hash of the joint's name is kept, so the name itself can't be had from the record.
    a.attachNode = ovn::crc32String(joint);
    // 90 degrees in the file become about 1.5708 here.
    constexpr float kRadiansPerDegree = 2.0f * ovn::math::kPi / 360.0f;
    const ovn::math::Vector4 degrees = loadVector3(e + 12, 0.0f);
    a.rotation = ovn::math::Vector4{degrees.x * kRadiansPerDegree, degrees.y * kRadiansPerDegree,
                                    degrees.z * kRadiansPerDegree, 0.0f};
    a.offset = loadVector3(e + 24, 0.0f);
    a.scale = loadVector3(e + 36, 0.0f);
    a.extraName = text.at(e + 48);
    a.motionPack = text.at(e + 52);
    a.physics = text.at(e + 56);
    // Any nonzero byte counts as true. These two flags sit at offsets 60 and 61, the last of the
    // 62 bytes that kElementSizes demands; a field added after them needs that size raised too.
    a.pinReference = e[60] != 0;
    a.fullReset = e[61] != 0;
    r.attachments.push(a);
  }
  r.sightJoints.reserve(count(kBlockSightJoints));
  for (std::uint32_t i = 0; i < count(kBlockSightJoints); ++i) {
    const std::uint8_t* e = element(kBlockSightJoints, i);
    r.sightJoints.push(ModelSetupSightJoint{text.at(e), loadFloat(e + 4), loadFloat(e + 8)});
  }
  r.subResources.reserve(count(kBlockResources));
  for (std::uint32_t i = 0; i < count(kBlockResources); ++i) {
    const std::uint8_t* e = element(kBlockResources, i);
    r.subResources.push(ModelSetupResource{text.at(e), static_cast<std::int32_t>(ovn::loadLittleEndian32(e + 4))});
  }
  r.effects.reserve(count(kBlockEffects));
  for (std::uint32_t i = 0; i < count(kBlockEffects); ++i) {
    const std::uint8_t* e = element(kBlockEffects, i);
    // Bytes 2 and 3 are skipped. A part id stored as 0xFFFFFFFF becomes -1, the value for an
    // effect bound to no part.
    r.effects.push(ModelSetupEffect{e[0], e[1], ovn::loadLittleEndian32(e + 4),
                                    static_cast<std::int32_t>(ovn::loadLittleEndian32(e + 8))});
  }
  r.effectSlots.reserve(count(kBlockEffectSlots));
  for (std::uint32_t i = 0; i < count(kBlockEffectSlots); ++i) {
    const std::uint8_t* e = element(kBlockEffectSlots, i);
    ModelEffectSlot slot;
    slot.group = e[0];
    slot.variant = e[1];
    slot.oneShot = e[2];
    slot.effectId = ovn::loadLittleEndian32(e + 4);
    const char* joint = text.at(e + 8);
    // As with attachments, the slot stores the hash of the joint's name, not the text.
    slot.joint = ovn::crc32String(joint);
    slot.delay = loadFloat(e + 12);
    slot.startSpeed = loadFloat(e + 16);
    slot.speedLimit = loadFloat(e + 20);
    slot.speedRamp = loadFloat(e + 24);
    r.effectSlots.push(slot);
  }
  // One test covers the header and all six blocks. The record is cleared so that a failed build
  // leaves no half-filled lists behind.
  if (!text.ok()) {
    record_ = ModelSetupRecord{};
    *reason = "setup record text out of range";
    return false;
  }
  return true;
}

void LH_Json2Bin::load(const char* path, std::int32_t) {
  // The old core goes first, so a null path or a missing loader leaves the handle empty instead of
  // still showing the previous record.
  release(false);
  ovn::Loader* loader = ovn::Loader::getInstance();
  if (!loader || !path) return;
  if (isCharacterDefinition(path)) {
    take(loader->request<ChrLoader>(path, true, nullptr));
  } else {
    take(loader->request<ModelSetupCore>(path, true, nullptr));
  }
}

const ModelSetupRecord* LH_Json2Bin::record() const {
  // The two core types are tried in turn. With no core, or one of another type, both casts give
  // null and so does the result.
  if (const auto* setup = dynamic_cast<const ModelSetupCore*>(core())) return setup->record();
  const auto* definition = dynamic_cast<const ChrLoader*>(core());
  return definition ? definition->setupRecord() : nullptr;
}

}  // namespace vask
