#include "platform/movie/movie.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file/file.h"

namespace platform::movie {

struct Player {
  std::string path;
  Status status = kStatusStop;
  bool fileReadable = false;
  bool headerRequested = false;
  bool prepareRequested = false;
  bool paused = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t framesPlayed = 0;
  std::uint32_t framesTotal = 0;
  bool frameWaiting = false;
};

namespace {

constexpr std::uint32_t kDefaultWidth = 64;
constexpr std::uint32_t kDefaultHeight = 36;
constexpr std::uint32_t kDefaultFrames = 30;
constexpr std::uint8_t kGrey = 0x80;

int initCount = 0;
std::vector<Player*> players;
Faults faults;
std::uint32_t shapeWidth = kDefaultWidth;
std::uint32_t shapeHeight = kDefaultHeight;
std::uint32_t shapeFrames = kDefaultFrames;

bool canRead(const std::string& path) {
  const int fd = platform::file::openRegular(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

void step(Player& player) {
  switch (player.status) {
    case kStatusDecodeHeader:
      if (!player.fileReadable || faults.failHeader) {
        player.status = kStatusError;
      } else {
        player.width = shapeWidth;
        player.height = shapeHeight;
        player.framesTotal = shapeFrames;
        player.status = kStatusWaitPrepare;
      }
      break;
    case kStatusPrepare:
      player.status = faults.failPrepare ? kStatusError : kStatusReady;
      break;
    case kStatusPlaying:
      if (player.paused) break;
      if (player.framesPlayed >= player.framesTotal) {
        player.status = kStatusPlayEnd;
      } else {
        ++player.framesPlayed;
        player.frameWaiting = true;
      }
      break;
    default:
      break;
  }
}

}  // namespace

void initialize() { ++initCount; }
void finalize() {
  if (initCount > 0) --initCount;
}
bool isInitialized() { return initCount > 0; }

void executeMain() {
  for (Player* player : players) step(*player);
}

Player* createPlayer() {
  if (!isInitialized()) return nullptr;
  auto* player = new Player();
  players.push_back(player);
  return player;
}

void destroyPlayer(Player* player) {
  if (!player) return;
  for (auto it = players.begin(); it != players.end(); ++it) {
    if (*it == player) {
      players.erase(it);
      break;
    }
  }
  delete player;
}

void setFile(Player* player, const char* path) {
  if (!player) return;
  player->path = path ? path : "";
  player->fileReadable = !player->path.empty() && canRead(player->path);
}

void decodeHeader(Player* player) {
  if (player && player->status == kStatusStop) player->status = kStatusDecodeHeader;
}

void prepare(Player* player) {
  if (player && (player->status == kStatusWaitPrepare || player->status == kStatusStop)) {
    player->status = kStatusPrepare;
  }
}

void start(Player* player) {
  if (player && player->status == kStatusReady) player->status = kStatusPlaying;
}

void stop(Player* player) {
  if (!player || faults.ignoreStop) return;
  if (player->status != kStatusError) player->status = kStatusStop;
  player->frameWaiting = false;
}

void pause(Player* player, bool paused) {
  if (player) player->paused = paused;
}

Status getStatus(const Player* player) { return player ? player->status : kStatusError; }

bool getMovieInfo(const Player* player, std::uint32_t* width, std::uint32_t* height) {
  if (!player || player->width == 0) return false;
  if (width) *width = player->width;
  if (height) *height = player->height;
  return true;
}

bool getFrame(Player* player, FrameInfo* info) {
  if (!player || !player->frameWaiting) return false;
  if (info) {
    info->width = player->width;
    info->height = player->height;
    info->frameNumber = player->framesPlayed - 1;
  }
  return true;
}

bool copyFrame(Player* player, void* pixels, std::uint64_t size, std::uint32_t pitch) {
  if (!player || !player->frameWaiting || !pixels) return false;
  const std::uint64_t row = std::uint64_t{player->width} * 4;
  if (pitch < row || size < std::uint64_t{pitch} * player->height) return false;
  for (std::uint32_t y = 0; y < player->height; ++y) {
    std::memset(static_cast<std::uint8_t*>(pixels) + std::uint64_t{pitch} * y, kGrey, row);
  }
  return true;
}

void releaseFrame(Player* player) {
  if (player) player->frameWaiting = false;
}

std::uint32_t framesLeft(const Player* player) {
  return player && player->framesTotal > player->framesPlayed ? player->framesTotal - player->framesPlayed : 0;
}

void setFaults(const Faults& value) { faults = value; }

void setMovieShape(std::uint32_t width, std::uint32_t height, std::uint32_t frames) {
  shapeWidth = width;
  shapeHeight = height;
  shapeFrames = frames;
}

void resetSettings() {
  faults = Faults();
  setMovieShape(kDefaultWidth, kDefaultHeight, kDefaultFrames);
}

}  // namespace platform::movie
