#pragma once
// Event3dActorSound ("Sound", kind 4): the sound channels of a 3D scene,
// one per scene (every "Sound" sequence shares it). The sound actions play
// through it: the scene's BGM (layer 4 of the BGM stream), one-shot cues of
// the action sheet, a looping sound on override layer 4 of the sub-BGM
// group, and voice lines on the voice player with their subtitles.
//
// A voice's subtitle is the text "SYS_NPSUBTITLE_<voice>" of the text
// database, shown while the scene is a subtitle target; it stays at least
// three seconds and until the voice has ended. When the scene gives its
// actors back, layer 4 of the sub-BGM group is released over 1.0 s and
// the voice stopped over 0.2 s, and the BGM it started and did not stop
// is stopped over 1.0 s.
//
// Threads: as Event3dActor.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "engine/sound/sound_handle.h"
#include "game/event/event3d/event3d_actor.h"

namespace vask {

class Event3dActorSound : public Event3dActor {
public:
  // The BGM layer the scene's music takes, and the sub-BGM slot of its
  // looping sound.
  static constexpr std::int32_t kBgmLayer = 4;
  static constexpr std::int32_t kSeLayer = 4;
  static constexpr float kSubtitleSeconds = 3.0f;
  // The subtitle key keeps at most this many characters.
  static constexpr std::uint32_t kSubtitleKeyCapacity = 128;

  struct Subtitle {
    ovn::SimpleStringWide text;
    ovn::SimpleString voiceName;
    std::int32_t state = 0;  // 0 hidden, 2 shown
    float timer = 0.0f;      // seconds
  };

  explicit Event3dActorSound(Event3dTask* task) : Event3dActor(task, kKindSound) {}
  ~Event3dActorSound() override;

  bool matches(const char* kindWord, const char*, const char*, const char*, const char*,
               std::int32_t) const override {
    return event3dTextEquals(kindWord, "Sound");
  }
  void takeOver() override;
  void giveBack() override;
  // The subtitle's clock.
  void updateAlways(float dt) override;

  // False without the sound manager, or for the cue that already plays.
  bool playBgm(const char* cue, float fadeIn) override;
  // The fade-in is not used.
  bool playSe(const char* cue, float fadeIn, const Vector4* position) override;
  bool playSeLayer(const char* cue, float fadeIn, const Vector4* position) override;
  // The position is not used.
  bool playVoice(const char* voice, float fadeIn, const Vector4* position) override;
  void stopBgm(float fadeOut) override;
  void stopSe(float fadeOut) override;
  void stopVoice(float fadeOut) override;
  void stopSeLayer(float fadeOut) override;

  const Subtitle& subtitle() const { return subtitle_; }
  const ovn::SimpleString& bgmName() const { return bgmName_; }
  bool isBgmPlaying() const { return bgmPlaying_; }
  const ovn::SimpleString& seLayerName() const { return seLayerName_; }
  bool isSeLayerPlaying() const { return seLayerPlaying_; }
  const ovn::sound::SoundHandle& seHandle() const { return seHandle_; }

private:
  void showSubtitle(const ovn::SimpleStringWide& text, const char* voice);
  void clearSubtitle();

  Subtitle subtitle_;
  ovn::SimpleString bgmName_;
  bool bgmPlaying_ = false;
  ovn::SimpleString seLayerName_;
  bool seLayerPlaying_ = false;
  ovn::sound::SoundHandle seHandle_;
};

}  // namespace vask
