/*
 * Posts a bond talk's line keys as one message, then polls the 2D-event manager's talking flag to
 * learn when the talk starts and ends. play resets the state and the wait count; update must then
 * run each frame to carry the state to finished.
 */
#include "game/menu/gallery/bond_event_player.h"

#include "engine/app/message/message_send.h"
#include "game/database/myroom.h"
#include "game/event/event2d/event2d_manager.h"

namespace vask {
namespace {

constexpr std::int32_t kLevels = 5;
constexpr std::int32_t kVariants = 2;
// The window effect values every bond talk is posted with.
constexpr float kTalkEffect[5] = {1.0f, 0.8f, 3.0f, 0.5f, 0.3f};

}  // namespace

bool BondEventPlayer::play(std::int32_t chara, std::int32_t level, bool hasVariant, std::int32_t variant) {
  // Set before the checks, so each early return leaves the player finished.
  state_ = kFinished;
  waitFrames_ = 0;
  const Myroom* talks = Myroom::getInstance();
  // variant is checked only when hasVariant is set; otherwise its value does not matter.
  if (!talks || level < 1 || level > kLevels || (hasVariant && (variant < 0 || variant >= kVariants))) return false;
  const ovn::SimpleVector<NamedText>& keys =
      hasVariant ? talks->findRoomTalkKeys(chara, level, variant) : talks->findKizunaTalkKeys(chara, level);
  if (keys.count() == 0) return false;
  message::appendData talk;
  talk.intsB.push(0);
  for (const NamedText& key : keys) talk.intsA.push(static_cast<std::int32_t>(key.nameId));
  talk.pushBool(true);
  for (float value : kTalkEffect) talk.floats.push(value);
  message::sendMessage({Event2DManager::kMessageCategory, Event2DManager::kCodeTalk, 0}, 1, false, talk);
  state_ = kWaiting;
  return true;
}

void BondEventPlayer::update() {
  switch (state_) {
    case kWaiting:
      // The flag is tested before the count, and the 31st update without a talk gives up: the 30th
      // only brings the count to 30, which is not above kStartFrames.
      if (Event2DManager::isTalking()) {
        state_ = kPlaying;
      } else if (++waitFrames_ > kStartFrames) {
        state_ = kFinished;
      }
      break;
    case kPlaying:
      if (!Event2DManager::isTalking()) state_ = kFinished;
      break;
    default:
      break;
  }
}

}  // namespace vask
