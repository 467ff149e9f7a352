// The binary layout reader: refused files (truncated, counts, pools,
// slots, strings and records that do not fit), the stated values of the
// form's version rules and name buffers, every part of a full layout, and
// text references resolved through the message tables.
#include "engine/text/d2b_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/name_id.h"
#include "engine/text/d2a_box_objects.h"
#include "engine/text/d2a_data.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_message_tables.h"
#include "engine/text/d2a_texture.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/message_table_writer.h"

namespace ovn {
namespace {

using test::D2bLayout;
using test::D2bObject;

bool load(const std::vector<std::uint8_t>& bytes, D2aData& data, const D2aMessageTables* tables = nullptr) {
  return loadD2b(bytes.data(), bytes.size(), data, tables, false);
}

// The data as constructed: the root alone, no tables.
void expectEmpty(const D2aData& data, const std::string& what) {
  const D2aData fresh;
  EXPECT_EQ(data.objects.count(), 1u) << what;
  EXPECT_EQ(data.messageTagObjects.count(), 0u) << what;
  EXPECT_EQ(data.sections.count(), 0u) << what;
  EXPECT_EQ(data.soundTags.count(), 0u) << what;
  EXPECT_EQ(data.floatKeys.count(), 0u) << what;
  EXPECT_EQ(data.floatVariableRecords.count(), 0u) << what;
  EXPECT_EQ(data.variables.floats().count(), fresh.variables.floats().count()) << what;
  EXPECT_EQ(data.formulaByteCode.count(), 0u) << what;
}

D2bObject frameObject(std::uint16_t id) {
  D2bObject o;
  o.type = D2aCommon::kTypeFrame;
  o.uniqueId = id;
  return o;
}

TEST(D2bReader, RefusesFilesThatBreakTheForm) {
  const std::vector<std::uint8_t> full = test::writeD2b(test::d2bFeatureLayout());
  {
    D2aData data;
    ASSERT_TRUE(load(full, data));
  }
  for (std::size_t size = 0; size < full.size(); ++size) {
    D2aData data;
    const std::vector<std::uint8_t> cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(load(cut, data)) << "cut at " << size;
    expectEmpty(data, "cut at " + std::to_string(size));
  }
  // Each table size word (after the 44-byte header) past the file's end.
  for (std::size_t word = 0; word < 15; ++word) {
    if (word >= 5 && word <= 10) continue;  // list capacities only reserve room
    std::vector<std::uint8_t> patched = full;
    patched[44 + 4 * word] = 0x10;
    D2aData data;
    EXPECT_FALSE(load(patched, data)) << "table size " << word;
  }
  struct Case {
    const char* what;
    D2bLayout layout;
  };
  std::vector<Case> cases;
  auto add = [&](const char* what, auto change) {
    D2bLayout layout;
    layout.objects = {frameObject(1)};
    layout.sections = {{"in", 0, 10}};
    change(layout);
    cases.push_back({what, layout});
  };
  add("a count past the end", [](D2bLayout& l) { l.counts = {0, 0, 0x7FFFFFF, 0, 0, 0, 0, 0}; });
  // A file of zeros reads as version 0 with nothing in it: no layout.
  add("version 0", [](D2bLayout& l) { l.version = 0; });
  add("a negative version", [](D2bLayout& l) { l.version = -1400; });
  add("a negative count", [](D2bLayout& l) { l.counts = {-1, 0, 1, 0, 0, 0, 0, 0}; });
  add("keys past the pool", [](D2bLayout& l) {
    l.objects[0].pos[0] = test::d2bValue(1.0f);
    l.objects[0].pos[0].keyListSize = 2;
  });
  add("a key index past the pool", [](D2bLayout& l) {
    l.objects[0].pos[0] = test::d2bValue(1.0f);
    l.objects[0].pos[0].keyList = 1;
  });
  add("a negative key count", [](D2bLayout& l) {
    l.objects[0].pos[0] = test::d2bValue(1.0f);
    l.objects[0].pos[0].keyListSize = -1;
  });
  add("a formula slot at the byte code's size", [](D2bLayout& l) {
    l.byteCode = {0xFF, 0xFF};
    l.objects[0].formulas[3] = 2;
  });
  add("more records of a class than its count", [](D2bLayout& l) {
    l.objects.push_back(frameObject(2));
    l.counts = {0, 0, 1, 0, 0, 0, 1, 0};
  });
  add("a 1024-unit text", [](D2bLayout& l) {
    D2bObject message;
    message.type = D2aCommon::kTypeMessage;
    message.text.push_back({0, std::u16string(1024, u'a'), 0});
    l.objects.push_back(message);
  });
  add("a 1024-byte texture name", [](D2bLayout& l) {
    l.objects.push_back(test::d2bTexture(2, "t", std::string(1024, 'a'), 0, 0, 1, 1));
  });
  for (const Case& c : cases) {
    D2aData data;
    EXPECT_FALSE(load(test::writeD2b(c.layout), data)) << c.what;
    expectEmpty(data, c.what);
  }
  {
    D2aData data;
    EXPECT_FALSE(load(std::vector<std::uint8_t>(full.size(), 0), data)) << "zeros";
    expectEmpty(data, "zeros");
  }
  // The longest string of the form is read.
  D2bLayout longest;
  longest.objects = {test::d2bTexture(2, "t", std::string(1023, 'a'), 0, 0, 1, 1)};
  D2aData data;
  EXPECT_TRUE(load(test::writeD2b(longest), data));
}

TEST(D2bReader, VersionRulesAndNameBuffers) {
  // Loop range from 1400 on; before, a 36-byte header and the defaults.
  D2bLayout old;
  old.version = 1399;
  old.loopStart = 5.0f;
  old.loopEnd = 9.0f;
  D2bLayout loop = old;
  loop.version = 1400;
  EXPECT_EQ(test::writeD2b(loop).size() - test::writeD2b(old).size(), 8u);
  D2aData oldData;
  ASSERT_TRUE(load(test::writeD2b(old), oldData));
  EXPECT_EQ(oldData.LoopStart, 0.0f);
  EXPECT_EQ(oldData.LoopEnd, -1.0f);
  D2aData loopData;
  ASSERT_TRUE(load(test::writeD2b(loop), loopData));
  EXPECT_EQ(loopData.LoopEnd, 9.0f);

  // No byte code: every slot word is ignored. keyList -1 keeps the keys the
  // object had; a type-6 record is 4 bytes and makes nothing.
  D2bLayout layout;
  D2bObject frame = frameObject(1);
  for (std::int32_t& slot : frame.formulas) slot = 0;
  frame.pos[0].keys = {{0, 7.0f, 0}};
  frame.pos[0].keyList = -1;
  D2bObject variable;
  variable.type = 6;
  layout.objects = {frame, variable};
  layout.counts = {0, 0, 2, 0, 0, 0, 0, 0};
  layout.sections = {{"ab", 1, 2}, {"c", 3, 4}};
  const std::vector<std::uint8_t> bytes = test::writeD2b(layout);
  D2bLayout without = layout;
  without.objects.pop_back();
  EXPECT_EQ(bytes.size() - test::writeD2b(without).size(), 4u);
  D2aData data;
  ASSERT_TRUE(load(bytes, data));
  ASSERT_EQ(data.objects.count(), 2u);
  for (const std::uint8_t* slot : data.objects[1]->formulas) EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(data.objects[1]->varPos.channels[0].count(), 0);
  // Names a, b, 0, 0, c, 0: "ab" at 0, "c" at 4.
  ASSERT_EQ(data.sections.nameBufferSize(), 6u);
  EXPECT_STREQ(data.sections[0].name, "ab");
  EXPECT_EQ(data.sections[1].name, data.sections.nameBuffer() + 4);
  EXPECT_STREQ(data.sections[1].name, "c");
  EXPECT_EQ(data.sections[1].end, 4u);
}

TEST(D2bReader, ReadsEveryPartOfALayout) {
  D2aData data;
  ASSERT_TRUE(load(test::writeD2b(test::d2bFeatureLayout()), data));
  // The root, seven objects (no variable record) and the message tag apart.
  ASSERT_EQ(data.objects.count(), 8u);
  ASSERT_EQ(data.messageTagObjects.count(), 1u);
  EXPECT_EQ(data.LoopEnd, -1.0f);

  auto* texture = static_cast<D2aTexture*>(data.findObjectById(1));
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->nameId, crc32String("picture"));
  EXPECT_STREQ(texture->texName.c_str(), "ui/pic_jp.dds");
  EXPECT_STREQ(texture->maskName.c_str(), "mask");
  EXPECT_EQ(texture->flags, 0x18u);
  EXPECT_EQ(texture->sdwType, 2);
  EXPECT_EQ(texture->enable, 1);
  EXPECT_EQ(texture->border_b, 4.0f);
  EXPECT_EQ(texture->slice_tex_h, 32u);
  // Requested without loading: the next slot is current.
  EXPECT_EQ(texture->textureIndex_, 1);
  EXPECT_EQ(texture->maskIndex_, 1);
  // The channels share the pools' keys.
  const D2aKeyList<std::int32_t>& blend = texture->varBlendType.channels[0];
  ASSERT_EQ(blend.count(), 2);
  EXPECT_EQ(blend.keyAt(0), data.intKeys.data());
  EXPECT_EQ(blend.evaluate(30.0f), 2);
  EXPECT_EQ(texture->varPos.channels[2].keyAt(0)->value, 100.0f);
  // The clip object is the collision; formula slots point into the code.
  EXPECT_EQ(texture->clipObject, data.findObjectById(9));
  EXPECT_EQ(texture->uvFormulas_[2], data.formulaByteCode.data());
  EXPECT_EQ(texture->uvFormulas_[1], nullptr);
  EXPECT_NE(texture->formulas[D2aCommon::kFormulaX], nullptr);
  data.variables.evaluateAll(0.0f);
  data.evaluate();
  float uv[4];
  float mask[4];
  texture->getUv(uv, mask);
  EXPECT_EQ(uv[2], 2.0f);  // 1 x 2
  EXPECT_EQ(mask[0], 4.0f);  // speed 3 + 1
  ASSERT_EQ(data.floatVariableRecords.count(), 1u);
  EXPECT_EQ(data.floatVariableRecords[0].nameId, crc32String("speed"));
  EXPECT_EQ(data.variables.floats()[data.variables.floats().count() - 1], &data.floatVariableRecords[0]);

  // The reference parents the frame; the child 77 names nothing.
  auto* reference = static_cast<D2aReference*>(data.findObjectById(6));
  ASSERT_NE(reference, nullptr);
  ASSERT_EQ(reference->children.count(), 1u);
  EXPECT_EQ(reference->children[0], data.findObjectById(3));
  EXPECT_EQ(data.findObjectById(3)->parent, reference);
  ASSERT_NE(reference->refFile, nullptr);
  EXPECT_STREQ(reference->refFile->file.c_str(), "child_layout");
  EXPECT_EQ(reference->refFile->fileNameId, crc32String("child_layout"));
  EXPECT_STREQ(reference->refFile->command.c_str(), "loop");
  EXPECT_EQ(reference->refFile->flag, 1);
  EXPECT_EQ(reference->anchorType, 6);
  EXPECT_EQ(data.findObjectById(3)->absoluteDepth, 1);
  EXPECT_EQ(data.findObjectById(3)->anchorScale[0], 0.5f);
  EXPECT_EQ(static_cast<D2aWindow*>(data.findObjectById(4))->windowType_, 7);

  EXPECT_EQ(data.sections.find("loop")->start, 10u);
  EXPECT_EQ(data.pointTags.find("mark")->frame, 5u);
  ASSERT_EQ(data.soundTags.count(), 3u);
  EXPECT_STREQ(data.soundTags[2].name, "se_c");
  // Without message tables the text references stay as stored.
  const auto* message = static_cast<D2aMessage*>(data.findObjectById(2));
  EXPECT_EQ(message->varString.channels[0].keyAt(0)->value.c_str()[0], u'\xFFFF');
}

TEST(D2bReader, TextReferencesNameMessagesByVersion) {
  D2aMessageTables tables;
  const std::u16string text =
      test::writeMessageTableText({{u"1193046", u"long id"}, {u"1", u"short id"}, {u"2", u"tag"}});
  tables.addMessageTable("messages.txt", text.data(), static_cast<std::int32_t>(text.size()));
  struct Case {
    std::int32_t version;
    const char16_t* text;
  };
  const Case cases[] = {{1409, u"long id"}, {1408, u"short id"}};
  for (const Case& c : cases) {
    D2bLayout layout = test::d2bFeatureLayout();
    layout.version = c.version;
    D2aData data;
    ASSERT_TRUE(load(test::writeD2b(layout), data, &tables)) << c.version;
    const auto* message = static_cast<D2aMessage*>(data.findObjectById(2));
    EXPECT_EQ(std::u16string(message->varString.channels[0].keyAt(0)->value.c_str()), c.text) << c.version;
    EXPECT_EQ(std::u16string(message->varString.channels[0].keyAt(1)->value.c_str()), u"plain");
    // A message tag keeps its reference.
    const auto* tag = static_cast<D2aMessage*>(data.findMessageTag(7));
    EXPECT_EQ(tag->varString.channels[0].keyAt(0)->value.c_str()[0], u'\xFFFF');
  }
  // An id that no table holds reads as one blank.
  D2bLayout layout = test::d2bFeatureLayout();
  layout.objects[1].text[0].value = {u'\xFFFF', u'\x0009'};
  layout.version = 1408;
  D2aData data;
  ASSERT_TRUE(load(test::writeD2b(layout), data, &tables));
  const auto* message = static_cast<D2aMessage*>(data.findObjectById(2));
  EXPECT_EQ(std::u16string(message->varString.channels[0].keyAt(0)->value.c_str()), u" ");
}

// The sample writers' anchors: a frame of one unit or less either way is
// written as a collision box, which never draws, at the frame's place and
// found by its name; a frame larger either way stays a frame, and a layout
// whose counts are given keeps its frames as they are.
TEST(D2bReader, FramesOfOneUnitAreWrittenAsCollisionAnchors) {
  D2bLayout layout;
  layout.objects = {test::d2bKeyed(2, 1, "n_anchor", 100.0f, 50.0f, 1.0f, 1.0f, 60.0f),
                    test::d2bKeyed(2, 2, "n_node", 0.0f, 0.0f, 0.0f, 0.0f, 60.0f),
                    test::d2bKeyed(2, 3, "t_rule", 10.0f, 20.0f, 200.0f, 1.0f, 60.0f)};
  layout.objects[1].pos[2].keys.push_back({30, 4.0f, 0});
  D2aData data;
  ASSERT_TRUE(load(test::writeD2b(layout), data));
  data.variables.evaluateAll(0.0f);
  const D2aCommon* anchor = data.findObject("n_anchor");
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(anchor->type, D2aCommon::kTypeCollision);
  D2aObjectState state;
  anchor->getCurrentState(state);
  EXPECT_EQ(state.transform.x, 100.0f);
  EXPECT_EQ(state.transform.y, 50.0f);
  // A width keyed past one unit later in the timeline is a picture's.
  EXPECT_EQ(data.findObjectById(2)->type, D2aCommon::kTypeFrame);
  EXPECT_EQ(data.findObjectById(3)->type, D2aCommon::kTypeFrame);

  layout.counts = {0, 0, 3, 0, 0, 0, 0, 0};
  D2aData counted;
  ASSERT_TRUE(load(test::writeD2b(layout), counted));
  EXPECT_EQ(counted.findObjectById(1)->type, D2aCommon::kTypeFrame);
}

}  // namespace
}  // namespace ovn
