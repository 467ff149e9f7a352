// The gallery, tutorial, event sequence, speaker face and camera databases
// over the same arbitrary bytes as each of their files: each loads through
// the loader and its load steps (which must end), every list stays within
// its bounds, the index lookups agree with the lists and fit the save data,
// and lookups past every range miss.
#include <cstdint>
#include <cstring>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "game/database/blink_lip_db.h"
#include "game/database/camera_db.h"
#include "game/database/event_sequence_db.h"
#include "game/database/gallery.h"
#include "game/database/tutorial.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

// Steps one database until updateLoading returns false, running the loader between steps so that
// requested files arrive. Both loops are bounded, so a load that stalls ends in the failed check
// below.
template <class Db>
void loadAll(Db& db, ovn::Loader& loader) {
  bool loading = true;
  for (int frame = 0; loading && frame < 100000; ++frame) {
    loading = db.updateLoading();
    for (int pass = 0; pass < 1000 && loader.activeCount() > 0; ++pass) loader.update();
  }
  require(!loading);
}

void checkGallery(const vask::Gallery& gallery) {
  for (const vask::GalleryProfile& profile : gallery.profiles) {
    // These are upper bounds only: a profile with blank lines may hold fewer, down to none.
    require(profile.shortLines.count() <= 3 && profile.longLines.count() <= 6);
  }
  for (std::uint32_t i = 0; i < gallery.bgms.count(); ++i) {
    // The lookup goes by key, so rows sharing a key share an index. If rows 0 and 1 have the same
    // name, row 1 yields 0, which is why the index may be below i but not above it.
    const std::int32_t index = vask::Gallery::findBgmIndex(gallery.bgms[i].key.nameId);
    // The first entry of the key, when it has a place in the save data.
    require(index <= static_cast<std::int32_t>(i) && index < vask::Gallery::kSavePlaces);
    // A miss is allowed only for rows beyond the save places. A row within them must be found,
    // because its own position would already serve as an answer.
    require(index >= 0 || i >= static_cast<std::uint32_t>(vask::Gallery::kSavePlaces));
  }
  for (std::uint32_t i = 0; i < gallery.items.count(); ++i) {
    const std::int32_t index = vask::Gallery::findItemIndex(gallery.items[i].id);
    // Items have the same upper bounds as the music, but a miss is accepted at any position.
    require(index <= static_cast<std::int32_t>(i) && index < vask::Gallery::kSavePlaces);
  }
}

// Checks the entry list and the order list separately, because an order row refers to a tutorial
// by id and need not have one.
void checkTutorial(const vask::Tutorial& tutorial) {
  for (std::uint32_t i = 0; i < tutorial.entryCount(); ++i) {
    const vask::TutorialEntry* entry = tutorial.findByIndex(static_cast<std::int32_t>(i));
    require(entry != nullptr && entry->kind >= 1 && entry->kind <= 2);
  }
  require(tutorial.findByIndex(static_cast<std::int32_t>(tutorial.entryCount())) == nullptr);
  for (std::uint32_t i = 0; i < tutorial.orderCount(); ++i) {
    const vask::TutorialEntry* entry = tutorial.findByOrder(static_cast<std::int32_t>(i));
    // A null result means the order row names no known tutorial. Otherwise both lookups must
    // return the very same entry, so with duplicate ids they have to agree on which one wins.
    require(!entry || tutorial.findById(entry->id) == entry);
  }
  // The count itself is the first position past the end, and it must give null.
  require(tutorial.findByOrder(static_cast<std::int32_t>(tutorial.orderCount())) == nullptr);
}

void checkEvents(const vask::EventSequenceDB& events) {
  for (std::uint32_t i = 0; i < events.sequenceCount(); ++i) {
    const char* name = events.getSequenceName(i);
    require(name != nullptr);
    // Sequences are looked up by the CRC-32 of their name, and a row without a name is asked for
    // under id 0.
    const std::uint32_t id = *name ? ovn::crc32String(name) : 0;
    require(events.countSteps(id) <= vask::EventSequenceEntry::kSteps);
    // Valid steps run from 0 to kSteps - 1, so kSteps is the first one that must miss.
    require(events.getStepText(id, vask::EventSequenceEntry::kSteps) == nullptr);
    const std::int32_t index = vask::EventSequenceDB::findSequenceIndex(id);
    // Each listed name must be found, at its own row or at an earlier one with the same id.
    require(index >= 0 && index <= static_cast<std::int32_t>(i));
  }
  require(events.getSequenceName(events.sequenceCount()) == nullptr);
}

void checkCamera(const vask::CameraDB& camera) {
  volatile float sink = 0.0f;
  // The tables are walked without a count: the first null row ends the loop, so the getters must
  // return null past the last row.
  for (std::int32_t r = 0; const std::uint8_t* row = camera.getShakeRow(r); ++r) {
    sink = sink + vask::CameraDB::shakeOf(row).amplitude;
  }
  for (std::int32_t r = 0; const char* name = camera.getXscaName(r); ++r) sink = sink + static_cast<float>(std::strlen(name));
  // These ask for positions outside the tables, such as -1. The answers are summed, not compared,
  // as only the reads themselves are under test.
  sink = sink + camera.getFreeParameter(0, 6) + camera.getCommonParameter(-1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The same bytes are registered under all five paths before any database is created, so each one
  // finds the tables it knows and has to cope with the rest.
  for (const char* path : {vask::Gallery::kPath, vask::Tutorial::kPath, vask::EventSequenceDB::kPath,
                           vask::BlinkLipDB::kPath, vask::CameraDB::kPath}) {
    platform::file::addMemoryFile(path, data, size);
  }
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::Loader* loader = ovn::Loader::getInstance();

  vask::Gallery* gallery = vask::Gallery::createInstance();
  // Each database is loaded to its end before its check, as the lookups need the finished lists.
  loadAll(*gallery, *loader);
  checkGallery(*gallery);
  vask::Tutorial::createInstance();
  loadAll(*vask::Tutorial::getInstance(), *loader);
  checkTutorial(*vask::Tutorial::getInstance());
  vask::EventSequenceDB::createInstance();
  loadAll(*vask::EventSequenceDB::getInstance(), *loader);
  checkEvents(*vask::EventSequenceDB::getInstance());
  vask::BlinkLipDB* faces = vask::BlinkLipDB::createInstance();
  loadAll(*faces, *loader);
  // An empty table must answer an unknown speaker with the default of 20. Once there are rows any
  // value passes, since the file might define that speaker.
  require(faces->getProbabilityDoubleBlink(-12345) == 20.0f || faces->count() > 0);
  vask::CameraDB::createInstance();
  loadAll(*vask::CameraDB::getInstance(), *loader);
  checkCamera(*vask::CameraDB::getInstance());

  // Teardown runs in the reverse order of creation, with the loader after the databases that used
  // it.
  vask::CameraDB::destroyInstance();
  vask::BlinkLipDB::destroyInstance();
  vask::EventSequenceDB::destroyInstance();
  vask::Tutorial::destroyInstance();
  vask::Gallery::destroyInstance();
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
