#pragma once
// EventTextureDatabase: the picture files of the characters in 2D event
// scenes. Per character, body and face pictures, each with eye textures for
// three eye states and lip textures for three mouth states, found by body id
// (a costume) and type number.
//
// The list comes from the script "TEXTURE_DATABASE.lua", which defines the
// table EVENT_TEXTURE_DATABASE: CHnnn per character, then "EVENT_2D_BODY"
// (kind 0) and "EVENT_2D_FACE_BASE" (kind 1), each an array of pictures with
// BODY_ID, TYPE_ID, FILE_NAME, EYE_OPEN/HALF/CLOSE and LIP_OPEN/HALF/CLOSE.
// The script is data: it runs in a ScriptSandbox (text only, its own
// globals, no library but pure functions, at most kInstructionLimit
// instructions and kMemoryLimit bytes), and its tables are read raw under
// protection. Costumes of the CostumeManager that the script does not
// describe are added after it.
//
// updateLoading reports completion the other way round from the other
// databases: true once finished (ready or failed). Until the database is
// ready, and for good when the script failed, every lookup misses.
//
// Threads: main thread only.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/resource/script_handle.h"

namespace ovn {
class ScriptObject;
}

namespace vask {

// What identifies a picture, in an entry and as the question of findTexture.
struct EventTextureKey {
  std::int32_t chara = -1;
  std::uint32_t bodyId = 0;  // crc32String of the body text; 0 the default body
  std::int32_t typeId = -1;  // TYPE_ID as read
  // The type the lookups compare: TYPE_ID for script pictures, the face's
  // type for costume faces, -1 for costume bodies.
  std::int32_t matchTypeId = -1;
  std::uint8_t state = 255;  // eye or lip state asked for: 0 open, 1 half, 2 closed
  std::int32_t kind = 0;     // 0 body, 1 face
  // What findTexture answers: 2 the eye texture, 3 the lip texture, any
  // other value the picture file.
  std::int32_t textureKind = 0;
};

class EventTextureInfo {
public:
  virtual ~EventTextureInfo() = default;

  // Each name with ".dds" appended; costume entries have no eye or lip names.
  ovn::SimpleString fileName;
  ovn::SimpleString eyeOpen, eyeHalf, eyeClosed;
  ovn::SimpleString lipOpen, lipHalf, lipClosed;
  ovn::SimpleString bodyText;  // BODY_ID as read
  EventTextureKey key;
};

class EventTextureDatabase {
public:
  static constexpr const char* kPath = "resource/common/database/texture/TEXTURE_DATABASE.lua";
  enum State : std::int32_t { kStateConstructing = -1, kStateLoading = 0, kStateReady = 2, kStateFailed = 3 };
  // The script's budget: a script that runs longer fails.
  static constexpr std::uint64_t kInstructionLimit = 10'000'000;
  // The script's heap may grow by this much (the pictures of every
  // character take well under a megabyte).
  static constexpr std::uint64_t kMemoryLimit = 16ull << 20;
  // More pictures than any game needs: a script asking for more (a small
  // script can list one picture millions of times) fails.
  static constexpr std::uint32_t kMaxEntries = 100'000;

  // Allocates (tag "EventTextureDatabase", heap 0) when absent and requests
  // the script.
  static EventTextureDatabase* createInstance();
  // Deletes every entry, the script handle and the database.
  static void destroyInstance();
  static EventTextureDatabase* getInstance();

  // One load step: once the script has loaded, reads it (state 2) or, when
  // it failed to load, ran into an error or a limit, fails (state 3). True
  // once finished, false while loading.
  bool updateLoading();
  bool isLoading() const { return state_ < kStateReady; }
  std::int32_t state() const { return state_; }

  // The asked name of the first entry with the key's chara, kind, body id
  // and match type id: "" for an empty name or an eye/lip state outside 0-2;
  // null when no entry matches.
  const char* findTexture(const EventTextureKey& key) const;
  // Replace out by seven names per matching entry (file, eye open, lip open,
  // eye half, lip half, eye closed, lip closed; empty ones included) and
  // answer true; false with out unchanged when not ready.
  bool collectByChara(std::int32_t chara, ovn::SimpleVector<ovn::SimpleString>& out) const;
  bool collectByCharaKind(std::int32_t chara, ovn::SimpleVector<ovn::SimpleString>& out, std::int32_t kind) const;
  bool collectByBody(std::int32_t chara, ovn::SimpleVector<ovn::SimpleString>& out, std::uint32_t bodyId,
                     std::int32_t kind) const;
  bool collectByBodyType(std::int32_t chara, ovn::SimpleVector<ovn::SimpleString>& out, std::uint32_t bodyId,
                         std::int32_t matchTypeId, std::int32_t kind) const;
  // The type id of the first entry with the body id (-1 for a costume
  // entry); 1 when none or not ready.
  std::int32_t valueOf(std::uint32_t bodyId) const;

  std::uint32_t entryCount() const { return entries_.count(); }
  const EventTextureInfo* entryAt(std::uint32_t index) const {
    return index < entries_.count() ? entries_[index] : nullptr;
  }

private:
  EventTextureDatabase();
  ~EventTextureDatabase();

  bool readScript();
  static void readTables(ovn::ScriptObject& script, void* database);
  void readKind(ovn::ScriptObject& script, std::int32_t chara, std::int32_t kind);
  bool appendEntry(const EventTextureInfo& record, const char* tag);
  void addCostumeTexture();
  void clearEntries();
  template <class Match>
  bool collect(ovn::SimpleVector<ovn::SimpleString>& out, Match match) const;

  ovn::SimpleVector<EventTextureInfo*> entries_;
  LH_Script script_;
  std::int32_t state_ = kStateConstructing;
  // The picture being read: kept here rather than on the reading frame,
  // which a Lua error leaves without running destructors.
  EventTextureInfo reading_;
  bool tooMany_ = false;
  // The script defined its EVENT_TEXTURE_DATABASE table (one without it,
  // such as a file of zeros, holds no database).
  bool tableFound_ = false;
};

}  // namespace vask
