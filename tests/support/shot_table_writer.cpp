/*
 * Builds shot rows as 384-byte records by writing fields at fixed byte offsets, then wraps them
 * into a table. The full form of shotRow starts from the short one and writes over its defaults.
 */
#include "tests/support/shot_table_writer.h"

#include <utility>

namespace ovn::test {
namespace {

// Byte offsets of the record's texts, in decimal: 208 is the 0xd0 used below. An offset written
// with text() belongs in this list.
const std::vector<std::uint32_t> kShotTexts = {0,   16,  208, 216, 224, 232, 256, 264,
                                               296, 304, 312, 320, 328, 336, 360, 376};

}  // namespace

DbRecord shotRow(const std::string& name, const std::string& modelPath, std::int32_t modelCount) {
  DbRecord row(384);
  if (!name.empty()) row.text(0, name);
  if (!modelPath.empty()) row.text(264, modelPath);
  row.i8(8, 0).i32(52, modelCount).text(360, "NORMAL");
  return row;
}

DbRecord shotRow(const ShotRowFields& f) {
  // The short form has already set kind 0 and the attribute "NORMAL" at 360, which is 0x168. The
  // kind is always overwritten below; an empty attribute is skipped, so "NORMAL" stays.
  DbRecord row = shotRow(f.name, f.flightModel, f.modelCount);
  const std::pair<std::uint32_t, const std::string*> texts[] = {
      {0x10, &f.childShot},   {0xd0, &f.launchEffect}, {0xd8, &f.flightEffect}, {0xe0, &f.endEffect},
      {0xe8, &f.landEffect},  {0x128, &f.wallEffect},  {0x130, &f.hitEffect},   {0x138, &f.vibration},
      {0x140, &f.cameraShake}, {0x148, &f.reaction},   {0x150, &f.altReaction},   {0x168, &f.attribute}};
  for (const auto& [offset, text] : texts) {
    if (!text->empty()) row.text(offset, *text);
  }
  row.i8(0x08, f.kind).f32(0x1c, f.childDelay).i8(0x24, f.stageCollision).i8(0x26, f.pattern).i8(0x27, f.count);
  row.f32(0x28, f.spread).f32(0x2c, f.burstInterval).i8(0x30, f.burstOrder).f32(0x38, f.speed);
  row.f32(0x3c, f.acceleration).f32(0x40, f.lifetime).i32(0x44, f.hitCount).f32(0x4c, f.radiusStart);
  row.f32(0x50, f.radiusEnd).f32(0x54, f.radiusGrowTime).f32(0x68, f.homingDelay).f32(0x6c, f.homingTime);
  row.f32(0x70, f.homingPitchRate).f32(0x74, f.homingYawRate);
  // Five floats fill 0xb8 to 0xcb, ending before the text at 0xd0.
  for (std::uint32_t i = 0; i < 5; ++i) row.f32(0xb8 + 4 * i, f.kindParams[i]);
  for (std::uint32_t i = 0; i < 3; ++i) row.f32(0x78 + 4 * i, f.launchOffset[i]).f32(0x84 + 4 * i, f.launchAngles[i]);
  return row;
}

// The 384 must match the size the rows were made with.
KeyedRecordTable shotTable(const std::vector<DbRecord>& rows) { return dbRecordTable("ShotData", 384, kShotTexts, rows); }

}  // namespace ovn::test
