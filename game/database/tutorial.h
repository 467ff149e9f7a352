#pragma once
// Tutorial: the tutorials shown as paged windows, from
// tutorial/tutorial_data.bin (cell tables): per tutorial id its pages (a
// picture, title, overview and body keys and three placed boxes), the event
// that skips it and its kind (1 main, 2 sub), and the order and multiplayer
// flag of the tutorial lists. Texts are keys of the text database.
//
// Threads: created, loaded and destroyed on the main thread. Lookups miss
// until the load has published its end (release/acquire), so they are safe
// from any thread.

#include <atomic>
#include <cstdint>

#include "engine/core/keyed_table.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"

namespace vask {

struct TutorialPage {
  struct Position {
    float x = 0.0f;
    float y = 0.0f;
  };
  ovn::SimpleString picture;
  ovn::SimpleString title;
  ovn::SimpleString overview;
  ovn::SimpleString body;
  Position boxPositions[3];
  ovn::SimpleString boxTexts[3];
};

struct TutorialEntry {
  std::int32_t id = -1;
  // Main tutorials created before this one (0 for sub tutorials).
  std::int32_t listIndex = 0;
  ovn::SimpleVector<TutorialPage> pages;
  std::uint32_t skipEventId = 0;
  std::int32_t kind = 0;  // 1 main, 2 sub
};

struct TutorialOrderItem {
  std::int32_t id = -1;
  bool isMulti = false;
  bool notVITA = false;
};

class Tutorial {
public:
  static constexpr const char* kPath = "resource/common/database/tutorial/tutorial_data.bin";

  // Allocates (tag "Tutorial::instance_", heap 0) when absent and requests
  // the file.
  static void createInstance();
  static void destroyInstance();
  static Tutorial* getInstance();

  virtual ~Tutorial();

  // One load step: true while loading, false once read (and afterwards).
  bool updateLoading();

  // The first entry with the id.
  const TutorialEntry* findById(std::int32_t id) const;
  // The first entry with the id of the entry at index / of the order item
  // at position (so a later entry of an earlier id yields the earlier one).
  const TutorialEntry* findByIndex(std::int32_t index) const;
  const TutorialEntry* findByOrder(std::int32_t position) const;
  std::int32_t orderOf(std::int32_t id) const;
  std::int32_t kindOf(std::int32_t id) const;
  bool isMulti(std::int32_t id) const;
  bool isAvailable(std::int32_t) const { return true; }

  // Entries and order items once loaded, else 0.
  std::uint32_t entryCount() const;
  std::uint32_t orderCount() const;

private:
  Tutorial();
  void parse();
  void readPages(const std::uint8_t* table);

  std::atomic<std::int32_t> step_{1};
  ovn::DbBinaryFile file_;
  ovn::SimpleVector<TutorialEntry> entries_;
  ovn::SimpleVector<TutorialOrderItem> order_;
};

}  // namespace vask
