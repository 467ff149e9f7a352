// The gallery's hero detail, encyclopedia and event views over the gallery
// layouts with any hero-database rows and any texts: four heroes (kinds 7,
// 13, 20, 21) whose record bytes 193 to 252 (gender, ratings, group count,
// the skill, parameter and encyclopedia lists) come from the input, then
// UTF-16 texts (each ending at a 0 unit, tags cut anywhere) for the keys
// the profile template, the skills and the ultimate of the chosen hero
// read, then the hero to show (or none), the language, and the frames: a
// pad key each (up, down, decide, cancel). The hero detail view opens and
// runs the frames; its group counts stay within the skill count, the
// cursor and the panel's entry within the column; the encyclopedia shows
// the first two texts as title and body; the event view is handed kinds
// from the input.
//
// The hero detail view lives across inputs as its gallery page keeps it
// while the player comes back to it: each input opens it on its hero (phase
// in) and ends by sending it out and running it until closed, as the page
// does when it leaves; every kViewInputs-th input (or one after which it did
// not close) makes it anew (loading its layouts took a fifth of an input).
// A finding that needs the view's earlier inputs replays with them: run the
// corpus folder.
//
// Heavy input: 200 frames of three views.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "engine/core/simple_string_wide.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/text/text_database_system.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "game/database/hero_db.h"
#include "game/menu/gallery/d2a_gallery_hero_detail.h"
#include "game/menu/gallery/d2a_gallery_lists.h"
#include "game/menu/gallery/gallery_current_hero.h"
#include "game/sound/sound_manager.h"
#include "platform/file/file.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/gallery_layout_writer.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace {

using ovn::fuzz::require;

constexpr std::size_t kMaxUnits = 256;
constexpr int kFrames = 200;
constexpr std::int32_t kKinds[] = {7, 13, 20, 21};
constexpr std::uint32_t kRecordFrom = 193;
constexpr std::uint32_t kRecordBytes = 60;
constexpr int kViewInputs = 64;
constexpr int kCloseFrames = 240;

void addFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  platform::file::addMemoryFile(name.c_str(), bytes.data(), bytes.size());
}

void pump() {
  for (int i = 0; i < 4; ++i) ovn::Loader::getInstance()->update();
}

struct World {
  World() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::Controller::create();
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::SoundManager::createInstance(root);
    ovn::test::MenuLayoutOptions menu;
    menu.standKinds = {7, 13};
    for (const ovn::test::MenuLayoutFile& file : ovn::test::menuLayoutFiles(menu)) addFile(file.name, file.bytes);
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::galleryLayoutFiles()) addFile(file.name, file.bytes);
    vask::GalleryCurrentHero::install(&current);
    ovn::TextDatabaseSystem::installGameQueries({.encyclopediaTerm = &vask::heroEncyclopediaTermId});
  }
  // The detail view of this input, loaded; made anew every kViewInputs
  // inputs and after one that left it open.
  vask::D2aGalleryHeroDetail* detailView() {
    if (view && (++inputsOnView >= kViewInputs || !view->isClosed())) {
      view->destroyNow();
      view = nullptr;
      ovn::Loader::getInstance()->collect(true);
    }
    if (!view) {
      view = new ("D2aGalleryHeroDetail") vask::D2aGalleryHeroDetail(root);
      for (int i = 0; i < 400 && !view->query(); ++i) pump();
      require(view->query());
      inputsOnView = 0;
    }
    return view;
  }

  ovn::TaskBase* root = nullptr;
  vask::GalleryCurrentHero current;
  vask::D2aGalleryHeroDetail* view = nullptr;
  int inputsOnView = 0;
};

std::u16string readText(ovn::fuzz::ByteReader& in) {
  std::u16string text;
  while (in.has(2)) {
    const auto unit = static_cast<char16_t>(in.byte() | (in.byte() << 8));
    if (unit == 0) break;
    if (text.size() < kMaxUnits) text.push_back(unit);
  }
  return text;
}

// The keys the chosen hero's entries read, in the order the input fills them.
std::vector<std::string> keysOf(std::int32_t kind) {
  char key[96];
  std::vector<std::string> keys;
  for (const char* format : {"SYS_PN_svt_attribute_%02d", "SYS_PN_svt_height_%02d", "SYS_PN_svt_weight_%02d",
                             "SYS_ENC_term_info_ch_1%04d", "SYS_ENC_term_title_np_1%04d",
                             "SYS_ENC_term_info_np_1%04d", "SYS_PN_char_name_long_%04d"}) {
    std::snprintf(key, sizeof key, format, kind);
    keys.emplace_back(key);
  }
  for (const char* fixed : {"SYS_MENU_8-2-2-1_preview_title_5", "SYS_PN_svt_gender_01", "SYS_PN_svt_param_001",
                            "SYS_ENC_term_title_00000", "SYS_ENC_term_info_00000"}) {
    keys.emplace_back(fixed);
  }
  return keys;
}

std::uint64_t padBits(std::uint8_t op) {
  static constexpr std::uint64_t kBits[] = {0, ovn::PAD_KEY_UP, ovn::PAD_KEY_DOWN, ovn::PAD_MENU_CIRCLE,
                                            ovn::PAD_MENU_CROSS};
  return kBits[op % 5];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World* world = new World();
  ovn::fuzz::ByteReader in(data, size);

  std::vector<ovn::test::DbRecord> rows;
  for (const std::int32_t kind : kKinds) {
    ovn::test::DbRecord row(256);
    char name[8];
    std::snprintf(name, sizeof name, "ch%03d", kind);
    row.text(0, name);
    for (std::uint32_t i = 0; i < kRecordBytes; ++i) row.i8(kRecordFrom + i, static_cast<std::int8_t>(in.more() ? in.byte() : 0));
    rows.push_back(row);
    rows.push_back(ovn::test::DbRecord(256));
  }
  addFile(vask::HeroDB::kParameterPath,
          ovn::test::writeKeyedRecordFile(10, {ovn::test::heroParameterTable(rows)}).bytes);
  vask::HeroDB::destroyInstance();
  vask::HeroDB::createInstance();
  vask::HeroDB* heroes = vask::HeroDB::getInstance();
  require(heroes != nullptr);
  for (int pass = 0; pass < 1000 && heroes->updateLoading(); ++pass) pump();

  const std::uint8_t choice = in.more() ? in.byte() : 0;
  const std::int32_t kind = choice % 5 == 4 ? -1 : kKinds[choice % 5];
  std::vector<ovn::test::TextDbEntry> entries;
  std::vector<std::u16string> texts;
  for (const std::string& key : keysOf(kind)) {
    texts.push_back(readText(in));
    entries.push_back({.key = key, .text = texts.back()});
  }
  ovn::TextDatabaseSystem::destroyInstance();
  ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(entries);
  require(db->addLoadedFile(file.data(), file.size()));
  const std::int32_t language = ovn::getLanguageIndex();
  ovn::setLanguageIndex(in.more() ? in.byte() % 3 : 0);

  world->current.heroKind = kind;
  vask::D2aGalleryHeroDetail* view = world->detailView();
  view->requestPhase(vask::D2ABaseTask::kPhaseIn);
  const std::int32_t skills = view->group1Count() + view->group2Count();
  require(view->group1Count() >= 0 && view->group2Count() >= 0 && skills <= 8);
  require(skills == vask::heroProfileCount(kind));

  vask::D2aGalleryEncyclopedia encyclopedia;
  vask::D2aGalleryEvent event;
  for (int i = 0; i < 400 && !(encyclopedia.isLoaded() && event.isLoaded()); ++i) pump();
  encyclopedia.open();
  event.open();
  encyclopedia.setEntryText(ovn::SimpleStringWide(texts[0].c_str()), ovn::SimpleStringWide(texts[1].c_str()));

  ovn::Controller* input = ovn::Controller::getInstance();
  ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
  for (int frame = 0; frame < kFrames && in.more(); ++frame) {
    const std::uint8_t op = in.byte();
    pad.pressed = pad.repeat = padBits(op);
    view->execute(1.0f / 30.0f);
    view->draw(0.0f);
    pad.pressed = pad.repeat = 0;
    const std::int32_t cursor = view->profileCursor().getCursor();
    require(cursor >= 0 && cursor <= skills + 1);
    require(view->panel().current_ >= 0 && view->panel().current_ <= skills + 1);
    if (op & 0x80) event.setHero(static_cast<std::int8_t>(op << 1) >> 1, (op & 0x40) != 0);
    if (op & 0x20) encyclopedia.playChange();
    encyclopedia.update(1.0f / 30.0f);
    event.update(1.0f / 30.0f);
    pump();
  }
  // The view goes out as its page sends it when it leaves.
  if (view->phase() == vask::D2ABaseTask::kPhaseIn || view->phase() == vask::D2ABaseTask::kPhaseLoop) {
    view->requestPhase(vask::D2ABaseTask::kPhaseOut);
  }
  for (int frame = 0; frame < kCloseFrames && !view->isClosed(); ++frame) {
    view->execute(1.0f / 30.0f);
    pump();
  }
  // The layouts released above go now, not after their keep count.
  ovn::Loader::getInstance()->collect(true);
  ovn::setLanguageIndex(static_cast<std::uint32_t>(language));
  return 0;
}
