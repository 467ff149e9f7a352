// Seeds of xml: a document as the writer saves it, a layout with every node
// kind of the pull reader, prologues, two-byte and UTF-8 texts with a mark,
// texts cut off inside a tag, a value and a comment, and a tag of many
// attributes.
#include <string>

#include "engine/core/xml_document.h"
#include "fuzz/seeds.h"
#include "tests/support/byte_writer.h"

namespace {

ovn::fuzz::Seed xmlText(const std::string& text) { return ovn::test::ByteWriter().text(text).bytes(); }

// The bytes XmlDocument::save writes for a small tree (lines in CR LF).
ovn::fuzz::Seed saved() {
  ovn::XmlElement* root = ovn::XmlElement::create("effect");
  root->appendAttribute(ovn::XmlAttribute::create("version", "3"));
  ovn::XmlElement* emitter = ovn::XmlElement::create("emitter");
  emitter->appendAttribute(ovn::XmlAttribute::create("expr", "a<b && c>d"));
  emitter->appendChild(ovn::XmlText::create("\x82\xa0\x82\xa2"));
  root->appendChild(emitter);
  root->appendChild(ovn::XmlComment::create(" note "));
  root->appendChild(ovn::XmlElement::create("empty"));
  std::string body("<?xml version=\"1.0\" encoding=\"Shift-JIS\"?>\n");
  root->write(body, 0);
  delete root;
  ovn::test::ByteWriter w;
  for (char c : body) {
    if (c == '\n') w.u8('\r');
    w.u8(static_cast<std::uint8_t>(c));
  }
  return w.bytes();
}

// A tag of more attributes than the pull reader indexes, one of them with a
// name of several runs and an escaped value.
ovn::fuzz::Seed manyAttributes() {
  std::string text = "<t";
  for (int i = 0; i < 40; ++i) text += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  return xmlText(text + " n m=\"&lt;\"/>");
}

}  // namespace

OVN_FUZZ_SEEDS(xml) {
  return {
      saved(),
      xmlText("<layout name=\"top\" x=\"1\"><part id=\"p&lt;1&gt;\"/>text<--c-->tail<!--std--></layout>"),
      xmlText("<?xml version=\"1.0\"?>\r\n<!-- note -->\r\n<!DOCTYPE a [<!ENTITY e 'v'>]>\n<a b='1'>\n\t<c/></a>"),
      ovn::test::ByteWriter().u8(0xEF).u8(0xBB).u8(0xBF).text("<doc k=\"\xE3\x81\x82\">\xF0\x9F\x98\x80</doc>").bytes(),
      xmlText("<\x81/x a=\"\x82\"\">\x81<</\x81>"),
      xmlText("<a><b><c><d><e/></d></c></b></a>"),
      xmlText("<a x=\"1"),
      xmlText("<a><!-- open"),
      xmlText("<a></a"),
      manyAttributes(),
  };
}
