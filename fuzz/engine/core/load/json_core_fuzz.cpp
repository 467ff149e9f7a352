// JSON files through the loader's parsing core: arbitrary bytes as a JSON
// file. The core must end ready with its bytes freed; a document that
// failed must have shown exactly one "[JSON] " notice naming the file, with
// a line number of at least 1 and an excerpt of at most 31 characters.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/json.h"
#include "engine/core/load/json_core.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

constexpr const char* kPrefix = "[JSON] data/fuzz.json ";

// The "[JSON] " notices on the error list, each checked for its form.
std::uint64_t jsonNotices() {
  ovn::ErrorMessage* list = ovn::ErrorMessage::instance_;
  std::uint64_t notices = 0;
  for (std::uint64_t i = 0; i < list->count(); ++i) {
    const char* text = list->entry(i)->text;
    if (std::strncmp(text, "[JSON] ", 7) != 0) continue;
    ++notices;
    require(std::strncmp(text, kPrefix, std::strlen(kPrefix)) == 0);
    char* slash = nullptr;
    const long line = std::strtol(text + std::strlen(kPrefix), &slash, 10);
    require(line >= 1 && slash && *slash == '/');
    require(std::strlen(slash + 1) <= ovn::kJsonErrorExcerpt);
  }
  return notices;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::file::addMemoryFile("data/fuzz.json", data, size);
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  {
    ovn::LH_Json handle;
    handle.load("data/fuzz.json");
    for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
    const auto* core = dynamic_cast<const ovn::JsonCore*>(handle.core());
    require(core != nullptr && handle.getData() == nullptr);
    // Only a file that could not be read (an empty one) fails.
    if (handle.getState() == ovn::LOAD_STATE_FAILED) {
      require(size == 0 && core->document() == nullptr && handle.root() == nullptr);
    } else {
      require(handle.getState() == ovn::LOAD_STATE_READY && core->document() != nullptr);
      const bool failed = core->document()->error();
      require(jsonNotices() == (failed ? 1u : 0u));
      if (!failed) require(handle.root() != nullptr);
    }
  }
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
