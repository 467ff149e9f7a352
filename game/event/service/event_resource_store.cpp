/*
 * Shares textures, layouts and effect packages between events and deletes each once it is no
 * longer wanted. The add calls take references by name, which keep a resource loaded; the acquire
 * calls take uses, which keep it alive while something draws it, and find its name through the
 * texture database or portraitName. update polls the holders and collects an entry after both
 * counts have reached 0 and its keep count has run out. An add, or an acquire that counted a use,
 * is to be matched by a release with the same arguments.
 */
#include "game/event/service/event_resource_store.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "game/database/event_texture_database.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/service/event_resource.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

EventResourceStore* resourceStoreInstance = nullptr;

ovn::memory::MemoryAllocator* resourceStoreHeap() { return ovn::memory::getHeap(0); }

// A release past 0 is a caller's fault: the count stays, the fault shows.
void noteUnmatchedRelease(const char* what, const EventResource* holder) {
  if (!ovn::ErrorMessage::instance_) return;
  char notice[160];
  std::snprintf(notice, sizeof notice, "[EventResourceStore] %s released more often than taken: %s", what,
                holder ? holder->name().c_str() : "");
  ovn::ErrorMessage::instance_->add(notice, true, false);
}

// Types from 1000 up fold onto the plain ones: 1002 gives 2, and 2 stays 2.
std::int32_t typeOf(std::int32_t type) { return type >= 1000 ? type - 1000 : type; }

}  // namespace

// What the event texture database answers a texture key with.
struct EventResourceStore::TextureQuestion {
  EventTextureKey key;
};

EventResourceStore::EventResourceStore() { entries_.setGrowth(2.0f); }

EventResourceStore::~EventResourceStore() {
  // Holders are deleted whatever their counts, so pointers handed out by the acquire calls end
  // with the store.
  for (Entry& entry : entries_) ovn::memory::destroyTagged(entry.holder);
  entries_.clear();
}

EventResourceStore* EventResourceStore::createInstance() {
  // A second call returns the existing store; a failed allocation leaves the instance null, and a
  // later call tries again.
  if (resourceStoreInstance) return resourceStoreInstance;
  void* block = ovn::memory::allocate(sizeof(EventResourceStore), "EventResourceStore::instance__", 0);
  if (block) resourceStoreInstance = new (block) EventResourceStore();
  return resourceStoreInstance;
}

EventResourceStore* EventResourceStore::getInstance() { return resourceStoreInstance; }

void EventResourceStore::destroyInstance() {
  if (!resourceStoreInstance) return;
  EventResourceStore* doomed = resourceStoreInstance;
  // Cleared before the destructor runs, so getInstance already answers null while the holders are
  // being deleted.
  resourceStoreInstance = nullptr;
  // The store was built by placement new in a tagged block, so the destructor call and the release
  // of the block are separate steps.
  doomed->~EventResourceStore();
  ovn::memory::release(doomed);
}

// Matches by the name's CRC-32 and not by its text. The result points into entries_, so it must
// not be kept across a push or an erase.
EventResourceStore::Entry* EventResourceStore::findEntry(std::uint32_t nameId, std::int32_t variant,
                                                         bool anyVariant) {
  for (Entry& entry : entries_) {
    if (entry.holder->nameId() == nameId && (anyVariant || entry.holder->variant() == variant)) return &entry;
  }
  return nullptr;
}

std::int32_t EventResourceStore::findIndex(const char* name, std::int32_t variant) const {
  const std::uint32_t id = ovn::crc32String(name ? name : "");
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    if (entries_[i].holder->nameId() == id && entries_[i].holder->variant() == variant) {
      return static_cast<std::int32_t>(i);
    }
  }
  return -1;
}

void EventResourceStore::addHolder(EventResource* holder) {
  // Null means the holder could not be created: no entry is made, so the next add of that name
  // tries again.
  if (!holder) return;
  Entry entry;
  entry.holder = holder;
  entries_.push(entry);
}

void EventResourceStore::dropReference(std::uint32_t nameId, std::int32_t variant, bool anyVariant) {
  Entry* entry = findEntry(nameId, variant, anyVariant);
  // No entry is a normal case here, for instance when the holder could not be created at the add.
  if (!entry) return;
  // The count must not go below 0: update treats any count other than 0 as held, so at -1 the
  // entry would not be collected.
  if (entry->refCount <= 0) {
    noteUnmatchedRelease("a reference", entry->holder);
    return;
  }
  --entry->refCount;
}

void EventResourceStore::addTexture(const char* name, std::int32_t charaValue) {
  // Empty names and a bare ".dds" stand for no texture and take no reference; addTextures leaves
  // the same names out when it releases.
  if (!name || name[0] == '\0' || std::strcmp(name, ".dds") == 0) return;
  // A known name gains a reference instead of a second load. Its group stays that of the first
  // request, because charaValue is applied to a new holder alone.
  if (Entry* entry = findEntry(ovn::crc32String(name), 0, true)) {
    ++entry->refCount;
    // Refills the grace count, so an entry that was already running out gets its full time again
    // after the next release.
    entry->keepCount = entry->keepReset;
    return;
  }
  TextureResource* holder =
      ovn::memory::createTagged<TextureResource>("EventResourceStore::addTexture", resourceStoreHeap(), name);
  if (holder) holder->setGroup(charaValue);
  addHolder(holder);
}

void EventResourceStore::releaseTexture(const char* name) {
  if (name) dropReference(ovn::crc32String(name), 0, true);
}

void EventResourceStore::addD2a(const char* name, std::int32_t charaValue, std::int32_t variant) {
  if (!name) return;
  // The variant is part of the match: the same layout asked for with variants 0 and 1 gives two
  // entries, two loads and two separate counts.
  if (Entry* entry = findEntry(ovn::crc32String(name), variant, false)) {
    ++entry->refCount;
    entry->keepCount = entry->keepReset;
    return;
  }
  D2aResource* holder =
      ovn::memory::createTagged<D2aResource>("EventResourceStore::addD2a", resourceStoreHeap(), name, variant);
  if (holder) holder->setGroup(charaValue);
  addHolder(holder);
}

void EventResourceStore::releaseD2a(const char* name, std::int32_t variant) {
  if (name) dropReference(ovn::crc32String(name), variant, false);
}

void EventResourceStore::addEffect(const char* name) {
  if (!name) return;
  if (Entry* entry = findEntry(ovn::crc32String(name), 0, false)) {
    ++entry->refCount;
    entry->keepCount = entry->keepReset;
    return;
  }
  // No group is set, so an effect package keeps group -1.
  addHolder(ovn::memory::createTagged<EfpResource>("ResourceEffect", resourceStoreHeap(), name));
}

void EventResourceStore::releaseEffect(const char* name) {
  if (name) dropReference(ovn::crc32String(name), 0, false);
}

// Reads the states that update last set, so a finished load still counts as loading until the next
// update.
bool EventResourceStore::isAnyLoading() const {
  for (const Entry& entry : entries_) {
    if (entry.holder->isLoading()) return true;
  }
  return false;
}

void EventResourceStore::update() {
  std::uint32_t i = 0;
  while (i < entries_.count()) {
    Entry& entry = entries_[i];
    // The poll comes before the count tests, so an entry without references still advances its
    // load.
    entry.holder->update();
    if (entry.refCount != 0) {
      ++i;
      continue;
    }
    // The grace count runs only while there is neither a reference nor a use. With keepCount 3 it
    // goes to 2, then 1, and the third such update reaches 0 and deletes the holder. A use stops
    // it where it stands, and the acquire that took the use has refilled it.
    if (entry.useCount == 0) --entry.keepCount;
    if (entry.useCount == 0 && entry.keepCount <= 0) {
      ovn::memory::destroyTagged(entry.holder);
      entries_.eraseAt(i);
      // The index stays, because after the erase another entry stands at i and has yet to be
      // polled. The entry reference is no longer valid here.
      continue;
    }
    ++i;
  }
}

// ---- Characters ----

void EventResourceStore::addTextures(const ovn::SimpleVector<ovn::SimpleString>& names, std::int32_t chara,
                                     bool add) {
  for (const ovn::SimpleString& name : names) {
    if (add) {
      addTexture(name.c_str(), chara);
    } else if (!name.empty() && !name.equals(".dds")) {
      releaseTexture(name.c_str());
    }
  }
}

namespace {

// The texture names the database lists for a character question; empty
// without a ready database.
template <class Collect>
ovn::SimpleVector<ovn::SimpleString> listed(Collect collect) {
  ovn::SimpleVector<ovn::SimpleString> names;
  if (const EventTextureDatabase* database = EventTextureDatabase::getInstance()) collect(*database, names);
  return names;
}

}  // namespace

namespace {

// The message pictures (kind 4) are the characters' faces: the texture
// database lists them as its face kind.
std::int32_t databaseKind(std::int32_t kind) {
  return kind == EventResourceStore::kMessageKind ? EventResourceStore::kFaceKind : kind;
}

}  // namespace

// Takes one reference on each texture listed for the character and one on the portrait for body 0;
// other bodies' portraits go through addCharaPortrait.
void EventResourceStore::addCharaResources(std::int32_t chara, std::int32_t variant) {
  if (!EventManager::isEventCharaId(chara)) return;
  addTextures(listed([chara](const EventTextureDatabase& db, auto& out) { db.collectByChara(chara, out); }), chara,
              true);
  addCharaPortrait(chara, 0, variant);
}

// Asks the database again instead of remembering what was added, so the counts balance only if it
// still gives the same list. Without a database the list is empty and no texture is released.
void EventResourceStore::releaseCharaResources(std::int32_t chara, std::int32_t variant) {
  if (!EventManager::isEventCharaId(chara)) return;
  addTextures(listed([chara](const EventTextureDatabase& db, auto& out) { db.collectByChara(chara, out); }), chara,
              false);
  releaseCharaPortrait(chara, 0, variant);
}

void EventResourceStore::addCharaKindTextures(std::int32_t chara, std::int32_t kind) {
  if (!EventManager::isEventCharaId(chara)) return;
  kind = databaseKind(kind);
  addTextures(listed([=](const EventTextureDatabase& db, auto& out) { db.collectByCharaKind(chara, out, kind); }),
              chara, true);
}

void EventResourceStore::releaseCharaKindTextures(std::int32_t chara, std::int32_t kind) {
  if (!EventManager::isEventCharaId(chara)) return;
  // The same mapping as in the add, so that kind 4 gives back the face textures it took.
  kind = databaseKind(kind);
  addTextures(listed([=](const EventTextureDatabase& db, auto& out) { db.collectByCharaKind(chara, out, kind); }),
              chara, false);
}

void EventResourceStore::addCharaBodyTextures(std::int32_t chara, std::uint32_t body, std::int32_t kind) {
  if (!EventManager::isEventCharaId(chara)) return;
  addTextures(listed([=](const EventTextureDatabase& db, auto& out) { db.collectByBody(chara, out, body, kind); }),
              chara, true);
}

void EventResourceStore::releaseCharaBodyTextures(std::int32_t chara, std::uint32_t body, std::int32_t kind) {
  if (!EventManager::isEventCharaId(chara)) return;
  addTextures(listed([=](const EventTextureDatabase& db, auto& out) { db.collectByBody(chara, out, body, kind); }),
              chara, false);
}

void EventResourceStore::addCharaTypeTextures(std::int32_t chara, std::uint32_t body, std::int32_t type,
                                              std::int32_t kind) {
  if (!EventManager::isEventCharaId(chara)) return;
  // Folded before the question, so 1003 lists the same textures as 3; the release folds in the
  // same way.
  const std::int32_t match = typeOf(type);
  addTextures(listed([=](const EventTextureDatabase& db, auto& out) {
                db.collectByBodyType(chara, out, body, match, kind);
              }),
              chara, true);
}

void EventResourceStore::releaseCharaTypeTextures(std::int32_t chara, std::uint32_t body, std::int32_t type,
                                                  std::int32_t kind) {
  if (!EventManager::isEventCharaId(chara)) return;
  const std::int32_t match = typeOf(type);
  addTextures(listed([=](const EventTextureDatabase& db, auto& out) {
                db.collectByBodyType(chara, out, body, match, kind);
              }),
              chara, false);
}

void EventResourceStore::addCharaPortrait(std::int32_t chara, std::uint32_t body, std::int32_t variant) {
  // The release makes the same two tests, so a character without a portrait neither takes nor
  // gives back a reference.
  if (!EventManager::isEventCharaId(chara) || EventManager::isPortraitlessCharaId(chara)) return;
  char name[kPortraitNameCapacity];
  portraitName(chara, body, name);
  addD2a(name, chara, variant);
}

void EventResourceStore::releaseCharaPortrait(std::int32_t chara, std::uint32_t body, std::int32_t variant) {
  if (!EventManager::isEventCharaId(chara) || EventManager::isPortraitlessCharaId(chara)) return;
  char name[kPortraitNameCapacity];
  portraitName(chara, body, name);
  releaseD2a(name, variant);
}

// Builds the layout's file name, which is also its key in the store, so add, acquire and release
// must all come to the same text. Character 601 gives "charapic_g_stand_ch601_m00_01.d2b"; 930
// borrows the picture of 30 and gives "charapic_g_stand_ch030_m00_00.d2b". The change of chara is
// local, so the holder's group is still 930.
void EventResourceStore::portraitName(std::int32_t chara, std::uint32_t body, char (&out)[kPortraitNameCapacity]) {
  std::int32_t model = 0;
  std::int32_t flag = 0;
  // These two keep model 0 and flag 0 and do not ask the database.
  if (chara == 293 || chara == 501) {
  } else if (chara == 601) {
    flag = 1;
  } else if (chara == 930) {
    chara = 30;
  } else {
    const EventTextureDatabase* database = EventTextureDatabase::getInstance();
    model = database ? database->valueOf(body) : 1;
    // A negative answer falls back to model 1, as a missing database does: character 5 then gives
    // "ch005_m01_00" in the name.
    if (model < 0) model = 1;
  }
  std::snprintf(out, kPortraitNameCapacity, "charapic_g_stand_ch%03d_m%02d_%02d.d2b", static_cast<int>(chara),
                static_cast<int>(model), static_cast<int>(flag));
}

// Gives the player character's key by the game's gender: 302 for gender 1, 301 for any other
// value, each with the CRC-32 of its own body name. Without a game task it gives -1 and 0, which
// callers must expect.
void EventResourceStore::masterKey(std::int32_t& chara, std::uint32_t& body) {
  const GameTask* game = GameTask::getInstance();
  if (!game) {
    chara = -1;
    body = 0;
    return;
  }
  const bool female = game->getGender() == 1;
  chara = female ? 302 : 301;
  body = ovn::crc32String(female ? "ch302_m01_cos" : "ch301_m01_cos");
}

// ---- Uses ----

namespace {

EventTextureKey messageKey(std::int32_t chara, std::int32_t type) {
  EventTextureKey key;
  key.chara = chara;
  key.bodyId = 0;
  key.typeId = type;
  key.matchTypeId = type;
  key.kind = databaseKind(EventResourceStore::kMessageKind);
  key.textureKind = 0;
  key.state = 255;
  return key;
}

EventTextureKey fullKey(std::int32_t chara, std::uint32_t body, std::int32_t type, std::int32_t variantIndex,
                        std::int32_t selector) {
  type = typeOf(type);
  // Type 2 has no key of its own: it is asked as type 0, and with selector 2 the state is forced
  // to 2. So type 1002, selector 2 and variantIndex 5 give type 0 and state 2, while selector 1
  // keeps state 5.
  if (type == 2) {
    if (selector == 2) variantIndex = 2;
    type = 0;
  }
  EventTextureKey key;
  key.chara = chara;
  key.bodyId = body;
  key.typeId = type;
  key.matchTypeId = type;
  key.kind = 1;
  key.textureKind = selector;
  // Narrowed to one byte, so -1 becomes 255, the state that messageKey uses.
  key.state = static_cast<std::uint8_t>(variantIndex);
  return key;
}

}  // namespace

// Goes from question to name to entry; null when the database is absent, lists no name, or the
// name was not added. The kind test is what makes the cast to TextureResource in acquire valid.
EventResourceStore::Entry* EventResourceStore::textureEntry(const TextureQuestion& question) {
  const EventTextureDatabase* database = EventTextureDatabase::getInstance();
  const char* name = database ? database->findTexture(question.key) : nullptr;
  if (!name || name[0] == '\0') return nullptr;
  Entry* entry = findEntry(ovn::crc32String(name), 0, true);
  return entry && entry->holder->kind() == EventResource::kTexture ? entry : nullptr;
}

ovn::Texture* EventResourceStore::acquire(const TextureQuestion& question, bool* used) {
  if (used) *used = false;
  Entry* entry = textureEntry(question);
  // A texture still loading takes no use, so there is nothing to give back and the caller can ask
  // again later.
  if (!entry || entry->holder->isLoading()) return nullptr;
  // A failed texture is counted as well: the result is then null while used is true. Whether a
  // release is due therefore follows from used and not from the pointer.
  ++entry->useCount;
  if (used) *used = true;
  entry->keepCount = entry->keepReset;
  return static_cast<TextureResource*>(entry->holder)->getTexture();
}

void EventResourceStore::releaseUse(Entry* entry) {
  if (!entry) return;
  // Stops at 0 because update compares with 0 exactly: at -1 the grace count would no longer run
  // and the entry would stay.
  if (entry->useCount <= 0) {
    noteUnmatchedRelease("a use", entry->holder);
    return;
  }
  --entry->useCount;
}

ovn::Texture* EventResourceStore::acquireTexture(std::int32_t chara, std::int32_t type) {
  return acquire(TextureQuestion{messageKey(chara, type)}, nullptr);
}

ovn::Texture* EventResourceStore::acquireTexture(std::int32_t chara, std::uint32_t body, std::int32_t type,
                                                 std::int32_t variantIndex, std::int32_t selector, bool* used) {
  return acquire(TextureQuestion{fullKey(chara, body, type, variantIndex, selector)}, used);
}

// Gives back a use taken by acquireTexture, not a reference; the overload that takes a name does
// that.
void EventResourceStore::releaseTexture(std::int32_t chara, std::int32_t type) {
  releaseUse(textureEntry(TextureQuestion{messageKey(chara, type)}));
}

void EventResourceStore::releaseTexture(std::int32_t chara, std::uint32_t body, std::int32_t type,
                                        std::int32_t variantIndex, std::int32_t selector) {
  releaseUse(textureEntry(TextureQuestion{fullKey(chara, body, type, variantIndex, selector)}));
}

ovn::D2aTask* EventResourceStore::acquirePortrait(std::int32_t chara, std::uint32_t body, std::int32_t variant,
                                                  bool* used) {
  if (used) *used = false;
  char name[kPortraitNameCapacity];
  portraitName(chara, body, name);
  Entry* entry = findEntry(ovn::crc32String(name), variant, false);
  // Checks the kind before the cast below and, as for textures, counts no use while the layout
  // loads.
  if (!entry || entry->holder->kind() != EventResource::kD2a || entry->holder->isLoading()) return nullptr;
  ++entry->useCount;
  if (used) *used = true;
  entry->keepCount = entry->keepReset;
  return static_cast<D2aResource*>(entry->holder)->getD2aTask();
}

// Any layout holder gives its use back, a failed one too: a failed portrait
// counted as used by its acquire is collected like any other.
void EventResourceStore::releasePortrait(std::int32_t chara, std::uint32_t body, std::int32_t variant) {
  char name[kPortraitNameCapacity];
  portraitName(chara, body, name);
  Entry* entry = findEntry(ovn::crc32String(name), variant, false);
  if (entry && entry->holder->kind() == EventResource::kD2a) releaseUse(entry);
}

// Asks what the database lists, not what is loaded, so it can be true before any texture was
// added. Types 2 and 1002 both ask for type 0, as in fullKey.
bool EventResourceStore::hasTypeTextures(std::int32_t chara, std::uint32_t body, std::int32_t type) const {
  const EventTextureDatabase* database = EventTextureDatabase::getInstance();
  if (!database) return false;
  std::int32_t match = typeOf(type);
  if (match == 2) match = 0;
  ovn::SimpleVector<ovn::SimpleString> names;
  return database->collectByBodyType(chara, names, body, match, 1) && names.count() > 0;
}

}  // namespace vask
