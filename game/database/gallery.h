#pragma once
// Gallery: what the game's gallery can show, read from gallery/gallery.bin
// (seven record tables): hero profiles, replayable voices, actions and
// events, the order of the characters with bond events, the BGM tracks and
// the encyclopedia items. Nearly every field is a text key, a cue, motion or
// event name, or a character code (turned into a character number, -1 when
// missing or unknown). The load reads at most 100 units a call.
//
// Threads: created, loaded and destroyed on the main thread. The two index
// lookups may run on the save thread: they never advance the load and
// answer -1 until the load has published its end (release/acquire).

#include <atomic>
#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/database/named_text.h"

namespace vask {

class DbRecordTable;

// A text of the file with its name id (0 for a missing or empty text).
using GalleryText = NamedText;

struct GalleryProfileLine {
  GalleryText first, second, third;
};

struct GalleryProfile {
  std::int32_t charaId = -1;
  GalleryText textA, textB;
  ovn::SimpleVector<GalleryProfileLine> shortLines;  // at most 3
  ovn::SimpleVector<GalleryProfileLine> longLines;   // at most 6
  GalleryText textC, textD;
};

struct GalleryVoiceItem {
  GalleryText key;
  ovn::SimpleString cue;
  GalleryText title;
};

struct GalleryActionItem {
  GalleryText key, second, motion;
};

struct GalleryEventItem {
  GalleryText event;  // its name id is the event's id
  GalleryText title;
  std::int32_t charaId = -1;
};

struct GalleryBgmItem {
  GalleryText first, key, title;
  bool flagA = false;
  bool openFromStart = false;
};

struct GalleryItem {
  std::int32_t id = 0;
  GalleryText first, second;
  std::int32_t charaId = -1;
  GalleryText condition;
};

class Gallery {
public:
  static constexpr const char* kPath = "resource/common/database/gallery/gallery.bin";
  // Units (a table opened, a row read, a table closed) per reader call.
  static constexpr std::int32_t kUnitsPerCall = 100;
  // Places the save data keeps for BGM entries and encyclopedia items.
  static constexpr std::int32_t kSavePlaces = 256;

  // Allocates (tag "Gallery::instance_", heap 0) when absent and requests
  // the file; returns the instance.
  static Gallery* createInstance();
  static void destroyInstance();
  static Gallery* getInstance();

  virtual ~Gallery();

  // One load step: true while busy, false once ready (and afterwards).
  bool updateLoading();

  // Index of the first BGM entry whose key has this id / first item with
  // this id; -1 when absent, not ready, without an instance, or when the
  // index has no place in the save data.
  static std::int32_t findBgmIndex(std::uint32_t keyId);
  static std::int32_t findItemIndex(std::int32_t itemId);
  // openFromStart of the first BGM entry with this key id; false otherwise.
  bool isBgmOpenFromStart(std::uint32_t keyId) const;

  // The flag rule: at least four characters, the first "TRUE" in any case.
  static bool flagOf(const char* text);

  ovn::SimpleVector<GalleryProfile> profiles;
  ovn::SimpleVector<GalleryVoiceItem> voices;
  ovn::SimpleVector<GalleryActionItem> actions;
  ovn::SimpleVector<GalleryEventItem> events;
  ovn::SimpleVector<std::int32_t> kizunaCharas;
  ovn::SimpleVector<GalleryBgmItem> bgms;
  ovn::SimpleVector<GalleryItem> items;

private:
  Gallery();
  bool ready() const { return step_.load(std::memory_order_acquire) == 8; }
  // Reads the table of the current step; true once it is done.
  bool readTable(std::int32_t step);
  void readRow(std::int32_t step, const DbRecordTable& rows, std::int32_t row);

  std::atomic<std::int32_t> step_{0};
  ovn::DbBinaryFile file_;
  const std::uint8_t* table_ = nullptr;
  std::int32_t row_ = 0;
  std::int32_t tablesOpened_ = 0;
};

}  // namespace vask
