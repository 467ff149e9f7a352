/*
 * Sends well-formed, damaged and absent motion command files through the pool and the loader, and
 * checks what each container then indexes: entries, tracks, streams, names and label positions.
 * The fixture's load() writes the bytes, requests the path and polls until loading ends, and only
 * then do the tests query the container. Damaged files come from one good file with a word patched
 * or bytes cut off, or from a spec that is malformed on purpose. The last test runs the label scan
 * directly on word arrays.
 */
#include "engine/app/motion_command_container.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/boot_pools.h"
#include "engine/core/name_id.h"
#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/byte_writer.h"
#include "tests/support/motion_command_file_writer.h"

namespace ovn {
namespace {

using test::mcomComment;
using test::mcomFrameWait;
using test::mcomGoto;
using test::mcomLabel;
using test::mcomLoopLabel;
using test::McomEntry;
using test::McomFileSpec;
using test::McomTrack;
using Bytes = std::vector<std::uint8_t>;

class MotionCommandFileTest : public test::LoaderFixture {
protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    MotionCommandPool::create();
    pool_ = MotionCommandPool::getInstance();
    ASSERT_NE(pool_, nullptr);
  }
  void TearDown() override {
    MotionCommandPool::destroy();
    LoaderFixture::TearDown();
  }

  // Loads bytes as path through the pool and polls the container until it
  // is indexed.
  MotionCommandContainer* load(const std::string& path, const Bytes& bytes) {
    EXPECT_TRUE(write(path, bytes));
    const std::uint32_t id = pool_->load(path.c_str());
    MotionCommandContainer* file = pool_->find(id);
    // A null container ends the loop at once, and 100 passes bound a load that never finishes,
    // which the state check below then reports.
    for (int pass = 0; file && pass < 100 && pool_->isLoading(id); ++pass) settle();
    EXPECT_EQ(file ? file->getState() : 0, MotionCommandContainer::kReady);
    return file;
  }
  int loadErrors(const std::string& path) const {
    int count = 0;
    const std::string text = "LoadError: " + path;
    ErrorMessage* list = ErrorMessage::instance_;
    for (std::uint64_t i = 0; list && i < list->count(); ++i) count += text == list->entry(i)->text;
    return count;
  }

  MotionCommandPool* pool_ = nullptr;
};

Bytes withWord(Bytes bytes, std::size_t offset, std::int32_t value) {
  test::ByteWriter patch;
  patch.bytes() = std::move(bytes);
  patch.patchU32(offset, static_cast<std::uint32_t>(value));
  return patch.bytes();
}

// Offset of the stream of track t of entry e in a file of trackCount tracks.
std::int32_t streamOffset(const Bytes& bytes, int e, int t, int trackCount) {
  // A row is one leading word followed by a stream offset for each track. With one track, entry 0
  // track 0 is word 1, byte 4 of the rows, the same word the stream cases below patch; entry 1
  // track 0 is word 3.
  const std::size_t at = test::kMcomRowsOffset + static_cast<std::size_t>(e * (trackCount + 1) + 1 + t) * 4;
  std::int32_t value;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

TEST_F(MotionCommandFileTest, DamagedFilesIndexToNoEntriesWithOneNotice) {
  const Bytes good = test::writeMotionCommandLists({{"A", {mcomFrameWait(1.0f)}}});
  const std::int32_t stream = streamOffset(good, 0, 0, 1);
  std::int32_t nameTable;
  std::memcpy(&nameTable, good.data() + test::kMcomNameTableOffset, 4);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  McomTrack labelOnly;
  labelOnly.commands = {mcomLabel(0)};
  McomFileSpec noTrackZero;
  noTrackZero.trackCount = 2;
  // Track 1 is well formed but track 0 is absent, which rejects the file. Later tracks may be
  // absent, as the indexing test shows.
  noTrackZero.entries.push_back(McomEntry{"A", {std::nullopt, labelOnly}});
  McomTrack noEnd;
  noEnd.commands = {mcomLabel(1)};
  noEnd.appendEnd = false;
  McomFileSpec endless;
  endless.entries.push_back(McomEntry{"A", {noEnd}});
  McomTrack negativeCount;
  // A command is a code, an argument count and the arguments. The words 114, 0 form a proper END,
  // so the count of -1 is the only fault.
  negativeCount.raw = std::vector<std::int32_t>{19, -1, 114, 0};
  McomFileSpec negative;
  negative.entries.push_back(McomEntry{"A", {negativeCount}});
  // The large values also reach for overflow in 32-bit sums. With one track a row is 8 bytes, so
  // 0x40000000 rows make 2^33 bytes, which wraps to 0. 0x3FFFFFFF arguments of 4 bytes plus the 8
  // bytes of code and count wrap to 4. 0x7FFFFFF0 passes the signed maximum once 16 is added.
  const Case cases[] = {
      {"header cut short", Bytes(good.begin(), good.begin() + 16)},
      {"negative entry count", withWord(good, test::kMcomEntryCountOffset, -1)},
      {"no tracks", withWord(good, test::kMcomTrackCountOffset, 0)},
      {"17 tracks", withWord(good, test::kMcomTrackCountOffset, 17)},
      {"rows past the end", withWord(good, test::kMcomEntryCountOffset, 0x40000000)},
      {"name table past the end", withWord(good, test::kMcomNameTableOffset, 0x7FFFFFF0)},
      {"name past the end", withWord(good, static_cast<std::size_t>(nameTable), 0x7FFFFFF0)},
      {"name without its NUL", Bytes(good.begin(), good.end() - 1)},
      {"stream past the end", withWord(good, test::kMcomRowsOffset + 4, 0x7FFFFFF0)},
      {"stream misaligned", withWord(good, test::kMcomRowsOffset + 4, stream + 1)},
      {"argument count past the end", withWord(good, static_cast<std::size_t>(stream) + 4, 0x3FFFFFFF)},
      {"negative argument count", test::writeMotionCommandFile(negative)},
      {"stream without END", test::writeMotionCommandFile(endless)},
      {"entry without track 0", test::writeMotionCommandFile(noTrackZero)},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs its own path: the pool shares a container between loads of one path, and
    // loadErrors matches notices by the whole path.
    const std::string path = "damaged" + std::to_string(index++) + ".mcb";
    MotionCommandContainer* file = load(path, c.bytes);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getEntryCount(), 0);
    EXPECT_EQ(file->getName(0), nullptr);
    EXPECT_EQ(file->findIndex(crc32String("A")), -1);
    EXPECT_EQ(loadErrors(path), 1);
  }
}

TEST_F(MotionCommandFileTest, MissingFileIsReadyEmptyWithTheLoadersNoticeOnly) {
  // Requested straight from the pool, since load() would write the file. A failed load still ends
  // in kReady, so code that polls for that state does not wait forever.
  const std::uint32_t id = pool_->load("absent.mcb");
  MotionCommandContainer* file = pool_->find(id);
  ASSERT_NE(file, nullptr);
  for (int pass = 0; pass < 100 && pool_->isLoading(id); ++pass) settle();
  EXPECT_EQ(file->getState(), MotionCommandContainer::kReady);
  EXPECT_EQ(file->getEntryCount(), 0);
  EXPECT_EQ(loadErrors("absent.mcb"), 1);
}

TEST_F(MotionCommandFileTest, IndexesEntriesTracksAndLabels) {
  McomFileSpec spec;
  spec.trackCount = 3;
  McomTrack labels;
  // LABEL 3 twice (the second wins), LOOPLABEL 9 (ignored), LABEL 2 at
  // position 9 with one argument: label 2 at 12.
  labels.commands = {mcomLabel(3), mcomComment("a"), mcomFrameWait(1.0f), mcomLabel(2), mcomLabel(3),
                     mcomLoopLabel(9, 2), mcomGoto(5)};
  McomTrack empty;
  spec.entries.push_back(McomEntry{"FIRST", {labels, std::nullopt, McomTrack{}}});
  spec.entries.push_back(McomEntry{"SECOND", {empty, std::nullopt, std::nullopt}});
  MotionCommandContainer* file = load("labels.mcb", test::writeMotionCommandFile(spec));
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->getEntryCount(), 2);
  EXPECT_EQ(file->getTrackCount(), 3);
  EXPECT_EQ(file->findIndex(crc32String("SECOND")), 1);
  EXPECT_STREQ(file->findEntryName(crc32String("FIRST")), "FIRST");
  EXPECT_EQ(file->getEntryNameId(1), crc32String("SECOND"));
  EXPECT_EQ(file->getEntryName(2), nullptr);
  EXPECT_EQ(file->getEntryNameId(-1), 0u);

  // Positions count words from the start of the stream, and a command takes two words plus its
  // arguments. The seven commands take 3, 3, 3, 3, 3, 4 and 3 words and END takes 2, which gives
  // the length of 24 below.
  EXPECT_EQ(file->getLabelPosition(0, 0, 2), 12);
  // The first LABEL 3 fills words 0 to 2 and gives 3; the second fills words 12 to 14 and replaces
  // that with 15.
  EXPECT_EQ(file->getLabelPosition(0, 0, 3), 15);
  EXPECT_EQ(file->getLabelPosition(0, 0, 5), 0);  // never defined: the start
  EXPECT_EQ(file->getLabelPosition(0, 0, 9), 0);
  // The stream runs to the end of its END: 7 commands + END.
  EXPECT_EQ(file->getStreamLength(0, 0), 24);
  // A zero offset: no stream and every label 0.
  EXPECT_EQ(file->getStream(0, 1), nullptr);
  for (int label = 0; label < 8; ++label) EXPECT_EQ(file->getLabelPosition(0, 1, label), 0);
  // An empty track is still written with its END, so it has a stream, unlike an absent one.
  EXPECT_NE(file->getStream(0, 2), nullptr);
  EXPECT_EQ(file->getStream(0, 3), nullptr);
  EXPECT_EQ(file->getStream(-1, 0), nullptr);
  EXPECT_EQ(file->getStream(2, 0), nullptr);
  // The comment's string shares the name table with the entry names.
  const std::int32_t* stream = file->getStream(0, 0);
  EXPECT_STREQ(file->getName(stream[5]), "a");
  EXPECT_EQ(file->getName(-1), nullptr);
  EXPECT_EQ(file->getName(1000), nullptr);

  // Unloading forgets the entries with the data.
  file->release();
  EXPECT_EQ(file->getState(), MotionCommandContainer::kIdle);
  EXPECT_EQ(file->getEntryCount(), 0);
  EXPECT_EQ(file->getStream(0, 0), nullptr);
  EXPECT_EQ(file->getName(stream[5]), nullptr);
}

TEST_F(MotionCommandFileTest, NoEntriesFindsNothing) {
  McomFileSpec spec;
  MotionCommandContainer* file = load("empty.mcb", test::writeMotionCommandFile(spec));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->getEntryCount(), 0);
  EXPECT_EQ(file->findIndex(0), -1);
  EXPECT_EQ(loadErrors("empty.mcb"), 0);
}

TEST_F(MotionCommandFileTest, PoolSharesOnePathWithUseCounts) {
  ASSERT_TRUE(write("shared.mcb", test::sampleMotionCommandFile()));
  const std::uint32_t id = pool_->load("shared.mcb");
  EXPECT_EQ(id, crc32String("shared.mcb"));
  // The second load comes before the first is polled to its end; it adds a use to the same entry,
  // so two releases are needed below.
  EXPECT_EQ(pool_->load("shared.mcb"), id);
  ASSERT_EQ(pool_->count(), 1u);
  EXPECT_EQ(pool_->entryAt(0).useCount, 2);
  EXPECT_STREQ(pool_->entryAt(0).path, "shared.mcb");
  for (int pass = 0; pass < 100 && pool_->isLoading(id); ++pass) settle();

  MotionCommandContainer* file = nullptr;
  std::int32_t entry = 0;
  EXPECT_TRUE(pool_->findEntry(id, crc32String("IDLE"), file, entry));
  EXPECT_EQ(file, pool_->find(id));
  EXPECT_EQ(entry, 1);
  // A failed search overwrites both outputs, so the file and entry found just before do not
  // linger.
  EXPECT_FALSE(pool_->findEntry(id, crc32String("NONE"), file, entry));
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(entry, -1);
  EXPECT_FALSE(pool_->findEntry(id + 1, crc32String("IDLE"), file, entry));

  EXPECT_EQ(pool_->load(nullptr), 0u);
  EXPECT_EQ(pool_->count(), 1u);
  pool_->release(id + 1);  // unknown: nothing
  pool_->release(id);
  EXPECT_NE(pool_->find(id), nullptr);
  pool_->release(id);
  EXPECT_EQ(pool_->find(id), nullptr);
  EXPECT_EQ(pool_->count(), 0u);
  EXPECT_FALSE(pool_->isLoading(id));
}

TEST(MotionCommandLabels, ScanStopsAtEndAndAtCommandsThatDoNotFit) {
  std::int32_t labels[8] = {};
  // LABEL 1, END, LABEL 2 (after END: not scanned).
  const std::int32_t stream[] = {0, 1, 1, 114, 0, 0, 1, 2};
  // LABEL 1 fills words 0 to 2, so its position is 3. END at word 3 stops the scan before the
  // LABEL at word 5, and slot 2 keeps its 0.
  scanMotionCommandLabels(stream, 8, labels);
  EXPECT_EQ(labels[1], 3);
  EXPECT_EQ(labels[2], 0);
  // A command whose count runs past the words given ends the scan.
  std::int32_t cut[8] = {};
  const std::int32_t partial[] = {0, 1, 4, 0, 5, 7};
  // LABEL 4 gives 3. The command at word 3 claims 5 arguments, words 5 to 9, but only 6 words are
  // given, so it is not read as a label and slot 7 stays 0.
  scanMotionCommandLabels(partial, 6, cut);
  EXPECT_EQ(cut[4], 3);
  EXPECT_EQ(cut[7], 0);
  scanMotionCommandLabels(nullptr, 4, cut);
}

}  // namespace
}  // namespace ovn
