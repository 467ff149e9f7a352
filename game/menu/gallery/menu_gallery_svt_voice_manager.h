#pragma once
// MenuGallerySVTVoiceManager: the voice lines of one hero from the voice
// table of the gallery database (the rows whose key holds "_ch%02d_" of
// the hero, in table order), the hero's voice cue sheet and the line that
// plays. The gallery shows every line of the hero: all are unlocked and
// none is new.
//
// For the additional character (17) and a female player the line of
// "ch_017_act_00180" plays "ch_017_act_00190".
//
// The cue sheet is the first cue sheet of the current gallery hero's data;
// a hero without one loads nothing, and the manager then counts as loaded
// (there is nothing to wait for) but plays nothing.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "engine/sound/sound_handle.h"

namespace vask {

class MenuGallerySVTVoiceManager {
public:
  struct Line {
    std::int32_t index = 0;
    std::uint8_t unlocked = 1;
    std::uint8_t isNew = 0;
    ovn::SimpleStringWide title;
    ovn::SimpleString cue;
  };

  MenuGallerySVTVoiceManager() = default;
  // Releases the cue sheet.
  ~MenuGallerySVTVoiceManager();
  MenuGallerySVTVoiceManager(const MenuGallerySVTVoiceManager&) = delete;
  MenuGallerySVTVoiceManager& operator=(const MenuGallerySVTVoiceManager&) = delete;

  // The lines of heroKind (an empty list without the gallery database).
  void buildList(std::int32_t heroKind);
  void loadCueSheet();
  // A held cue sheet is still loading.
  bool isLoading();
  void releaseCueSheet();
  // False without a cue sheet, for an index outside the list or a locked
  // line; otherwise the line that plays stops, the line's new mark clears
  // and its cue plays from the sheet (else as a streamed voice).
  bool play(std::int32_t index);
  void stopVoice();

  std::int32_t lineCount() const { return static_cast<std::int32_t>(lines_.count()); }
  const Line* line(std::int32_t index) const;
  std::int32_t cueSheetSlot() const { return slot_; }
  // A line plays from the sheet or was started as a streamed voice.
  bool isPlaying() const { return handle_.isActive() || streamed_; }

private:
  ovn::SimpleVector<Line> lines_;
  std::int32_t slot_ = -1;
  ovn::sound::SoundHandle handle_;
  bool streamed_ = false;
};

}  // namespace vask
