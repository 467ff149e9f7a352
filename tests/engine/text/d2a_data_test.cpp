// Layout data: the root, creating objects within the reserved counts,
// lookups by name id and object id, the draw and evaluation passes, user
// float variables, sections and tags, and clearing.
#include "engine/text/d2a_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "engine/core/name_id.h"
#include "engine/text/d2a_box_objects.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_texture.h"

namespace ovn {
namespace {

// An object outside any pool that records what the data asks of it.
class RecordingObject : public D2aCommon {
public:
  RecordingObject() : D2aCommon(nullptr, 77) {}
  void draw(float deltaSeconds) override {
    ++draws;
    lastDelta = deltaSeconds;
  }
  void evaluate() override { ++evaluations; }
  bool isBusy() override { return busy; }
  void onLoaded() override { ++loads; }
  int draws = 0;
  int evaluations = 0;
  int loads = 0;
  float lastDelta = 0.0f;
  bool busy = false;
};

std::uint32_t groupCount(const D2aVariableTable& table) {
  return table.floats().count() + table.positions().count() + table.uvs().count() + table.colors().count() +
         table.strings().count() + table.ints().count();
}

TEST(D2aData, TheRootIsNamedAndKeyedAtFrameZero) {
  D2aData data;
  ASSERT_EQ(data.objects.count(), 1u);
  EXPECT_EQ(data.findObjectByHash(crc32String("_root_")), &data.root);
  EXPECT_EQ(data.findObject("_root_"), &data.root);
  EXPECT_EQ(data.findObject(nullptr), nullptr);
  EXPECT_EQ(data.root.uniqueId, 0xFFFF);
  EXPECT_EQ(data.root.type, D2aCommon::kTypeReference);
  EXPECT_EQ(data.findObjectById(0xFFFF), &data.root);
  data.variables.evaluateAll(0.0f);
  const float* position = data.root.varPos.values;
  EXPECT_EQ(position[0], 0.0f);
  EXPECT_EQ(position[2], 1.0f);
  EXPECT_EQ(position[3], 1.0f);
  EXPECT_EQ(position[4], 0.0f);
  EXPECT_EQ(data.root.varColor.values[0], 255.0f);
  EXPECT_EQ(data.root.varRotation.channels[0].count(), 1);
  EXPECT_EQ(data.root.varColor.channels[1].count(), 0);
  data.computeLength();
  EXPECT_EQ(data.length, 1.0f);
}

// Sizing again while objects live destroys them first: none is left
// listed inside the freed pool, and their groups leave the variable table.
TEST(D2aData, SizingAgainDestroysTheLiveObjectsFirst) {
  D2aData data;
  const std::uint32_t positions = data.variables.positions().count();
  data.reserveObjects(1, 0, 1, 0, 0, 0, 1, 0, true);
  ASSERT_NE(data.createObject(D2aCommon::kTypeTexture, 1), nullptr);
  ASSERT_NE(data.createObject(D2aCommon::kTypeMessageTag, 2), nullptr);
  data.reserveObjects(0, 0, 1, 0, 0, 0, 0, 0, true);
  EXPECT_EQ(data.objects.count(), 1u);
  EXPECT_EQ(data.objects[0], &data.root);
  EXPECT_EQ(data.messageTagObjects.count(), 0u);
  EXPECT_EQ(data.variables.positions().count(), positions);
  D2aCommon* frame = data.createObject(D2aCommon::kTypeFrame, 3);
  ASSERT_NE(frame, nullptr);
  data.evaluate();
  data.draw(0.0f);
  EXPECT_EQ(data.findObjectById(1), nullptr);
}

TEST(D2aData, CreatesObjectsOnlyWithinTheReservedCounts) {
  D2aData data;
  // Nothing reserved: no object.
  EXPECT_EQ(data.createObject(D2aCommon::kTypeFrame, 1), nullptr);
  data.reserveObjects(1, 1, 1, 1, 1, 1, 1, 1, true);
  const std::int32_t fill = data.poolFill();
  EXPECT_EQ(data.createObject(6, 1), nullptr);
  EXPECT_EQ(data.createObject(9, 1), nullptr);
  EXPECT_EQ(data.poolFill(), fill);
  struct Case {
    std::uint16_t type;
    bool messageTag;
  };
  const Case cases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, false}, {5, false}, {7, true}, {8, false}};
  std::uint16_t id = 10;
  for (const Case& c : cases) {
    D2aCommon* object = data.createObject(c.type, id);
    ASSERT_NE(object, nullptr) << c.type;
    EXPECT_EQ(object->type, c.type);
    EXPECT_EQ(object->uniqueId, id);
    EXPECT_EQ(object->owner, &data);
    EXPECT_GE(reinterpret_cast<std::uint8_t*>(object), data.objectPool());
    EXPECT_LT(reinterpret_cast<std::uint8_t*>(object), data.objectPool() + data.objectPoolSize());
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(object) % 16, 0u);
    EXPECT_EQ(c.messageTag ? data.findMessageTag(id) : data.findObjectById(id), object);
    ++id;
  }
  EXPECT_EQ(data.objects.count(), 8u);
  EXPECT_EQ(data.messageTagObjects.count(), 1u);
  EXPECT_EQ(data.findObjectById(16), nullptr);  // the message tag is not an object
  EXPECT_EQ(data.findObjectById(-1), nullptr);
  EXPECT_EQ(data.findMessageTag(-1), nullptr);
  // Each class's count is used up: a file claiming more records than its
  // counts gets no more objects, and the pool is never overrun.
  for (const Case& c : cases) EXPECT_EQ(data.createObject(c.type, 99), nullptr) << c.type;
  EXPECT_EQ(static_cast<std::uint64_t>(data.poolFill()), data.objectPoolSize());
  // Messages and message tags share their class's count.
  data.clear();
  data.reserveObjects(0, 1, 0, 0, 0, 0, 1, 0, false);
  EXPECT_NE(data.createObject(D2aCommon::kTypeMessageTag, 1), nullptr);
  EXPECT_NE(data.createObject(D2aCommon::kTypeMessageTag, 2), nullptr);
  EXPECT_EQ(data.createObject(D2aCommon::kTypeMessage, 3), nullptr);
}

TEST(D2aData, RefusesCountsNoLayoutHolds) {
  D2aData data;
  data.reserveObjects(-5, 0, 0, 0, 0, 0, -1, 0, true);
  EXPECT_EQ(data.objectPoolSize(), 0u);
  EXPECT_EQ(data.createObject(D2aCommon::kTypeTexture, 1), nullptr);
  data.reserveObjects(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, true);
  EXPECT_EQ(data.objectPool(), nullptr);
  EXPECT_EQ(data.createObject(D2aCommon::kTypeLine, 1), nullptr);
  EXPECT_EQ(data.objects.count(), 1u);
}

TEST(D2aData, ObjectsJoinAndLeaveTheVariableTable) {
  D2aData data;
  const std::uint32_t rootGroups = groupCount(data.variables);
  EXPECT_EQ(rootGroups, 6u);
  data.reserveObjects(1, 1, 1, 0, 0, 0, 0, 0, true);
  auto* texture = static_cast<D2aTexture*>(data.createObject(D2aCommon::kTypeTexture, 1));
  auto* message = static_cast<D2aMessage*>(data.createObject(D2aCommon::kTypeMessage, 2));
  D2aCommon* frame = data.createObject(D2aCommon::kTypeFrame, 3);
  ASSERT_NE(frame, nullptr);
  // Textures add their two UV groups; messages their text, eight flow,
  // two reveal-speed and two int groups.
  EXPECT_EQ(data.variables.uvs().count(), 2u);
  EXPECT_EQ(data.variables.strings().count(), 1u);
  EXPECT_EQ(groupCount(data.variables), rootGroups + 8 + 19 + 6);
  EXPECT_EQ(data.variables.uvs()[0], &texture->varUv_);
  EXPECT_EQ(data.variables.strings()[0], &message->varString);
  // The groups reach the objects: a key set through the table shows in the
  // object's state once evaluated.
  frame->nameId = frame->varPos.nameId = crc32String("box");
  frame->varPos.channels[0].allocate(1);
  data.variables.setPositionChannel(crc32String("box"), 33.0f, 0);
  data.variables.evaluateAll(0.0f);
  D2aObjectState state;
  frame->getCurrentState(state);
  EXPECT_EQ(state.transform.x, 33.0f);
  message->cleanup();
  EXPECT_EQ(data.variables.strings().count(), 0u);
  message->setup();
  // Clearing unlists every object's groups before it is destroyed.
  data.clear();
  EXPECT_EQ(groupCount(data.variables), rootGroups);
  ASSERT_EQ(data.objects.count(), 1u);
  EXPECT_EQ(data.objects[0], &data.root);
  EXPECT_EQ(data.poolFill(), 0);
  data.variables.evaluateAll(1.0f);
}

TEST(D2aData, FindsRepeatedNamesInFileOrder) {
  D2aData data;
  data.reserveObjects(0, 0, 3, 0, 0, 0, 0, 0, true);
  D2aCommon* frames[3];
  for (std::uint16_t i = 0; i < 3; ++i) {
    frames[i] = data.createObject(D2aCommon::kTypeFrame, i);
    frames[i]->nameId = crc32String(i == 1 ? "other" : "item");
  }
  const std::uint32_t item = crc32String("item");
  EXPECT_EQ(data.findObjectByHash(item), frames[0]);
  EXPECT_EQ(data.findObjectByHashNth(item, 0), frames[0]);
  EXPECT_EQ(data.findObjectByHashNth(item, 1), frames[2]);
  EXPECT_EQ(data.findObjectByHashNth(item, 2), nullptr);
  EXPECT_EQ(data.findObjectByHashNth(item, -1), nullptr);
  EXPECT_EQ(data.findObject("other"), frames[1]);
  frames[0]->dispEnd = 0.5f;
  frames[1]->dispEnd = 0.25f;
  frames[2]->dispEnd = 0.75f;
  data.computeLength();
  EXPECT_EQ(data.length, 1.0f);
  frames[1]->dispEnd = 42.0f;
  data.computeLength();
  EXPECT_EQ(data.length, 42.0f);
}

TEST(D2aData, PassesReachEveryListedObject) {
  D2aData data;
  RecordingObject object;
  RecordingObject tag;
  data.objects.push(&object);
  data.messageTagObjects.push(&tag);
  data.draw(0.25f);
  data.evaluate();
  data.notifyLoaded();
  EXPECT_EQ(object.draws, 1);
  EXPECT_EQ(tag.draws, 1);
  EXPECT_EQ(object.lastDelta, 0.25f);
  EXPECT_EQ(object.evaluations, 1);
  EXPECT_EQ(tag.evaluations, 1);
  EXPECT_EQ(object.loads, 1);
  EXPECT_EQ(tag.loads, 0);
  data.drawObject(1, 0.5f);
  data.drawObject(2, 0.5f);   // the count
  data.drawObject(-1, 0.5f);  // negative
  EXPECT_EQ(object.draws, 2);
  data.drawMessageTags(0.5f);
  EXPECT_EQ(tag.draws, 2);
  EXPECT_FALSE(data.isBusy());
  object.busy = true;
  EXPECT_TRUE(data.isBusy());
  // Not in the pool: clearing must leave them alone.
  data.objects.clear();
  data.objects.push(&data.root);
  data.messageTagObjects.clear();
}

TEST(D2aData, AttachHangsTopLevelObjectsUnderAReference) {
  D2aData parentLayout;
  D2aData child;
  child.reserveObjects(0, 0, 2, 0, 1, 0, 0, 0, true);
  D2aCommon* group = child.createObject(D2aCommon::kTypeReference, 1);
  D2aCommon* top = child.createObject(D2aCommon::kTypeFrame, 2);
  D2aCommon* inner = child.createObject(D2aCommon::kTypeFrame, 3);
  inner->setParent(group, true);
  child.attachTo(&parentLayout.root);
  EXPECT_EQ(group->parent, &parentLayout.root);
  EXPECT_EQ(top->parent, &parentLayout.root);
  EXPECT_EQ(inner->parent, group);
  EXPECT_EQ(child.root.parent, nullptr);
}

TEST(D2aData, UserFloatVariablesAreFoundAndEvaluatedAtFrameZero) {
  D2aData data;
  SimpleVector<D2aVarFloat> entries;
  entries.resize(2);
  entries[0].nameId = crc32String("gauge");
  entries[0].channels[0].allocate(2);
  *entries[0].channels[0].keyAt(0) = {0, 4.0f, 0};
  *entries[0].channels[0].keyAt(1) = {10, 14.0f, 0};
  entries[1].nameId = crc32String("speed");
  data.setFloatVariables(entries);
  EXPECT_EQ(entries.count(), 0u);
  ASSERT_EQ(data.floatVariableRecords.count(), 2u);
  D2aVarFloat& gauge = data.floatVariableRecords[0];
  EXPECT_EQ(gauge.channels[0].count(), 2);
  EXPECT_EQ(data.variables.findValue("gauge.val"), &gauge.values[0]);
  data.variables.evaluateAll(5.0f);
  EXPECT_EQ(gauge.values[0], 9.0f);
  data.evaluate();
  EXPECT_EQ(gauge.values[0], 4.0f);
  // Replacing them unlists the old records.
  SimpleVector<D2aVarFloat> again;
  again.resize(1);
  again[0].nameId = crc32String("speed");
  data.setFloatVariables(again);
  EXPECT_EQ(data.variables.findValue("gauge"), nullptr);
  EXPECT_EQ(data.variables.findValue("speed"), &data.floatVariableRecords[0].values[0]);
  EXPECT_EQ(data.variables.floats().count(), 2u + 1u);  // the root's two and one record
}

TEST(D2aData, SectionsAndTagsKeepTheirNamesInOneBuffer) {
  D2aData data;
  const std::uint32_t frames[] = {0, 10, 10, 70, 70, 80};
  data.sections.buildFromList("in;loop;out;", frames, 3);
  ASSERT_EQ(data.sections.count(), 3u);
  EXPECT_EQ(data.findSection("loop"), &data.sections[1]);
  EXPECT_EQ(data.findSection("loop")->end, 70u);
  EXPECT_EQ(data.findSection("Loop"), nullptr);
  EXPECT_EQ(data.findSection(nullptr), nullptr);
  // Every name starts at an even offset of the buffer.
  EXPECT_EQ(data.sections[1].name - data.sections.nameBuffer(), 4);
  EXPECT_EQ(data.sections[2].name - data.sections.nameBuffer(), 10);
  // A buffer as a file stores it, with fewer names than records and a last
  // name without its terminator.
  const char bytes[] = {'a', 'b', 0, 0, 'c', 'd'};
  data.pointTags.resize(3);
  data.pointTags.setNameBuffer(bytes, sizeof bytes);
  data.pointTags.setNames();
  EXPECT_STREQ(data.pointTags[0].name, "ab");
  EXPECT_STREQ(data.pointTags[1].name, "cd");
  EXPECT_STREQ(data.pointTags[2].name, "");
  const std::uint32_t at[] = {3, 4};
  data.soundTags.buildFromList("se_a;se_a;", at, 2);
  EXPECT_EQ(data.soundTags.find("se_a"), &data.soundTags[0]);
  EXPECT_EQ(data.soundTags[1].frame, 4u);
  data.soundTags.setNameBuffer(nullptr, 4);
  EXPECT_STREQ(data.soundTags[0].name, "");
}

// A remembered lookup answers what a search would: after the names change
// under it (a rebuilt table whose first match moved), for changing text in
// one buffer and in another table; a miss leaves the hint alone.
TEST(D2aData, ARememberedSectionLookupFindsWhatASearchFinds) {
  D2aData data;
  const std::uint32_t frames[] = {0, 10, 10, 70, 70, 80};
  data.sections.buildFromList("in;loop;out;", frames, 3);
  d2a::SectionTable::FindHint hint;
  char label[8] = "loop";
  EXPECT_EQ(data.sections.find(label, hint), &data.sections[1]);
  EXPECT_EQ(hint.index, 1u);
  EXPECT_EQ(data.sections.find(label, hint), &data.sections[1]);
  std::memcpy(label, "out", 4);  // the same buffer, other text
  EXPECT_EQ(data.sections.find(label, hint), &data.sections[2]);
  EXPECT_EQ(data.sections.find("none", hint), nullptr);
  EXPECT_EQ(hint.index, 2u);
  EXPECT_EQ(data.sections.find(nullptr, hint), nullptr);
  // Rebuilt with "out" first: the old record 2 still bears the name, yet a
  // search finds record 0.
  data.sections.buildFromList("out;loop;out;", frames, 3);
  EXPECT_EQ(data.sections.find("out", hint), &data.sections[0]);
  D2aData other;
  other.sections.buildFromList("loop;out;", frames, 2);
  EXPECT_EQ(other.sections.find("out", hint), &other.sections[1]);
  EXPECT_EQ(data.sections.find("out", hint), &data.sections[0]);
  // A table made where a freed one stood, built as that one was: the freed
  // table's hint (its "out" was record 1) must not hide the new first "out".
  alignas(d2a::SectionTable) unsigned char place[sizeof(d2a::SectionTable)];
  auto* freed = new (place) d2a::SectionTable;
  freed->buildFromList("in;out;out;", frames, 3);
  d2a::SectionTable::FindHint old;
  ASSERT_EQ(freed->find("out", old), &(*freed)[1]);
  freed->~SectionTable();
  auto* fresh = new (place) d2a::SectionTable;
  fresh->buildFromList("out;out;in;", frames, 3);
  EXPECT_EQ(fresh->find("out", old), &(*fresh)[0]);
  fresh->~SectionTable();
}

}  // namespace
}  // namespace ovn
