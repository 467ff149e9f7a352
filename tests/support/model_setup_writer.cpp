/*
 * Flattens a model setup spec into a json2bin document: one header record and six blocks of
 * fixed-size elements, with texts replaced by indexes into a shared string pool. Each part is
 * gathered in its own ByteWriter and then stored with its element size, so the fields written per
 * element must add up to that size. The pool fills as the parts are written, which makes the order
 * of the writes part of the result.
 */
#include "tests/support/model_setup_writer.h"

#include "tests/support/byte_writer.h"

namespace ovn::test {

namespace {

constexpr std::uint32_t kNoText = 0xFFFFFFFFu;

class Texts {
public:
  explicit Texts(std::vector<std::string>& pool) : pool_(pool) {}
  std::uint32_t index(const std::string& text) {
    if (text.empty()) return kNoText;
    // Equal texts aren't merged: the same name given twice takes two pool entries and two indexes.
    pool_.push_back(text);
    return static_cast<std::uint32_t>(pool_.size() - 1);
  }

private:
  // A reference, so the pool must outlive this object, and indexes count what it already holds.
  std::vector<std::string>& pool_;
};

Json2BinBlockSpec block(std::uint32_t size, std::size_t count, const ByteWriter& elements) {
  Json2BinBlockSpec b;
  b.elementSize = size;
  b.elementCount = static_cast<std::uint32_t>(count);
  b.elements = elements.bytes();
  return b;
}

}  // namespace

Json2BinSpec modelSetupJson2Bin(const ModelSetupSpec& spec) {
  Json2BinSpec out;
  out.headerKind = 1;
  out.headerRecordSize = 80;
  Texts texts(out.strings);

  ByteWriter header;
  for (const std::string* text : {&spec.modelFile, &spec.motionPack, &spec.motionPackAlt, &spec.motionPackAlt2,
                                  &spec.modelData, &spec.physicsFile, &spec.sightJoint}) {
    header.u32(texts.index(*text));
  }
  header.f32(spec.radius).f32(spec.height);
  for (float v : spec.scale) header.f32(v);
  for (float v : spec.sightLimits) header.f32(v);
  for (std::uint8_t v : spec.setupBytes) header.u8(v);
  // Brings the record to its 80 bytes: 28 of text indexes, 8 of radius and height, 32 of scale and
  // limits, 4 setup bytes, the count and 7 of filler.
  header.u8(static_cast<std::uint8_t>(spec.setupCount)).fill(7);
  out.headerRecords.push_back(header.bytes());

  ByteWriter motions;
  for (const auto& pair : spec.motions) motions.u32(texts.index(pair.first)).u32(texts.index(pair.second));
  // The element here is a single index, so each pair counts as two: three motions give 6 elements
  // of 4 bytes.
  out.blocks.push_back(block(4, spec.motions.size() * 2, motions));

  ByteWriter attachments;
  for (const ModelSetupAttachmentSpec& a : spec.attachments) {
    attachments.i32(a.id).u32(texts.index(a.modelName)).u32(texts.index(a.attachJoint));
    for (float v : a.rotationDegrees) attachments.f32(v);
    for (float v : a.offset) attachments.f32(v);
    for (float v : a.scale) attachments.f32(v);
    attachments.u32(texts.index(a.extraName)).u32(texts.index(a.motionPack)).u32(texts.index(a.physics));
    // The two flags and 2 filler bytes close the element at 64: 12 for the id and two names, 36
    // for nine floats, 12 for three more names.
    attachments.u8(a.pinReference ? 1 : 0).u8(a.fullReset ? 1 : 0).fill(2);
  }
  out.blocks.push_back(block(64, spec.attachments.size(), attachments));

  ByteWriter sight;
  for (const ModelSetupSpec::SightJoint& j : spec.sightJoints) sight.u32(texts.index(j.joint)).f32(j.a).f32(j.b);
  out.blocks.push_back(block(12, spec.sightJoints.size(), sight));

  ByteWriter resources;
  for (const auto& r : spec.subResources) resources.u32(texts.index(r.first)).i32(r.second);
  out.blocks.push_back(block(8, spec.subResources.size(), resources));

  ByteWriter effects;
  for (const ModelSetupEffectSpec& e : spec.effects) effects.u8(e.flagA).u8(e.flagB).fill(2).u32(e.effectId).i32(e.partId);
  out.blocks.push_back(block(12, spec.effects.size(), effects));

  ByteWriter slots;
  for (const ModelEffectSlotSpec& s : spec.effectSlots) {
    slots.u8(s.group).u8(s.variant).u8(s.oneShot).fill(1).u32(s.effectId).u32(texts.index(s.joint));
    slots.f32(s.delay).f32(s.startSpeed).f32(s.speedLimit).f32(s.speedRamp);
  }
  out.blocks.push_back(block(28, spec.effectSlots.size(), slots));
  return out;
}

std::vector<std::uint8_t> writeModelSetup(const ModelSetupSpec& spec) {
  return writeJson2Bin(modelSetupJson2Bin(spec));
}

}  // namespace ovn::test
