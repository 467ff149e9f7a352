#pragma once
// RoomTalk: the talk a hero gives when the player talks to it in the
// player's room (page 21) or in its private room (page 37). Each hero has
// one rank talk per talk rank 1 to 5 (the Myroom database's bond talks)
// and two indexed talks per rank (its room talks, versions 0 and 1); each
// may be offered in some rooms only (the talk kind: 2 the player's room, 3
// a private room). The talk rank a bond level reaches comes from the bond
// table (kizunaLevelDB::talkCount).
//
// start picks the talk: the lowest unheard rank talk within the reached
// rank R; else the lowest unheard indexed talk within R (index 0 first at
// equal ranks); else a repeat at R, alternating the indexes and going down
// a rank when neither index has a talk there. It sets the talk's heard flag
// (hasNewLine when that flag was clear), records the result and posts the
// talk's lines to the 2D-event manager ({32, 100012}). Without the Myroom
// database nothing happens; when no rank from R down to 1 has a talk for
// the room, nothing is posted and the result stays reset.
//
// The heard flags are the hero record's (MenuHeroRecord::talkHeard and
// talkLineHeard). saveHeardFlags only ever sets flags, never clears one.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

class BasecampData;
class MenuUserData;

class RoomTalk {
public:
  static constexpr std::int32_t kRanks = 5;
  static constexpr std::int32_t kIndexes = 2;
  enum ResultKind : std::int32_t { kResultNone = 0, kResultRank = 1, kResultIndexed = 2 };
  enum TalkKind : std::int32_t { kMyroom = 2, kPrivateRoom = 3 };
  static constexpr std::int32_t kCategoryTalk = 32;
  static constexpr std::int32_t kCodeTalk = 100012;
  // The talk's window effect values, as every basecamp talk posts them.
  static constexpr float kTalkEffect[5] = {1.0f, 0.8f, 3.0f, 0.5f, 0.3f};

  explicit RoomTalk(std::int32_t talkKind);

  // The rank fields reset to -1; the hero's 15 heard flags copied from the
  // data (all clear for a hero the data does not list).
  void loadHeardFlags(const BasecampData& data, std::int32_t heroId);
  // Every flag set here is set in the hero's record (the list's default
  // record when it has none, which is never saved); none is cleared.
  void saveHeardFlags(MenuUserData& heroes, std::int32_t heroId) const;
  // Picks, flags and posts a talk (see the file comment).
  void start(std::int32_t heroId, std::int32_t bondLevel);
  // Posts the rank talk, or the indexed talk of (rank, index), touching no
  // flag and no result (the gallery's replay). Nothing for a talk that
  // has no lines.
  void playTalk(std::int32_t heroId, std::int32_t rank, bool indexed, std::int32_t index) const;
  // The 2D-event manager exists and plays or holds a talk.
  static bool isTalkPlaying();
  // The talk rank a bond level reaches, 0 to 5 (0 without the bond table).
  static std::int32_t talkRankOf(std::int32_t bondLevel);

  bool hasNewLine() const { return newLine_ != 0; }
  std::int32_t resultKind() const { return resultKind_; }
  std::int32_t resultHero() const { return resultHero_; }
  std::int32_t resultLine() const { return resultLine_; }
  std::int32_t resultSet() const { return resultSet_; }
  std::int32_t talkKind() const { return talkKind_; }
  std::int32_t nextIndex() const { return nextIndex_; }
  std::int32_t nextRank() const { return nextRank_; }
  std::int32_t playedRank() const { return playedRank_; }
  std::int32_t trackNextRank(std::int32_t index) const { return validIndex(index) ? tracks_[index].nextRank : -1; }
  bool rankHeard(std::int32_t rank) const { return validRank(rank) && rankHeard_[rank - 1] != 0; }
  bool indexedHeard(std::int32_t rank, std::int32_t index) const {
    return validRank(rank) && validIndex(index) && indexedHeard_[rank - 1][index] != 0;
  }

private:
  struct Track {
    std::int32_t nextRank = -1;
    std::int32_t playedRank = -1;
  };

  static bool validRank(std::int32_t rank) { return rank >= 1 && rank <= kRanks; }
  static bool validIndex(std::int32_t index) { return index >= 0 && index < kIndexes; }
  void resetResult();
  void findCandidates(std::int32_t heroId);
  bool hasRankTalk(std::int32_t heroId, std::int32_t rank) const;
  bool hasIndexedTalk(std::int32_t heroId, std::int32_t rank, std::int32_t index) const;

  std::int32_t nextIndex_ = 1;
  std::uint8_t rankHeard_[kRanks] = {};
  std::uint8_t indexedHeard_[kRanks][kIndexes] = {};
  std::int32_t talkKind_;
  std::int32_t resultKind_ = kResultNone;
  std::int32_t resultHero_ = -1;
  std::int32_t resultLine_ = 1;
  std::int32_t resultSet_ = -1;
  std::uint8_t newLine_ = 0;
  std::int32_t nextRank_ = -1;
  std::int32_t playedRank_ = -1;
  Track tracks_[kIndexes];
};

}  // namespace vask
