#include "engine/sound/video_player.h"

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
    void* block = memory::allocateFrom(sizeof(VideoPlayer), "VideoPlayer", memory::getCurrentAllocator());
    if (block) instance = new (block) VideoPlayer;
  }
  return instance;
}

VideoPlayer* VideoPlayer::getInstance() { return instance; }

void VideoPlayer::destroyInstance() {
  if (!instance) return;
  instance->~VideoPlayer();
  memory::release(instance);
  instance = nullptr;
}

VideoPlayer::~VideoPlayer() { destroyDevice(); }

VideoDevice* VideoPlayer::createDevice(const VideoDeviceConfig& config) {
  destroyDevice();
  void* block = memory::allocateFrom(sizeof(VideoDeviceCri), "VideoDeviceCri", memory::getCurrentAllocator());
  if (block) device_ = new (block) VideoDeviceCri(config);
  return device_;
}

void VideoPlayer::destroyDevice() {
  if (!device_) return;
  device_->~VideoDevice();
  memory::release(device_);
  device_ = nullptr;
}

bool VideoPlayer::open(const char* path, std::int32_t, std::int32_t, std::int32_t drawLayer, std::int32_t,
                       std::int32_t) {
  if (!device_ || !path) return false;
  char resolved[Loader::kPathCapacity] = {};
  if (!Loader::resolvePath(resolved, path)) return false;
  device_->open(resolved, drawLayer);
  return true;
}

void VideoPlayer::play() {
  if (!device_) return;
  device_->playRequested_ = 1;
  device_->depth_ = 0.0f;
}

void VideoPlayer::setDepth(float depth) {
  if (device_) device_->depth_ = depth;
}

void VideoPlayer::update(float dt) {
  if (device_) device_->update(dt);
}

void VideoPlayer::draw() {
  if (device_) device_->draw();
}

void VideoPlayer::uploadFrame() {
  if (device_) device_->uploadFrame();
}

void VideoPlayer::stop() {
  if (device_) device_->stop();
}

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
