// The 3D cut-scene document: reading a ".event" text into the tree of cuts,
// sequences, sections, actions and markers, the action tag table, the
// windows of the nodes, and writing cuts and sections back.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/core/xml_document.h"
#include "game/event/event3d/event3d_act.h"
#include "game/event/event3d/event3d_act_post_effect.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_task.h"
#include "tests/support/event3d_document_writer.h"

namespace {
namespace event3d_document_test {

using ovn::test::Event3dXmlAction;
using ovn::test::Event3dXmlCut;
using ovn::test::Event3dXmlDocument;
using ovn::test::Event3dXmlSection;
using ovn::test::Event3dXmlSequence;
using vask::Event3dTask;

// The pointer and the size go in together, so a text with NUL bytes inside reaches the reader
// whole. The string after new selects an operator new overload that takes a tag. The caller owns
// the task. Texts built on the fly last only for the call, so nothing a test reads from the task
// afterwards may depend on the text still being there.
std::unique_ptr<Event3dTask> readText(const std::string& text) {
  return std::unique_ptr<Event3dTask>(new ("Event3dTask") Event3dTask(
      text.data(), static_cast<std::uint32_t>(text.size()), "ev_test", 1, 1, 0));
}

std::unique_ptr<Event3dTask> readDocument(const Event3dXmlDocument& document) {
  return readText(ovn::test::event3dDocument(document));
}

// One cut holding one sequence with one section of the given actions.
Event3dXmlDocument documentOfActions(const std::vector<Event3dXmlAction>& actions) {
  // Built from the inside out, because each level is copied into the next: an action added to
  // section after the sequence has taken its copy would not reach the document. Tests that need a
  // change edit the finished document instead, through cuts[0].sequences[0].sections[0].
  Event3dXmlSection section;
  section.attributes = {{"name", "s"}};
  section.actions = actions;
  Event3dXmlSequence sequence;
  sequence.attributes = {{"name", "Model"}};
  sequence.sections = {section};
  // The cut runs from frame 0 to 300, and WindowsOfActionsAndCuts counts on that end: an action
  // reaching to 400 is still active at 300 but not at 301.
  Event3dXmlCut cut = ovn::test::event3dCut("cut", 0.0f, 300.0f);
  cut.sequences = {sequence};
  Event3dXmlDocument document;
  document.cuts = {cut};
  return document;
}

// Hands the tree to XmlNode::destroy instead of a plain delete. Held in a unique_ptr, the tree is
// also released when a failing ASSERT leaves the test early.
struct XmlTreeDestroy {
  void operator()(ovn::XmlElement* element) const { ovn::XmlNode::destroy(element); }
};
using XmlTree = std::unique_ptr<ovn::XmlElement, XmlTreeDestroy>;

// Gives null when the cut, the sequence or the section is missing, so a test can tell an empty
// tree from a filled one. The section belongs to the task, and the pointer may not be used after
// the task is gone. Tests that have just written a section dereference the result directly.
const vask::Event3dSection* firstSection(const Event3dTask& task) {
  const vask::Event3dCut* cut = task.getCut(0);
  if (!cut || cut->getSequences().count() == 0) return nullptr;
  const vask::Event3dSequence* sequence = cut->getSequences()[0];
  return sequence->getSections().count() > 0 ? sequence->getSections()[0] : nullptr;
}

// Feeds broken texts to the constructor and expects the defaults of an empty scene. The first loop
// goes through each length of a sound document from 0 up, so a cut may fall inside a tag, a name,
// a quoted value or a number.
TEST(Event3dDocument, HostileTextsReadWithoutOverreadAndWithoutCuts) {
  // Every prefix of a document: only one that holds the root's end tag
  // ("</event", the reader needs no '>') reads; a scene cut short plays nothing.
  const std::string whole = ovn::test::event3dSampleDocument();
  // The end tag counts from its name on: if "</event>" began at byte 1000, complete would be 1007,
  // so a prefix of 1006 bytes gives no cuts and one of 1007 gives both.
  const std::size_t complete = whole.rfind("</event>") + std::strlen("</event");
  for (std::size_t size = 0; size < whole.size(); ++size) {
    // A copy of exactly size bytes, so that the sanitizers see any read past it.
    std::unique_ptr<char[]> bytes(new char[size + 1]);
    std::memcpy(bytes.get(), whole.data(), size);
    Event3dTask task(bytes.get(), static_cast<std::uint32_t>(size), "ev", 1, 1, 0);
    // The count is either 0 or 2 and never 1: a prefix that already holds the whole first cut
    // still gives none, because the cuts stay only once the root's end is seen. The streamed size
    // names the failing prefix.
    ASSERT_EQ(task.getCutCount(), size >= complete ? 2u : 0u) << size;
    // Only a whole document is one: its loader names any other.
    ASSERT_EQ(task.isWholeDocument(), size >= complete) << size;
  }
  {
    // Zero bytes of the same length as the sound text show that the verdict comes from the content
    // and not from the size. The sound document next to it is the counterpart that must pass.
    const std::string zeros(whole.size(), '\0');
    Event3dTask task(zeros.data(), static_cast<std::uint32_t>(zeros.size()), "ev", 1, 1, 0);
    EXPECT_FALSE(task.isWholeDocument());
    Event3dTask sound(whole.data(), static_cast<std::uint32_t>(whole.size()), "ev", 1, 1, 0);
    EXPECT_TRUE(sound.isWholeDocument());
  }
  // In turn: nothing at all, a cut standing as the root, a root whose name only starts with
  // "event", a lone lead byte, and a name that breaks off after a lead byte, where stepping over a
  // two-byte character would leave the text. Each must give the same defaults, with -1 as the
  // current cut because there is none.
  for (const std::string& text : {std::string(), std::string("<cut name=\"a\" enable=\"true\"/>"),
                                  std::string("<events><cut enable=\"true\"/></events>"), std::string("\x81"),
                                  std::string("<event><cut name=\"a\x81")}) {
    std::unique_ptr<Event3dTask> task = readText(text);
    EXPECT_EQ(task->getCutCount(), 0u) << text;
    EXPECT_EQ(task->getCurrentCutIndex(), -1);
    EXPECT_EQ(task->getMapMode(), Event3dTask::kMapShown);
    EXPECT_TRUE(task->getFadeOnFinish());
    EXPECT_EQ(task->getVersion(), 0);
  }
  // A null text counts as empty whatever size comes with it: 100 bytes are claimed here and none
  // of them may be read.
  Event3dTask none(nullptr, 100, "ev", 1, 0, 0);
  EXPECT_EQ(none.getCutCount(), 0u);
  EXPECT_EQ(none.getState(), 2);
}

TEST(Event3dDocument, LongNamesAndFilesAreCutToTheirFields) {
  Event3dXmlDocument document = documentOfActions({ovn::test::event3dAction("action.position", 0.0f, 10.0f)});
  // Replaces the value of the cut's first attribute, which has to be its name. If event3dCut wrote
  // its attributes in another order, this would overwrite something else and the name checks below
  // would fail.
  document.cuts[0].attributes[0].second = std::string(40, 'c');
  Event3dXmlSequence& sequence = document.cuts[0].sequences[0];
  sequence.attributes = {{"name", std::string(40, 'n')},
                         {"file", std::string(100, 'f')},
                         {"file2", "short.mdl"},
                         // A two-byte character across the 63rd byte goes whole.
                         {"file3", std::string(62, 'g') + "\x82\xa0" + "tail"}};
  std::unique_ptr<Event3dTask> task = readDocument(document);
  ASSERT_EQ(task->getCutCount(), 1u);
  // Names keep 31 bytes and file names 63, which leaves one byte for the closing NUL in fields of
  // 32 and 64. Text beyond that is dropped without failing the read.
  EXPECT_EQ(std::string(task->getCutName(0)), std::string(31, 'c'));
  const vask::Event3dSequence* read = task->getCut(0)->getSequences()[0];
  EXPECT_EQ(std::string(read->getName()), std::string(31, 'n'));
  EXPECT_EQ(std::string(read->getFile(0)), std::string(63, 'f'));
  EXPECT_EQ(std::string(read->getFile(1)), "short.mdl");
  // The two-byte character would take bytes 63 and 64. Only 63 fit, so both its bytes go and 62
  // remain, as half a character would spoil whatever is written after it.
  EXPECT_EQ(std::string(read->getFile(2)), std::string(62, 'g'));
  EXPECT_STREQ(read->getFile(3), "");
  // The id is the hash of the shortened name. A lookup with the hash of all 40 letters would not
  // find this cut.
  EXPECT_EQ(task->getCut(0)->getNameId(), ovn::crc32String(std::string(31, 'c').c_str()));
}

TEST(Event3dDocument, ANameEndsOnAWholeCharacterAndWritesBackIntact) {
  // A NUL after a lead byte leaves the lead byte alone at the name's end;
  // written back, it would swallow the closing quote and the flag after it.
  Event3dXmlDocument document = documentOfActions(
      {ovn::test::event3dAction("action.fade", 0.0f, 5.0f), ovn::test::event3dAction("action.fade", 0.0f, 5.0f)});
  // The length is given because the text holds a NUL: five bytes are c, u, the lead byte, the NUL
  // and a. Without it the string would end before the NUL and the case would not be tested. The 13
  // below does the same for the tag, 11 letters and two bytes more.
  document.cuts[0].attributes[0].second = std::string("cu\xe1\0a", 5);
  // A tag followed by a NUL and more is no tag.
  document.cuts[0].sequences[0].sections[0].actions[1].attributes[0].second = std::string("action.fade\0x", 13);
  std::unique_ptr<Event3dTask> task = readDocument(document);
  ASSERT_EQ(task->getCutCount(), 1u);
  EXPECT_STREQ(task->getCutName(0), "cu");
  // Two actions were written and one is left. The second tag starts with a known name, but its
  // whole length is compared, so the bytes behind the NUL make it unknown.
  EXPECT_EQ(firstSection(*task)->getActions().count(), 1u);

  // writeXml only adds the cut below the element it is given, while the reader wants a root named
  // "event". The root is therefore made by hand before the text can be read again.
  XmlTree root(ovn::XmlElement::create("event"));
  task->getCut(0)->writeXml(root.get());
  std::string text;
  root->write(text, 0);
  std::unique_ptr<Event3dTask> again = readText(text);
  ASSERT_EQ(again->getCutCount(), 1u);
  EXPECT_STREQ(again->getCutName(0), "cu");
  EXPECT_TRUE(again->getCut(0)->isEnabledFlag());

  // A marker can be made without a cut. The name comes from a temporary string that is gone after
  // this statement, so the marker must hold its own copy. 30 letters and a two-byte character make
  // 32 bytes, one more than fits, so the character is dropped whole.
  const vask::Event3dMarker cut30(nullptr, (std::string(30, 'm') + "\x82\xa0").c_str(), 0.0f, 1);
  EXPECT_EQ(std::string(cut30.getName()), std::string(30, 'm'));
}

// Each row sets one attribute at most and checks all three results, so a row also shows that the
// other two keep their defaults: map mode 1, fade on, version 0.
TEST(Event3dDocument, RootAttributesTakeTheirValues) {
  struct Case {
    const char* attribute;
    const char* value;  // null: absent
    std::int32_t mapMode;
    bool fade;
    std::int32_t version;
  };
  // The map words are matched with their letter case, so "none" falls back to the default like an
  // absent attribute. An empty fade_finalize keeps the default true, whereas any other word in
  // these rows but "true" turns it off. A version skips leading blanks, stops at the first
  // character that is no digit, as in "-7x", and is held at the limits of 32 bits.
  const Case cases[] = {
      {"map", "ONLY_SKY", 2, true, 0},
      {"map", "NONE", 0, true, 0},
      {"map", "none", 1, true, 0},
      {"map", nullptr, 1, true, 0},
      {"fade_finalize", "", 1, true, 0},
      {"fade_finalize", "true", 1, true, 0},
      {"fade_finalize", "True", 1, false, 0},
      {"fade_finalize", "0", 1, false, 0},
      {"version", "12", 1, true, 12},
      {"version", "  -7x", 1, true, -7},
      {"version", "99999999999", 1, true, INT_MAX},
      {"version", "-99999999999", 1, true, INT_MIN},
      {"version", "abc", 1, true, 0},
  };
  for (const Case& c : cases) {
    Event3dXmlDocument document;
    // A null value leaves the root without attributes, which is not the same as an attribute with
    // an empty value; the rows for fade_finalize cover the latter.
    if (c.value) document.attributes = {{c.attribute, c.value}};
    std::unique_ptr<Event3dTask> task = readDocument(document);
    EXPECT_EQ(task->getMapMode(), c.mapMode) << c.attribute << " " << (c.value ? c.value : "(absent)");
    EXPECT_EQ(task->getFadeOnFinish(), c.fade) << c.attribute << " " << (c.value ? c.value : "(absent)");
    EXPECT_EQ(task->getVersion(), c.version) << c.attribute << " " << (c.value ? c.value : "(absent)");
  }
  Event3dXmlDocument withId;
  // 4294967296 is 2 to the 32nd, which would become 0 if its upper bits were simply cut off. The
  // reader holds it at INT_MAX instead.
  withId.attributes = {{"id", "4294967296"}};
  EXPECT_EQ(readDocument(withId)->getId(), INT_MAX);
}

TEST(Event3dDocument, CutAttributesTakeTheirValues) {
  struct Case {
    ovn::test::Event3dXmlAttributes attributes;
    bool enabled;
    float deltaRate;
    std::int32_t index;
  };
  // Only the exact word "true" enables a cut. A delta rate of 0, below 0 or empty falls back to 1,
  // so the rate read is above zero in each row. An index is read as a whole number: "2.9" stops at
  // the point and gives 2.
  const Case cases[] = {
      {{{"name", "a"}}, false, 1.0f, 0},
      {{{"enable", "true"}, {"deltaRate", "0.5"}, {"index", "3"}}, true, 0.5f, 3},
      {{{"enable", "True"}, {"deltaRate", "0"}}, false, 1.0f, 0},
      {{{"enable", "TRUE"}, {"deltaRate", "-2"}, {"index", "2.9"}}, false, 1.0f, 2},
      {{{"deltaRate", ""}}, false, 1.0f, 0},
  };
  for (const Case& c : cases) {
    Event3dXmlDocument document;
    Event3dXmlCut cut;
    cut.attributes = c.attributes;
    document.cuts = {cut};
    std::unique_ptr<Event3dTask> task = readDocument(document);
    ASSERT_EQ(task->getCutCount(), 1u);
    const vask::Event3dCut* read = task->getCut(0);
    EXPECT_EQ(read->isEnabledFlag(), c.enabled);
    EXPECT_FLOAT_EQ(read->getDeltaRate(), c.deltaRate);
    EXPECT_EQ(read->getIndex(), c.index);
    EXPECT_EQ(read->getTask(), task.get());
    // The first cut becomes the current one as soon as it is read, even when it is disabled or has
    // no name. A document without cuts gives -1 instead.
    EXPECT_EQ(task->getCurrentCutIndex(), 0);
  }
}

// Four markers are written and two are kept: "result" differs in letter case and "Result " in its
// trailing blank. The kept ones close up, so markers[0] is the one at 20.5 and markers[1] the one
// at 40.
TEST(Event3dDocument, OnlyMarkersNamedResultAreKept) {
  Event3dXmlDocument document;
  Event3dXmlCut cut = ovn::test::event3dCut("c", 0.0f, 100.0f);
  cut.markers = {{{"name", "result"}, {"timeStart", "10"}, {"type", "1"}},
                 {{"name", "Result"}, {"timeStart", "20.5"}, {"type", "1"}, {"index", "4"}, {"enable", "true"}},
                 {{"name", "Result "}, {"timeStart", "30"}, {"type", "2"}},
                 {{"name", "Result"}, {"timeStart", "40"}, {"type", "2"}}};
  document.cuts = {cut};
  std::unique_ptr<Event3dTask> task = readDocument(document);
  const auto& markers = task->getCut(0)->getMarkers();
  ASSERT_EQ(markers.count(), 2u);
  EXPECT_FLOAT_EQ(markers[0]->getFrame(), 20.5f);
  // The type attribute picks what the marker does: 1 reads as kWait and 2 as kEnd. The index
  // attribute is only stored; this marker has index 4 and still stands first in the list.
  EXPECT_EQ(markers[0]->getType(), vask::Event3dMarker::kWait);
  EXPECT_EQ(markers[0]->getIndex(), 4);
  EXPECT_TRUE(markers[0]->isEnabledFlag());
  EXPECT_EQ(markers[0]->getMarkerNameId(), ovn::crc32String("Result"));
  EXPECT_EQ(markers[1]->getType(), vask::Event3dMarker::kEnd);
  EXPECT_FALSE(markers[1]->isEnabledFlag());
  EXPECT_EQ(markers[1]->getCut(), task->getCut(0));
  EXPECT_EQ(markers[1]->getNodeType(), vask::Event3dNode::kMarker);
}

// Three sequences cover the three situations: one with a name only for the defaults, one with its
// attributes filled, and one with an empty target and a short position.
TEST(Event3dDocument, SequencesAndSectionsTakeTheirValues) {
  Event3dXmlDocument document = documentOfActions({});
  Event3dXmlSequence second;
  // The three numbers of initPos are parted by mixed runs of tabs and blanks. That differs from
  // the comma lists of the actions, where readVector takes "1 2 3" as the single value 1.
  second.attributes = {{"name", "Enemy"},         {"target", "joint_01"},     {"id", "3"},
                       {"index", "5"},            {"initPos", "1.5\t \t-2  3"}, {"pauseMotion", "idle"},
                       {"pauseAddMotion", ""},    {"autoAssign", "2"},        {"flags", "6"}};
  Event3dXmlSection filtered;
  filtered.attributes = {{"name", "f"}, {"index", "7"}, {"filterName", "PATTERN2"}};
  // The second section has no attributes at all and still counts, so sections are not filtered by
  // name the way markers and actions are.
  second.sections = {filtered, Event3dXmlSection{}};
  Event3dXmlSequence third;
  third.attributes = {{"name", "enemy"}, {"target", ""}, {"initPos", "4"}};
  document.cuts[0].sequences.push_back(second);
  document.cuts[0].sequences.push_back(third);
  std::unique_ptr<Event3dTask> task = readDocument(document);
  const auto& sequences = task->getCut(0)->getSequences();
  ASSERT_EQ(sequences.count(), 3u);

  // Without attributes the ids and indices are -1, which keeps "not given" apart from a written 0.
  // The filter id uses 0 for the same purpose, as it is a hash.
  const vask::Event3dSequence* plain = sequences[0];
  EXPECT_EQ(plain->getActorId(), -1);
  EXPECT_EQ(plain->getIndex(), -1);
  EXPECT_EQ(plain->getPlacementMode(), vask::Event3dSequence::kPlaceAtScene);
  EXPECT_TRUE(plain->getTarget().empty());
  EXPECT_NE(plain->getActor(), nullptr);
  const vask::Event3dSection* section = plain->getSections()[0];
  EXPECT_EQ(section->getIndex(), -1);
  EXPECT_EQ(section->getFilterId(), 0u);
  EXPECT_EQ(section->getSequence(), plain);
  EXPECT_EQ(section->getCut(), task->getCut(0));

  const vask::Event3dSequence* enemy = sequences[1];
  // No attribute names the placement. It follows from the target: "joint_01" places the sequence
  // at a joint, while an absent target and the empty one of the third sequence both place it at
  // the scene.
  EXPECT_EQ(enemy->getPlacementMode(), vask::Event3dSequence::kPlaceAtJoint);
  EXPECT_STREQ(enemy->getTarget().c_str(), "joint_01");
  EXPECT_EQ(enemy->getActorId(), 3);
  EXPECT_EQ(enemy->getIndex(), 5);
  EXPECT_FLOAT_EQ(enemy->getInitPos().x, 1.5f);
  EXPECT_FLOAT_EQ(enemy->getInitPos().y, -2.0f);
  EXPECT_FLOAT_EQ(enemy->getInitPos().z, 3.0f);
  EXPECT_STREQ(enemy->getPauseMotion().c_str(), "idle");
  EXPECT_TRUE(enemy->getPauseAddMotion().empty());
  EXPECT_EQ(enemy->getAutoAssign(), 2);
  EXPECT_EQ(enemy->getFlags(), 6);
  ASSERT_EQ(enemy->getSections().count(), 2u);
  EXPECT_EQ(enemy->getSections()[0]->getIndex(), 7);
  EXPECT_EQ(enemy->getSections()[0]->getFilterId(), ovn::crc32String("PATTERN2"));

  // Numbers missing from initPos are 0: "4" alone reads as 4, 0, 0, and w stays 0 as well.
  const vask::Event3dSequence* lower = sequences[2];
  EXPECT_EQ(lower->getPlacementMode(), vask::Event3dSequence::kPlaceAtScene);
  EXPECT_FLOAT_EQ(lower->getInitPos().x, 4.0f);
  EXPECT_FLOAT_EQ(lower->getInitPos().y, 0.0f);
  EXPECT_FLOAT_EQ(lower->getInitPos().w, 0.0f);
}

TEST(Event3dDocument, EveryTagMakesItsClassWithItsKind) {
  // Runs parallel to event3dActionTags(), so entry i is the kind of tag i and a new tag needs its
  // kind at the same place. Kinds may repeat: tags 2 and 3 both have kind 2, and tags 17 and 18
  // both have 19. The size check below stops the test before a shorter list could be read past its
  // end.
  const std::int32_t kinds[] = {0,  1,  2,  2,  5,  9,  10, 6,  7,  34, 35, 11, 12, 13, 14, 16, 17, 19, 19,
                                20, 6,  21, 29, 28, 3,  4,  29, 37, 36, 22, 23, 24, 30, 31,     32, 38, 39, 40};
  const std::vector<std::string>& tags = ovn::test::event3dActionTags();
  ASSERT_EQ(tags.size(), std::size(kinds));
  std::vector<Event3dXmlAction> actions;
  for (const std::string& tag : tags) actions.push_back(ovn::test::event3dAction(tag, 0.0f, 10.0f));
  // Neither a trailing blank, another letter case nor a missing name makes a class.
  for (const char* tag : {"action.position ", "Action.position", "action.se", ""}) {
    actions.push_back(ovn::test::event3dAction(tag, 0.0f, 10.0f));
  }
  Event3dXmlAction unnamed;
  unnamed.content = "<action name=\"action.scale\"/>";  // read: the reader does not nest
  actions.push_back(unnamed);
  std::unique_ptr<Event3dTask> task = readDocument(documentOfActions(actions));
  const vask::Event3dSection* section = firstSection(*task);
  ASSERT_NE(section, nullptr);
  // The four unknown tags and the unnamed action add nothing. The one extra entry is the
  // action.scale from inside the unnamed action, and it stands last.
  ASSERT_EQ(section->getActions().count(), tags.size() + 1);
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const vask::Event3dAct* action = section->getActions()[static_cast<std::uint32_t>(i)];
    EXPECT_EQ(action->getKind(), kinds[i]) << tags[i];
    EXPECT_EQ(vask::event3dActKind(tags[i].c_str()), kinds[i]);
    EXPECT_STREQ(action->getName(), tags[i].c_str());
    EXPECT_EQ(action->getNodeType(), vask::Event3dNode::kAction);
    EXPECT_EQ(action->getSection(), section);
    EXPECT_EQ(action->getCut(), task->getCut(0));
  }
  // Positions 17 and 18 are the two tags that share kind 19, and both must give the same class.
  // typeid looks at the object behind the reference, so it is the class made that counts and not
  // the declared type. A tag inserted earlier in the list would move these two numbers.
  const vask::Event3dAct* dof = section->getActions()[17];
  const vask::Event3dAct* fxDof = section->getActions()[18];
  EXPECT_EQ(typeid(*dof), typeid(vask::Event3dActPostFxDof));
  EXPECT_EQ(typeid(*fxDof), typeid(vask::Event3dActPostFxDof));
  EXPECT_STREQ(section->getActions()[static_cast<std::uint32_t>(tags.size())]->getName(), "action.scale");
  EXPECT_EQ(vask::event3dActKind("action.position "), -1);
  EXPECT_EQ(vask::event3dActKind(nullptr), -1);
}

TEST(Event3dDocument, ActionCommonAttributesComeAfterItsOwnChildren) {
  Event3dXmlAction first = ovn::test::event3dAction("action.position", 5.0f, 50.0f);
  first.attributes.push_back({"index", "9"});
  first.attributes.push_back({"timeIn", "7"});
  first.attributes.push_back({"timeOut", "40"});
  first.attributes.push_back({"calc", "1"});
  // Children of their own, self-closed, nested and with a stray end tag, are
  // passed over up to the action's end.
  first.content = "<start value=\"1,2,3\"/><end><inner value=\"a\"/></end></section><x/>";
  Event3dXmlAction second = ovn::test::event3dAction("action.light", 1.0f, 2.0f);
  // Assigning replaces the whole list, so the start, end and enable values given by event3dAction
  // are gone. That is why this action shows the defaults: index -1 and out frame 0. "yes" is not
  // "true", so it is not enabled.
  second.attributes = {{"name", "action.light"}, {"timeIn", "1.5"}, {"enable", "yes"}};
  std::unique_ptr<Event3dTask> task = readDocument(documentOfActions({first, second}));
  const vask::Event3dSection* section = firstSection(*task);
  ASSERT_NE(section, nullptr);
  ASSERT_EQ(section->getActions().count(), 2u);
  const vask::Event3dAct* position = section->getActions()[0];
  EXPECT_EQ(position->getIndex(), 9);
  EXPECT_TRUE(position->isEnabledFlag());
  EXPECT_FLOAT_EQ(position->getOwnStartFrame(), 5.0f);
  // The length is the end minus the start, 50 - 5 = 45. The in frame 7 and the out frame 40 do not
  // shorten it.
  EXPECT_FLOAT_EQ(position->getLength(), 45.0f);
  EXPECT_FLOAT_EQ(position->getInFrame(), 7.0f);
  EXPECT_FLOAT_EQ(position->getOutFrame(), 40.0f);
  EXPECT_FALSE(position->isStarted());
  const vask::Event3dAct* light = section->getActions()[1];
  EXPECT_EQ(light->getIndex(), -1);
  EXPECT_FALSE(light->isEnabledFlag());
  EXPECT_FLOAT_EQ(light->getInFrame(), 1.5f);
  EXPECT_FLOAT_EQ(light->getOutFrame(), 0.0f);
  EXPECT_TRUE(task->getExtraResources().count() == 0 && task->getEffectFiles().count() == 0);
}

// Both ends of a window belong to it, so an action from 5 to 5 is active at exactly 5. An in frame
// later than the start moves the start, and an out frame above 0 and before the end moves the end.
// With 10 to 50 and out 60 the end stays 50, so 55 is outside. Negative frames are raised to 0,
// which leaves -20 to -5 active at frame 0. A start after the end is never active.
TEST(Event3dDocument, WindowsOfActionsAndCuts) {
  struct Case {
    float start, end, in, out;
    float frame;
    bool active;
  };
  // Within a cut of 0 to 300: an action's own window.
  const Case actionCases[] = {
      {5, 5, 0, -1, 5, true},       {5, 5, 0, -1, 4.99f, false}, {5, 5, 0, -1, 5.01f, false},
      {10, 50, 20, -1, 15, false},  {10, 50, 20, -1, 20, true},  {10, 50, 5, -1, 9, false},
      {10, 50, 0, 30, 31, false},   {10, 50, 0, 30, 30, true},   {10, 50, 0, 0, 50, true},
      {10, 50, 0, 60, 50, true},    {10, 50, 0, 60, 55, false},  {-20, -5, 0, -1, 0, true},
      {-20, 400, 0, -1, 300, true}, {-20, 400, 0, -1, 301, false}, {50, 10, 0, -1, 30, false},
  };
  for (const Case& c : actionCases) {
    Event3dXmlAction action = ovn::test::event3dAction("action.fade", c.start, c.end);
    // std::to_string writes six decimals, so 20 goes into the document as "20.000000". Start and
    // end take the other way, through event3dAction.
    action.attributes.push_back({"timeIn", std::to_string(c.in)});
    action.attributes.push_back({"timeOut", std::to_string(c.out)});
    std::unique_ptr<Event3dTask> task = readDocument(documentOfActions({action}));
    const vask::Event3dAct* read = firstSection(*task)->getActions()[0];
    EXPECT_EQ(read->isActiveAt(c.frame, false), c.active)
        << c.start << ".." << c.end << " in " << c.in << " out " << c.out << " at " << c.frame;
  }
  // A cut narrows its actions unless ignoreCut: beyond the cut's end the
  // window of the action still holds for a waiting scene.
  {
    // Frame 320 lies inside the action's 250 to 350 but after the cut's end at 300, so the two
    // calls differ only through the second argument.
    Event3dXmlDocument document = documentOfActions({ovn::test::event3dAction("action.fade", 250.0f, 350.0f)});
    document.cuts[0].attributes.push_back({"timeIn", "20"});
    std::unique_ptr<Event3dTask> task = readDocument(document);
    const vask::Event3dAct* read = firstSection(*task)->getActions()[0];
    EXPECT_FALSE(read->isActiveAt(320.0f, false));
    EXPECT_TRUE(read->isActiveAt(320.0f, true));
  }
  // A cut's own window: its out frame counts only after its in frame.
  const Case cutCases[] = {
      {0, 300, 0, 0, 300, true},   {0, 300, 0, 0, 300.5f, false}, {0, 300, 30, 120, 120, true},
      {0, 300, 30, 120, 121, false}, {0, 300, 30, 20, 250, true},  {0, 300, 30, 20, 29, false},
  };
  // With in 30 and out 20 the out frame is dropped and the cut runs on to 300, so 250 is active.
  // The in frame still holds, so 29 is not.
  for (const Case& c : cutCases) {
    Event3dXmlDocument document;
    Event3dXmlCut cut = ovn::test::event3dCut("c", c.start, c.end);
    cut.attributes.push_back({"timeIn", std::to_string(c.in)});
    cut.attributes.push_back({"timeOut", std::to_string(c.out)});
    document.cuts = {cut};
    std::unique_ptr<Event3dTask> task = readDocument(document);
    EXPECT_EQ(task->getCut(0)->isActiveAt(c.frame, false), c.active)
        << "cut in " << c.in << " out " << c.out << " at " << c.frame;
  }
}

// Writes one cut and one section, joins them into a new document and reads that. What comes back
// shows which values are written and which fall back to the reader's defaults.
TEST(Event3dDocument, CutsAndSectionsWriteAndReadBack) {
  Event3dXmlDocument document = documentOfActions(
      {ovn::test::event3dAction("action.visible", 1.25f, 9.5f), ovn::test::event3dAction("action.SE", 3.0f, 4.0f)});
  Event3dXmlCut& cut = document.cuts[0];
  // Times are written with two decimals: 1.234 returns as 1.23 and 250.126 as 250.13. Code that
  // needs exact frames may not rely on a written cut.
  cut.attributes = {{"name", "opening"}, {"enable", "true"}, {"timeStart", "1.234"}, {"timeEnd", "250.126"},
                    {"timeIn", "3"},     {"timeOut", "200"}, {"index", "4"},        {"deltaRate", "0.5"}};
  cut.sequences[0].sections[0].attributes = {{"name", "body"}, {"index", "2"}, {"filterName", "PATTERN1"}};
  cut.markers = {{{"name", "Result"}, {"timeStart", "5"}, {"type", "1"}}};
  std::unique_ptr<Event3dTask> task = readDocument(document);
  ASSERT_EQ(task->getCutCount(), 1u);

  XmlTree root(ovn::XmlElement::create("event"));
  task->getCut(0)->writeXml(root.get());
  ASSERT_EQ(root->children().size(), 1u);
  const ovn::XmlElement* written = root->childElement(0);
  std::string names;
  for (const ovn::XmlAttribute* attribute : written->attributes()) names += std::string(attribute->name()) + " ";
  // Names and order are checked at once. The index and the delta rate were given above and are not
  // written, and neither are the sequences and markers.
  EXPECT_EQ(names, "name enable timeStart timeEnd timeIn timeOut ");
  EXPECT_EQ(written->attribute("timeEnd")->value(), "250.13");
  EXPECT_EQ(written->childElement(0), nullptr);

  XmlTree sequence(ovn::XmlElement::create("sequence"));
  // The section is written into a sequence made by hand, since the cut's own writeXml leaves its
  // sequences out.
  firstSection(*task)->writeXml(sequence.get());
  std::string text;
  root->write(text, 0);
  // The new cut has to stand before the root's end tag, because reading ends there. The search
  // runs from the back to find the root's own tag.
  const std::size_t cutEnd = text.rfind("</event>");
  ASSERT_NE(cutEnd, std::string::npos);
  // Put the section into a cut of its own: <event><cut/><cut><sequence>section</sequence></cut></event>.
  std::string sectionText;
  sequence->write(sectionText, 0);
  text.insert(cutEnd, "<cut name=\"second\" enable=\"false\">" + sectionText + "</cut>");

  std::unique_ptr<Event3dTask> again = readText(text);
  ASSERT_EQ(again->getCutCount(), 2u);
  const vask::Event3dCut* back = again->getCut(0);
  EXPECT_STREQ(back->getName(), "opening");
  EXPECT_TRUE(back->isEnabledFlag());
  EXPECT_FLOAT_EQ(back->getOwnStartFrame(), 1.23f);
  EXPECT_FLOAT_EQ(back->getOwnEndFrame(), 250.13f);
  EXPECT_FLOAT_EQ(back->getInFrame(), 3.0f);
  EXPECT_FLOAT_EQ(back->getOutFrame(), 200.0f);
  // The cut had index 4 and rate 0.5. Neither was written, so the reader's defaults 0 and 1 come
  // back.
  EXPECT_EQ(back->getIndex(), 0);
  EXPECT_FLOAT_EQ(back->getDeltaRate(), 1.0f);
  EXPECT_EQ(back->getSequences().count(), 0u);
  EXPECT_EQ(back->getMarkers().count(), 0u);

  const vask::Event3dCut* second = again->getCut(1);
  EXPECT_FALSE(second->isEnabledFlag());
  ASSERT_EQ(second->getSequences().count(), 1u);
  ASSERT_EQ(second->getSequences()[0]->getSections().count(), 1u);
  const vask::Event3dSection* backSection = second->getSequences()[0]->getSections()[0];
  EXPECT_STREQ(backSection->getName(), "body");
  // The section was given no enable attribute and still comes back enabled. Its index 2 and its
  // filter are not written, so they return as -1 and 0.
  EXPECT_TRUE(backSection->isEnabledFlag());
  EXPECT_EQ(backSection->getIndex(), -1);
  EXPECT_EQ(backSection->getFilterId(), 0u);
  // The sound effect writes nothing back.
  ASSERT_EQ(backSection->getActions().count(), 1u);
  const vask::Event3dAct* action = backSection->getActions()[0];
  EXPECT_STREQ(action->getName(), "action.visible");
  EXPECT_TRUE(action->isEnabledFlag());
  EXPECT_FLOAT_EQ(action->getOwnStartFrame(), 1.25f);
  EXPECT_FLOAT_EQ(action->getOwnEndFrame(), 9.5f);
  EXPECT_FLOAT_EQ(action->getOutFrame(), 0.0f);
}

}  // namespace event3d_document_test
}  // namespace

namespace {
namespace event3d_act_values_test {

TEST(Event3dActValues, CommaListsFillTheirFieldsAndNoMore) {
  struct Case {
    const char* text;
    float x, y, z;
  };
  // Fields end at commas and the number in a field ends at the first character that does not fit,
  // so "1 2 3" is one field worth 1. A quoted field may hold a comma: "1,5" in quotes is one field
  // that reads as 1. An empty field is 0 and keeps its place, as in "1,,3". A carriage return ends
  // the list, so the 8 after it is not read.
  const Case cases[] = {
      {"1,2,3", 1, 2, 3},        {"1 2 3", 1, 0, 0},      {" 4, 5", 4, 5, 0},          {"1,2,3,4,5", 1, 2, 3},
      {"\"1,5\",2", 1, 2, 0},    {"7\r,8", 7, 0, 0},      {"", 0, 0, 0},               {"-1.5,.25,x", -1.5f, 0.25f, 0},
      {"1,,3", 1, 0, 3},
  };
  for (const Case& c : cases) {
    const ovn::math::Vector4 v = vask::Event3dAct::readVector(c.text);
    EXPECT_FLOAT_EQ(v.x, c.x) << c.text;
    EXPECT_FLOAT_EQ(v.y, c.y) << c.text;
    EXPECT_FLOAT_EQ(v.z, c.z) << c.text;
    // Even the row with five numbers leaves w at 0: readVector takes three fields.
    EXPECT_FLOAT_EQ(v.w, 0.0f) << c.text;
  }
  // Extra fields never pass the array they fill.
  float values[4] = {9, 9, 9, 9};
  // The array is filled with 9 beforehand so that an untouched entry shows. With a limit of 2,
  // entry 1 becomes 2 and entry 2 is still 9 although six numbers were given.
  vask::Event3dAct::readFloatList("1,2,3,4,5,6", values, 2);
  EXPECT_FLOAT_EQ(values[1], 2.0f);
  EXPECT_FLOAT_EQ(values[2], 9.0f);
}

TEST(Event3dActValues, FlagsNamesAndChildren) {
  EXPECT_TRUE(vask::Event3dAct::readFlag("true"));
  EXPECT_FALSE(vask::Event3dAct::readFlag("True"));
  // The second argument also admits "True", and nothing wider: "TRUE" stays false with it.
  EXPECT_TRUE(vask::Event3dAct::readFlag("True", true));
  EXPECT_FALSE(vask::Event3dAct::readFlag("TRUE", true));
  EXPECT_FALSE(vask::Event3dAct::readFlag(""));

  char name[vask::Event3dNode::kNameCapacity];
  // Same rule as for names in a document: 31 bytes and the NUL, with a two-byte character that
  // does not fit left out whole.
  vask::Event3dAct::copyName(name, std::string(40, 'm'));
  EXPECT_EQ(std::string(name), std::string(31, 'm'));
  vask::Event3dAct::copyName(name, std::string(30, 'm') + "\x82\xa0");
  EXPECT_EQ(std::string(name), std::string(30, 'm'));

  // Runs once with the action's end tag and once with the text ending before it, since the walk
  // over the children has to stop in both cases.
  for (const bool closed : {true, false}) {
    const std::string text = std::string("<action name=\"x\"><a/><b v=\"1\"><c/></b>") + (closed ? "</action><d/>" : "");
    ovn::XmlReader reader(text.data(), static_cast<std::uint32_t>(text.size()), ovn::XmlReader::kCodePage);
    // readChildren starts from the element the reader stands on, so the reader is first moved onto
    // the action tag.
    reader.next();
    reader.name();
    std::string seen;
    // Children arrive flat and in document order: c lies inside b and is reported like the others.
    // The callback may read attributes of the child it is called for. The d after the end tag must
    // not appear.
    vask::Event3dAct::readChildren(reader, [&](ovn::XmlReader& r, const std::string& child) {
      seen += child + (child == "b" ? r.attribute("v") : std::string()) + " ";
    });
    EXPECT_EQ(seen, "a b1 c ");
    // The reader is left on the action's end tag, so the caller can go on behind it. If the text
    // runs out first, it reports kNone.
    EXPECT_EQ(reader.kind(), closed ? ovn::XmlReader::kEndTag : ovn::XmlReader::kNone);
  }
}

}  // namespace event3d_act_values_test
}  // namespace
