/*
 * Runs a data script once it has loaded, turns its tables into a flat list of owned picture
 * entries, and appends costume pictures for body ids the script left out. updateLoading drives
 * this: readScript runs the script under limits, readTables and readKind walk its tables inside a
 * protected call, and addCostumeTexture follows on success. Since a Lua error can cut the reading
 * short, results travel through members instead of return values. Lookups scan the list in order
 * and compare key fields, so script pictures come before costume ones.
 */
#include "game/database/event_texture_database.h"

#include <cstdio>
#include <initializer_list>
#include <new>

#include "engine/app/script/script_sandbox.h"
#include "engine/app/script/script_system.h"
#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "game/chara/kind/costume_manager.h"

namespace vask {
namespace {

EventTextureDatabase* eventTextureInstance = nullptr;

// The characters the script is asked for, in this order.
constexpr std::int32_t kCharaNumbers[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,  15,
                                          16, 17, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 301, 302};
// Kind 2 is named but never read.
constexpr const char* kKindNames[] = {"EVENT_2D_BODY", "EVENT_2D_FACE_BASE", "EVENT_MESSAGE"};
constexpr std::int32_t kReadKinds = 2;

constexpr const char* kEmptyText = "";

// The format must hold exactly one %s for the detail. Without an ErrorMessage instance the notice
// is dropped.
void notice(const char* format, const char* detail) {
  if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) list->addFormat(format, detail);
}

// An empty text and "0" both mean the default body and share id 0; other texts are hashed, so "00"
// gets an id of its own.
std::uint32_t bodyIdOf(const ovn::SimpleString& bodyText) {
  if (bodyText.empty() || bodyText.equals("0")) return 0;
  return ovn::crc32String(bodyText.c_str());
}

}  // namespace

EventTextureDatabase* EventTextureDatabase::createInstance() {
  if (eventTextureInstance) return eventTextureInstance;
  void* block = ovn::memory::allocate(sizeof(EventTextureDatabase), "EventTextureDatabase", 0);
  if (block) eventTextureInstance = new (block) EventTextureDatabase();
  return eventTextureInstance;
}

void EventTextureDatabase::destroyInstance() {
  EventTextureDatabase* db = eventTextureInstance;
  if (!db) return;
  eventTextureInstance = nullptr;
  db->~EventTextureDatabase();
  ovn::memory::release(db);
}

EventTextureDatabase* EventTextureDatabase::getInstance() { return eventTextureInstance; }

EventTextureDatabase::EventTextureDatabase() {
  entries_.setGrowth(2.0f);
  script_.load(kPath, 0);
  state_ = kStateLoading;
}

EventTextureDatabase::~EventTextureDatabase() { clearEntries(); }

void EventTextureDatabase::clearEntries() {
  // The list holds bare pointers to blocks from memory::allocate, so each entry is destroyed and
  // released by hand before the pointers are dropped.
  for (EventTextureInfo* entry : entries_) {
    entry->~EventTextureInfo();
    ovn::memory::release(entry);
  }
  entries_.clear();
}

bool EventTextureDatabase::updateLoading() {
  // The whole script is read within the one call that finds it loaded. Ready and failed are final,
  // so later calls only report them.
  if (state_ == kStateLoading && !script_.isLoading()) {
    if (script_.getState() == ovn::LOAD_STATE_FAILED) {
      state_ = kStateFailed;
    } else {
      state_ = readScript() ? kStateReady : kStateFailed;
    }
  }
  return state_ == kStateReady || state_ == kStateFailed;
}

bool EventTextureDatabase::readScript() {
  ovn::ScriptObject* script = nullptr;
  bool ran = false;
  {
    // The sandbox covers getScript only; its verdict has to be taken into ran before the scope
    // closes.
    ovn::ScriptSandbox sandbox(kInstructionLimit, kMemoryLimit);
    script = script_.getScript(false);
    ran = script && !sandbox.failed();
    if (script && sandbox.failed()) notice("[EventTextureDatabase]TEXTURE_DATABASE.lua: %s", sandbox.firstError().c_str());
  }
  if (!script) notice("[EventTextureDatabase]%s", "TEXTURE_DATABASE.lua: no script object");
  tooMany_ = false;
  tableFound_ = false;
  // The callback returns nothing, so success needs all of these: a run without failure, a
  // protected call that ended with 0, the limit not reached and the main table found. Both flags
  // are reset first because they carry the callback's findings.
  bool read = ran && script->callProtected(&EventTextureDatabase::readTables, this) == 0 && !tooMany_ && tableFound_;
  if (ran && !read) notice("[EventTextureDatabase]%s", "TEXTURE_DATABASE.lua: tables could not be read");
  // The script object is not used past this point; the entries hold their own copies of the texts.
  script_.releaseScript();
  script_.release(false);
  if (!read) {
    // Nothing half-read stays.
    clearEntries();
    return false;
  }
  // Runs after the script's entries are in the list, because it looks there for bodies already
  // described.
  addCostumeTexture();
  return true;
}

void EventTextureDatabase::readTables(ovn::ScriptObject& script, void* database) {
  // Nothing here may own memory across a table operation: a Lua error
  // leaves this frame without running destructors.
  auto* db = static_cast<EventTextureDatabase*>(database);
  // Returning here leaves tableFound_ false, which makes readScript fail.
  if (!script.openTable("EVENT_TEXTURE_DATABASE")) return;
  db->tableFound_ = true;
  for (std::int32_t chara : kCharaNumbers) {
    char name[16];
    // Numbers are padded to three digits: 1 gives "CH001" and 301 gives "CH301". A character
    // without a table is skipped.
    std::snprintf(name, sizeof(name), "CH%03d", chara);
    if (!script.openTable(name)) continue;
    for (std::int32_t kind = 0; kind < kReadKinds && !db->tooMany_; ++kind) db->readKind(script, chara, kind);
    if (!script.closeTable()) script.popValue();
    if (db->tooMany_) return;
  }
}

void EventTextureDatabase::readKind(ovn::ScriptObject& script, std::int32_t chara, std::int32_t kind) {
  if (!script.openTable(kKindNames[kind])) return;
  EventTextureInfo& r = reading_;
  // Elements are read from index 0 until one cannot be opened, so anything behind a gap in the
  // array is not reached.
  for (std::int32_t i = 0; script.openElement(i); ++i) {
    r.fileName.assignCStr("");
    r.eyeOpen.assignCStr("");
    r.eyeHalf.assignCStr("");
    r.eyeClosed.assignCStr("");
    r.lipOpen.assignCStr("");
    r.lipHalf.assignCStr("");
    r.lipClosed.assignCStr("");
    r.bodyText.assignCStr("");
    // The chain stops at the first field that cannot be read, and the picture is then skipped as a
    // whole. That is why typeId needs no reset above: a value left from the previous element is
    // not stored.
    const bool complete = script.getStringField("BODY_ID", r.bodyText) && script.getIntField("TYPE_ID", r.key.typeId) &&
                          script.getStringField("FILE_NAME", r.fileName) &&
                          script.getStringField("EYE_OPEN", r.eyeOpen) &&
                          script.getStringField("EYE_HALF", r.eyeHalf) &&
                          script.getStringField("EYE_CLOSE", r.eyeClosed) &&
                          script.getStringField("LIP_OPEN", r.lipOpen) &&
                          script.getStringField("LIP_HALF", r.lipHalf) &&
                          script.getStringField("LIP_CLOSE", r.lipClosed);
    // A value that is no table stays opened: pop it too, so the next
    // element is read from the kind's table.
    if (!script.closeTable()) script.popValue();
    if (!complete) continue;
    for (ovn::SimpleString* name : {&r.fileName, &r.eyeOpen, &r.eyeHalf, &r.eyeClosed, &r.lipOpen, &r.lipHalf,
                                    &r.lipClosed}) {
      name->appendCStr(".dds");
    }
    r.key.chara = chara;
    r.key.kind = kind;
    r.key.bodyId = bodyIdOf(r.bodyText);
    // Script pictures are looked up by their own TYPE_ID, so both type fields agree; for costume
    // faces they differ.
    r.key.matchTypeId = r.key.typeId;
    r.key.state = 255;
    r.key.textureKind = 0;
    // Leaves the loop rather than the method, so the kind's table is still closed below.
    if (!appendEntry(r, "EventTextureInfo")) break;
  }
  if (!script.closeTable()) script.popValue();
}

bool EventTextureDatabase::appendEntry(const EventTextureInfo& record, const char* tag) {
  // With 100000 entries held, the next one is refused and tooMany_ set, which stops the table walk
  // and fails a script read.
  if (entries_.count() >= kMaxEntries) {
    tooMany_ = true;
    return false;
  }
  void* block = ovn::memory::allocate(sizeof(EventTextureInfo), tag, 0);
  if (!block) return false;
  // Stores a copy, so callers can go on reusing the record they passed in.
  entries_.push(new (block) EventTextureInfo(record));
  return true;
}

void EventTextureDatabase::addCostumeTexture() {
  const CostumeManager* costumes = CostumeManager::getInstance();
  if (!costumes) return;
  constexpr const char* kTag = "EventTextureDatabase::addCostumeTexture";
  const std::uint32_t count = costumes->getCostumeCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t id = costumes->getCostumeIdAt(static_cast<std::int32_t>(i));
    bool described = false;
    // The scan includes costume entries added in earlier rounds, so a costume id that occurs twice
    // is added once.
    for (const EventTextureInfo* entry : entries_) described = described || entry->key.bodyId == id;
    const char* body = costumes->getEventBodyTexture(id);
    // A costume without a body picture is passed over together with its faces.
    if (described || !body) continue;

    EventTextureInfo record;
    record.key.chara = costumes->getCostumeCharaId(id);
    record.bodyText.assignCStr(costumes->getCostumeIdText(id));
    record.key.bodyId = id;
    record.fileName.assignCStr(body);
    record.fileName.appendCStr(".dds");
    // The body entry keeps the key's defaults: kind 0 and -1 for both type numbers. A refused
    // entry ends the costume pass, but readScript still reports success.
    if (!appendEntry(record, kTag)) return;
    const std::int32_t faces = costumes->getEventFaceCount(id);
    for (std::int32_t j = 0; j < faces; ++j) {
      // The record is reused, so faces inherit the body's character, body id and text. Only
      // matchTypeId takes the face's type; typeId stays -1, which is what valueOf then returns.
      record.key.kind = 1;
      record.key.matchTypeId = costumes->getEventFaceType(id, j);
      record.fileName.assignCStr(costumes->getEventFaceTexture(id, j));
      record.fileName.appendCStr(".dds");
      if (!appendEntry(record, kTag)) return;
    }
  }
}

const char* EventTextureDatabase::findTexture(const EventTextureKey& key) const {
  if (state_ != kStateReady) return nullptr;
  for (const EventTextureInfo* entry : entries_) {
    const EventTextureKey& k = entry->key;
    // All four fields must agree; typeId is not compared. A costume body is therefore found with
    // matchTypeId -1, and a costume face of type 3 with kind 1 and matchTypeId 3.
    if (k.chara != key.chara || k.kind != key.kind || k.bodyId != key.bodyId || k.matchTypeId != key.matchTypeId) {
      continue;
    }
    // The first matching entry settles the answer. With textureKind 2 and state 1 it is eyeHalf,
    // with textureKind 3 and state 1 lipHalf; the key's default state 255 gives the empty text.
    // The pointer refers to the entry's own string, so it must not be kept beyond destroyInstance.
    if (key.textureKind == 2 || key.textureKind == 3) {
      const bool eye = key.textureKind == 2;
      switch (key.state) {
        case 0: return (eye ? entry->eyeOpen : entry->lipOpen).c_str();
        case 1: return (eye ? entry->eyeHalf : entry->lipHalf).c_str();
        case 2: return (eye ? entry->eyeClosed : entry->lipClosed).c_str();
        default: return kEmptyText;
      }
    }
    return entry->fileName.c_str();
  }
  return nullptr;
}

template <class Match>
bool EventTextureDatabase::collect(ovn::SimpleVector<ovn::SimpleString>& out, Match match) const {
  if (state_ != kStateReady) return false;
  // Cleared only once the database is ready. When nothing matches, the result is true with an
  // empty list.
  out.clear();
  for (const EventTextureInfo* entry : entries_) {
    if (!match(entry->key)) continue;
    // The order is fixed, so the names of match n, counted from 0, start at 7 * n: two matches
    // give 14 names, the second file name at index 7.
    for (const ovn::SimpleString* name : {&entry->fileName, &entry->eyeOpen, &entry->lipOpen, &entry->eyeHalf,
                                          &entry->lipHalf, &entry->eyeClosed, &entry->lipClosed}) {
      out.push(*name);
    }
  }
  return true;
}

bool EventTextureDatabase::collectByChara(std::int32_t chara, ovn::SimpleVector<ovn::SimpleString>& out) const {
  return collect(out, [&](const EventTextureKey& k) { return k.chara == chara; });
}

bool EventTextureDatabase::collectByCharaKind(std::int32_t chara, ovn::SimpleVector<ovn::SimpleString>& out,
                                              std::int32_t kind) const {
  return collect(out, [&](const EventTextureKey& k) { return k.chara == chara && k.kind == kind; });
}

bool EventTextureDatabase::collectByBody(std::int32_t chara, ovn::SimpleVector<ovn::SimpleString>& out,
                                         std::uint32_t bodyId, std::int32_t kind) const {
  return collect(out, [&](const EventTextureKey& k) { return k.chara == chara && k.kind == kind && k.bodyId == bodyId; });
}

bool EventTextureDatabase::collectByBodyType(std::int32_t chara, ovn::SimpleVector<ovn::SimpleString>& out,
                                             std::uint32_t bodyId, std::int32_t matchTypeId,
                                             std::int32_t kind) const {
  // Compares the same four fields as findTexture, but gathers every entry that fits instead of
  // stopping at the first.
  return collect(out, [&](const EventTextureKey& k) {
    return k.chara == chara && k.kind == kind && k.bodyId == bodyId && k.matchTypeId == matchTypeId;
  });
}

std::int32_t EventTextureDatabase::valueOf(std::uint32_t bodyId) const {
  if (state_ != kStateReady) return 1;
  // Neither character nor kind is compared, so for id 0 the answer comes from the first
  // default-body entry of whichever character was read first.
  for (const EventTextureInfo* entry : entries_) {
    if (entry->key.bodyId == bodyId) return entry->key.typeId;
  }
  return 1;
}

}  // namespace vask
