#pragma once
// The engine sound manager over the audio kit stand-in, with the loader over
// a scratch directory: the boot configuration, heap 2 "Sound", cue sheets
// written by tests/support/cue_sheet_writer.h. No loader thread: passes run
// on the test's thread (frame() runs one pass and one sound update).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/memory.h"
#include "engine/sound/audio_device.h"
#include "engine/sound/sound_core.h"
#include "engine/sound/sound_data.h"
#include "engine/sound/sound_handle.h"
#include "engine/sound/sound_manager.h"
#include "platform/audio/audio.h"
#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/cue_sheet_writer.h"

namespace ovn::sound::test {

// The application's boot record.
inline AudioDeviceConfig bootConfig() {
  AudioDeviceConfig config;
  config.voiceCount = 71;
  config.serverFrequency = 60.0f;
  std::snprintf(config.acfName, sizeof config.acfName, "%s", "vask.acf");
  std::snprintf(config.busSettingName, sizeof config.busSettingName, "%s", "VASK_BUSS");
  config.kitScale = 1.0f;
  config.streamCount = 7;
  config.streamChannels = 6;
  config.limitA = 16;
  config.limitB = 12;
  config.limitC = 8;
  config.limitD = 1536;
  config.maxSamplingRate = 96000;
  config.limitE = 64;
  return config;
}

class SoundFixture : public ovn::test::LoaderFixture {
protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    platform::audio::reset();
    if (!memory::getHeap(SoundManager::kSoundHeap)) {
      memory::createHeap(1 << 20, SoundManager::kSoundHeap, "Sound");
      madeHeap_ = true;
    }
    ASSERT_TRUE(write("vask.acf", ovn::test::writeAudioConfig()));
    manager_ = SoundManager::createInstance();
    ASSERT_NE(manager_, nullptr);
    manager_->initDevice(bootConfig());
    manager_->setMasterVolume(1.0f);
  }
  void TearDown() override {
    if (SoundManager::getInstance()) {
      SoundManager::getInstance()->shutdownDevice();
      SoundManager::destroyInstance();
    }
    loader_->collect(true);
    platform::audio::reset();
    if (madeHeap_) memory::destroyHeap(SoundManager::kSoundHeap);
    LoaderFixture::TearDown();
  }

  // A cue sheet in the scratch directory.
  void writeSheet(const std::string& path, const std::vector<ovn::test::CueSpec>& cues, bool streamed = false) {
    ASSERT_TRUE(write(path, ovn::test::writeCueSheet(cues, streamed)));
  }
  // Loader passes until nothing loads, then one sound update.
  void frame(float dt = 1.0f / 30.0f) {
    settle();
    manager_->update(dt);
  }
  std::int32_t loadSheet(std::int32_t id, const std::string& path, const std::vector<ovn::test::CueSpec>& cues) {
    writeSheet(path, cues);
    const std::int32_t got = manager_->loadCueSheet(id, path.c_str());
    settle();
    return got;
  }

  SoundManager* manager_ = nullptr;
  bool madeHeap_ = false;
};

}  // namespace ovn::sound::test
