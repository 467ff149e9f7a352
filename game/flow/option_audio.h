#pragma once
// OptionAudio: the options' sound page (46): four volume bars and the voice
// switch in the shared option list. Each volume takes effect the moment its
// bar moves (bar / 10 + 0.01, the sound manager holding it at 1.0), so the
// player hears it while editing: the first and third bars with the cursor
// sound, the voice bar with a sample line of the player's hero (unless one
// still plays): the profile's hero, the home base's in its pause, the online
// room's in the online menu. Leaving stops a sample line that plays; the page's values
// are stored as bar / 10 when it is left with menu key 6 or by cancel (a
// discarded edit stores the volumes it opened with, which undoes the live
// changes), then the sound manager takes the stored volumes and the voice
// switch.
//
// Threads: the task tree's thread, in the execute phase.

#include <cstdint>

#include "game/flow/option_list_page.h"

namespace vask {

class OptionAudio final : public OptionListPage {
public:
  static constexpr std::int32_t kPageId = 46;
  static constexpr std::int32_t kVoiceItem = 27;
  static constexpr std::int32_t kOnlineMode = 4;

  explicit OptionAudio(ovn::TaskBase* parent, std::int32_t mode = 0);

  void openHook() override;
  void frameHook(float dt) override;
  void readBackValues() override;
  void startCloseHook() override;

  void loadValues(const OptionSettingData& record) override;
  void storeValues(OptionSettingData& record) override;

  // The volumes follow the bars that moved since the last frame.
  void applyVolumes();
  // A sample line of the voice hero: nothing without the stream or while a
  // line plays.
  void playVoiceSample();

  std::int32_t voiceHero() const { return voiceHero_; }

private:
  std::int32_t voiceHero_ = -1;
  bool closing_ = false;
};

}  // namespace vask
