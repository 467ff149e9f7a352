// Seeds of the 3D cut-scene document fuzz target: the sample tree's scene,
// a scene of every action tag with in and out frames and children, one of
// hostile values (long names and files, lower-case words, clamped numbers,
// a lead byte before a NUL in a name),
// and cut copies of each.
#include "fuzz/seeds.h"
#include "tests/support/event3d_document_writer.h"

namespace {

// Copies by length, not up to a NUL, so zero bytes inside the text survive and no terminator is
// added.
ovn::fuzz::Seed bytesOf(const std::string& text) { return ovn::fuzz::Seed(text.begin(), text.end()); }

// Builds from the inside out: each assignment copies the part below it, so a section or sequence
// must be complete before it is put into its parent.
std::string everyTag() {
  ovn::test::Event3dXmlSection section;
  section.attributes = {{"name", "all"}, {"index", "1"}, {"filterName", "PATTERN2"}};
  float frame = 0.0f;
  for (const std::string& tag : ovn::test::event3dActionTags()) {
    // Spans overlap because the start moves by 5 while the length is 20: the third tag gets 10 and
    // 30, the fourth 15 and 35.
    ovn::test::Event3dXmlAction action = ovn::test::event3dAction(tag, frame, frame + 20.0f);
    action.attributes.push_back({"timeIn", "2"});
    action.attributes.push_back({"timeOut", "15"});
    action.attributes.push_back({"index", "3"});
    action.content = "<start value=\"1,2,3\" /><end value=\"4,5,6\"><x/></end>";
    section.actions.push_back(action);
    frame += 5.0f;
  }
  ovn::test::Event3dXmlSequence sequence;
  // initPos separates its three numbers with a tab and then two spaces.
  sequence.attributes = {{"name", "Enemy"}, {"target", "joint"}, {"id", "2"}, {"initPos", "1\t2  3"},
                         {"pauseMotion", "idle"}, {"autoAssign", "1"}, {"flags", "4"}};
  sequence.sections = {section};
  ovn::test::Event3dXmlCut cut = ovn::test::event3dCut("all", 0.0f, 300.0f);
  cut.attributes.push_back({"timeIn", "30"});
  cut.attributes.push_back({"timeOut", "120"});
  cut.attributes.push_back({"deltaRate", "0.5"});
  cut.sequences = {sequence};
  // All three markers share a name and the first two also share a time, so only the type tells
  // those two apart.
  cut.markers = {{{"name", "Result"}, {"timeStart", "60"}, {"type", "1"}},
                 {{"name", "Result"}, {"timeStart", "60"}, {"type", "2"}},
                 {{"name", "Result"}, {"timeStart", "90"}, {"type", "3"}}};
  ovn::test::Event3dXmlDocument document;
  document.attributes = {{"version", "2"}, {"id", "17"}, {"map", "NONE"}, {"fade_finalize", "false"}};
  document.cuts = {cut};
  return ovn::test::event3dDocument(document);
}

std::string hostile() {
  ovn::test::Event3dXmlSequence sequence;
  // The 62 letters of file2 put its two-byte character at offsets 62 and 63; keeping only 63 bytes
  // would split it.
  sequence.attributes = {{"name", std::string(40, 'n')}, {"file", std::string(100, 'f')},
                         {"file2", std::string(62, 'g') + "\x82\xa0"}, {"id", "-5"}};
  ovn::test::Event3dXmlSection section;
  section.attributes = {{"name", std::string(40, 's')}};
  // The first tag ends in a space; the other two pass a second number equal to the first, then one
  // below it (10 and 5).
  section.actions = {ovn::test::event3dAction("action.position ", 0.0f, 5.0f),
                     ovn::test::event3dAction("action.postEffectDof", 5.0f, 5.0f),
                     ovn::test::event3dAction("action.postFxDof", 10.0f, 5.0f)};
  sequence.sections = {section};
  ovn::test::Event3dXmlCut cut;
  cut.attributes = {{"name", std::string(40, 'c')}, {"deltaRate", "-1"}, {"timeEnd", "1e3"}};
  // A lead byte before a NUL: the name ends on the character before it.
  ovn::test::Event3dXmlCut nul;
  // The explicit length 5 keeps the NUL and the letter after it; without it the string would end
  // at the NUL.
  nul.attributes = {{"name", std::string("cu\xe1\0a", 5)}, {"enable", "true"}};
  cut.sequences = {sequence};
  cut.markers = {{{"name", "result"}, {"type", "1"}}};
  ovn::test::Event3dXmlDocument document;
  // Both numbers lie outside the 32-bit range, one on each side.
  document.attributes = {{"version", "99999999999"}, {"id", "-99999999999"}, {"map", "none"},
                         {"fade_finalize", "True"}};
  document.cuts = {cut, ovn::test::Event3dXmlCut{}, nul};
  // The lone last byte leaves a lead byte with nothing after it.
  return ovn::test::event3dDocument(document) + "\x81";
}

}  // namespace

OVN_FUZZ_SEEDS(event3d_document) {
  std::vector<ovn::fuzz::Seed> seeds = {bytesOf(ovn::test::event3dSampleDocument()), bytesOf(everyTag()),
                                        bytesOf(hostile()), bytesOf(ovn::test::event3dLargeDocument(2, 3, 6))};
  // Covers the first three seeds only, so the large document stays whole and the order of the list
  // above matters.
  for (std::size_t i = 0; i < 3; ++i) {
    // Must be a copy: push_back may reallocate the vector and leave a reference into it dangling.
    ovn::fuzz::Seed cut = seeds[i];
    // Multiplies before dividing, so 100 bytes become 66.
    cut.resize(cut.size() * 2 / 3);
    seeds.push_back(cut);
  }
  return seeds;
}
