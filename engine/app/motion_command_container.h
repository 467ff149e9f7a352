#pragma once
// MotionCommandContainer: one binary motion-command file, loaded through a
// binary handle and indexed into named entries, each with the same number
// of parallel tracks of command streams and their label tables.
//
// The file (all integers 32-bit little-endian, offsets in bytes from the
// start of the file):
//   0   8 bytes, not read
//   8   entry count E (at least 0)
//   12  track count T (1 to 16): the tracks of every entry
//   16  offset of the name table (0: the file has none)
//   20  E rows of T + 1 words: the row's name index, then the stream offset
//       of tracks 0 .. T-1 (0: the track is empty; track 0 never is)
// The name table is an array of offsets, one per name index, each naming a
// NUL-terminated string inside the file; entry names and every string
// argument of a command are name indexes. A command stream is a run of
// words: command id, argument count n, n argument words, the next command;
// it ends at the command END (114), or at any id outside 0 to 125, which
// counts as END.
//
// Indexing checks the whole file before anything is kept: a header, a row,
// a name or a stream outside the file, a string without its NUL, a negative
// argument count, a stream without its END or a misaligned stream, an entry
// without track 0, a negative entry count or a track count outside 1 to 16
// leaves the container ready with no entries and one "LoadError: <path>"
// notice (a file the loader could not read has its notice from the loader).
// The entries point into the file data that the handle owns; unload and a
// new load forget them first.
//
// The pool (boot_pools.h) owns the containers and shares them by path; the
// game reaches them through MotionCommandPool::find with their pool id.
// The container's operations have ResourceContainer's names: isLoading is
// the per-frame update (it indexes the file once it has arrived), release
// drops the file and findIndex finds an entry by its name id.
//
// Threads: the game thread.

#include <cstdint>

#include "engine/app/boot_pools.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/simple_vector.h"

namespace ovn {

// The label rule of command streams: for every LABEL (0), COMBO_LOOP_START
// (51) and LOOPLABEL (62) whose first argument L lies in 0 to 7, labels[L]
// := the position after the command (later definitions win). The scan
// starts at position 0 and stops at the list's END (or an id outside 0 to
// 125), at a negative argument count and at the first command that does not
// fit in words; labels never defined are left as they are.
void scanMotionCommandLabels(const std::int32_t* stream, std::int64_t words, std::int32_t labels[8]);

class MotionCommandContainer final : public ResourceContainer {
public:
  static constexpr std::int32_t kMaxTracks = 16;
  static constexpr std::int32_t kLabelCount = 8;
  // Commands the indexing and the label rule know by id.
  static constexpr std::int32_t kCommandLabel = 0;
  static constexpr std::int32_t kCommandComboLoopStart = 51;
  static constexpr std::int32_t kCommandLoopLabel = 62;
  static constexpr std::int32_t kCommandEnd = 114;
  static constexpr std::int32_t kCommandCount = 126;

  enum State : std::uint8_t { kIdle = 0, kLoading = 1, kReady = 2 };

  struct Track {
    const std::int32_t* stream = nullptr;  // null: empty track
    // Words from the stream's start to the end of its END command: every
    // command the track can reach lies inside.
    std::int32_t length = 0;
    std::int32_t labels[kLabelCount] = {};
  };
  // An entry's tracks are the track count of tracks_ from firstTrack.
  struct Entry {
    const char* name = nullptr;
    std::uint32_t nameId = 0;
    std::uint32_t firstTrack = 0;
  };

  MotionCommandContainer();
  ~MotionCommandContainer() override;

  // Forgets the entries and asks the handle for the file; state loading.
  void load(const char* path) override;
  // False unless loading; true while the file is still on its way; once it
  // has arrived (or the load ended without data) indexes it, state ready,
  // false.
  bool isLoading() override;
  // Drops the file and forgets the entries; state idle.
  void release() override;
  // The first entry with that name id, or -1.
  std::int32_t findIndex(std::uint32_t nameId) const override;

  // The track's stream; null for an empty track or an entry or track out of
  // range (negative included).
  const std::int32_t* getStream(std::int32_t entry, std::int32_t track) const;
  // Words the track's stream holds up to its END; 0 where getStream is null.
  std::int32_t getStreamLength(std::int32_t entry, std::int32_t track) const;
  // The position of label (0 to 7) on the track; 0 for a label never
  // defined, a label out of range, or an entry or track out of range.
  std::int32_t getLabelPosition(std::int32_t entry, std::int32_t track, std::int32_t label) const;
  const char* getEntryName(std::int32_t index) const;
  std::uint32_t getEntryNameId(std::int32_t index) const;
  // The name of the entry findIndex finds; null when none.
  const char* findEntryName(std::uint32_t nameId) const;
  // The string at a name index; null without an indexed file, for an index
  // outside the table or the file, or a string that runs off the file.
  const char* getName(std::int32_t nameIndex) const;

  std::uint8_t getState() const { return state_; }
  std::int32_t getEntryCount() const { return static_cast<std::int32_t>(entries_.count()); }
  std::int32_t getTrackCount() const { return trackCount_; }

private:
  const Entry* entryAt(std::int32_t entry) const;
  const Track* trackAt(std::int32_t entry, std::int32_t track) const;
  void forget();
  // Indexes the file data; false (nothing kept) when it is not sound.
  bool index();

  std::uint8_t state_ = kIdle;
  LH_Binary file_;
  std::int32_t trackCount_ = 0;
  // Byte offset of the name table in the file; 0 none.
  std::uint32_t nameTable_ = 0;
  // Their arrays are kept from one load to the next (release frees them).
  SimpleVector<Entry> entries_;
  SimpleVector<Track> tracks_;
};

}  // namespace ovn
