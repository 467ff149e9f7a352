/*
 * Turns a scene's sound actions into calls on the sound manager and the sound stream, and notes
 * what was started so that it can be stopped later. takeOver resets those notes, the play and stop
 * calls update them, and giveBack uses them to wind the channels down. Subtitles hang on voices:
 * playVoice looks up the text and shows it, and updateAlways counts its time and hides it.
 */
#include "game/event/event3d/event3d_actor_sound.h"

#include <cstdio>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/event3d/event3d_task.h"
#include "game/sound/bgm.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"

namespace vask {

Event3dActorSound::~Event3dActorSound() { seHandle_.release(); }

// Only the notes are reset and the subtitle hidden; no sound is stopped. With the name empty,
// playBgm accepts a cue that an earlier scene had also played.
void Event3dActorSound::takeOver() {
  bgmName_.assignCStr("");
  seLayerName_.assignCStr("");
  bgmPlaying_ = false;
  seLayerPlaying_ = false;
  clearSubtitle();
}

void Event3dActorSound::giveBack() {
  if (SoundManager::getInstance()) {
    // After stopBgm the flag is false, so music that is already fading is not stopped a second
    // time. The sub-BGM layer and the voice are released without such a test.
    if (bgmPlaying_) stopBgmLayer(kBgmLayer, 1.0f, false);
    if (SoundStream* stream = SoundStream::getInstance()) {
      stream->releaseBgmLayer(kSeLayer, 1.0f, false);
      stream->stopVoice(0.2f);
    }
  }
  clearSubtitle();
}

bool Event3dActorSound::playBgm(const char* cue, float fadeIn) {
  if (!SoundManager::getInstance()) return false;
  const char* name = cue ? cue : "";
  if (std::strcmp(name, bgmName_.c_str()) == 0) return false;
  // The qualifier is needed, since the member of the same name hides the free function here.
  vask::playBgm(name, 10, kBgmLayer, true, fadeIn, 1.0f, 1.0f, false);
  bgmName_.assignCStr(name);
  bgmPlaying_ = true;
  return true;
}

bool Event3dActorSound::playSe(const char* cue, float /*fadeIn*/, const Vector4* position) {
  SoundManager* sound = SoundManager::getInstance();
  if (!sound) return false;
  const float at[4] = {position ? position->x : 0.0f, position ? position->y : 0.0f, position ? position->z : 0.0f,
                       position ? position->w : 0.0f};
  // A null position is passed on as null, so a cue without a place differs from one at the origin.
  // One handle is kept, so stopSe reaches the cue started last.
  seHandle_ = sound->playCueByName(SoundManager::kActionSheet, cue, position ? at : nullptr, 0, 1.0f);
  return true;
}

bool Event3dActorSound::playSeLayer(const char* cue, float fadeIn, const Vector4* position) {
  SoundStream* stream = SoundStream::getInstance();
  if (!stream) return false;
  const float at[4] = {position ? position->x : 0.0f, position ? position->y : 0.0f, position ? position->z : 0.0f,
                       position ? position->w : 0.0f};
  // Unlike playBgm, nothing compares the cue with the noted one, so asking for the same cue again
  // calls the stream again.
  stream->playSubBgm(cue, kSeLayer, fadeIn, 1.0f, 0.0f, position != nullptr, position ? at : nullptr);
  seLayerName_.assignCStr(cue ? cue : "");
  seLayerPlaying_ = true;
  return true;
}

bool Event3dActorSound::playVoice(const char* voice, float fadeIn, const Vector4* /*position*/) {
  if (!SoundManager::getInstance()) return false;
  if (SoundStream* stream = SoundStream::getInstance()) stream->playVoiceWithPriority(voice, 0, fadeIn, 0);
  const Event3dManager* manager = Event3dManager::getInstance();
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  const std::uint32_t scene = task_ ? task_->getNameId() : 0;
  // The voice has been requested by now, so a missing subtitle still returns true.
  if (!manager || !manager->isSubtitleTarget(scene) || !texts || !voice || !voice[0]) return true;
  // A long voice name gives a cut key, which finds no text.
  char key[kSubtitleKeyCapacity];
  // The prefix takes 15 of the 127 usable characters, which leaves 112 for the voice name. Voice
  // "A01" is looked up by the CRC of "SYS_NPSUBTITLE_A01".
  std::snprintf(key, sizeof key, "SYS_NPSUBTITLE_%s", voice);
  ovn::TextRecord record;
  if (texts->getTextRecord(record, ovn::crc32String(key))) showSubtitle(record.getText(), voice);
  return true;
}

void Event3dActorSound::stopBgm(float fadeOut) {
  // Clearing the name lets playBgm start the same cue again at once, even while the old one fades
  // out.
  bgmName_.assignCStr("");
  bgmPlaying_ = false;
  stopBgmLayer(kBgmLayer, fadeOut, false);
}

void Event3dActorSound::stopSe(float fadeOut) {
  if (!seHandle_.isEmpty()) seHandle_.stop(fadeOut, false);
}

void Event3dActorSound::stopVoice(float fadeOut) {
  // The subtitle is left alone here; updateAlways removes it when its time is up and the voice is
  // silent.
  if (SoundStream* stream = SoundStream::getInstance()) stream->stopVoice(fadeOut);
}

void Event3dActorSound::stopSeLayer(float fadeOut) {
  seLayerName_.assignCStr("");
  seLayerPlaying_ = false;
  if (SoundStream* stream = SoundStream::getInstance()) stream->releaseBgmLayer(kSeLayer, fadeOut, false);
}

void Event3dActorSound::updateAlways(float dt) {
  if (subtitle_.state != 2) return;
  const SoundStream* stream = SoundStream::getInstance();
  const bool voicePlaying = stream && stream->isVoiceLinePlaying();
  // The test comes before the countdown, and zero still counts as time left: with dt 1.0 the timer
  // runs 3, 2, 1, 0, -1 over four updates, and the fifth hides the text if no voice plays.
  if (!voicePlaying && subtitle_.timer < 0.0f) {
    clearSubtitle();
    return;
  }
  if (subtitle_.timer >= 0.0f) subtitle_.timer -= dt;
}

void Event3dActorSound::showSubtitle(const ovn::SimpleStringWide& text, const char* voice) {
  subtitle_.text = text;
  subtitle_.voiceName.assignCStr(voice);
  // The manager gets the member's text, because the record in playVoice ends with that call.
  if (Event3dManager* manager = Event3dManager::getInstance()) manager->showSubtitle(subtitle_.text.c_str());
  subtitle_.timer = kSubtitleSeconds;
  subtitle_.state = 2;
}

void Event3dActorSound::clearSubtitle() {
  subtitle_.text.assignCStr(u"");
  subtitle_.voiceName.assignCStr("");
  if (Event3dManager* manager = Event3dManager::getInstance()) manager->hideSubtitle();
  subtitle_.state = 0;
  subtitle_.timer = 0.0f;
}

}  // namespace vask
