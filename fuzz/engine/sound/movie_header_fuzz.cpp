// Any bytes as a movie file played through the engine's movie player over
// the movie kit stand-in: the header is read when the file is set; a movie
// that opens is played, seeked, stopped or played to its end, with a frame
// upload every update; a Theora stream after the header is decoded frame by
// frame. Every movie ends (END), by itself or once stopped.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/sound/video_device.h"
#include "engine/sound/video_player.h"
#include "fuzz/check.h"
#include "platform/movie/movie.h"

using ovn::fuzz::require;

namespace {

// The file the target rewrites for each input, in a scratch folder of its
// own: in memory (/dev/shm) where there is one, since a disk's file system
// writes a file rewritten over its old length out to disk at its close.
// The folder goes at the process's exit.
std::string scratchFolder;

void removeScratch() {
  if (scratchFolder.empty()) return;
  std::remove((scratchFolder + "/fz.usm").c_str());
  rmdir(scratchFolder.c_str());
}

const std::string& moviePath() {
  static const std::string path = [] {
    char memoryFolder[] = "/dev/shm/movie_header_fuzz_XXXXXX";
    char folder[] = "/tmp/movie_header_fuzz_XXXXXX";
    const char* made = mkdtemp(memoryFolder);
    if (!made) made = mkdtemp(folder);
    if (!made) return std::string("/tmp/fz.usm");
    scratchFolder = made;
    std::atexit(&removeScratch);
    return scratchFolder + "/fz.usm";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 16384) return 0;
  FILE* file = std::fopen(moviePath().c_str(), "wb");
  require(file != nullptr);
  if (size) std::fwrite(data, 1, size, file);
  std::fclose(file);
  ovn::VideoPlayer* player = ovn::VideoPlayer::createInstance();
  ovn::VideoDeviceCri* device = ovn::VideoDeviceCri::createInstance(ovn::VideoDeviceConfig());
  require(player && device);
  require(player->open(moviePath().c_str(), 0, 0, -1, 0, 16));
  const std::uint8_t choice = size ? data[size - 1] : 0;
  int updates = 0;
  for (; updates < 400 && !device->isEnd(); ++updates) {
    if (device->isReady()) player->play();
    if (device->isPlaying()) {
      if (updates == 20 && (choice & 1)) player->seek(250);
      if (updates == 30 && (choice & 2)) player->stop();
      if (choice & 4) player->setSpeed(static_cast<std::int8_t>(choice));
    }
    player->update(1.0f / 30.0f);
    player->uploadFrame();
  }
  // A movie still going after the bound (headers allow a million frames)
  // ends once stopped: the stop waits for the player and ten updates more.
  if (!device->isEnd()) player->stop();
  for (int more = 0; more < 40 && !device->isEnd(); ++more) player->update(1.0f / 30.0f);
  require(device->isEnd());
  ovn::VideoPlayer::destroyInstance();
  require(!platform::movie::isInitialized());
  return 0;
}
