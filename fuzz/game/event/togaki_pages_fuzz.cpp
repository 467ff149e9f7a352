// Stage-direction text with its tags at random places: the first byte is
// the cursor's character count, every other byte one unit of the text,
// where bytes 1 to 6 stand for "<wait_return>", "<center>", "</center>",
// a line feed, "<v_center>" and "<br>" and any other byte for the Latin-1
// character. The text goes through the tag pipeline into a text record;
// every page search lands on a page bounded by the text's own marks, the
// walk over the pages ends after at most one page a mark, and the cursor's
// place in the stage-direction window (plain and vertically centred) is a
// finite point.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "engine/text/text_tag_helper.h"
#include "fuzz/check.h"
#include "fuzz/game/event/togaki_pages_input.h"
#include "game/event/event2d/event2d_togaki.h"
#include "game/event/view/d2a_togaki_message.h"
#include "platform/file/file.h"
#include "tests/support/task_frames.h"
#include "tests/support/theater_layout_writer.h"

namespace {

using ovn::fuzz::require;
using vask::Event2DTogaki;

// What lives for the process: the tag registry with the game's tags, the
// font and the stage-direction window of slot 0 over its layouts.
struct World {
  World() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    ovn::Font::create();
    ovn::TextTagHelper::createInstance()->registerSystemSupportTag();
    ovn::TextDatabaseSystem::registerGameTags();
    ovn::test::addTalkLayoutMemoryFiles();
    view = vask::D2aTogakiMessage::createInstance(&root, 0);
    for (int i = 0; i < 100 && view && !view->isActive(); ++i) {
      ovn::Loader::getInstance()->update();
      ovn::test::runExecuteFrame(&root);
    }
    require(view && view->isActive() && view->textMessage());
  }
  ovn::TaskBase root{nullptr, "root", 0, 0};
  vask::D2aTogakiMessage* view = nullptr;
};

constexpr char16_t kMark[] = u"<wait_return>";

bool markAt(const ovn::SimpleStringWide& raw, std::int64_t at) {
  const std::int64_t length = Event2DTogaki::kPageMarkLength;
  if (at < 0 || at + length > static_cast<std::int64_t>(raw.length())) return false;
  for (std::int64_t i = 0; i < length; ++i) {
    if (raw.c_str()[at + i] != kMark[i]) return false;
  }
  return true;
}

void checkPage(const ovn::TextRecord& record, std::int32_t position) {
  const Event2DTogaki::Page page = Event2DTogaki::findPage(record.getWaitList(), position);
  require((page.end < 0) == (page.breakPosition < 0));
  if (page.breakPosition >= 0) {
    require(page.breakPosition >= position);
    require(markAt(record.getRawText(), page.end));
  }
  require(page.start == 0 || markAt(record.getRawText(), page.start - Event2DTogaki::kPageMarkLength));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  if (size == 0) return 0;
  const std::u16string text = vask::test::togakiPagesText(data + 1, size - 1);
  ovn::TextRecord record;
  record.process(text.c_str());
  const ovn::SimpleVector<ovn::TextRecord::WaitPair>& waits = record.getWaitList();

  checkPage(record, data[0]);
  checkPage(record, 0);
  for (const ovn::TextRecord::WaitPair& wait : waits) {
    checkPage(record, wait.plainPosition);
    checkPage(record, wait.plainPosition + 1);
  }
  // The skipped command's walk: one page a mark at most, then the last.
  std::int32_t position = 0;
  std::uint32_t pages = 0;
  for (;;) {
    const Event2DTogaki::Page page = Event2DTogaki::findPage(waits, position);
    require(++pages <= waits.count() + 1);
    if (page.breakPosition < 0) break;
    position = page.breakPosition + 1;
  }

  for (bool centred : {false, true}) {
    world.view->setVCenter(centred);
    float at[2];
    world.view->computeCursorPos(data[0], record.getRawText(), at);
    require(std::isfinite(at[0]) && std::isfinite(at[1]));
  }
  world.view->setVCenter(false);
  return 0;
}
