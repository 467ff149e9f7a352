#pragma once
// CostumeManager: every costume of every playable character, registered
// once at start-up from the hero tables, and the pass that prepares them.
//
// Least form: costumes are registered, listed and looked up by id; no
// costume needs preparing yet (the hero actors' costume set-up joins the
// pass), so the preload pass walks the list and ends.
//
// Threads: main thread only; the list does not change after start-up.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

// One costume as the hero tables describe it. Texts are NUL-terminated and
// cut to their fields.
struct CostumeRecord {
  char chrPath[128] = {};
  char displayName[32] = {};
  char secondName[32] = {};
  char idText[32] = {};
  // The comma-separated integer list of the costume.
  ovn::SimpleVector<std::int32_t> values;
  char unlockSource[32] = {};
  char unlockKey[32] = {};
  std::uint32_t flags = 0;
  std::uint8_t byteValues[2] = {};
  // Set by addCostume: the character and the costume id (name id of idText).
  std::int32_t charaNumber = -1;
  std::int32_t secondNumber = -1;
  std::uint32_t costumeId = 0;
  // Two more lists the costume code fills.
  ovn::SimpleVector<std::int32_t> otherLists[2];
};

class CostumeManager {
public:
  // Flags of a costume.
  static constexpr std::uint32_t kFlagDownloadable = 0x10;
  static constexpr std::uint32_t kFlagDefault = 0x1;
  static constexpr std::uint32_t kFlagAvailable = 0x10000;

  // Creates the instance (tag "COSTUME_MAN") with an empty list; nothing
  // when one exists.
  static void createInstance();
  // Destroys it; nothing when absent.
  static void destroyInstance();
  static CostumeManager* getInstance();

  // Registers a copy of record for chara, its id the name id of its id
  // text; nothing when a costume with that id is registered.
  void addCostume(std::int32_t chara, const CostumeRecord& record);
  // Starts the preparing pass at the first costume.
  void beginPreload();
  // One step of the pass; true while it runs, false after the last costume.
  bool updatePreload();

  std::int32_t getCostumeCount() const { return static_cast<std::int32_t>(costumes_.count()); }
  // The costume at index, or null outside the list.
  const CostumeRecord* costumeAt(std::int32_t index) const;
  // The id of the costume at index; 0 outside the list.
  std::uint32_t getCostumeIdAt(std::int32_t index) const;
  // The character of the first costume with the id; -1 for id 0 or none.
  std::int32_t getCostumeCharaId(std::uint32_t costumeId) const;
  // The id text of the costume; null for id 0 or none.
  const char* getCostumeIdText(std::uint32_t costumeId) const;

private:
  CostumeManager() = default;
  ~CostumeManager() = default;
  const CostumeRecord* find(std::uint32_t costumeId) const;

  ovn::SimpleVector<CostumeRecord> costumes_;
  std::uint32_t preloadIndex_ = 0;
};

}  // namespace vask
