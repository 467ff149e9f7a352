/*
 * Encodes motion-command lists as a binary file and offers small builders for the commands in
 * them. writeMotionCommandFile first turns the entries into word streams, which gathers their
 * names in a NameTable, and then lays out header, rows, streams and names, patching offsets once
 * each position is known. Strings in words become name-table indexes, while the builders that
 * refer to a list carry a hash of its name instead.
 */
#include "tests/support/motion_command_file_writer.h"

#include <map>

#include "engine/core/name_id.h"
#include "tests/support/byte_writer.h"

namespace ovn::test {
namespace {

// Name indexes in order of first use.
class NameTable {
public:
  std::int32_t indexOf(const std::string& text) {
    auto found = index_.find(text);
    if (found != index_.end()) return found->second;
    // The next index is the count so far, so an index is also the text's position in texts_ and
    // the file's name table can be written by walking that vector.
    const auto index = static_cast<std::int32_t>(texts_.size());
    index_.emplace(text, index);
    texts_.push_back(text);
    return index;
  }
  const std::vector<std::string>& texts() const { return texts_; }

private:
  std::map<std::string, std::int32_t> index_;
  std::vector<std::string> texts_;
};

// Flattens a track to id, argument count and arguments for each command, then END unless switched
// off: mcomGoto(2) alone gives 13, 1, 2, 114, 0. A raw track is returned as it stands, so its
// words add no names to the table.
std::vector<std::int32_t> streamWords(const McomTrack& track, NameTable& names) {
  if (track.raw) return *track.raw;
  std::vector<std::int32_t> words;
  const auto put = [&](const McomCommand& command) {
    words.push_back(command.id);
    words.push_back(static_cast<std::int32_t>(command.words.size()));
    for (const McomWord& word : command.words) words.push_back(word.text ? names.indexOf(*word.text) : word.value);
  };
  for (const McomCommand& command : track.commands) put(command);
  if (track.appendEnd) put(mcomEnd());
  return words;
}

}  // namespace

// 12.5 gives 12500 and -1 gives -1000. The product has to fit in 32 bits, since converting a float
// beyond the target's range is undefined.
std::int32_t mcomReal(float value) { return static_cast<std::int32_t>(value * 1000.0f); }

std::vector<std::uint8_t> writeMotionCommandFile(const McomFileSpec& spec) {
  NameTable names;
  std::vector<std::int32_t> nameIndexes;
  std::vector<std::vector<std::optional<std::vector<std::int32_t>>>> streams;
  for (const McomEntry& entry : spec.entries) {
    // The entry's name is indexed before the strings of its tracks; changing this order changes
    // the numbers in the file.
    nameIndexes.push_back(names.indexOf(entry.name));
    auto& tracks = streams.emplace_back();
    for (const auto& track : entry.tracks) {
      tracks.push_back(track ? std::optional(streamWords(*track, names)) : std::nullopt);
    }
  }
  // A negative track count goes into the header as it is but gives rows without track slots, so
  // such a file can still be laid out.
  const auto trackCount = static_cast<std::size_t>(spec.trackCount < 0 ? 0 : spec.trackCount);
  ByteWriter out;
  out.fill(8).i32(static_cast<std::int32_t>(spec.entries.size())).i32(spec.trackCount).u32(0);
  const std::size_t rows = out.size();
  // Rows are reserved before any stream is written, since a stream's offset is known only when it
  // is reached. With 3 tracks a row takes (3 + 1) * 4 = 16 bytes: the name index and three
  // offsets.
  out.fill(spec.entries.size() * (trackCount + 1) * 4);
  for (std::size_t e = 0; e < spec.entries.size(); ++e) {
    const std::size_t row = rows + e * (trackCount + 1) * 4;
    out.patchU32(row, static_cast<std::uint32_t>(nameIndexes[e]));
    // Tracks beyond trackCount are left out, though their strings have already entered the name
    // table; slots without a track keep offset 0.
    for (std::size_t t = 0; t < trackCount && t < streams[e].size(); ++t) {
      if (!streams[e][t]) continue;
      out.patchU32(row + 4 + 4 * t, static_cast<std::uint32_t>(out.size()));
      for (std::int32_t word : *streams[e][t]) out.i32(word);
    }
  }
  out.patchU32(kMcomNameTableOffset, static_cast<std::uint32_t>(out.size()));
  const std::size_t table = out.size();
  out.fill(names.texts().size() * 4);
  for (std::size_t i = 0; i < names.texts().size(); ++i) {
    out.patchU32(table + 4 * i, static_cast<std::uint32_t>(out.size()));
    out.text(names.texts()[i], true);
  }
  return out.bytes();
}

std::vector<std::uint8_t> writeMotionCommandLists(
    const std::vector<std::pair<std::string, std::vector<McomCommand>>>& lists) {
  McomFileSpec spec;
  for (const auto& [name, commands] : lists) {
    McomTrack track;
    track.commands = commands;
    spec.entries.push_back(McomEntry{name, {track}});
  }
  return writeMotionCommandFile(spec);
}

McomCommand mcomCommand(std::int32_t id, std::vector<McomWord> words) { return McomCommand{id, std::move(words)}; }
McomCommand mcomLabel(std::int32_t label) { return mcomCommand(0, {label}); }
McomCommand mcomMotion(const std::string& motion, bool loop, float start, float end) {
  return mcomCommand(1, {0, motion, loop ? 1 : 0, mcomReal(start), mcomReal(end)});
}
McomCommand mcomGoto(std::int32_t label) { return mcomCommand(13, {label}); }
McomCommand mcomWait() { return mcomCommand(14); }
McomCommand mcomFrameWait(float frame) { return mcomCommand(19, {mcomReal(frame)}); }
namespace {
// A list or effect named by its name id, as the branch commands carry them.
McomWord nameIdWord(const std::string& name) { return static_cast<std::int32_t>(crc32String(name.c_str())); }
}  // namespace

McomCommand mcomLandWait() { return mcomCommand(38); }
// The list goes in as the crc32String value of its name, a plain number that adds nothing to the
// name table; from 0x80000000 up it shows as a negative word.
McomCommand mcomLandCancel(const std::string& list) { return mcomCommand(39, {nameIdWord(list)}); }
McomCommand mcomLandCancel2(const std::string& list, const std::string& effect) {
  return mcomCommand(40, {nameIdWord(list), 0, nameIdWord(effect)});
}
McomCommand mcomStop() { return mcomCommand(44); }
McomCommand mcomPlayMc(const std::string& list) { return mcomCommand(45, {nameIdWord(list)}); }
McomCommand mcomComboNext() { return mcomCommand(49); }
McomCommand mcomComboLoop(std::int32_t label) { return mcomCommand(50, {label}); }
McomCommand mcomComboLoopStart(std::int32_t label, std::int32_t count) { return mcomCommand(51, {label, count}); }
McomCommand mcomHitBranchSet(const std::string& list, std::int32_t mode) {
  return mcomCommand(52, {nameIdWord(list), 0, mode});
}
McomCommand mcomHitBranchSet2(const std::string& list, std::int32_t mode) {
  return mcomCommand(53, {nameIdWord(list), 0, mode});
}
// The button is a string word and so becomes a name index, unlike the list beside it, which is a
// hash.
McomCommand mcomPadHold(const std::string& button, const std::string& list) {
  return mcomCommand(58, {0, button, nameIdWord(list)});
}
McomCommand mcomLoopLabel(std::int32_t label, std::int32_t count) { return mcomCommand(62, {label, count}); }
McomCommand mcomComment(const std::string& text) { return mcomCommand(65, {text}); }
McomCommand mcomHoldJumpInstant(const std::string& button, bool whileHeld, const std::string& list) {
  return mcomCommand(88, {0, button, whileHeld ? 1 : 0, nameIdWord(list)});
}
McomCommand mcomHoldJumpInstantEnd() { return mcomCommand(89); }
McomCommand mcomBreak() { return mcomCommand(95); }
McomCommand mcomNoHitBranch(const std::string& list) { return mcomCommand(110, {nameIdWord(list)}); }
McomCommand mcomEnd() { return mcomCommand(114); }

// Names are numbered ATTACK 0, MOT_0001 1, loop 2, PAD_J 3, PAD_A 4, IDLE 5, MOT_0002 6, ONCE 7,
// MOT_0003 8. Three rows of 16 bytes put the first stream at 20 + 48 = 68.
std::vector<std::uint8_t> sampleMotionCommandFile() {
  McomFileSpec spec;
  spec.trackCount = 3;
  McomTrack main;
  main.commands = {mcomMotion("MOT_0001", true, 0.0f, -1.0f), mcomLabel(1), mcomLoopLabel(2, 3), mcomFrameWait(10.0f),
                   mcomComment("loop"),  mcomGoto(2),  mcomComboLoopStart(3, 2), mcomComboNext(), mcomComboLoop(3),
                   mcomWait(),           mcomBreak(),  mcomPlayMc("IDLE")};
  McomTrack side;
  side.commands = {mcomLandCancel2("IDLE", "dust"), mcomHitBranchSet("ONCE", 0x11), mcomHitBranchSet2("IDLE", 1),
                   mcomHoldJumpInstant("PAD_J", true, "ONCE"), mcomFrameWait(5.0f), mcomHoldJumpInstantEnd(),
                   mcomPadHold("PAD_A", "IDLE"), mcomNoHitBranch("ONCE"), mcomLabel(2), mcomLandWait(),
                   mcomFrameWait(12.5f), mcomStop()};
  spec.entries.push_back(McomEntry{"ATTACK", {main, side, std::nullopt}});
  McomTrack idle;
  idle.commands = {mcomMotion("MOT_0002", true, 0.0f, -1.0f), mcomLabel(0), mcomFrameWait(20.0f), mcomGoto(0)};
  spec.entries.push_back(McomEntry{"IDLE", {idle, std::nullopt, std::nullopt}});
  McomTrack once;
  once.commands = {mcomFrameWait(-1.0f), mcomMotion("MOT_0003", false, 5.0f, 2.0f)};
  spec.entries.push_back(McomEntry{"ONCE", {once, once, once}});
  return writeMotionCommandFile(spec);
}

}  // namespace ovn::test
