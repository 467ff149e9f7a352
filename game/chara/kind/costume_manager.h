#pragma once
// CostumeManager: the registry of every character's costumes, filled while
// the hero databases load and read-only afterwards.
//
// Least version: the registry, adding entries, the preload pass, the
// lookups by costume id and index that the databases read, with each
// costume's event pictures, and the character's default and valid costumes
// that hero spawning asks. No costume needs preparing yet, so the preload
// pass steps through the registry and ends. The model-name scan, the other
// lookups by character, the unlock rules and the voice cues are not here
// yet.
//
// Threads: main thread only.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"

namespace vask {

// One picture of a costume's 2D event scenes: picture 0 is the body, the
// others are faces, each with its type (model) number.
struct CostumeEventPicture {
  ovn::SimpleString name;  // file name without extension
  std::int32_t type = -1;
};

struct CostumeEntry {
  // Stays first: an entry may be passed where a NUL-terminated path is
  // expected.
  char chrPath[128] = {};
  char nameTextId[32] = {};
  char descTextId[32] = {};
  char idText[32] = {};
  char unlockKind[64] = {};
  char unlockParam[64] = {};
  std::uint32_t id = 0;  // crc32String of idText, set by addCostume
  std::uint32_t flags = 0;
  std::uint8_t category = 0;
  std::uint8_t seType = 0;
  std::int32_t charaId = -1;  // set by addCostume
  ovn::SimpleVector<std::int32_t> voiceNumbers;
  // Read only when flags has kFlagEventPictures.
  ovn::SimpleVector<CostumeEventPicture> eventPictures;
};

class CostumeManager {
public:
  static constexpr std::uint32_t kFlagDefault = 0x1;
  static constexpr std::uint32_t kFlagAdditional = 0x10;
  static constexpr std::uint32_t kFlagEventPictures = 0x100;
  static constexpr std::uint32_t kFlagUnlocked = 0x10000;

  // Allocates the empty registry (tag "COSTUME_MAN", heap 0) when absent.
  static CostumeManager* createInstance();
  // Frees every entry and clears the global; nothing when absent.
  static void destroyInstance();
  static CostumeManager* getInstance();

  // Sets the copy's id (crc32String of idText) and charaId and appends it;
  // nothing when a costume with that id is registered already.
  void addCostume(std::int32_t charaId, const CostumeEntry& entry);

  // Starts the preload pass at the first costume.
  void beginPreload();
  // One step of the pass, one costume a step: true while it runs, false
  // after the last costume.
  bool updatePreload();

  // Lookups by costume id answer null, -1 or 0 for the id 0 and an id that
  // is not registered.
  const CostumeEntry* findEntry(std::uint32_t id) const;
  std::int32_t getCostumeCharaId(std::uint32_t id) const;
  const char* getCostumeIdText(std::uint32_t id) const;

  // The costume carries the default bit (kFlagDefault).
  bool isDefaultCostume(std::uint32_t id) const;

  // Lookups by character. The id of the character's first costume with the
  // default bit; 0 when it has none.
  std::uint32_t getDefaultCostume(std::int32_t charaId) const;
  // id is a costume of the character (false for 0).
  bool hasCostume(std::int32_t charaId, std::uint32_t id) const;

  // Unlock kinds (indexes of the unlock-kind table).
  enum UnlockKind : std::int32_t {
    kUnlockNone = 0,        // "-"
    kUnlockTarvisData = 1,  // "TARVISDATA"
    kUnlockKizuna = 2,      // "KIZUNA"
    kUnlockStage = 4,       // "STAGE": the parameter names the stage
    kUnlockEmpty = 5,       // ""
  };
  // The costume's unlock kind is kind's text and either its parameter is
  // empty and param is null, or its parameter equals param. False for an
  // unknown id or a kind without a text (3, or outside the table).
  bool matchesUnlock(std::uint32_t id, std::int32_t kind, const char* param) const;
  // out is cleared, then gets the id of every costume of the character whose
  // unlock kind is kind's text, whatever its parameter (nothing for a kind
  // without a text).
  void listCostumesByUnlock(std::int32_t charaId, std::int32_t kind, ovn::SimpleVector<std::uint32_t>& out) const;

  std::uint32_t getCostumeCount() const { return entries_.count(); }
  // The id of the costume at index, 0 outside the registry.
  std::uint32_t getCostumeIdAt(std::int32_t index) const;

  // Event pictures. The body picture's name, null without event pictures.
  const char* getEventBodyTexture(std::uint32_t id) const;
  // The number of face pictures, -1 without event pictures.
  std::int32_t getEventFaceCount(std::uint32_t id) const;
  // Face j's type (-1) and name (null) when it exists.
  std::int32_t getEventFaceType(std::uint32_t id, std::int32_t face) const;
  const char* getEventFaceTexture(std::uint32_t id, std::int32_t face) const;

private:
  CostumeManager();
  ~CostumeManager() = default;
  const CostumeEntry* findWithPictures(std::uint32_t id) const;
  const CostumeEventPicture* facePicture(std::uint32_t id, std::int32_t face) const;

  ovn::SimpleVector<CostumeEntry> entries_;
  std::uint32_t preloadIndex_ = 0;
};

}  // namespace vask
