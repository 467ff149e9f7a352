// Save files of any length as the start-up load finds them in the store's
// remote storage: the user service reads the file on its worker, the load
// checks its size, checksum and version. Only a whole image that verifies
// replaces the game's image; any other file ends as "unreadable or corrupt"
// (4) or "another data version" (3) and leaves the fresh image (version 0,
// nothing of the file) as it was.
// Heavy input: a whole image is 2 MB, read and checksummed once.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <string>

#include "engine/online/user_service.h"
#include "fuzz/check.h"
#include "game/save/save_load_process.h"
#include "game/save/save_process.h"
#include "game/save/vask_user_data.h"
#include "platform/store/remote_storage.h"
#include "tests/support/bounded_wait.h"
#include "tests/support/task_frames.h"

namespace {

using ovn::fuzz::require;

constexpr const char* kSaveFile = "savedata/VASKSAVEDATA.bin";

std::string scratch;

// The file and the folders under the scratch directory go at exit.
void removeScratch() {
  if (scratch.empty()) return;
  std::string path = platform::store::remotePath(kSaveFile);
  ::unlink(path.c_str());
  while (path.size() > scratch.size() && path.compare(0, scratch.size(), scratch) == 0) {
    path = path.substr(0, path.rfind('/'));
    ::rmdir(path.c_str());
  }
}

// A scratch user data directory and the user service, made once. The
// directory is in memory (/dev/shm) where there is one and TMPDIR names
// none: a disk's file system writes a file rewritten over its old length
// out to disk at its close, which took a quarter of each run.
void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  const char* base = ::getenv("TMPDIR");
  struct stat memory {};
  const bool inMemory = ::stat("/dev/shm", &memory) == 0 && S_ISDIR(memory.st_mode) && ::access("/dev/shm", W_OK) == 0;
  std::string pattern =
      std::string(base && *base ? base : (inMemory ? "/dev/shm" : "/tmp")) + "/vask-fuzz-save-XXXXXX";
  require(::mkdtemp(pattern.data()) != nullptr);
  platform::store::setUserDataDirectory(pattern);
  scratch = pattern;
  std::atexit(&removeScratch);
  jux::userservice::UserServiceWin32::createInstance();
}

// The file as the input's bytes (no sync: the fuzzer rewrites it each run).
void layFile(const std::uint8_t* data, std::size_t size) {
  const std::string path = platform::store::remotePath(kSaveFile);
  const std::string folder = path.substr(0, path.rfind('/'));
  ::mkdir(folder.substr(0, folder.rfind('/')).c_str(), 0700);
  ::mkdir(folder.c_str(), 0700);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  require(fd >= 0);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    require(n > 0);
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

// The load task stands across inputs, as the game's does: each input's
// file goes through a new load process under it (a refused file leaves its
// image as it was). An accepted file, which replaced the image, makes the
// next input start from a new task, and so does every kRebuildInputs-th
// input (the task's end stays under the checks). Each image is 2 MB: making
// the task again for every input took two thirds of the time.
constexpr int kRebuildInputs = 64;
int inputsOnTask = 0;

ovn::TaskBase& loadRoot() {
  static ovn::TaskBase* root = new ("FuzzRoot") ovn::TaskBase(nullptr, "root", 0, 0);
  return *root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setUp();
  layFile(data, size);
  ovn::TaskBase& root = loadRoot();
  vask::SaveLoadProcess* process = vask::SaveLoadProcess::getInstance();
  if (process) {
    require(!process->isBusy() && vask::LoadProcess::create(process) != nullptr);
  } else {
    process = vask::SaveLoadProcess::create(&root);
    require(process != nullptr);
  }
  require(ovn::test::eventually([&] {
    ovn::test::runExecuteFrame(&root);
    return process->isActive() && !process->isBusy();
  }));
  const std::int32_t result = process->lastResult();
  require(result == 1 || result == 3 || result == 4);
  if (size != vask::VaskUserData::kImageSize) require(result == 4);
  // A refused file leaves the fresh image: version 0, nothing of the file.
  if (result != 1) require(process->image().version() == 0 && process->image().currentSlot().difficulty() == 0);
  if (result == 1 || ++inputsOnTask >= kRebuildInputs) {
    root.destroyChildren();
    require(vask::SaveLoadProcess::getInstance() == nullptr);
    inputsOnTask = 0;
  }
  return 0;
}
