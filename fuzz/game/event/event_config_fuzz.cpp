// The three event configuration tables over arbitrary bytes: the same bytes
// serve as config_character.bin, config.bin and config_event_3d.bin; each
// list loads through its poll (which must end), then its lookups run with a
// spread of arguments. Every text handed out must end, and the row counts
// must stay within what the file could hold.
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/event/service/event_config_file.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

constexpr std::int32_t kNumbers[] = {INT_MIN, -1, 0, 1, 2, 3, 7, 21, 301, INT_MAX};
constexpr const char* kNames[] = {"", "Head", "st201", "TXT_A", "SKIP", "model.mdl"};

// Polls until the list reports it has stopped loading, letting the loader work after each poll.
// The cap of 200 rounds turns a load that hangs into a failed check, and even malformed bytes must
// end in kRead.
void loadList(vask::EventConfigFile& list, ovn::Loader& loader) {
  list.requestLoad();
  bool loading = true;
  for (int frame = 0; loading && frame < 200; ++frame) {
    loading = list.poll();
    ovn::fuzz::settle(loader);
  }
  require(!loading && list.loadState() == vask::EventConfigFile::kRead);
}

// Null passes as "no text". strlen has to find the terminator before the 64 MiB bound is compared,
// so an unterminated text is read past its end here.
void requireText(const char* text) { require(text == nullptr || std::strlen(text) < (1u << 26)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const char* name : {vask::EventConfigCharacterList::kFileName, vask::EventConfigReplaceTextIdList::kFileName,
                           vask::Event3dConfigList::kFileName}) {
    const std::string path = std::string(vask::EventConfigFile::kFolder) + "/" + name;
    platform::file::addMemoryFile(path.c_str(), data, size);
  }
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  {
    // The inner scope destroys the three lists before the loader they were loaded through.
    vask::EventConfigCharacterList characters;
    vask::EventConfigReplaceTextIdList texts;
    vask::Event3dConfigList models;
    loadList(characters, *loader);
    loadList(texts, *loader);
    loadList(models, *loader);
    // Widening to 64 bits keeps a huge count from wrapping when doubled: 0x80000000 * 2 would be 0
    // in 32 bits and pass. A 100-byte file may give at most 50 rows.
    require(std::uint64_t{characters.count()} * 2 <= size && std::uint64_t{texts.count()} * 2 <= size &&
            std::uint64_t{models.count()} * 2 <= size);
    for (std::int32_t a : kNumbers) {
      for (std::int32_t b : {0, 1, a}) {
        if (const vask::EventConfigCharacter* row = characters.find(a, b, 0)) {
          require(row->charaId == a);
          requireText(row->walkMotionCommand.c_str());
        }
      }
    }
    for (const char* stage : kNames) {
      for (const char* source : kNames) {
        // Starts outside the accepted 0 to 1, so a lookup that leaves it unwritten, even on a
        // miss, fails the next check.
        std::uint32_t flags = 9;
        const char* text = texts.pickReplaceText(ovn::crc32String(stage), ovn::crc32String(source), flags);
        // A flag of 1 must come without a text; with 0, either a text or null is accepted.
        require(flags <= 1 && !(flags == 1 && text != nullptr));
        requireText(text);
      }
      if (const vask::Event3dConfigList::Record* record = models.findByModelFile(stage)) {
        requireText(record->facialMotionWard.c_str());
      }
    }
  }
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
