// The working-directory file ("configuration.winpath") beside the program:
// arbitrary bytes as the file in a folder of their own, read by
// setWorkingDirectoryFromFile. It changes the working directory only to a
// folder the bytes name whole (a line end at the end dropped), never for an
// empty, over-long or NUL-holding path, and then the working directory is
// that folder. The working directory is restored after each input.
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/app/entry_point.h"
#include "fuzz/check.h"
#include "tests/support/temp_directory.h"

namespace {

using ovn::fuzz::require;

std::string currentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ovn::test::TempDirectory folder;
  static const std::string start = currentDirectory();
  require(!folder.path().empty() && !start.empty());
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // A new file each time: rewriting one in place makes the file system write
  // it out on every close.
  const std::string file = folder.join(ovn::kWorkingDirectoryFile);
  ::unlink(file.c_str());
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  require(fd >= 0);
  require(size == 0 || ::write(fd, data, size) == static_cast<ssize_t>(size));
  ::close(fd);

  const bool changed = ovn::setWorkingDirectoryFromFile(folder.path().c_str());
  std::size_t end = size;
  if (size >= 2 && (bytes[size - 2] == '\r' || bytes[size - 2] == '\n')) {
    end = size - 2;
  } else if (size >= 1 && (bytes[size - 1] == '\r' || bytes[size - 1] == '\n')) {
    end = size - 1;
  }
  const std::string named = bytes.substr(0, end);
  if (size == 0 || size > ovn::kWorkingDirectoryFileLimit || end == 0 || named.find('\0') != std::string::npos) {
    require(!changed);
  }
  if (changed) {
    // The working directory is the named folder (relative names from the
    // file's folder's view are taken from where the program stood).
    char* resolved = realpath(named[0] == '/' ? named.c_str() : (start + "/" + named).c_str(), nullptr);
    require(resolved != nullptr && currentDirectory() == resolved);
    std::free(resolved);
  }
  require(chdir(start.c_str()) == 0);
  return 0;
}
