// The variable table: dotted-name lookup, first-match setters that change
// keys and not current values, evaluation of every kind, removal, and the
// evaluation that is skipped only while nothing it reads can have changed.
#include "engine/text/d2a_variable_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "engine/core/name_id.h"

namespace ovn {
namespace {

// Gives every channel of the group one key at frame 0 holding value.
template <class Group>
void keyAtZero(Group& group, float value) {
  for (auto& channel : group.channels) {
    channel.allocate(1);
    channel.keyAt(0)->value = value;
  }
}

// x: 0 at frame 0, 100 at frame 10; y: one key, 3.
void keyMovingBox(D2aVarPos& box) {
  box.channels[0].allocate(2);
  *box.channels[0].keyAt(1) = {10, 100.0f, 0};
  box.channels[1].allocate(1);
  box.channels[1].keyAt(0)->value = 3.0f;
}

TEST(D2aVariableTable, FindValueRefusesWhatNamesNothing) {
  D2aVariableTable table;
  D2aVarFloat panel;
  panel.nameId = crc32String("panel");
  table.add(&panel);
  EXPECT_EQ(table.findValue(nullptr), nullptr);
  EXPECT_EQ(table.findValue("other"), nullptr);
  // Int and string groups are never named by formulas.
  D2aVarInt count;
  count.nameId = crc32String("count");
  table.add(&count);
  EXPECT_EQ(table.findValue("count"), nullptr);
  // A name that would not fit the 128-character buffer finds nothing, even
  // when its first 127 characters name a group.
  const std::string fits(127, 'p');
  D2aVarFloat longName;
  longName.nameId = crc32String(fits.c_str());
  table.add(&longName);
  EXPECT_EQ(table.findValue(fits.c_str()), &longName.values[0]);
  EXPECT_EQ(table.findValue((fits + "p").c_str()), nullptr);
  EXPECT_EQ(table.findValue((fits + ".x").c_str()), nullptr);
}

TEST(D2aVariableTable, DottedNamesFindChannelsThenFloats) {
  D2aVariableTable table;
  D2aVarPos panelPos;
  panelPos.nameId = crc32String("panel");
  D2aVarFloat onlyFloat;
  onlyFloat.nameId = crc32String("gauge");
  D2aVarPos dotted;
  dotted.nameId = crc32String("a.b");
  D2aVarColor tint;
  tint.nameId = crc32String("tint");
  D2aVarUv uv;
  uv.nameId = crc32String("tint");
  table.add(&panelPos);
  table.add(&onlyFloat);
  table.add(&dotted);
  table.add(&tint);
  table.add(&uv);
  struct Case {
    const char* name;
    const float* expected;
  };
  const Case cases[] = {
      {"panel.pri", &panelPos.values[4]}, {"panel.x", &panelPos.values[0]}, {"gauge.z", &onlyFloat.values[0]},
      {"gauge.x", &onlyFloat.values[0]},  {"gauge", &onlyFloat.values[0]},  {"a.b.x", &dotted.values[0]},
      {"tint.a", &tint.values[0]},        {"tint.b", &tint.values[3]},      {"tint.v1", &uv.values[3]},
      {"panel.z", nullptr},               {"tint.x", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(table.findValue(c.name), c.expected) << c.name;
}

TEST(D2aVariableTable, SettersChangeTheFirstGroupsFrameZeroKey) {
  D2aVariableTable table;
  const std::uint32_t id = crc32String("box");
  D2aVarPos first;
  D2aVarPos second;
  first.nameId = second.nameId = id;
  keyAtZero(first, 1.0f);
  keyAtZero(second, 1.0f);
  D2aVarColor color;
  color.nameId = id;
  keyAtZero(color, 255.0f);
  table.add(&first);
  table.add(&second);
  table.add(&color);
  table.evaluateAll(0.0f);
  table.setPositionChannel(id, 5.0f, 1);
  table.setPositionChannel(id, 9.0f, 5);   // no channel 5
  table.setPositionChannel(id, 9.0f, -1);  // nor -1
  EXPECT_EQ(first.channels[1].keyAt(0)->value, 5.0f);
  EXPECT_EQ(second.channels[1].keyAt(0)->value, 1.0f);
  // Keys change at once, current values only with the next evaluation.
  table.setColorChannel(id, 128.0f, 0);
  EXPECT_EQ(color.values[0], 255.0f);
  table.evaluateAll(3.0f);
  EXPECT_EQ(color.values[0], 128.0f);
  EXPECT_EQ(first.values[1], 5.0f);
  // A group whose key does not stand at frame 0 takes nothing.
  D2aVarUv late;
  late.nameId = id;
  keyAtZero(late, 0.5f);
  late.channels[2].keyAt(0)->frame = 4;
  table.add(&late);
  table.setUvChannel(id, 0.25f, 2);
  EXPECT_EQ(late.channels[2].keyAt(0)->value, 0.5f);
  table.remove(&first);
  table.setPositionChannel(id, 7.0f, 0);
  EXPECT_EQ(second.channels[0].keyAt(0)->value, 7.0f);
  EXPECT_EQ(table.findValue("box.x"), &second.values[0]);
  table.remove(&first);  // not listed any more: ignored
  EXPECT_EQ(table.positions().count(), 1u);
  // Listed again it comes after second, which stays the one found.
  table.add(&first);
  table.setPositionChannel(id, 8.0f, 0);
  EXPECT_EQ(second.channels[0].keyAt(0)->value, 8.0f);
  EXPECT_EQ(first.channels[0].keyAt(0)->value, 1.0f);
  EXPECT_EQ(table.findValue("box.x"), &second.values[0]);
  table.remove(&second);
  EXPECT_EQ(table.findValue("box.x"), &first.values[0]);
}

TEST(D2aVariableTable, EvaluatesEveryKindAtTheFrame) {
  D2aVariableTable table;
  table.evaluateAll(5.0f);  // empty: nothing to do
  D2aVarString text;
  text.nameId = crc32String("msg");
  text.channels[0].allocate(2);
  text.channels[0].keyAt(0)->value.assignCStr(u"A");
  *text.channels[0].keyAt(1) = {10, SimpleStringWide(u"B"), 0};
  D2aVarInt blend;
  blend.channels[0].allocate(2);
  *blend.channels[0].keyAt(0) = {0, 2, static_cast<std::int32_t>(D2aCurve::Hold)};
  *blend.channels[0].keyAt(1) = {10, 6, 0};
  D2aVarFloat turn;
  turn.channels[0].allocate(2);
  *turn.channels[0].keyAt(1) = {10, 90.0f, 0};
  D2aVarString none;
  table.add(&text);
  table.add(&blend);
  table.add(&turn);
  table.add(&none);
  for (float frame : {0.0f, 5.0f, 10.0f, 40.0f}) {
    table.evaluateAll(frame);
    EXPECT_TRUE(text.values[0].equals(u"A")) << frame;
    EXPECT_EQ(blend.values[0], frame >= 10.0f ? 6 : 2);
    EXPECT_EQ(turn.values[0], frame >= 10.0f ? 90.0f : frame * 9.0f);
    EXPECT_TRUE(none.values[0].empty());
  }
  table.setString(crc32String("msg"), u"C");
  table.evaluateAll(0.0f);
  EXPECT_TRUE(text.values[0].equals(u"C"));
}

// Up to a channel's first key and past its last its value is that key's:
// the frame moves there without an evaluation, and the values stay right.
TEST(D2aVariableTable, EvaluateChangedSkipsFramesAtWhichEveryChannelRests) {
  D2aVariableTable table;
  D2aVarPos box;
  keyMovingBox(box);
  D2aVarInt turned;  // keys out of order: 7 from frame 20, 1 at frame 4
  turned.channels[0].allocate(2);
  *turned.channels[0].keyAt(0) = {20, 7, 0};
  *turned.channels[0].keyAt(1) = {4, 1, 0};
  table.add(&box);
  table.add(&turned);
  struct Step {
    float frame;
    bool evaluates;
    float x;
    std::int32_t turn;
  };
  const Step steps[] = {
      {-3.0f, true, 0.0f, 7},  {0.0f, false, 0.0f, 7},   {-0.0f, false, 0.0f, 7},
      {0.5f, true, 5.0f, 7},   {12.0f, true, 100.0f, 7}, {10.0f, false, 100.0f, 7},
      {20.0f, false, 100.0f, 7}, {25.0f, true, 100.0f, 1}, {1e9f, false, 100.0f, 1},
      {9.0f, true, 90.0f, 7},  {9.0f, false, 90.0f, 7},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(table.evaluateChanged(step.frame), step.evaluates) << step.frame;
    EXPECT_FLOAT_EQ(box.values[0], step.x) << step.frame;
    EXPECT_EQ(box.values[1], 3.0f) << step.frame;
    EXPECT_EQ(turned.values[0], step.turn) << step.frame;
  }
  // A frame that is no number always evaluates, and so does the next one.
  EXPECT_TRUE(table.evaluateChanged(std::nanf("")));
  EXPECT_TRUE(table.evaluateChanged(9.0f));
  // With no channel of more than one key, any frame keeps the values.
  D2aVariableTable still;
  D2aVarColor colour;
  colour.channels[0].allocate(1);
  still.add(&colour);
  EXPECT_TRUE(still.evaluateChanged(0.0f));
  for (float frame : {5.0f, -1e9f, 1e9f}) EXPECT_FALSE(still.evaluateChanged(frame)) << frame;
}

// Between frames with nothing edited only the channels of more than one
// key are evaluated again: a channel that gains its second key after that
// moves with the frame from then on, and one that keeps a single key keeps
// its value.
TEST(D2aVariableTable, EvaluateChangedFollowsChannelsThatStartMoving) {
  D2aVariableTable table;
  D2aVarPos box;
  keyMovingBox(box);
  table.add(&box);
  EXPECT_TRUE(table.evaluateChanged(2.0f));
  EXPECT_TRUE(table.evaluateChanged(4.0f));
  EXPECT_FLOAT_EQ(box.values[0], 40.0f);
  EXPECT_EQ(box.values[1], 3.0f);
  // y gains a key at frame 10: 3 to 13.
  D2aKeyList<float> rising;
  rising.allocate(2);
  *rising.keyAt(0) = {0, 3.0f, 0};
  *rising.keyAt(1) = {10, 13.0f, 0};
  box.channels[1] = rising;
  for (float frame : {6.0f, 8.0f, 5.0f}) {
    EXPECT_TRUE(table.evaluateChanged(frame)) << frame;
    EXPECT_FLOAT_EQ(box.values[0], frame * 10.0f) << frame;
    EXPECT_FLOAT_EQ(box.values[1], 3.0f + frame) << frame;
  }
}

// Every way a key can change, and every other evaluation of the table,
// makes the next evaluateChanged evaluate; only a repeat at the same frame
// with nothing changed keeps the values.
TEST(D2aVariableTable, EvaluateChangedSkipsOnlyWhatCannotHaveChanged) {
  D2aVariableTable table;
  D2aVarPos box;
  box.nameId = crc32String("box");
  box.channels[0].allocate(2);
  *box.channels[0].keyAt(1) = {10, 100.0f, 0};
  D2aVarString text;
  text.nameId = crc32String("msg");
  text.channels[0].allocate(1);
  table.add(&box);
  table.add(&text);
  EXPECT_TRUE(table.evaluateChanged(5.0f));
  EXPECT_FLOAT_EQ(box.values[0], 50.0f);
  EXPECT_FALSE(table.evaluateChanged(5.0f));
  EXPECT_TRUE(table.evaluateChanged(6.0f));
  EXPECT_FLOAT_EQ(box.values[0], 60.0f);
  EXPECT_TRUE(table.evaluateChanged(std::nanf("")));
  EXPECT_TRUE(table.evaluateChanged(5.0f));

  struct Change {
    const char* what;
    void (*apply)(D2aVariableTable&, D2aVarPos&, D2aVarString&);
    float x;  // box.x at frame 5 afterwards
  };
  const Change changes[] = {
      {"a setter's new value", [](D2aVariableTable& t, D2aVarPos&, D2aVarString&) {
         t.setPositionChannel(crc32String("box"), 20.0f, 0);
       }, 60.0f},
      {"a writable key", [](D2aVariableTable&, D2aVarPos& b, D2aVarString&) { b.channels[0].keyAt(1)->value = 40.0f; },
       30.0f},
      {"a key found to write", [](D2aVariableTable&, D2aVarPos& b, D2aVarString&) {
         b.channels[0].findKey(0)->value = 0.0f;
       }, 20.0f},
      {"a key set by index", [](D2aVariableTable&, D2aVarPos& b, D2aVarString&) { b.channels[0].setValueAt(1, 80.0f); },
       40.0f},
      {"keys given anew", [](D2aVariableTable&, D2aVarPos& b, D2aVarString&) {
         D2aKeyList<float> other;
         other.allocate(1);
         other.keyAt(0)->value = 7.0f;
         b.channels[0] = other;
       }, 7.0f},
      {"a text", [](D2aVariableTable& t, D2aVarPos&, D2aVarString&) { t.setString(crc32String("msg"), u"T"); }, 7.0f},
      {"a group added", [](D2aVariableTable& t, D2aVarPos&, D2aVarString& s) {
         t.remove(&s);
         t.add(&s);
       }, 7.0f},
      {"an evaluation elsewhere", [](D2aVariableTable& t, D2aVarPos&, D2aVarString&) { t.evaluateAll(0.0f); }, 7.0f},
  };
  for (const Change& change : changes) {
    change.apply(table, box, text);
    EXPECT_TRUE(table.evaluateChanged(5.0f)) << change.what;
    EXPECT_FLOAT_EQ(box.values[0], change.x) << change.what;
    EXPECT_FALSE(table.evaluateChanged(5.0f)) << change.what;
  }
  EXPECT_TRUE(text.values[0].equals(u"T"));

  // Writes of what a key already holds change nothing, and reads through a
  // const list count no edit.
  table.setPositionChannel(crc32String("box"), 7.0f, 0);
  table.setString(crc32String("msg"), u"T");
  box.channels[0].setValueAt(0, 7.0f);
  box.channels[0].setValueAt(3, 1.0f);  // no such key
  EXPECT_EQ(std::as_const(box.channels[0]).keyAt(0)->value, 7.0f);
  EXPECT_FALSE(table.evaluateChanged(5.0f));
  // An edit of a list the table does not hold also counts: the count is
  // shared by every list.
  D2aKeyList<float> elsewhere;
  elsewhere.allocate(1);
  EXPECT_TRUE(table.evaluateChanged(5.0f));
}

}  // namespace
}  // namespace ovn
