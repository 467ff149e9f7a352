// XML: the DOM reader (with and without texts, writing and editing any tree
// it made) and the pull reader in both encodings, walking every node and
// asking every query.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/xml_document.h"
#include "engine/core/xml_reader.h"

namespace {

std::uint64_t sink = 0;

void walkTree(const ovn::XmlElement* element) {
  sink += element->name().size() + element->text().size();
  for (const ovn::XmlAttribute* attribute : element->attributes()) sink += attribute->value().size();
  if (element->attribute("version")) ++sink;
  if (element->childElementByName("a")) ++sink;
  for (std::int32_t i = 0; const ovn::XmlElement* child = element->childElement(i); ++i) walkTree(child);
}

void pull(const char* text, std::uint32_t length, std::int32_t encoding) {
  ovn::XmlReader reader(text, length, encoding);
  // Every step moves on or reports a node the next step moves past.
  const std::uint64_t limit = 2 * static_cast<std::uint64_t>(length) + 4;
  std::uint64_t steps = 0;
  while (reader.hasMore()) {
    if (++steps > limit) std::abort();
    switch (reader.kind()) {
      case ovn::XmlReader::kStartTag: {
        sink += reader.name().size();
        const std::int32_t count = reader.attributeCount();
        // The last one first, then in order: past the reader's index of a
        // tag's first attributes too.
        sink += reader.attributeValue(count - 1).size();
        for (std::int32_t i = 0; i <= count && i < 48; ++i) {
          sink += reader.attributeName(i).size() + reader.attributeValue(i).size();
        }
        sink += reader.attribute("id").size() + reader.text().size();
        break;
      }
      case ovn::XmlReader::kEndTag:
        sink += reader.name().size();
        break;
      case ovn::XmlReader::kText:
        sink += reader.text().size();
        break;
      case ovn::XmlReader::kComment:
        sink += reader.comment().size();
        break;
      default:
        break;
    }
    reader.next();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  const auto* text = reinterpret_cast<const char*>(data);
  const auto length = static_cast<std::uint32_t>(size);

  for (bool keepText : {false, true}) {
    ovn::XmlDomReader reader;
    reader.parse(text, length, keepText);
    if (reader.root()) {
      walkTree(reader.root());
      std::string out;
      reader.root()->write(out, 0);
      sink += out.size();
      // Nodes made by code joined to the parsed tree go with it.
      ovn::XmlElement* root = reader.root();
      root->appendChild(ovn::XmlComment::create("made by code"));
      if (!root->attributes().empty()) root->attributes()[0]->setValue("<edited>");
      root->setNodeText("renamed");
    }
  }
  pull(text, length, ovn::XmlReader::kCodePage);
  pull(text, length, ovn::XmlReader::kUtf8);
  return 0;
}
