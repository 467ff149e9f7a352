/*
 * Lists one hero's voice lines and plays them from the hero's cue sheet, or as a streamed voice
 * when the sheet gives no active sound. buildList takes its hero as an argument while loadCueSheet
 * asks GalleryCurrentHero, so both have to mean the same hero. slot_ holds the loaded sheet, and
 * handle_ and streamed_ record which way the current line was started, so that stopVoice can end
 * either.
 */
#include "game/menu/gallery/menu_gallery_svt_voice_manager.h"

#include <cstdio>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/database/gallery.h"
#include "game/database/hero_data.h"
#include "game/menu/gallery/gallery_current_hero.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/stage/game_task.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

// The additional character's line that a female player hears in its
// female form.
constexpr std::int32_t kAdditionalHero = 17;
constexpr const char* kMaleOnlyCue = "ch_017_act_00180";
constexpr const char* kFemaleCue = "ch_017_act_00190";

bool isFemalePlayer() {
  const GameTask* game = GameTask::getInstance();
  return game && game->getGender() == 1;
}

}  // namespace

MenuGallerySVTVoiceManager::~MenuGallerySVTVoiceManager() {
  // The voice may be playing from the sheet, and releaseCueSheet does not stop it, so it is
  // stopped first.
  stopVoice();
  releaseCueSheet();
}

void MenuGallerySVTVoiceManager::buildList(std::int32_t heroKind) {
  lines_.clear();
  const Gallery* gallery = Gallery::getInstance();
  if (!gallery) return;
  char tag[16];
  // Hero 2 gives "_ch02_" and hero 17 "_ch17_"; the closing underscore keeps hero 10 from matching
  // "_ch100_". The longest 32-bit number takes 11 characters, which with the rest and the
  // terminator just fills the 16 bytes.
  std::snprintf(tag, sizeof tag, "_ch%02d_", heroKind);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  for (std::uint32_t i = 0; i < gallery->voices.count(); ++i) {
    const GalleryVoiceItem& row = gallery->voices[i];
    const char* key = row.key.text.c_str();
    if (!key || !std::strstr(key, tag)) continue;
    Line line;
    // The position in this hero's list, not the row in the voice table, as lines_ does not hold
    // the new line yet.
    line.index = lineCount();
    const bool female = heroKind == kAdditionalHero && isFemalePlayer() && row.cue.c_str() &&
                        ovn::crc32String(row.cue.c_str()) == ovn::crc32String(kMaleOnlyCue);
    line.cue.assignCStr(female ? kFemaleCue : row.cue.c_str());
    if (texts && row.title.nameId != 0 && texts->hasText(row.title.nameId)) {
      texts->getString(row.title.nameId, line.title, false);
    }
    lines_.push(line);
  }
}

void MenuGallerySVTVoiceManager::loadCueSheet() {
  // A held sheet is kept even if the current hero has changed; releaseCueSheet has to come before
  // loading another one.
  if (slot_ >= 0) return;
  SoundManager* sound = SoundManager::getInstance();
  const HeroData* data = findHeroData(GalleryCurrentHero::currentHeroKind());
  if (!sound || !data || !data->firstCueSheet[0]) return;
  slot_ = sound->loadCueSheetByName(data->firstCueSheet);
}

bool MenuGallerySVTVoiceManager::isLoading() {
  SoundManager* sound = SoundManager::getInstance();
  return slot_ >= 0 && sound && sound->isCueSheetLoading(slot_);
}

void MenuGallerySVTVoiceManager::releaseCueSheet() {
  if (slot_ < 0) return;
  if (SoundManager* sound = SoundManager::getInstance()) sound->releaseCueSheet(slot_);
  // Forgotten even when the sound manager is gone, so that a later loadCueSheet can start afresh.
  slot_ = -1;
}

const MenuGallerySVTVoiceManager::Line* MenuGallerySVTVoiceManager::line(std::int32_t index) const {
  return index >= 0 && index < lineCount() ? &lines_[static_cast<std::uint32_t>(index)] : nullptr;
}

bool MenuGallerySVTVoiceManager::play(std::int32_t index) {
  if (slot_ < 0 || index < 0 || index >= lineCount()) return false;
  Line& chosen = lines_[static_cast<std::uint32_t>(index)];
  if (!chosen.unlocked) return false;
  chosen.isNew = 0;
  stopVoice();
  echoStep("gallery voice: %s plays", chosen.cue.empty() ? "" : chosen.cue.c_str());
  if (SoundManager* sound = SoundManager::getInstance()) {
    handle_ = sound->playCueByName(slot_, chosen.cue.c_str(), nullptr, 0, 1.0f);
  }
  // No active sound came from the sheet, so the same cue is tried as a stream.
  if (!handle_.isActive()) {
    if (SoundStream* stream = SoundStream::getInstance(); stream && !chosen.cue.empty()) {
      stream->playVoice(chosen.cue.c_str(), 0.0f);
      streamed_ = true;
    }
  }
  return true;
}

void MenuGallerySVTVoiceManager::stopVoice() {
  if (handle_.isActive()) {
    handle_.stop(0.0f, false);
    handle_ = ovn::sound::SoundHandle();
  }
  if (streamed_) {
    if (SoundStream* stream = SoundStream::getInstance()) stream->stopVoice(0.0f);
    // Nothing else clears this, so isPlaying stays true after a streamed line until stopVoice is
    // called.
    streamed_ = false;
  }
}

}  // namespace vask
