// The loader's I/O queue: overlapped reads of loose files and of streamed
// pack entries, the inflate step, and every way a read can fail.
#include "engine/core/load/load_thread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/core/load/loader.h"
#include "engine/core/load/pack_ref.h"
#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/pack_archive_writer.h"
#include "tests/support/stuck_pipes.h"

namespace ovn {
namespace {

using test::PackArchiveWriter;
using test::PackCompression;
using LoaderIo = test::LoaderFixture;

std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Adds packs to the loader fixture. The scratch directory is the current directory, so the archive
// is written through joined paths but mounted through relative ones.
class LoaderPackIo : public test::LoaderFixture {
protected:
  // Writes pack/a.pk and pack/a.pkh and mounts them as a streamed pack.
  void mount(const test::PackArchiveFiles& files) {
    // A failed ASSERT here returns from mount() only; the calling test runs on with pack_ still
    // null.
    ASSERT_TRUE(test::writePackArchive(temp_.join("pack/a.pk"), temp_.join("pack/a.pkh"), files));
    pack_ = loader_->mountPack("pack/a.pk", "pack/a.pkh");
    ASSERT_NE(pack_, nullptr);
  }
  PackFile* pack_ = nullptr;
};

// ---- invalid input ----

TEST_F(LoaderIo, FailedOrShortReadsFailTheCore) {
  struct Case {
    const char* name;
    platform::file::Fault fault;
    LoadState state;
  };
  // Pending polls delay the result without being a failure themselves: slow.bin must still become
  // ready, while slowfail.bin and slowshort.bin must fail after the wait just as read.bin and
  // short.bin do without one.
  const Case cases[] = {
      {"open.bin", {.failOpen = true}, LOAD_STATE_FAILED},
      {"issue.bin", {.failIssue = true}, LOAD_STATE_FAILED},
      {"read.bin", {.failRead = true}, LOAD_STATE_FAILED},
      {"slowfail.bin", {.failRead = true, .pendingPolls = 3}, LOAD_STATE_FAILED},
      {"short.bin", {.shortBy = 1}, LOAD_STATE_FAILED},
      {"slowshort.bin", {.pendingPolls = 2, .shortBy = 9}, LOAD_STATE_FAILED},
      {"slow.bin", {.pendingPolls = 4}, LOAD_STATE_READY},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(write(c.name, "0123456789"));
    platform::file::addFault(c.name, c.fault);
  }
  for (const Case& c : cases) {
    LH_Binary handle;
    EXPECT_EQ(handle.loadSync(c.name, 0), c.state) << c.name;
    EXPECT_EQ(hasNotice(std::string("LoadError: ") + c.name), c.state == LOAD_STATE_FAILED) << c.name;
    if (c.state == LOAD_STATE_READY) {
      EXPECT_EQ(bytesOf(handle), "0123456789");
    }
    if (c.state == LOAD_STATE_FAILED) {
      EXPECT_EQ(handle.getData(), nullptr) << c.name;
    }
  }
  // A failed load has to close its file and leave the queue; a leak in one of the cases shows
  // here, after all handles of the loop are gone.
  EXPECT_EQ(platform::file::openHandleCount(), 0);
  EXPECT_EQ(loader_->loadThread()->readQueueSize(), 0u);
}

TEST_F(LoaderIo, PipesDirectoriesAndDevicesAreLoadErrorsWithoutWaiting) {
  test::StuckPipes pipes;
  ASSERT_TRUE(pipes.mkpipe(temp_.join("pipe.bin")));
  // A directory can be opened for reading on POSIX systems, so a successful open alone does not
  // make a path a file.
  ASSERT_TRUE(temp_.makeDirectory("folder"));
  // Reads of /dev/zero succeed and never end, so this path cannot be left to fail by a read error.
  ASSERT_EQ(::symlink("/dev/zero", temp_.join("zero.bin").c_str()), 0);
  // The override folder is only looked at when the path itself does not
  // open: a pipe there is no file either.
  ASSERT_TRUE(temp_.makeDirectory("override"));
  ASSERT_TRUE(pipes.mkpipe(temp_.join("override/tex.dds")));
  loader_->setOverrideFolder(Loader::kOverrideTexture, "override");
  // missing/tex.dds does not open as given, so the lookup goes on to override/tex.dds, which is
  // the second pipe; the error still names the requested path.
  for (const char* path : {"pipe.bin", "folder", "zero.bin", "missing/tex.dds"}) {
    LH_Binary handle;
    EXPECT_EQ(handle.loadSync(path, 0), LOAD_STATE_FAILED) << path;
    EXPECT_TRUE(hasNotice(std::string("LoadError: ") + path)) << path;
  }
  char dst[Loader::kPathCapacity];
  EXPECT_FALSE(loader_->overridePath(dst, sizeof dst, "missing/tex.dds"));
  EXPECT_EQ(loader_->getFileSize("pipe.bin", false), 0u);
  EXPECT_EQ(platform::file::openHandleCount(), 0);
  EXPECT_FALSE(pipes.rescued());
}

// A kind that takes files of at most eight bytes.
struct SmallCore : LoadCore {
  explicit SmallCore(const char* path) : LoadCore(path) {}
  std::uint64_t maxFileSize() const override { return 8; }
};

// Releases its old core before it asks for the next one, and stays empty when there is no loader.
// The reference that request() returns passes to the handle through take().
class LH_Small : public LoadHandle {
public:
  void load(const char* path, std::int32_t = 0) override {
    release(false);
    if (Loader* loader = Loader::getInstance()) take(loader->request<SmallCore>(path, true, nullptr));
  }
};

// Counts the notices whose whole text matches, where hasNotice() only tells whether there is one.
// Gives 0 when there is no error list.
std::int64_t noticesOf(const std::string& text) {
  std::int64_t count = 0;
  for (std::uint64_t i = 0; ErrorMessage::instance_ && i < ErrorMessage::instance_->count(); ++i) {
    count += text == ErrorMessage::instance_->entry(i)->text;
  }
  return count;
}

TEST_F(LoaderPackIo, FileLargerThanItsKindTakesIsRefusedUnread) {
  // The limit is held against the inflated size. A gzip stream has at least 18 bytes of header and
  // trailer, so the packed form of p/fits.bin is over 8 bytes, yet the entry is accepted for the 8
  // it inflates to; p/zipped.bin is refused for its 9.
  mount(PackArchiveWriter()
            .add("p/stored.bin", std::string("123456789"))
            .add("p/zipped.bin", std::string(9, 'z'), PackCompression::kGzip)
            .add("p/fits.bin", std::string("12345678"), PackCompression::kGzip)
            .build());
  ASSERT_TRUE(write("loose.bin", "123456789"));
  ASSERT_TRUE(write("fits.bin", "12345678"));
  // Past the limit of kinds without their own: sparse, nothing is written.
  ASSERT_TRUE(write("huge.bin", ""));
  // One byte past the default limit: 268435456 + 1 = 268435457, the size the notice below must
  // state.
  ASSERT_EQ(::truncate(temp_.join("huge.bin").c_str(), LoadCore::kDefaultMaxFileSize + 1), 0);

  // Counted after the mount, so that reads made by mounting do not blur the comparison after the
  // refused loads.
  const std::int64_t reads = platform::file::readCount();
  for (const char* path : {"loose.bin", "p/stored.bin", "p/zipped.bin"}) {
    LH_Small handle;
    EXPECT_EQ(handle.loadSync(path, 0), LOAD_STATE_FAILED) << path;
    // Let go before the plain request: while this core is held, a shared request for the same path
    // meets it instead of making a core of its own.
    handle.release(true);
    // A plain core takes the limit of the kind that asks for it.
    LH_Binary plain(8);
    EXPECT_EQ(plain.loadSync(path, 0), LOAD_STATE_FAILED) << path;
    EXPECT_EQ(noticesOf(std::string("LoadError: ") + path + " (9 bytes, more than the 8 its kind takes)"), 2) << path;
    EXPECT_FALSE(hasNotice(std::string("LoadError: ") + path)) << path;
  }
  LH_Binary huge;
  EXPECT_EQ(huge.loadSync("huge.bin", 0), LOAD_STATE_FAILED);
  EXPECT_EQ(noticesOf("LoadError: huge.bin (268435457 bytes, more than the 268435456 its kind takes)"), 1);
  EXPECT_EQ(platform::file::readCount(), reads);

  for (const char* path : {"fits.bin", "p/fits.bin"}) {
    LH_Small handle;
    EXPECT_EQ(handle.loadSync(path, 0), LOAD_STATE_READY) << path;
    EXPECT_EQ(bytesOf(handle), "12345678") << path;
    handle.release(true);
    LH_Binary plain(8);
    EXPECT_EQ(plain.loadSync(path, 0), LOAD_STATE_READY) << path;
    EXPECT_EQ(bytesOf(plain), "12345678") << path;
  }
  EXPECT_EQ(platform::file::openHandleCount(), 1);  // the pack's data file

  // An entry of a memory pack, whose data is in memory already.
  ASSERT_TRUE(test::writePackArchive(temp_.join("mem/m.pk"), temp_.join("mem/m.pkh"),
                                     PackArchiveWriter().add("m/nine.bin", std::string("123456789")).build()));
  PackRef ref;
  ref.openSync("mem/m.pk", true);
  ASSERT_FALSE(ref.isBusy());
  LH_Small nine;
  EXPECT_EQ(nine.loadSync("m/nine.bin", 0), LOAD_STATE_FAILED);
  EXPECT_EQ(noticesOf("LoadError: m/nine.bin (9 bytes, more than the 8 its kind takes)"), 1);
}

TEST_F(LoaderPackIo, DamagedCompressedEntriesFailTheCore) {
  const std::vector<std::uint8_t> ten = bytes("0123456789");
  std::vector<std::uint8_t> cut = test::zlibCompress(ten);
  // A zlib stream ends in a four-byte Adler-32 checksum. Cutting three bytes leaves the compressed
  // data whole, so all ten characters can still come out; the load must fail because the stream
  // does not end properly.
  cut.resize(cut.size() - 3);
  std::vector<std::uint8_t> garbage = bytes("not a deflate stream");
  struct Case {
    const char* path;
    std::vector<std::uint8_t> stream;
    // The inflated size that the pack's table claims, which may differ from what the stream really
    // holds.
    std::uint32_t statedSize;
    LoadState state;
  };
  // longer.bin yields 10 bytes where 9 are stated and shorter.bin yields 10 where 11 are: the
  // sizes must match exactly, in both directions. gzip.bin is filed as zlib like the rest, so a
  // gzip header has to be accepted under that mark too.
  const Case cases[] = {
      {"good.bin", test::zlibCompress(ten), 10, LOAD_STATE_READY},
      {"gzip.bin", test::gzipCompress(ten), 10, LOAD_STATE_READY},
      {"longer.bin", test::zlibCompress(ten), 9, LOAD_STATE_FAILED},
      {"shorter.bin", test::zlibCompress(ten), 11, LOAD_STATE_FAILED},
      {"cut.bin", cut, 10, LOAD_STATE_FAILED},
      {"garbage.bin", garbage, 10, LOAD_STATE_FAILED},
  };
  PackArchiveWriter writer;
  for (const Case& c : cases) writer.addRaw(c.path, c.stream, c.statedSize, PackCompression::kZlib);
  mount(writer.build());
  for (const Case& c : cases) {
    LH_Binary handle;
    EXPECT_EQ(handle.loadSync(c.path, 0), c.state) << c.path;
    EXPECT_EQ(hasNotice(std::string("LoadError: ") + c.path), c.state == LOAD_STATE_FAILED) << c.path;
    if (c.state == LOAD_STATE_READY) {
      EXPECT_EQ(bytesOf(handle), "0123456789") << c.path;
    }
  }
}

TEST_F(LoaderPackIo, EntryBeyondTheArchiveFailsTheCore) {
  test::PackArchiveFiles files =
      PackArchiveWriter().add("inside.bin", std::string("in")).add("outside.bin", std::string("0123456789")).build();
  files.data.resize(files.data.size() - 4);  // the last entry now runs past the end
  // The mount succeeds although table and data disagree; the damage surfaces only when the entry
  // that crosses the end is loaded, and inside.bin stays usable.
  mount(files);
  LH_Binary outside;
  EXPECT_EQ(outside.loadSync("outside.bin", 0), LOAD_STATE_FAILED);
  EXPECT_TRUE(hasNotice("LoadError: outside.bin"));
  LH_Binary inside;
  EXPECT_EQ(inside.loadSync("inside.bin", 0), LOAD_STATE_READY);
}

TEST_F(LoaderPackIo, ShortReadOfAnEntryFailsTheCore) {
  mount(PackArchiveWriter().add("x.bin", std::string("0123456789")).build());
  platform::file::Fault cut;
  cut.shortBy = 2;
  // Only the data file, which the mount opens as root + path: mount again.
  platform::file::addFault("./pack/a.pk", cut);
  loader_->unmountPack(pack_);
  pack_ = loader_->mountPack("pack/a.pk", "pack/a.pkh");
  LH_Binary handle;
  EXPECT_EQ(handle.loadSync("x.bin", 0), LOAD_STATE_FAILED);
}

// ---- stated values ----

TEST_F(LoaderPackIo, StoredEntryIsReadAtItsOffsetWithAZeroAfter) {
  // The gap moves the entries away from the start of the data file, so a read that ignored an
  // entry's offset would give the wrong bytes.
  mount(PackArchiveWriter().gap(13).add("Resource/Common/A.bin", std::string("first")).add("b.bin", std::string("second"))
            .build());
  // Backslashes, letter case and one leading slash make no difference to the lookup in the pack's
  // table.
  for (const char* path : {"Resource\\Common\\A.bin", "resource/common/a.bin", "/resource/common/a.bin"}) {
    LH_Binary handle;
    ASSERT_EQ(handle.loadSync(path, 0), LOAD_STATE_READY) << path;
    EXPECT_EQ(bytesOf(handle), "first") << path;
    EXPECT_EQ(handle.getData()[handle.getSize()], 0) << path;
  }
  LH_Binary second;
  ASSERT_EQ(second.loadSync("b.bin", 0), LOAD_STATE_READY);
  EXPECT_EQ(bytesOf(second), "second");
}

TEST_F(LoaderPackIo, CompressedEntryIsInflatedOnTheNextLoaderPass) {
  const std::string text(3000, 'z');
  mount(PackArchiveWriter().add("c.bin", text, PackCompression::kZlib).build());
  LH_Binary handle;
  handle.load("c.bin", 0);
  // The I/O step reads the compressed bytes and queues them for inflation.
  for (int step = 0; step < 10 && loader_->loadThread()->inflateQueueSize() == 0; ++step) {
    loader_->loadThread()->ioStep();
  }
  EXPECT_EQ(loader_->loadThread()->inflateQueueSize(), 1u);
  // The bytes are read but still compressed, so the core has not reached the read state.
  EXPECT_EQ(handle.getState(), LOAD_STATE_QUEUED);
  loader_->setIoThreadPresent(true);  // this pass inflates only
  loader_->update();
  EXPECT_EQ(handle.getState(), LOAD_STATE_READY);
  EXPECT_EQ(bytesOf(handle), text);
  EXPECT_EQ(handle.getData()[3000], 0);
}

// ---- scenarios ----

TEST_F(LoaderIo, QueuedRequestsAreReadOneAfterTheOther) {
  ASSERT_TRUE(write("first.bin", "1"));
  ASSERT_TRUE(write("second.bin", "2"));
  platform::file::Fault slow;
  slow.pendingPolls = 3;
  platform::file::addFault("first.bin", slow);
  LH_Binary first;
  LH_Binary second;
  first.load("first.bin", 0);
  second.load("second.bin", 0);
  const std::int64_t opens = platform::file::openCount();
  int steps = 0;
  while (second.getState() == LOAD_STATE_QUEUED && steps++ < 100) {
    loader_->loadThread()->ioStep();
    // While the first read is pending, the second file may not even be opened, so at most one open
    // has happened since the count was taken.
    if (first.getState() == LOAD_STATE_QUEUED) {
      EXPECT_EQ(second.getState(), LOAD_STATE_QUEUED);
      EXPECT_LE(platform::file::openCount() - opens, 1);
    }
  }
  // Read, not ready: only I/O steps ran here, and processing belongs to update().
  EXPECT_EQ(first.getState(), LOAD_STATE_READ);
  EXPECT_EQ(second.getState(), LOAD_STATE_READ);
}

TEST_F(LoaderPackIo, LooseFileModePrefersTheDisk) {
  mount(PackArchiveWriter().add("both.bin", std::string("pack")).add("packonly.bin", std::string("pack only")).build());
  ASSERT_TRUE(write("both.bin", "disk"));
  struct Case {
    bool loose;
    const char* path;
    const char* bytes;
  };
  // both.bin holds different bytes in each place, so the content tells the source. The last case
  // shows that loose file mode still falls back to the pack.
  const Case cases[] = {
      {false, "both.bin", "pack"},
      {true, "both.bin", "disk"},
      {true, "packonly.bin", "pack only"},
  };
  for (const Case& c : cases) {
    loader_->setLooseFileMode(c.loose);
    LH_Binary handle;
    ASSERT_EQ(handle.loadSync(c.path, 0), LOAD_STATE_READY) << c.path;
    EXPECT_EQ(bytesOf(handle), c.bytes) << c.path << " loose " << c.loose;
    handle.release(true);
    loader_->updateFrame();  // not shared with the next case
  }
}

TEST_F(LoaderPackIo, MemoryPackServesItsEntriesUnlessLooseFileMode) {
  test::PackArchiveFiles files = PackArchiveWriter()
                                     .add("m/stored.bin", std::string("stored bytes"))
                                     .add("m/zipped.bin", std::string(500, 'q'), PackCompression::kGzip)
                                     .build();
  ASSERT_TRUE(test::writePackArchive(temp_.join("mem/m.pk"), temp_.join("mem/m.pkh"), files));
  ASSERT_TRUE(write("m/stored.bin", "loose"));
  PackRef ref;
  ref.openSync("mem/m.pk", true);
  ASSERT_FALSE(ref.isBusy());

  LH_Binary stored;
  LH_Binary zipped;
  EXPECT_EQ(stored.loadSync("m/stored.bin", 0), LOAD_STATE_READY);
  EXPECT_EQ(zipped.loadSync("m/zipped.bin", 0), LOAD_STATE_READY);
  EXPECT_EQ(bytesOf(stored), "stored bytes");
  EXPECT_EQ(bytesOf(zipped), std::string(500, 'q'));
  EXPECT_EQ(zipped.getData()[500], 0);
  // The core must be released before the mode changes, or the request below would share it and see
  // the pack's bytes again.
  stored.release(true);
  loader_->updateFrame();

  loader_->setLooseFileMode(true);
  LH_Binary loose;
  EXPECT_EQ(loose.loadSync("m/stored.bin", 0), LOAD_STATE_READY);
  EXPECT_EQ(bytesOf(loose), "loose");
}

TEST_F(LoaderPackIo, EntryOfAMemoryPackWhoseDataFailsFails) {
  test::PackArchiveFiles files = PackArchiveWriter().add("m/x.bin", std::string("x")).build();
  ASSERT_TRUE(temp_.writeFile("mem/m.pkh", files.table));  // the data file is missing
  PackRef ref;
  // The table alone makes the entry known, so the request finds it; the load must then end as
  // failed when the data cannot be read, instead of waiting for it without end.
  ref.open("mem/m.pk", true, true);
  LH_Binary handle;
  EXPECT_EQ(handle.loadSync("m/x.bin", 0), LOAD_STATE_FAILED);
  EXPECT_TRUE(hasNotice("LoadError: m/x.bin"));
}

}  // namespace
}  // namespace ovn
