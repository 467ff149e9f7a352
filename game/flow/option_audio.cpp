/*
 * Lets the player hear sound settings while editing them, and settles on the stored ones when the
 * page is left. Each frame the list's values are compared with those of the frame before, and the
 * rows that changed act on the sound manager or play a sample. Starting to close stops this
 * comparison, and storing then applies whatever the record holds. The page borrows the shared
 * option list, whose own sound it turns off on opening and on again on closing.
 */
#include "game/flow/option_audio.h"

#include "engine/core/random.h"
#include "game/flow/d2a_tutorial_list_screen.h"
#include "game/flow/network_menu_task.h"
#include "game/menu/option/d2a_option_menu_list.h"
#include "game/menu/option/option_page_values.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

namespace ov = option_values;

constexpr std::int32_t kOptionAudioCursorSound = 3;
constexpr std::int32_t kSamplePriority = 0;

// The sound category of a volume item; -1 for the voice switch.
std::int32_t categoryOf(std::int32_t item) {
  // Categories do not follow item order: 25 gives 3 and 26 gives 1. Any other item gives -1, which
  // applyVolumes() takes as no volume to change.
  switch (item) {
    case 24: return 0;
    case 25: return 3;
    case 26: return 1;
    case 27: return 2;
    default: return -1;
  }
}

}  // namespace

OptionAudio::OptionAudio(ovn::TaskBase* parent, std::int32_t mode)
    : OptionListPage(parent, "OptionAudio", kPageId, mode) {}

void OptionAudio::loadValues(const OptionSettingData& record) {
  // The profile's hero is the fallback; the modes below overwrite it only when their source
  // exists.
  voiceHero_ = record.currentProfile.selectedHero;
  // In the home base its own hero speaks.
  if (mode() == 1 || mode() == 2) {
    const TutorialListServices* services = tutorialListServices();
    if (services && services->basecampExists && services->basecampExists() && services->basecampHero) {
      voiceHero_ = services->basecampHero();
    }
  }
  // Online the room's hero speaks.
  if (mode() == kOnlineMode) {
    if (const NetworkMenuTask* online = NetworkMenuTask::getInstance()) voiceHero_ = online->voiceHero();
  }
  ov::loadSoundValues(entries(), record);
}

void OptionAudio::storeValues(OptionSettingData& record) {
  if (isLeftByKeep() || leftByCancel_) ov::storeSoundValues(entries(), record);
  // Must stay outside the condition: after a discarded edit it is this call that replaces the live
  // volumes with the record's.
  ov::applySoundValues(record);
}

void OptionAudio::openHook() {
  closing_ = false;
  OptionListPage::openHook();
  // The bars sound here (the cursor sound or a voice line), not in the list.
  if (D2aOptionMenuList* view = list()) view->setSoundOnChange(false);
}

void OptionAudio::frameHook(float dt) {
  OptionListPage::frameHook(dt);
  // Volumes follow the bars only while the list is shown and closing has not begun.
  if (!closing_ && listShown_) applyVolumes();
}

void OptionAudio::applyVolumes() {
  D2aOptionMenuList* view = list();
  if (!view || !SoundManager::getInstance()) return;
  ovn::SimpleArray<OptionListEntry>& now = entries();
  constexpr std::uint32_t kRows = 5;
  std::uint32_t before[kRows] = {};
  const std::uint32_t n = now.count() < kRows ? now.count() : kRows;
  // The old values have to be saved first, because applyValues() writes the new ones into the same
  // entries.
  for (std::uint32_t i = 0; i < n; ++i) before[i] = now[i].value;
  view->applyValues(now);
  for (std::uint32_t i = 0; i < n; ++i) {
    const OptionListEntry& entry = now[i];
    // Only changed rows act. Item 26 moving from 5 to 6 sets category 1 to 6 and plays the cursor
    // sound.
    if (entry.value == before[i]) continue;
    if (entry.itemId == kVoiceItem) playVoiceSample();
    if (const std::int32_t category = categoryOf(entry.itemId); category >= 0) {
      ov::applyLiveVolume(category, entry.value);
    }
    if (entry.itemId == 24 || entry.itemId == 26 || entry.itemId == 28) playUiSound(kOptionAudioCursorSound);
  }
}

void OptionAudio::playVoiceSample() {
  SoundStream* stream = SoundStream::getInstance();
  // While a line plays no other is started, so moving the bar quickly does not cut it off or stack
  // lines.
  if (!stream || stream->isVoiceLinePlaying()) return;
  const char* cue = ov::voiceSampleCue(voiceHero_, ovn::randomInt(1));
  stream->playVoiceWithPriority(cue, kSamplePriority, 0.0f, 0);
}

void OptionAudio::readBackValues() {
  SoundStream* stream = SoundStream::getInstance();
  // Stops with the same priority the sample was started with.
  if (stream && stream->isVoiceLinePlaying()) stream->stopVoiceWithPriority(kSamplePriority, 0.0f);
  OptionListPage::readBackValues();
}

void OptionAudio::startCloseHook() {
  closing_ = true;
  OptionListPage::startCloseHook();
  // Undoes the change made in openHook(), as the list is shared with other pages.
  if (D2aOptionMenuList* view = list()) view->setSoundOnChange(true);
}

}  // namespace vask
