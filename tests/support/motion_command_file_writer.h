#pragma once
// Binary motion-command files for tests and fuzz seeds: a header, one row
// per entry (its name index and the stream offsets of its tracks), the
// streams, then the name table (one offset per name index) and its strings.
// Entry names and string words share the name table; each text is stored
// once.
//
// Commands are written as id, argument count, argument words; a word may
// name a string, which becomes its name index. The helpers write the word
// layouts the motion-command player reads (times and reals as value x 1000,
// truncated); every track gets an END appended unless told not to.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ovn::test {

struct McomWord {
  std::int32_t value = 0;
  // Set: the word is the name index of this text.
  std::optional<std::string> text;
  McomWord(std::int32_t v) : value(v) {}  // NOLINT: words are mostly plain numbers
  McomWord(std::string t) : text(std::move(t)) {}  // NOLINT
  McomWord(const char* t) : text(std::string(t)) {}  // NOLINT
};

struct McomCommand {
  std::int32_t id = 0;
  std::vector<McomWord> words;
};

struct McomTrack {
  std::vector<McomCommand> commands;
  bool appendEnd = true;
  // Written in place of the commands when set (no END appended).
  std::optional<std::vector<std::int32_t>> raw;
};

struct McomEntry {
  std::string name;
  // One per track of the file; nullopt writes offset 0 (an empty track).
  std::vector<std::optional<McomTrack>> tracks;
};

struct McomFileSpec {
  std::int32_t trackCount = 1;
  std::vector<McomEntry> entries;
};

// value x 1000 in single precision, truncated toward zero.
std::int32_t mcomReal(float value);

std::vector<std::uint8_t> writeMotionCommandFile(const McomFileSpec& spec);
// One entry per (name, commands) with a single track.
std::vector<std::uint8_t> writeMotionCommandLists(
    const std::vector<std::pair<std::string, std::vector<McomCommand>>>& lists);

// Word offsets of the header fields, for tests that damage a file.
constexpr std::size_t kMcomEntryCountOffset = 8;
constexpr std::size_t kMcomTrackCountOffset = 12;
constexpr std::size_t kMcomNameTableOffset = 16;
constexpr std::size_t kMcomRowsOffset = 20;

// ---- Command helpers (ids and layouts of the player's commands) ----
McomCommand mcomCommand(std::int32_t id, std::vector<McomWord> words = {});
McomCommand mcomLabel(std::int32_t label);                           // 0 LABEL
McomCommand mcomMotion(const std::string& motion, bool loop, float start, float end);  // 1 MOTION
McomCommand mcomGoto(std::int32_t label);                            // 13 GOTO
McomCommand mcomWait();                                              // 14 WAIT
McomCommand mcomFrameWait(float frame);                              // 19 FRAMEWAIT
McomCommand mcomLandWait();                                          // 38 LANDWAIT
McomCommand mcomLandCancel(const std::string& list);                 // 39 LANDCANCEL (w0 the list's name id)
McomCommand mcomLandCancel2(const std::string& list, const std::string& effect);  // 40 LANDCANCEL2
McomCommand mcomStop();                                              // 44 STOP
McomCommand mcomPlayMc(const std::string& list);                     // 45 PLAYMC (w0 the list's name id)
McomCommand mcomComboNext();                                         // 49 COMBO_NEXT
McomCommand mcomComboLoop(std::int32_t label);                       // 50 COMBO_LOOP
McomCommand mcomComboLoopStart(std::int32_t label, std::int32_t count);  // 51 COMBO_LOOP_START
McomCommand mcomHitBranchSet(const std::string& list, std::int32_t mode);   // 52 HITBRANCHSET
McomCommand mcomHitBranchSet2(const std::string& list, std::int32_t mode);  // 53 HITBRANCHSET2
McomCommand mcomPadHold(const std::string& button, const std::string& list);  // 58 PADHOLD
McomCommand mcomLoopLabel(std::int32_t label, std::int32_t count);   // 62 LOOPLABEL
McomCommand mcomComment(const std::string& text);                    // 65 COMMENT
McomCommand mcomHoldJumpInstant(const std::string& button, bool whileHeld, const std::string& list);  // 88
McomCommand mcomHoldJumpInstantEnd();                                // 89 HOLDJUMP_INSTANT_END
McomCommand mcomBreak();                                             // 95 BREAK
McomCommand mcomNoHitBranch(const std::string& list);                // 110 NO_HITBRANCH
McomCommand mcomEnd();                                               // 114 END

// A file of three lists over every flow command and a motion, for seeds.
std::vector<std::uint8_t> sampleMotionCommandFile();

}  // namespace ovn::test
