/*
 * Shows a bar naming a buff when a message reports one for the player's team, and takes it down
 * when another message ends it. onMessage leads to showBuff or hideBuff, which store the team and
 * kind, prepare the text and set the visibility; the update passes then move the highlight's
 * alpha, and the post-update pass draws from those stored values. Text is looked up and measured
 * when a buff is shown, so drawing just reads the cached string and width. Visibility gates both
 * pulse and drawing, so a hidden bar keeps its pulse where it stopped.
 */
#include "game/hud/magic_base_buff_info_hud.h"

#include "engine/core/name_id.h"
#include "engine/core/value_packing.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_base.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/stage/game_task.h"
#include "game/stage/step_echo.h"
#include "game/ui/hud_utility.h"

namespace vask {
namespace {

constexpr float kMagicBaseBuffInfoEpsilon = 1.1920929e-7f;

struct BuffText {
  std::int32_t kind;
  std::uint32_t textId;
};

// Built at program start.
const BuffText kBuffTexts[] = {
    {10, ovn::crc32String("SYS_MES_magic_base_buff_info_attack_power")},
    {20, ovn::crc32String("SYS_MES_magic_base_buff_info_defence")},
    {30, ovn::crc32String("SYS_MES_magic_base_buff_info_attack_speed")},
    {40, ovn::crc32String("SYS_MES_magic_base_buff_info_gauge_boost")},
    {50, ovn::crc32String("SYS_MES_magic_base_buff_info_cool_down_haste")},
    {60, ovn::crc32String("SYS_MES_magic_base_buff_info_regene")},
};

}  // namespace

MagicBaseBuffInfoHud* MagicBaseBuffInfoHud::create(ovn::TaskBase* parent) {
  return parent ? new ("MagicBaseBuffInfoHud") MagicBaseBuffInfoHud(parent) : nullptr;
}

MagicBaseBuffInfoHud::MagicBaseBuffInfoHud(ovn::TaskBase* parent)
    : HudBase(parent, "MagicBaseBuffInfoHud", kKind, 0, 0),
      subscription_(kCategoryMask, [this](const message::messageData& message) { onMessage(message); }) {
  hudUtility::loadTexture(kTexture, bgTexture_);
  hudUtility::getColorById(barColour_, 4);
  hudUtility::getColorById(pulseColour_, 0);
}

MagicBaseBuffInfoHud::~MagicBaseBuffInfoHud() = default;

std::uint32_t MagicBaseBuffInfoHud::textIdOfKind(std::int32_t kind) {
  for (const BuffText& entry : kBuffTexts) {
    if (entry.kind == kind) return entry.textId;
  }
  return 0;
}

bool MagicBaseBuffInfoHud::query() { return !bgTexture_.updateWhenLoaded(); }

bool MagicBaseBuffInfoHud::isReady() {
  applyVisible(false);
  return true;
}

// False without a game, a live player handle or an actor, so a buff message that comes before the
// player exists leaves the bar as it was.
bool MagicBaseBuffInfoHud::isPlayerTeam() const {
  const GameTask* game = GameTask::getInstance();
  if (!game) return false;
  ovn::WeakHandle player;
  game->getPlayerRef(player);
  const ActorBase* actor = player.isAlive() ? player.get<ActorBase>() : nullptr;
  return actor && actor->getTeam() == team_;
}

void MagicBaseBuffInfoHud::prepareText() {
  // Cleared first: without a text database the string stays empty, the width becomes 0 and the
  // draw pass skips the text.
  text_ = ovn::SimpleStringWide();
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(textIdOfKind(buffKind_), text_, false);
  }
  const ovn::Font* fonts = ovn::Font::getInstance();
  textWidth_ = fonts && !text_.empty() ? fonts->measureText(kTextSize, text_.c_str(), true, kFont, 0.0f) : 0.0f;
}

void MagicBaseBuffInfoHud::showBuff(std::int32_t team, std::int32_t kind) {
  // Stored before the team test, so team() and buffKind() follow the latest message even when the
  // bar does not change.
  team_ = team;
  buffKind_ = kind;
  if (!isPlayerTeam()) return;
  prepareText();
  applyVisible(true);
  echoStep("buff bar: buff %d shown for team %d", static_cast<int>(kind), static_cast<int>(team));
}

void MagicBaseBuffInfoHud::hideBuff() {
  buffKind_ = 0;
  team_ = -1;
  // Tested before applyVisible(false), so that hiding a bar that is already hidden logs nothing.
  if (isVisible()) echoStep("buff bar: hidden");
  applyVisible(false);
}

void MagicBaseBuffInfoHud::onMessage(const message::messageData& message) {
  switch (message.code) {
    case 180085: showBuff(message.data.intsB.at(0), message.data.intsB.at(1)); break;
    case 180086: hideBuff(); break;
    default: break;
  }
}

void MagicBaseBuffInfoHud::pulse(float dt) {
  if (!isVisible()) return;
  pulseTimer_.update(dt);
  const float duration = pulseTimer_.duration;
  // A duration of practically zero counts as a finished phase instead of dividing by it.
  const float f = duration < kMagicBaseBuffInfoEpsilon && duration > -kMagicBaseBuffInfoEpsilon
                      ? 1.0f
                      : pulseTimer_.elapsed / duration;
  // With the 0.5 s timer at 0.125 s, f is 0.25: the alpha is 0.125 while rising and 0.375 while
  // falling.
  pulseColour_[3] = pulseRising_ ? 0.5f * f : 0.5f * (1.0f - f);
  if (pulseTimer_.isEnd()) {
    pulseTimer_.reset();
    pulseRising_ = !pulseRising_;
  }
}

void MagicBaseBuffInfoHud::hudParallelUpdate(float dt) { pulse(dt); }

void MagicBaseBuffInfoHud::hudParallelUpdatePaused(float dt) {
  const IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance();
  if (pause && pause->isMenuOpen()) pulse(dt);
}

void MagicBaseBuffInfoHud::hudParallelPostUpdate(float) {
  if (!isAllowedByEvent() || !drawEnabled_ || !isVisible()) return;
  // Counts passes that get through the gate above, whether or not a draw helper exists.
  ++drawnFrames_;
  if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) {
    helper->drawTextureRotateUv(position_[0], position_[1], -5000.0f, 512.0f, 64.0f, 0.0f, 0.0f, 0.5f, 1.0f, 0.75f,
                                ovn::math::colorToArgb8(barColour_), &bgTexture_, 0, ovn::Draw2DOptions{}, nullptr);
  }
  if (!text_.empty()) {
    float white[4];
    float dark[4];
    hudUtility::getColorById(white, 0);
    hudUtility::getDarkColorById(dark, 0);
    // The position is the bar's centre, so the text starts half its size up and left: a 200 wide
    // text at (1650, 710) starts at (1550, 694).
    ovn::Font::drawTextW(position_[0] - textWidth_ * 0.5f, position_[1] - kTextSize * 0.5f, -5002.0f, kTextSize,
                         kTextSize, text_.c_str(), ovn::math::colorToArgb8(white), 0, kFont, 0.0f, 3, 2.0f, 2.0f,
                         ovn::math::colorToArgb8(dark));
  }
  // The same rectangle and texture part as the bar, so the highlight lies exactly over it; only
  // its colour and blend argument differ.
  if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) {
    helper->drawTextureRotateUv(position_[0], position_[1], -5000.0f, 512.0f, 64.0f, 0.0f, 0.0f, 0.5f, 1.0f, 0.75f,
                                ovn::math::colorToArgb8(pulseColour_), &bgTexture_, 1, ovn::Draw2DOptions{}, nullptr);
  }
}

}  // namespace vask
