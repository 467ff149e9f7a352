// The game sequence controller under a stream of requests: the first byte
// chooses the save file the start-up load finds (none, good, or short, or
// failing its checksum or version); the rest is a script of messages
// (tests/support/flow_message_writer.h): scene ends, saves into any slot,
// uploads, downloads, record resets, loads of any slot, refreshes, event
// and hero unlocks, with lists of any length. The controller runs from its
// start-up check through its scenes, then the script, then a few frames
// more. Whatever comes, the flow goes on (a scene runs or the controller
// settles towards the next one) and the records it keeps stay sound.
//
// Heavy input: one input starts the game's flow from its start-up check,
// whose save-load process makes the whole save image of eleven slot records
// and its processes' buffer (2 MB each, fresh pages for every input), and
// runs its scenes.
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "game/database/event_sequence_db.h"
#include "game/database/gallery.h"
#include "game/flow/game_sequence_controller.h"
#include "game/save/save_load_process.h"
#include "game/save/user_slot_data.h"
#include "platform/file/file.h"
#include "platform/store/remote_storage.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/flow_message_writer.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/game/save/save_files.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/task_frames.h"

namespace {

using ovn::fuzz::require;

constexpr std::uint32_t kMaxMessages = 256;
constexpr int kCooldownFrames = 40;

// The event database and the gallery the unlocks read, loaded once.
void loadDatabases() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  using ovn::test::DbRecord;
  using ovn::test::dbRecordTable;
  const auto events = ovn::test::writeKeyedRecordFile(
      10, {dbRecordTable("EventSetList", 64, {0}, {}),
           dbRecordTable("EventSequenceData", 64, {0, 8, 16},
                         {DbRecord(64).text(0, "ev_gallery").text(8, "a"), DbRecord(64).text(0, "ev_plain").text(8, "b")})});
  const auto gallery = ovn::test::writeKeyedRecordFile(
      10, {dbRecordTable("DB_EventGalleryData", 24, {0, 8, 16}, {DbRecord(24).text(0, "ev_gallery")}),
           dbRecordTable("DB_GalleryEncyclopediaData", 40, {8}, {DbRecord(40).i32(0, 7)})});
  platform::file::addMemoryFile(vask::EventSequenceDB::kPath, events.bytes.data(), events.bytes.size());
  platform::file::addMemoryFile(vask::Gallery::kPath, gallery.bytes.data(), gallery.bytes.size());
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();
  vask::EventSequenceDB::createInstance();
  vask::Gallery::createInstance();
  for (int frame = 0; frame < 1000; ++frame) {
    // Both update every frame (no short cut).
    const bool eventsBusy = vask::EventSequenceDB::getInstance()->updateLoading();
    const bool busy = vask::Gallery::getInstance()->updateLoading() || eventsBusy;
    for (int pass = 0; pass < 100 && loader->activeCount() > 0; ++pass) loader->update();
    if (!busy) break;
  }
  ovn::TextDatabaseSystem::createInstance();
}

// A frame of the tree, then the store's pump with the user service's worker
// let finish its storage call.
void frame(ovn::TaskBase* root) {
  ovn::test::runExecuteFrame(root);
  vask::test::pumpSaves();
}

void soundRecord(const vask::UserSlotData& record) {
  const vask::PlayTime& time = record.playTime();
  require(time.minutes < 60 && std::isfinite(time.seconds) && time.seconds >= 0.0f && time.seconds < 60.0f);
}

// The save file the start-up load finds for start kinds 1 to 4: a good one,
// the good one cut short, one whose checksum does not verify, one of another
// version. Made once: an image is 2 MB, which the sanitizer maps afresh for
// each one made.
const std::vector<std::uint8_t>& startFile(std::uint8_t start) {
  static const std::vector<std::vector<std::uint8_t>> files = [] {
    auto image = std::make_unique<vask::VaskUserData>();
    image->currentSlot().setPlayTime(vask::PlayTime{1, 2, 3.0f});
    image->finalize();
    const std::uint8_t* bytes = image->bytes();
    std::vector<std::vector<std::uint8_t>> made(5);
    made[1].assign(bytes, bytes + vask::VaskUserData::kImageSize);
    made[2].assign(bytes, bytes + 1000);
    made[3] = made[1];
    made[3][vask::VaskUserData::kOptionsOffset + 100] ^= 1;
    image->bytes()[8] = 1;
    const std::uint32_t crc = image->computeChecksum();
    std::memcpy(image->bytes() + vask::VaskUserData::kChecksumOffset, &crc, 4);
    made[4].assign(bytes, bytes + vask::VaskUserData::kImageSize);
    return made;
  }();
  return files[start];
}

std::string scratch;

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }
void removeScratch() {
  if (!scratch.empty()) ::nftw(scratch.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// The store's folder for the process's life, in memory (/dev/shm) where
// there is one and TMPDIR names none: every save waits for its file to be
// on disk, which on a disk took most of a run. It goes at exit.
// Kept for the process's life and reachable to the leak checker through
// saveFolder (a static only its initialiser writes may be optimised away).
[[gnu::used]] vask::test::SaveFolder* saveFolder = nullptr;
vask::test::SaveFolder* makeSaveFolder() {
  const char* base = std::getenv("TMPDIR");
  if (!(base && *base) && ::access("/dev/shm", W_OK) == 0) ::setenv("TMPDIR", "/dev/shm", 1);
  saveFolder = new vask::test::SaveFolder();
  scratch = saveFolder->dir().path();
  std::atexit(&removeScratch);
  return saveFolder;
}

// The save file as the last input's start left it: which start file, and
// the file's identity then. A save of the game replaces the file (a new
// inode and time), so an unchanged identity means the same bytes.
struct PlacedFile {
  std::uint8_t start = 0;
  bool valid = false;
  struct stat info {};
};
PlacedFile placed;

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The start file the input picks (none for start 0) in the store. It is 2 MB,
// and each write takes fresh pages: when the last input placed the same one
// and nothing has written the file since, it stays as it is.
void placeStartFile(std::uint8_t start) {
  const std::string path = platform::store::remotePath(vask::test::kSaveFilePath);
  struct stat now {};
  if (start > 0 && placed.valid && placed.start == start && !path.empty() && ::stat(path.c_str(), &now) == 0 &&
      sameFile(now, placed.info)) {
    return;
  }
  placed.valid = false;
  platform::store::FileDelete(vask::test::kSaveFilePath);
  if (start == 0) return;
  const std::vector<std::uint8_t>& file = startFile(start);
  if (!vask::test::writeSaveBytes(file.data(), file.size())) return;
  placed.valid = !path.empty() && ::stat(path.c_str(), &placed.info) == 0;
  placed.start = start;
}

// The copies the input's save flow kept of a damaged save (2 MB each, one
// for each damaged start) go with the input: left, they filled the
// in-memory folder by the gigabyte within minutes.
void removeKeptCopies() {
  const std::string path = platform::store::remotePath(vask::test::kSaveFilePath);
  if (path.empty()) return;
  std::error_code error;
  std::vector<std::filesystem::path> kept;
  for (const std::filesystem::directory_entry& entry :
       std::filesystem::directory_iterator(std::filesystem::path(path).parent_path(), error)) {
    if (entry.path().filename().string().find("-damaged-") != std::string::npos) kept.push_back(entry.path());
  }
  for (const std::filesystem::path& copy : kept) std::filesystem::remove(copy, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  loadDatabases();
  ovn::fuzz::ByteReader in(data, size);
  static vask::test::SaveFolder* folder = makeSaveFolder();
  (void)folder;
  const std::uint8_t start = in.has(1) ? in.byte() % 5 : 0;
  placeStartFile(start);

  ovn::TaskBase root(nullptr, "root", 0, 0);
  vask::message::MessageSystem* system = vask::fuzz::sharedMessages();
  vask::GameSequenceController* controller = vask::GameSequenceController::createInstance(&root);
  // The unlock manager's rule file (not in the tree: it fails) loads meanwhile.
  ovn::Loader* loader = ovn::Loader::getInstance();
  require(ovn::test::eventually([&] {
    frame(&root);
    for (int pass = 0; pass < 100 && loader->activeCount() > 0; ++pass) loader->update();
    return controller->isActive();
  }));
  ovn::SequenceController::start();
  int frames = 0;
  for (; frames < 200 && !controller->current(); ++frames) frame(&root);
  require(frames < 200);

  for (std::uint32_t n = 0; n < kMaxMessages && in.has(ovn::test::kFlowMessageHeaderBytes); ++n) {
    const int frames = in.byte() & 31;
    const std::int32_t code = ovn::test::kFlowMessageCodes[in.byte() % ovn::test::kFlowMessageCodeCount];
    std::uint8_t counts[3];
    for (std::uint8_t& count : counts) count = in.byte();
    if (!in.has(std::uint64_t{counts[0]} * 4 + std::uint64_t{counts[1]} * 4 + counts[2])) break;
    vask::message::appendData payload;
    for (std::uint8_t i = 0; i < counts[0]; ++i) payload.intsA.push(in.value<std::int32_t>());
    for (std::uint8_t i = 0; i < counts[1]; ++i) payload.intsB.push(in.value<std::int32_t>());
    for (std::uint8_t i = 0; i < counts[2]; ++i) payload.bools.push(in.byte());
    for (int f = 0; f < frames; ++f) frame(&root);
    payload.routing = 1;
    system->post(1, code, &payload, 0, -1);
  }
  for (int f = 0; f < kCooldownFrames; ++f) frame(&root);

  // The flow goes on: a scene runs, ends or the next is on its way.
  require(controller->state() != ovn::SequenceController::kStateIdle || controller->current());
  vask::SaveLoadProcess* saves = controller->saveLoadProcess();
  soundRecord(saves->currentSlot());
  for (std::int32_t i = 0; i < saves->slotCount(); ++i) soundRecord(saves->slot(i));
  soundRecord(saves->slot(10));
  root.destroyChildren();
  vask::fuzz::drainMessages();
  // The scenes' loads, ended and let go: the loader is the next input's as
  // it was this one's.
  for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
  loader->collect(true);
  removeKeptCopies();
  // A save the teardown cut short let its worker go with its process.
  return 0;
}
