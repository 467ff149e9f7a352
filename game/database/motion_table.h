#pragma once
// MotionTable: the number of every motion name for the whole game, read
// once at boot from motiondb.json: a body motion's number is its position in
// "BASE_MOTION", a part motion's its position in "PARTS_MOTION". The names
// "EVT_DUMMY_START" and "EVT_DUMMY_END" of the base list bound a run of
// numbers kept for event motions.
//
// Static data only (no object): names are hashed once at load and kept in
// 16-byte slots (the first 15 characters), so a lookup compares ids and
// nameAt is an index.
//
// Threads: the file is requested as a JSON file and parsed on the loader's
// thread; the tables are built from its document on the thread that walks
// the task tree, read-only after.

#include <cstdint>

namespace ovn {
class JsonElement;
}

namespace vask {

class MotionTable {
public:
  static constexpr const char* kPath = "resource/common/database/motion/motiondb.json";
  static constexpr std::uint32_t kNameSlot = 16;

  // The boot create step: nothing once loaded; else empties the tables and
  // requests the file.
  static void request();
  // True while the file loads; false once the tables are built and after.
  static bool updateLoading();
  // Builds both tables from a parsed document's root (an object; anything
  // else leaves them empty) and marks the table loaded.
  static void build(const ovn::JsonElement* root);
  // Frees the tables and clears the loaded flag.
  static void destroy();
  static bool isLoaded();

  static std::int32_t count();
  static std::int32_t partsCount();
  // First index of the name (by its id); -1 when none.
  static std::int32_t findIndex(const char* name);
  static std::int32_t findIndexByHash(std::uint32_t nameId);
  static std::int32_t findPartsIndex(const char* name);
  static std::int32_t findPartsIndexByHash(std::uint32_t nameId);
  // The 16-byte slot (first 15 characters, NUL-filled); null outside
  // 0..count-1.
  static const char* nameAt(std::int32_t index);
  static const char* partsNameAt(std::int32_t index);
  // Marker indices (-1 when absent) and end - start + 1 (-1 when either is
  // absent; a count of 0 or less means no event motions).
  static std::int32_t eventDummyStart();
  static std::int32_t eventDummyEnd();
  static std::int32_t eventDummyCount();
};

}  // namespace vask
