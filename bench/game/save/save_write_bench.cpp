// A save as the game makes one: the image finalised, the process's copy, and
// the crash-safe write through the user service's worker and the store's
// remote storage (temporary file, every byte, fsync, rename, fsync of the
// folder, the completion through the pump), beside a plain write and fsync
// of the same 2,001,680 bytes into the same folder. Both sides wait for the
// disk, so they are timed on the wall clock (the CPU clock of the other
// ratio benchmarks would leave the waits out), in turn within each
// iteration. SaveRatio reports ours / plain; the target is within 2x. The
// crash-safe write pays a rename and a sync of the folder (a journal commit
// each on ext4) that the plain write does not.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/online/user_service.h"
#include "game/save/vask_user_data.h"
#include "platform/store/remote_storage.h"
#include "platform/store/store.h"

namespace {

using jux::userservice::UserService;
using jux::userservice::UserServiceWin32;

// A scratch user data directory with the user service, for the program's
// life.
struct Scratch {
  Scratch() {
    const char* base = ::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vask-bench-save-XXXXXX";
    if (::mkdtemp(pattern.data())) path = pattern;
    platform::store::setUserDataDirectory(path);
    UserServiceWin32::createInstance();
  }
  ~Scratch() {
    UserServiceWin32::destroyInstance();
    std::error_code error;
    if (!path.empty()) std::filesystem::remove_all(path, error);
  }
  std::string path;
};

Scratch& scratch() {
  static Scratch s;
  return s;
}

std::unique_ptr<vask::VaskUserData> filledImage() {
  auto image = std::make_unique<vask::VaskUserData>();
  image->currentSlot().resetForNewGame();
  for (std::int32_t i = 0; i < image->slotCount(); ++i) image->storeSlot(i);
  return image;
}

// One save: finalise, copy, request, and frames (update and pump) until done.
bool save(vask::VaskUserData& image, vask::VaskUserData& buffer) {
  UserService* service = UserService::getInstance();
  image.finalize();
  buffer = image;
  service->resetRequest(0);
  service->requestWrite(static_cast<std::int32_t>(vask::VaskUserData::kImageSize), buffer.bytes(), "VASKSAVEDATA.bin",
                        "Vyre/KAVERNE VASK SaveData", "", "", 1, 0);
  while (!service->isDone()) {
    service->update();
    platform::store::runCallbacks();
  }
  service->releaseWorker();
  return service->lastStatus() == UserService::kStatusSuccess;
}

// The plain peer: one write (short writes resumed) and fsync.
void plainWrite(const std::string& path, const std::uint8_t* bytes, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::fsync(fd);
  ::close(fd);
}

void SaveRatio(benchmark::State& state) {
  if (scratch().path.empty()) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const std::string folder = platform::store::userFolder() + "/savedata";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  auto image = filledImage();
  auto buffer = std::make_unique<vask::VaskUserData>();
  const std::string plain = folder + "/plain.bin";
  using Clock = std::chrono::steady_clock;
  bool ok = true;
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    ok = save(*image, *buffer) && ok;
    const Clock::time_point middle = Clock::now();
    plainWrite(plain, image->bytes(), vask::VaskUserData::kImageSize);
    const Clock::time_point end = Clock::now();
    seconds[0] += std::chrono::duration<double>(middle - start).count();
    seconds[1] += std::chrono::duration<double>(end - middle).count();
  }
  if (!ok) state.SkipWithError("a save failed");
  const double total = static_cast<double>(state.iterations());
  state.counters["ns per op"] = seconds[0] * 1e9 / total;
  state.counters["peer ns per op"] = seconds[1] * 1e9 / total;
  state.counters["ours/peer"] = seconds[0] / seconds[1];
}
BENCHMARK(SaveRatio)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

}  // namespace
