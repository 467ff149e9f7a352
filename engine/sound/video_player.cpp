/*
 * Forwards playback calls to the single device the player holds; while there is none, calls do
 * nothing or answer false, 0 or null. Player and device live in raw memory blocks, so each is
 * taken down by an explicit destructor call followed by memory::release. Paths go through the
 * loader before the device sees them, and play leaves a request flag on the device instead of
 * starting playback itself.
 */
#include "engine/sound/video_player.h"

#include <cstring>
#include <new>

#include "engine/core/load/loader.h"
#include "engine/core/memory.h"
#include "engine/sound/video_device.h"

namespace ovn {
namespace {
VideoPlayer* instance = nullptr;
}  // namespace

VideoPlayer* VideoPlayer::createInstance() {
  if (!instance) {
    // A failed allocation leaves instance null, so the caller gets null and a later call tries
    // again.
    void* block = memory::allocateFrom(sizeof(VideoPlayer), "VideoPlayer", memory::getCurrentAllocator());
    if (block) instance = new (block) VideoPlayer;
  }
  return instance;
}

VideoPlayer* VideoPlayer::getInstance() { return instance; }

void VideoPlayer::destroyInstance() {
  if (!instance) return;
  // The destructor takes the device down too, so it must run before the block is released;
  // clearing the pointer lets createInstance build a new player.
  instance->~VideoPlayer();
  memory::release(instance);
  instance = nullptr;
}

VideoPlayer::~VideoPlayer() {
  if (!device_) return;
  device_->~VideoDevice();
  memory::release(device_);
  device_ = nullptr;
}

bool VideoPlayer::open(const char* path, std::int32_t, std::int32_t, std::int32_t drawLayer, std::int32_t,
                       std::int32_t) {
  if (!device_ || !path) return false;
  char resolved[Loader::kPathCapacity] = {};
  // A path that fails to resolve leaves the device untouched, with its earlier movie and state.
  if (!Loader::resolvePath(resolved, path)) return false;
  device_->open(resolved, drawLayer);
  return true;
}

void VideoPlayer::play() {
  if (!device_) return;
  device_->playRequested_ = 1;
  // Depth returns to 0 on every play, so a setDepth made before play is lost; call it afterwards.
  device_->depth_ = 0.0f;
}

void VideoPlayer::setDepth(float depth) {
  if (device_) device_->depth_ = depth;
}

void VideoPlayer::update(float dt) {
  if (device_) device_->update(dt);
}

void VideoPlayer::setDrawEnable(std::uint8_t enable) {
  if (device_) device_->drawEnable_ = enable;
}

void VideoPlayer::setDrawColor(const float color[4]) {
  if (device_ && color) std::memcpy(device_->drawColor_, color, sizeof device_->drawColor_);
}

void VideoPlayer::setBackColor(const float color[4]) {
  if (device_ && color) std::memcpy(device_->backColor_, color, sizeof device_->backColor_);
}

void VideoPlayer::draw() {
  if (!device_) return;
  device_->draw();
  if (showDebugInfo_) device_->drawDebugInfo();
}

void VideoPlayer::setPause(bool paused) {
  if (device_) device_->setPause(paused);
}

void VideoPlayer::setSpeed(std::int32_t code) {
  if (device_) device_->setSpeed(code);
}

void VideoPlayer::seek(std::uint64_t milliseconds) {
  if (device_) device_->seek(milliseconds);
}

void VideoPlayer::setVolume(float volume) {
  if (device_) device_->setVolume(volume);
}

bool VideoPlayer::isPaused() const { return device_ && device_->isPaused(); }
std::uint64_t VideoPlayer::getTimeMs() const { return device_ ? device_->getTimeMs() : 0; }
Texture* VideoPlayer::getTexture() const { return device_ ? &device_->getTexture() : nullptr; }
Texture* VideoPlayer::getAuxTexture() const { return device_ ? &device_->getAuxTexture() : nullptr; }

void VideoPlayer::uploadFrame() {
  if (device_) device_->uploadFrame();
}

void VideoPlayer::stop() {
  if (device_) device_->stop();
}

// The device object itself survives, so a later open needs no new one.
void VideoPlayer::close() {
  if (!device_) return;
  device_->stop();
  device_->release();
  device_->opened_ = 0;
}

bool VideoPlayer::isReady() const { return device_ && device_->isReady(); }
bool VideoPlayer::isPlaying() const { return device_ && device_->isPlaying(); }
bool VideoPlayer::isEnd() const { return device_ && device_->isEnd(); }

}  // namespace ovn
