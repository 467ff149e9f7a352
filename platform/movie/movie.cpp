#include "platform/movie/movie.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/file/file.h"
#include "platform/movie/theora_stream.h"

namespace platform::movie {

struct Player {
  std::string path;
  Status status = kStatusStop;
  bool headerRequested = false;
  bool prepareRequested = false;
  bool paused = false;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t framesPlayed = 0;
  std::uint32_t framesTotal = 0;
  bool frameWaiting = false;
  bool headerOk = false;
  std::uint32_t headerWidth = 0;
  std::uint32_t headerHeight = 0;
  std::uint32_t headerFrames = 0;
  std::uint32_t rate = 30;
  std::int32_t speedNumerator = 1;
  std::int32_t speedDenominator = 1;
  float volume = 1.0f;
  // Version 2: the stream's bytes and, from header decoding on, its decoder.
  std::vector<std::uint8_t> stream;
  std::unique_ptr<TheoraStream> decoder;
};

namespace {

int initCount = 0;
std::vector<Player*> players;
Faults faults;
LibraryRecord library;

std::uint32_t readU32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Reads and checks the header of the file at path into player.
void readHeader(Player& player) {
  player.headerOk = false;
  if (player.path.empty()) return;
  const int fd = platform::file::openRegular(player.path.c_str(), O_RDONLY);
  if (fd < 0) return;
  std::uint8_t header[kMovieHeaderSize];
  std::size_t got = 0;
  while (got < sizeof header) {
    const ssize_t n = ::read(fd, header + got, sizeof header - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  const std::uint32_t version = got == sizeof header ? readU32(header + 4) : 0;
  player.stream.clear();
  bool whole = true;
  if (version == kMovieStreamVersion) {
    std::uint8_t chunk[65536];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0) whole = false;
      if (n <= 0) break;
      if (player.stream.size() + static_cast<std::size_t>(n) > kMaxMovieStream) {
        whole = false;
        break;
      }
      player.stream.insert(player.stream.end(), chunk, chunk + n);
    }
  }
  ::close(fd);
  if (got < sizeof header || std::memcmp(header, kMovieMagic, 4) != 0 ||
      (version != kMovieVersion && version != kMovieStreamVersion) || !whole) {
    if (version == kMovieStreamVersion) std::fprintf(stderr, "movie: %s: unreadable stream\n", player.path.c_str());
    return;
  }
  const std::uint32_t width = readU32(header + 8);
  const std::uint32_t height = readU32(header + 12);
  const std::uint32_t frames = readU32(header + 16);
  const std::uint32_t rate = readU32(header + 20);
  if (width == 0 || width > kMaxMovieSide || height == 0 || height > kMaxMovieSide || frames == 0 ||
      frames > kMaxMovieFrames || rate == 0 || rate > kMaxMovieRate) {
    return;
  }
  player.headerWidth = width;
  player.headerHeight = height;
  player.headerFrames = frames;
  player.rate = rate;
  player.headerOk = true;
}

void fail(Player& player, const std::string& why) {
  std::fprintf(stderr, "movie: %s: %s\n", player.path.c_str(), why.c_str());
  player.status = kStatusError;
  player.frameWaiting = false;
  player.decoder.reset();
}

// A new decoder for a version 2 movie, past its first skip frames; false
// (the error status, a notice) for a damaged stream.
bool openStream(Player& player, std::uint32_t skip) {
  player.decoder = std::make_unique<TheoraStream>();
  if (!player.decoder->open(player.stream.data(), player.stream.size(), player.headerWidth, player.headerHeight)) {
    fail(player, player.decoder->error());
    return false;
  }
  for (std::uint32_t i = 0; i < skip; ++i) {
    if (!player.decoder->next()) break;
  }
  if (!player.decoder->error().empty()) {
    fail(player, player.decoder->error());
    return false;
  }
  return true;
}

void step(Player& player) {
  switch (player.status) {
    case kStatusDecodeHeader:
      if (!player.headerOk || faults.failHeader) {
        player.status = kStatusError;
      } else if (!player.stream.empty() && !openStream(player, player.framesPlayed)) {
        break;
      } else {
        player.width = player.headerWidth;
        player.height = player.headerHeight;
        player.framesTotal = player.headerFrames;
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
      } else if (player.decoder && !player.decoder->next()) {
        // A stream shorter than its header ends there; a damaged one fails.
        if (player.decoder->error().empty()) {
          player.status = kStatusPlayEnd;
        } else {
          fail(player, player.decoder->error());
        }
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

void setAllocator(Allocate allocate, Release release, void*) { library.allocatorSet = allocate && release; }
void setUpH264() { library.h264 = true; }
void setLibrarySetting(std::int32_t value) { library.setting = value; }
void setGlobalValue(float value) { library.globalValue = value; }
LibraryRecord libraryRecord() { return library; }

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

void setPlayerAllocator(Player*, std::int32_t) {}
void setPlayerSettings(Player*, std::int32_t, std::int32_t, std::int32_t) {}

void setFile(Player* player, const char* path) {
  if (!player) return;
  player->path = path ? path : "";
  readHeader(*player);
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
    info->width = player->width + (faults.widerFrames ? 1 : 0);
    info->height = player->height;
    info->frameNumber = player->framesPlayed - 1;
  }
  return true;
}

bool copyFrame(Player* player, void* pixels, std::uint64_t size, std::uint32_t pitch) {
  if (!player || !player->frameWaiting || !pixels) return false;
  const std::uint64_t row = std::uint64_t{player->width} * 4;
  if (pitch < row || size < std::uint64_t{pitch} * player->height) return false;
  if (player->decoder) {
    const std::vector<std::uint8_t>& picture = player->decoder->pixels();
    if (picture.size() != row * player->height) return false;
    for (std::uint32_t y = 0; y < player->height; ++y) {
      std::memcpy(static_cast<std::uint8_t*>(pixels) + std::uint64_t{pitch} * y, picture.data() + row * y, row);
    }
    return true;
  }
  // A flat picture whose grey level follows the frame number, so that
  // frames drawn one after the other can be told apart.
  const auto level = static_cast<std::uint8_t>(0x40 + (player->framesPlayed * 4) % 0x80);
  for (std::uint32_t y = 0; y < player->height; ++y) {
    std::memset(static_cast<std::uint8_t*>(pixels) + std::uint64_t{pitch} * y, level, row);
  }
  return true;
}

void releaseFrame(Player* player) {
  if (player) player->frameWaiting = false;
}

std::uint32_t framesLeft(const Player* player) {
  return player && player->framesTotal > player->framesPlayed ? player->framesTotal - player->framesPlayed : 0;
}

void setSpeed(Player* player, std::int32_t numerator, std::int32_t denominator) {
  if (!player) return;
  player->speedNumerator = numerator;
  player->speedDenominator = denominator;
}

void getSpeed(const Player* player, std::int32_t* numerator, std::int32_t* denominator) {
  if (numerator) *numerator = player ? player->speedNumerator : 0;
  if (denominator) *denominator = player ? player->speedDenominator : 0;
}

void setVolume(Player* player, float volume) {
  if (player) player->volume = volume;
}

float getVolume(const Player* player) { return player ? player->volume : 0.0f; }

void getTime(const Player* player, std::uint64_t* count, std::uint64_t* unit) {
  if (count) *count = player ? player->framesPlayed : 0;
  if (unit) *unit = player ? player->rate : 0;
}

std::uint32_t timeToFrame(const Player* player, std::uint64_t time, std::uint64_t unit) {
  if (!player || unit == 0) return 0;
  const std::uint64_t frame = time / unit * player->rate + time % unit * player->rate / unit;
  return frame > kMaxMovieFrames ? kMaxMovieFrames : static_cast<std::uint32_t>(frame);
}

void seekFrame(Player* player, std::uint32_t frame) {
  if (!player) return;
  player->framesPlayed = player->framesTotal && frame > player->framesTotal ? player->framesTotal : frame;
  // Theora decodes from the start: a decoder already made restarts there
  // and skips to the frame.
  if (player->decoder) openStream(*player, player->framesPlayed);
}

void setFaults(const Faults& value) { faults = value; }

void resetSettings() {
  faults = Faults();
  library = LibraryRecord();
}

}  // namespace platform::movie
