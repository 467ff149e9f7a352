/*
 * Picks, records and posts a hero's talk in a room. loadHeardFlags copies the hero's flags into
 * this object, start reads and sets those copies, and saveHeardFlags merges them back, so a talk
 * started without a later save leaves the record unchanged. Ranks run from 1 to 5 while the flag
 * arrays and resultLine_ count from 0, hence the rank - 1 throughout. nextIndex_ outlives both a
 * load and a result reset, which keeps the alternation of indexed talks going from one start to
 * the next.
 */
#include "game/basecamp/room_talk.h"

#include "engine/app/message/message_send.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/database/kizuna_level_db.h"
#include "game/database/myroom.h"
#include "game/event/event2d/event2d_manager.h"

namespace vask {
namespace {

static_assert(RoomTalk::kRanks == MenuHeroRecord::kTalkRanks && RoomTalk::kIndexes == MenuHeroRecord::kTalkLines,
              "a room talk keeps the hero record's heard flags");

// The talk's lines posted as the basecamp posts its talks: intsB [0], the
// text ids in intsA, the flag 1 and the window effect values.
void postLines(const ovn::SimpleVector<NamedText>& keys) {
  message::appendData talk;
  talk.intsB.push(0);
  for (const NamedText& key : keys) talk.intsA.push(static_cast<std::int32_t>(key.nameId));
  talk.pushBool(true);
  for (float value : RoomTalk::kTalkEffect) talk.floats.push(value);
  message::sendMessage({RoomTalk::kCategoryTalk, RoomTalk::kCodeTalk, 0}, 1, false, talk);
}

}  // namespace

RoomTalk::RoomTalk(std::int32_t talkKind) : talkKind_(talkKind) {}

// resultLine_ rests at 1, the value a rank 2 talk records as well, so resultKind_ is what tells
// whether there is a result.
void RoomTalk::resetResult() {
  resultKind_ = kResultNone;
  resultHero_ = -1;
  resultLine_ = 1;
  resultSet_ = -1;
  newLine_ = 0;
}

// The level is clamped into the bond table's range before the lookup, and the count into 0 to
// kRanks after it, so start can use the rank as a loop bound over the flag arrays. A level of -3
// is looked up as 1.
std::int32_t RoomTalk::talkRankOf(std::int32_t bondLevel) {
  const std::int32_t level = bondLevel < 1 ? 1 : bondLevel > kizunaLevelDB::kMaxLevel ? kizunaLevelDB::kMaxLevel : bondLevel;
  const std::int32_t rank = getKizunaTalkCount(level);
  return rank < 0 ? 0 : rank > kRanks ? kRanks : rank;
}

void RoomTalk::loadHeardFlags(const BasecampData& data, std::int32_t heroId) {
  nextRank_ = playedRank_ = -1;
  for (Track& track : tracks_) track = Track();
  const MenuHeroRecord& hero = data.menuData.findHero(heroId);
  for (std::int32_t r = 0; r < kRanks; ++r) {
    rankHeard_[r] = hero.talkHeard[r] ? 1 : 0;
    for (std::int32_t i = 0; i < kIndexes; ++i) indexedHeard_[r][i] = hero.talkLineHeard[r][i] ? 1 : 0;
  }
}

// Merging instead of copying keeps a flag that was set in the record after loadHeardFlags ran.
void RoomTalk::saveHeardFlags(MenuUserData& heroes, std::int32_t heroId) const {
  MenuHeroRecord& hero = heroes.findHero(heroId);
  for (std::int32_t r = 0; r < kRanks; ++r) {
    if (rankHeard_[r]) hero.talkHeard[r] = true;
    for (std::int32_t i = 0; i < kIndexes; ++i) {
      if (indexedHeard_[r][i]) hero.talkLineHeard[r][i] = true;
    }
  }
}

bool RoomTalk::hasRankTalk(std::int32_t heroId, std::int32_t rank) const {
  const Myroom* talks = Myroom::getInstance();
  return talks && talks->talkFlag(heroId, rank) && talks->isKizunaTalkAvailable(heroId, rank, talkKind_);
}

bool RoomTalk::hasIndexedTalk(std::int32_t heroId, std::int32_t rank, std::int32_t index) const {
  const Myroom* talks = Myroom::getInstance();
  return talks && talks->talkLineFlag(heroId, rank, index) &&
         talks->isRoomTalkAvailable(heroId, rank, index, talkKind_);
}

// Finds the lowest unheard rank for the rank talks and for each index, -1 where none is left. The
// reached rank is not considered here; start compares against it.
void RoomTalk::findCandidates(std::int32_t heroId) {
  nextRank_ = -1;
  for (std::int32_t r = 1; r <= kRanks && nextRank_ < 0; ++r) {
    if (!rankHeard_[r - 1] && hasRankTalk(heroId, r)) nextRank_ = r;
  }
  for (std::int32_t i = 0; i < kIndexes; ++i) {
    tracks_[i].nextRank = -1;
    for (std::int32_t r = 1; r <= kRanks && tracks_[i].nextRank < 0; ++r) {
      if (!indexedHeard_[r - 1][i] && hasIndexedTalk(heroId, r, i)) tracks_[i].nextRank = r;
    }
  }
}

void RoomTalk::start(std::int32_t heroId, std::int32_t bondLevel) {
  const Myroom* talks = Myroom::getInstance();
  if (!talks) return;
  resetResult();
  findCandidates(heroId);
  const std::int32_t reached = talkRankOf(bondLevel);

  if (nextRank_ >= 1 && nextRank_ <= reached) {
    const std::int32_t rank = nextRank_;
    playedRank_ = rank;
    if (!rankHeard_[rank - 1]) newLine_ = 1;
    rankHeard_[rank - 1] = 1;
    resultKind_ = kResultRank;
    resultHero_ = heroId;
    resultLine_ = rank - 1;
    postLines(talks->findKizunaTalkKeys(heroId, rank));
    return;
  }

  std::int32_t track = -1;
  std::int32_t rank = -1;
  const std::int32_t first = tracks_[0].nextRank;
  const std::int32_t second = tracks_[1].nextRank;
  // Index 0 wins a tie. With first 3, second 2 and reached 3 this test fails and the next branch
  // plays index 1 at rank 2.
  if (first >= 1 && first <= reached && (second == -1 || second >= first)) {
    track = 0;
    rank = first;
  } else if (second >= 1 && second <= reached) {
    track = 1;
    rank = second;
  } else {
    // A repeat: from the reached rank down, the next index first.
    std::int32_t t = nextIndex_;
    // Two misses flip t back to its first value, so every rank begins with the same index: with
    // reached 3 and nextIndex_ 1 the order is (3,1), (3,0), (2,1), (2,0). A reached rank of 0
    // skips the loop.
    for (std::int32_t r = reached; r >= 1 && track < 0; --r) {
      for (std::int32_t tries = 0; tries < kIndexes; ++tries, t = 1 - t) {
        if (hasIndexedTalk(heroId, r, t)) {
          track = t;
          rank = r;
          break;
        }
      }
    }
    if (track < 0) return;
  }
  tracks_[track].playedRank = rank;
  if (validRank(rank)) {
    // A repeat finds its flag already set, so newLine_ stays 0 for it.
    if (!indexedHeard_[rank - 1][track]) newLine_ = 1;
    indexedHeard_[rank - 1][track] = 1;
  }
  resultKind_ = kResultIndexed;
  resultHero_ = heroId;
  resultLine_ = rank - 1;
  resultSet_ = track;
  nextIndex_ = 1 - track;
  postLines(talks->findRoomTalkKeys(heroId, rank, track));
}

void RoomTalk::playTalk(std::int32_t heroId, std::int32_t rank, bool indexed, std::int32_t index) const {
  const Myroom* talks = Myroom::getInstance();
  if (!talks || !validRank(rank) || (indexed && !validIndex(index))) return;
  const ovn::SimpleVector<NamedText>& keys =
      indexed ? talks->findRoomTalkKeys(heroId, rank, index) : talks->findKizunaTalkKeys(heroId, rank);
  if (keys.count() > 0) postLines(keys);
}

bool RoomTalk::isTalkPlaying() { return Event2DManager::isTalking(); }

}  // namespace vask
