/*
 * Wraps POSIX calls to make, fill and remove a scratch directory and to switch the current
 * directory for a scope. Each constructor records its success in a member that the destructor
 * tests, so a failed one leaves nothing to undo.
 */
#include "tests/support/temp_directory.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/support/byte_writer.h"

namespace ovn::test {
namespace {

// A non-zero result, as from a failed remove, stops the nftw walk.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }

}  // namespace

TempDirectory::TempDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/ovn_test_XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable, terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data())) path_ = buffer.data();
}

TempDirectory::~TempDirectory() {
  // FTW_DEPTH visits contents before their directory, which must be empty to be removed; FTW_PHYS
  // keeps the walk from following symbolic links out of the tree.
  if (!path_.empty()) ::nftw(path_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TempDirectory::join(const std::string& relative) const { return path_ + "/" + relative; }

bool TempDirectory::writeFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
  return ovn::test::writeFile(join(relative), bytes);
}

bool TempDirectory::writeFile(const std::string& relative, const std::string& text) const {
  return writeFile(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
}

bool TempDirectory::makeDirectory(const std::string& relative) const {
  return ::mkdir(join(relative).c_str(), 0755) == 0;
}

bool TempDirectory::readFile(const std::string& relative, std::string& out) const {
  out.clear();
  const int fd = ::open(join(relative).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char chunk[4096];
  ssize_t n;
  while ((n = ::read(fd, chunk, sizeof(chunk))) > 0) out.append(chunk, static_cast<std::size_t>(n));
  ::close(fd);
  // read gives 0 at the end of the file and -1 on an error, when out keeps what was read so far.
  return n == 0;
}

CurrentDirectoryScope::CurrentDirectoryScope(const std::string& directory) {
  char buffer[4096];
  // Without the old path there is no way back, so the directory is not changed.
  if (!::getcwd(buffer, sizeof(buffer))) return;
  saved_ = buffer;
  entered_ = ::chdir(directory.c_str()) == 0;
}

CurrentDirectoryScope::~CurrentDirectoryScope() {
  if (entered_) (void)!::chdir(saved_.c_str());
}

}  // namespace ovn::test
