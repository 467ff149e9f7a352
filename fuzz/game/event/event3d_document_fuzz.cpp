// 3D cut-scene documents over arbitrary bytes: the bytes go into the
// Event3dTask constructor as a ".event" text (event3d_document.dict holds
// its tags, attributes and action names). Every cut and every section read
// is then written back and the writing read again: the cuts come back in
// their number, with their enable flags and plain names, and the sections
// with their names and the tags and kinds of the actions that write
// themselves back.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/xml_document.h"
#include "fuzz/check.h"
#include "game/event/event3d/event3d_act.h"
#include "game/event/event3d/event3d_cut.h"
#include "game/event/event3d/event3d_task.h"

namespace {

using ovn::fuzz::require;

// Documents of the game stay far below this; a longer input only costs time.
constexpr std::size_t kMaxDocument = 1u << 20;

// A name of single-byte characters reads back as written; a two-byte
// character's trail byte may be a character the writer escapes.
bool plainText(const char* text) {
  for (; *text; ++text) {
    if (static_cast<unsigned char>(*text) >= 0x80) return false;
  }
  return true;
}

void requireSameName(const vask::Event3dNode& written, const vask::Event3dNode& read) {
  require(std::strlen(read.getName()) < vask::Event3dNode::kNameCapacity);
  if (plainText(written.getName())) require(std::strcmp(written.getName(), read.getName()) == 0);
}

// Some action classes (the placement, motion and effect actions among
// them) write nothing back.
bool writesItself(const vask::Event3dAct& action) {
  ovn::XmlElement* scratch = ovn::XmlElement::create("section");
  require(scratch != nullptr);
  action.writeXml(scratch);
  const bool wrote = !scratch->children().empty();
  ovn::XmlNode::destroy(scratch);
  return wrote;
}

OVN_FUZZ_UNTRACED void writeAndReadBack(const vask::Event3dTask& task) {
  ovn::XmlElement* root = ovn::XmlElement::create("event");
  ovn::XmlElement* holder = ovn::XmlElement::create("cut");
  ovn::XmlElement* sequence = ovn::XmlElement::create("sequence");
  require(root && holder && sequence);
  std::uint32_t sections = 0;
  for (std::uint32_t c = 0; c < task.getCutCount(); ++c) {
    const vask::Event3dCut* cut = task.getCut(static_cast<std::int32_t>(c));
    cut->writeXml(root);
    for (const vask::Event3dSequence* s : cut->getSequences()) {
      for (const vask::Event3dSection* section : s->getSections()) {
        section->writeXml(sequence);
        ++sections;
      }
    }
  }
  holder->appendChild(sequence);
  root->appendChild(holder);
  std::string text;
  root->write(text, 0);
  ovn::XmlNode::destroy(root);

  vask::Event3dTask again(text.data(), static_cast<std::uint32_t>(text.size()), "again", 1, 1, 0);
  require(again.getCutCount() == task.getCutCount() + 1);
  for (std::uint32_t c = 0; c < task.getCutCount(); ++c) {
    const vask::Event3dCut* written = task.getCut(static_cast<std::int32_t>(c));
    const vask::Event3dCut* read = again.getCut(static_cast<std::int32_t>(c));
    require(read->isEnabledFlag() == written->isEnabledFlag() && read->getIndex() == 0 &&
            read->getDeltaRate() == 1.0f && read->getSequences().count() == 0);
    requireSameName(*written, *read);
  }
  const vask::Event3dCut* last = again.getCut(static_cast<std::int32_t>(task.getCutCount()));
  require(last->getSequences().count() == 1);
  const auto& readSections = last->getSequences()[0]->getSections();
  require(readSections.count() == sections);
  std::uint32_t next = 0;
  for (std::uint32_t c = 0; c < task.getCutCount(); ++c) {
    for (const vask::Event3dSequence* s : task.getCut(static_cast<std::int32_t>(c))->getSequences()) {
      for (const vask::Event3dSection* section : s->getSections()) {
        const vask::Event3dSection* read = readSections[next++];
        require(read->isEnabledFlag() == section->isEnabledFlag() && read->getIndex() == -1 &&
                read->getFilterId() == 0);
        requireSameName(*section, *read);
        std::uint32_t back = 0;
        for (const vask::Event3dAct* action : section->getActions()) {
          if (!writesItself(*action)) continue;
          require(back < read->getActions().count());
          const vask::Event3dAct* again = read->getActions()[back++];
          require(again->getKind() == action->getKind() && std::strcmp(again->getName(), action->getName()) == 0 &&
                  again->isEnabledFlag() == action->isEnabledFlag());
        }
        require(back == read->getActions().count());
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxDocument) return 0;
  const vask::Event3dTask task(reinterpret_cast<const char*>(data), static_cast<std::uint32_t>(size), "fuzz", 1, 1,
                               0);
  require(task.getCurrentCutIndex() == (task.getCutCount() > 0 ? 0 : -1));
  require(task.getMapMode() >= 0 && task.getMapMode() <= 2);
  for (std::uint32_t c = 0; c < task.getCutCount(); ++c) {
    const vask::Event3dCut* cut = task.getCut(static_cast<std::int32_t>(c));
    require(cut->getTask() == &task && cut->getDeltaRate() > 0.0f);
    for (const vask::Event3dSequence* sequence : cut->getSequences()) {
      for (std::int32_t f = 0; f < 3; ++f) require(std::strlen(sequence->getFile(f)) < 64);
      for (const vask::Event3dSection* section : sequence->getSections()) {
        for (const vask::Event3dAct* action : section->getActions()) {
          require(action->getKind() == vask::event3dActKind(action->getName()) && action->getCut() == cut);
        }
      }
    }
  }
  writeAndReadBack(task);
  return 0;
}
