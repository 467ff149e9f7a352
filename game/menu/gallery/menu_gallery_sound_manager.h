#pragma once
// MenuGallerySoundManager: the tracks of the gallery's sound table (the BGM
// rows of the gallery database, in table order) and the one playing. A
// track: its row index, unlocked and new bytes (a row open from the start
// counts as unlocked; the pages copy the save's flags over them), its key,
// title (the text of the key), BGM cue and repeat flag. Playing a track
// clears its new mark and starts its cue as BGM; a track without a cue
// plays nothing and leaves no track playing.
//
// The save's marks of a track are the copy's entry whose id is the name id
// of the track's cue: loadFlags takes its unlocked and new bytes, storeFlags
// gives back the new byte (the copy's store keeps only the step to seen).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/basecamp/data/basecamp_data.h"

namespace vask {

class MenuGallerySoundManager {
public:
  struct Track {
    std::int32_t index = 0;
    std::uint8_t unlocked = 0;
    std::uint8_t isNew = 1;
    ovn::SimpleString key;
    ovn::SimpleStringWide title;
    ovn::SimpleString cue;
    std::uint8_t repeat = 0;
  };

  // The BGM level the gallery plays its tracks at.
  static constexpr std::int32_t kBgmLevel = 10;

  // Empties the list and makes one track per BGM row; true. Without the
  // gallery database the list stays empty, a notice is added and the answer
  // is false.
  bool buildList();
  // False for an index outside the list; otherwise true (see above).
  bool play(std::int32_t index);
  // The playing track's cue still plays (or is about to).
  bool isPlaying() const;
  // The BGM stops when a track plays; no track plays afterwards.
  void stop();
  void clearNew(std::int32_t index);
  using Flags = ovn::SimpleVector<MenuUserData::NamedGalleryEntry>;
  void loadFlags(const Flags& flags);
  void storeFlags(Flags& flags) const;

  std::int32_t trackCount() const { return static_cast<std::int32_t>(tracks_.count()); }
  // Null outside the list.
  const Track* track(std::int32_t index) const;
  Track* track(std::int32_t index);
  // The track that plays, null for none.
  const Track* playingTrack() const { return track(playing_); }
  std::int32_t unlockedCount() const;

private:
  ovn::SimpleVector<Track> tracks_;
  std::int32_t playing_ = -1;
};

}  // namespace vask
