// Seeds of the pack directory fuzz target: trees made by the writer, and a
// few broken record sets.
#include "fuzz/seeds.h"
#include "tests/support/pack_archive_writer.h"

OVN_FUZZ_SEEDS(pack_directory) {
  using ovn::test::writePackDirectory;
  using ovn::test::writePackDirectoryRecords;
  return {
      writePackDirectory({"resource/common/a.bin", "resource/common/sub/b.bin", "resource/common/c.txt",
                          "resource/commonx/d.bin", "top.bin"}),
      writePackDirectory({"a/b/c/d/e/f/g.bin"}),
      writePackDirectory({"x.bin"}),
      writePackDirectoryRecords({{1, 2, 0, 1}, {3, 1, 1, 1}, {}, {}}, {"", "a", "abc", "b"}, {"r.bin", "s.bin"}),
      writePackDirectoryRecords({{1, 1, 0, 0}, {2, 1, 0, 0}, {1, 1, 0, 0}}, {"", "a", "b"}, {}),
  };
}
