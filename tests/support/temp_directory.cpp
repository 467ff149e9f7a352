#include "tests/support/temp_directory.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace ovn::test {
namespace {

int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }

bool writeAll(const std::string& path, const void* data, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const auto* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return done == size;
}

}  // namespace

TempDirectory::TempDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/ovn_test_XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data())) path_ = buffer.data();
}

TempDirectory::~TempDirectory() {
  if (!path_.empty()) ::nftw(path_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TempDirectory::join(const std::string& relative) const { return path_ + "/" + relative; }

bool TempDirectory::writeFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
  return writeAll(join(relative), bytes.data(), bytes.size());
}

bool TempDirectory::writeFile(const std::string& relative, const std::string& text) const {
  return writeAll(join(relative), text.data(), text.size());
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
  return n == 0;
}

CurrentDirectoryScope::CurrentDirectoryScope(const std::string& directory) {
  char buffer[4096];
  if (!::getcwd(buffer, sizeof(buffer))) return;
  saved_ = buffer;
  entered_ = ::chdir(directory.c_str()) == 0;
}

CurrentDirectoryScope::~CurrentDirectoryScope() {
  if (entered_) (void)!::chdir(saved_.c_str());
}

}  // namespace ovn::test
