#pragma once
// CostumeManager: the registry of every character's costumes, filled while
// the hero databases load, then completed by the model-name scan (one
// character definition loaded at a time, once per frame) and read-only
// afterwards.
//
// Texts come from the databases' files: one that does not fit its field is
// cut to the field, with a notice. A model file name keeps at most 63
// characters (longer ones are cut, with a notice).
//
// Packages (additional content) register with the manager and then load
// one after the other, once per frame: each package's table
// (kPackageTable in its folder, a keyed table file) is read, then the text
// database loads the package's texts by the table and the package's number
// (TextDatabaseSystem::loadDlcText). A package whose table is missing or
// damaged loads no texts.
//
// The voice cues come from the voice tables, which sit above this library:
// they install their lookup (setVoiceCueSource); without it the voice cue
// lookups miss.
//
// Threads: main thread only.

#include <cstdint>

#include "engine/core/id_index.h"
#include "engine/core/keyed_table.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"

namespace vask {

class LH_Chr;

// One picture of a costume's 2D event scenes: picture 0 is the body, the
// others are faces, each with its type (model) number.
struct CostumeEventPicture {
  ovn::SimpleString name;  // file name without extension
  std::int32_t type = -1;
};

// A model file that a costume's character definition names: id -1 for the
// main model, else the attached model's id in the definition.
struct CostumeModelName {
  std::int32_t id = -1;
  char name[64] = {};  // the file name without its directory
  std::uint32_t nameHash = 0;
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
  std::uint32_t id = 0;  // crc32String of idText, set by addEntry
  std::uint32_t flags = 0;
  std::uint8_t category = 0;
  std::uint8_t seType = 0;
  std::int32_t charaId = -1;  // set by addEntry
  ovn::SimpleVector<std::int32_t> voiceNumbers;
  // Filled by the model-name scan, in the definition's order.
  ovn::SimpleVector<CostumeModelName> modelNames;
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
  // nothing when a costume with that id is registered already or the id is
  // 0 (an empty id text). A text
  // field without its end is cut at its last byte, with a notice.
  void addEntry(std::int32_t charaId, const CostumeEntry& entry);

  // The model-name scan: beginModelScan starts at the first costume;
  // stepModelScan, called once a frame, loads one costume's character
  // definition after the other and records its model file names (the main
  // model as id -1, then the attached models in file order; empty names are
  // left out). A costume that has model names already loads nothing, and
  // neither does an empty registry. True while the scan runs.
  void beginModelScan();
  bool stepModelScan();
  // The two halves of one costume's scan: startChrLoad asks for the
  // definition of costume scanId_; pollChrLoad is false while it loads,
  // then records its names (nothing for a file that failed) and lets the
  // handle go.
  void startChrLoad();
  bool pollChrLoad();
  // Appends {modelId, name, its name id} to costume id's model names;
  // nothing for the id 0, an unknown id or a null name.
  void addModelName(std::uint32_t id, std::int32_t modelId, const char* name);

  // Additional content. registerContents, called once a frame by the boot
  // until it answers false: waits for the additional-content list
  // (AddContentManager), parses it, marks every content available and
  // registers each available one as a package, then runs stepPackageLoad.
  // A content of kind 0 registers its value as the package number (a value
  // that is no integer registers nothing, with a notice), a later one its
  // index minus the first index of kind 1. False at once without the list.
  bool registerContents();
  // Queues a package: its folder (its table is kPackageTable in it) and
  // number. False, queueing nothing, for a negative number or a folder whose
  // table path does not fit.
  bool registerPackage(const char* folder, std::int32_t number);
  // One step of the package loader; true while a package is loading.
  bool stepPackageLoad();
  std::int32_t getPackageCount() const { return static_cast<std::int32_t>(packages_.count()); }
  std::int32_t getPackageNumberAt(std::int32_t index) const;
  static constexpr const char* kPackageTable = "chara_table.bin";

  // Lookups by costume id answer null, -1 or 0 for the id 0 and an id that
  // is not registered.
  const CostumeEntry* findEntry(std::uint32_t id) const;
  std::int32_t getCostumeCharaId(std::uint32_t id) const;
  const char* getCostumeIdText(std::uint32_t id) const;
  const char* getCostumeName(std::uint32_t id) const;
  const char* getCostumeDescription(std::uint32_t id) const;
  const char* getUnlockParam(std::uint32_t id) const;
  // The costume's sound-effect type; 0 when absent.
  std::int32_t getSeType(std::uint32_t id) const;

  // The costume carries the default (kFlagDefault), additional-content
  // (kFlagAdditional) or unlocked (kFlagUnlocked) bit.
  bool isDefaultCostume(std::uint32_t id) const;
  bool isAdditionalCostume(std::uint32_t id) const;
  bool isCostumeUnlocked(std::uint32_t id) const;

  // The voice cue of one of the costume's voice numbers (one drawn at
  // random when it has several) for variant; null without the voice tables,
  // for an unknown id or a costume without voice numbers.
  using VoiceCueSource = const char* (*)(std::int32_t charaId, std::int32_t variant, std::int32_t number);
  static void setVoiceCueSource(VoiceCueSource source);
  const char* getCostumeVoiceCue(std::uint32_t id, std::int32_t variant) const;

  // Lookups by character. The id of the character's first costume with the
  // default bit; 0 when it has none.
  std::uint32_t getDefaultCostume(std::int32_t charaId) const;
  // id is a costume of the character (false for 0).
  bool hasCostume(std::int32_t charaId, std::uint32_t id) const;
  // The character's costumes, locked or not.
  std::int32_t countCostumes(std::int32_t charaId) const;
  struct CostumeItem {
    std::uint32_t id;
    std::uint32_t flags;
  };
  // out is cleared, then gets the character's first default costume and
  // every other costume of it in registry order that is unlocked (every
  // one with includeLocked).
  void listCostumes(std::int32_t charaId, ovn::SimpleVector<CostumeItem>& out, bool includeLocked) const;
  // The model file name that costume costumeId uses where the character's
  // default costume uses name: the other costume's model of the same id
  // (its main model for the main model). Null when the character has no
  // default costume, the default costume does not use name, costumeId is 0
  // or unknown, or the other costume has no model of that id.
  const char* mapModelName(const char* name, std::int32_t charaId, std::uint32_t costumeId) const;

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
  // The first costume of the character that matchesUnlock (kind, param);
  // 0 when none.
  std::uint32_t findCostumeByUnlock(std::int32_t charaId, std::int32_t kind, const char* param) const;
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
  ~CostumeManager();
  const CostumeEntry* findWithPictures(std::uint32_t id) const;
  const CostumeEventPicture* facePicture(std::uint32_t id, std::int32_t face) const;

  ovn::SimpleVector<CostumeEntry> entries_;
  // Positions in entries_, appended with them (when their memory is short
  // the lookups scan): of each id, and of each character's first default
  // costume.
  ovn::IdIndex idIndex_;
  ovn::IdIndex defaultIndex_;
  // The scan: step 0 starts the next costume, 1 waits for its definition.
  std::int32_t scanStep_ = 0;
  std::uint32_t scanId_ = 0;
  LH_Chr* chrHandle_ = nullptr;
  std::int32_t scanIndex_ = 0;
  // The packages and their loader: step 0 asks for the next package's
  // table, 1 waits for it, 2 loads its texts.
  struct Package {
    char table[256] = {};
    std::int32_t number = 0;
  };
  ovn::SimpleVector<Package> packages_;
  std::int32_t packageIndex_ = 0;
  std::int32_t packageStep_ = 0;
  ovn::DbBinaryFile packageTable_;
  // registerContents: 0 waits for the list, 1 runs the loader, 2 done.
  std::int32_t contentState_ = 0;
};

}  // namespace vask
