/*
 * Composes D2a layouts as XML text: a large one, one whose objects refer to each other, and an
 * older version with a message object.
 */
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/d2a_xml_writer.h"

namespace {

// Copies the characters without a terminating zero, so the size alone marks the end of the text.
ovn::fuzz::Seed layoutText(const std::string& s) { return ovn::fuzz::Seed(s.begin(), s.end()); }

}  // namespace

OVN_FUZZ_SEEDS(d2a_xml) {
  using namespace ovn::test;
  // Used by object 2 below: its parent, 1, is written before it, but its clip, 3, only after it.
  D2aXmlCommon child;
  child.parentId = 1;
  child.clipId = 3;
  child.shadowType = 3;
  const std::string reference = d2aXmlObject("Reference", 1, d2aXmlCommon(1612, true, {}));
  const std::string framed = reference + d2aXmlObject("Frame", 2, d2aXmlCommon(1612, false, child)) +
                             d2aXmlObject("Colli", 3, d2aXmlCommon(1612, false, {})) +
                             d2aXmlObject("Window", 4, d2aXmlCommon(1612, false, {}) +
                                                           "<wnd_param><option type=\"7\"/></wnd_param>");
  // The dotted version must match the number given to the common blocks: 1.6.12 goes with 1612,
  // 1.2.14 with 1214.
  return {
      layoutText(d2aXmlLargeLayout(12)),
      layoutText(d2aXmlDocument("1.6.12", {0, 0, 1, 0, 1, 1, 0, 1}, framed)),
      layoutText(d2aXmlDocument("1.2.14", {0, 1, 0},
                          d2aXmlObject("Message", 1,
                                       d2aXmlCommon(1214, false, {}) + "<msg_param><option font=\"0\"/>" +
                                           d2aXmlBlock("string", "", d2aXmlChannel("val", {{0, "a", 0, 7}})) +
                                           "</msg_param>"))),
  };
}
