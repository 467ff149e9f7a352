// The event picture script: arbitrary bytes as TEXTURE_DATABASE.lua, loaded
// through the loader and the script host and read by the database, with a
// costume registered beside it. The load step must finish (a script that
// loops is stopped by the instruction limit), a failed script leaves no
// entry, every script picture carries its seven ".dds" names, and the
// lookups agree with the entries.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/app/script/script_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/event_texture_database.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

// The length test comes first because a name shorter than four characters would put the compared
// address before its start. "a.dds" compares from its second character.
bool endsWithDds(const ovn::SimpleString& name) {
  const std::uint64_t length = name.length();
  return length >= 4 && std::strcmp(name.c_str() + length - 4, ".dds") == 0;
}

// Entries are checked against the database's own lookups, so this must run after loading has ended
// in either the ready or the failed state.
void check(const vask::EventTextureDatabase& db) {
  using vask::EventTextureDatabase;
  require(db.state() == EventTextureDatabase::kStateReady || db.state() == EventTextureDatabase::kStateFailed);
  if (db.state() == EventTextureDatabase::kStateFailed) {
    require(db.entryCount() == 0 && db.valueOf(0) == 1);
    return;
  }
  require(db.entryCount() <= EventTextureDatabase::kMaxEntries);
  ovn::SimpleVector<ovn::SimpleString> list;
  // At most 64 entries are examined, which bounds the lookups made for a script that registers
  // many pictures.
  for (std::uint32_t i = 0; i < db.entryCount() && i < 64; ++i) {
    const vask::EventTextureInfo* entry = db.entryAt(i);
    require(entry != nullptr && endsWithDds(entry->fileName));
    require(entry->key.kind == 0 || entry->key.kind == 1);
    // A costume's entry is told apart by a type id of -1 together with no eye picture. A script
    // entry may also carry -1, but its eye name sends it through the full check.
    const bool costume = entry->key.typeId == -1 && entry->eyeOpen.empty();
    if (!costume) {
      require(endsWithDds(entry->eyeOpen) && endsWithDds(entry->lipClosed));
      require(entry->key.matchTypeId == entry->key.typeId);
    }
    // The key is copied because the lookups below change its kind and state to values that match
    // no picture.
    vask::EventTextureKey key = entry->key;
    const char* file = db.findTexture(key);
    require(file != nullptr);
    key.textureKind = 2;
    key.state = 7;
    // A known picture asked for with texture kind 2 and state 7 gives an empty text, not null, so
    // callers can tell it from a missing entry.
    require(db.findTexture(key) != nullptr && *db.findTexture(key) == '\0');
    require(db.collectByBodyType(key.chara, list, key.bodyId, key.matchTypeId, key.kind));
    // Names come in groups of seven, so two matching entries would give 14. The first name must be
    // the file that findTexture returned for the unaltered key.
    require(list.count() >= 7 && list.count() % 7 == 0 && std::strcmp(list[0].c_str(), file) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Inputs above 64 KiB leave before anything is created, so this return needs no teardown.
  if (size > 0x10000) return 0;
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
  ovn::Loader* loader = ovn::Loader::getInstance();
  require(loader != nullptr && ovn::ScriptSystem::getInstance() != nullptr);

  // The costume is registered before the database starts loading, so that its pictures are there
  // when the entries are built.
  vask::CostumeManager* costumes = vask::CostumeManager::createInstance();
  vask::CostumeEntry costume;
  std::snprintf(costume.idText, sizeof(costume.idText), "ch001_c01");
  costume.flags = vask::CostumeManager::kFlagEventPictures;
  costume.eventPictures.push({ovn::SimpleString("ch001_c01_body"), 0});
  costume.eventPictures.push({ovn::SimpleString("ch001_c01_face"), 2});
  costumes->addEntry(1, costume);

  platform::file::addMemoryFile(vask::EventTextureDatabase::kPath, data, size);
  vask::EventTextureDatabase* db = vask::EventTextureDatabase::createInstance();
  require(db != nullptr);
  bool finished = false;
  for (int frame = 0; !finished && frame < 1000; ++frame) {
    // Here updateLoading returns true once it is done. The loader is run after each call so that a
    // pending file can arrive before the next step.
    finished = db->updateLoading();
    for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
  }
  require(finished);
  check(*db);

  vask::EventTextureDatabase::destroyInstance();
  vask::CostumeManager::destroyInstance();
  ovn::ScriptSystem::destroy();
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  return 0;
}
