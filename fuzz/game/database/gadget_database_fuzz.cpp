// The gadget database over arbitrary bytes as gadget.bin: it loads through
// the loader and its load steps (which must end), every record is whole
// (texts terminated in their fields, at most one parameter per column),
// each name finds a record of that name, and the parameter reads answer.
#include <cstdint>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/database/gadget_db.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

using ovn::fuzz::settle;

// The search stops at the field's size, so a text without a terminator is reported without reading
// into the next field.
bool terminated(const char* field, std::size_t size) { return std::memchr(field, 0, size) != nullptr; }

// Walks the loaded records and asks the database for each one again. The volatile sums keep the
// compiler from dropping reads whose results are not compared.
void lookups(const vask::Gadget& gadgets) {
  volatile std::int64_t sink = 0;
  volatile float sinkF = 0.0f;
  for (std::uint32_t i = 0; i < gadgets.count(); ++i) {
    const vask::GadgetData* record = gadgets.getAt(i);
    require(record != nullptr);
    for (const char* field : {record->name, record->mdl_name, record->col_name, record->wakeup_effect,
                              record->wakeup_SE, record->wait_effect, record->wait_SE, record->break_effect,
                              record->break_SE, record->ext_effect, record->motion_set_list,
                              record->motion_command_list}) {
      // This has to hold before the strcmp and strlen calls below, which run until they meet a
      // terminator.
      require(terminated(field, vask::GadgetData::kTextCapacity));
    }
    require(record->params.count() <= vask::Gadget::kParamCount);
    require(record->col_type >= 0 && record->col_type <= 4);
    require(record->type >= -1 && record->type <= 2);
    require(record->destruction_type >= -1 && record->destruction_type <= 2);
    // A name shortened to fit its field no longer matches the name in the file, so it is not
    // looked up. For the others the text is compared and not the address, since a duplicate name
    // may lead to an earlier record.
    if (!record->nameCut) {
      const vask::GadgetData* found = gadgets.findByName(record->name);
      require(found != nullptr && std::strcmp(found->name, record->name) == 0);
    }
    for (const vask::GadgetParam& param : record->params) {
      require(terminated(param.name, sizeof param.name));
      // The text result goes straight to strlen, so paramText must return a real string for each
      // parameter the record lists, even one that holds a number.
      sink = sink + record->paramInt(param.nameId) + static_cast<std::int64_t>(std::strlen(record->paramText(param.nameId)));
      sinkF = sinkF + record->paramFloat(param.nameId);
    }
  }
  require(gadgets.getAt(gadgets.count()) == nullptr);
  // Either answer is accepted for an empty or null name; the calls only have to return.
  sink = sink + (gadgets.findByName("") != nullptr) + (gadgets.findByName(nullptr) != nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::file::addMemoryFile(vask::Gadget::kPath, data, size);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();

  vask::Gadget::createInstance();
  vask::Gadget* gadgets = vask::Gadget::getInstance();
  bool loading = true;
  // The frame limit turns a load that makes no progress into a failed check instead of a hang.
  for (int frame = 0; loading && frame < 100000; ++frame) {
    loading = gadgets->updateLoading();
    settle(*loader);
  }
  require(!loading);
  lookups(*gadgets);

  // The database goes before the loader that served it, and the memory file is cleared last so the
  // next input can register its own bytes.
  vask::Gadget::destroyInstance();
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
