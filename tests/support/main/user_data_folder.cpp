// Compiled into every test program. A test program never reads or writes the
// save files of the machine's user: the store's user data directory
// (OVN_USER_DATA_DIR, platform/store/remote_storage.h) is a scratch folder of
// the program's own, removed when it ends; a test that needs a folder of its
// own sets one. The name is reserved with mkdtemp and the folder removed at
// once: the store makes it on its first write, so a program that ends
// without its destructors (a crash, _exit) leaves nothing unless it saved.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

struct UserDataFolder {
  UserDataFolder() {
    const char* base = ::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vask-user-data-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return;
    ::rmdir(pattern.c_str());
    path = pattern;
    owner = ::getpid();
    ::setenv("OVN_USER_DATA_DIR", path.c_str(), 1);
  }
  ~UserDataFolder() {
    if (path.empty() || ::getpid() != owner) return;
    std::error_code error;
    std::filesystem::remove_all(path, error);
  }
  std::string path;
  pid_t owner = 0;
};
const UserDataFolder userDataFolder;

}  // namespace
