/*
 * Shows a bar with a key glyph and a line of text that follows the hero on screen while the hero
 * reports that an area jump is possible. query() loads two textures and measures the text, which
 * fixes the bar's width. From then on each update reads the hero, moves the anchor, rebuilds both
 * quads around it and then steps the fade. The anchor, the panel width and alpha_ are the shared
 * values that tie quads and text together, and draw() only submits what the update left.
 */
#include "game/hud/panels/hud_sector_jump.h"

#include "engine/core/name_id.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/render_manager.h"
#include "engine/core/value_packing.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_geometry.h"
#include "game/chara/hero/hero.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/stage/game_task.h"
#include "game/ui/hud_utility.h"
#include "game/ui/key_help_glyphs.h"
#include "game/ui/pack_color.h"

namespace vask {

namespace {

constexpr float kSectorJumpDepth = -5000.0f;
constexpr std::int32_t kSectorJumpFont = 12;
constexpr float kSpacing = 1.0f;
// Corner j of a quad as a fraction of its size, and its UV corner (0 left
// top, 1 right top, 2 left bottom, 3 right bottom).
constexpr float kSectorJumpCorners[6][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f},
                                            {0.5f, -0.5f},  {0.5f, 0.5f},  {-0.5f, 0.5f}};
// Goes together with the corner table above, entry by entry. Bit 0 selects right and bit 1 bottom:
// vertex 4 at (0.5, 0.5) has corner 3 and takes uv[2] and uv[3].
constexpr int kSectorJumpUvCorners[6] = {0, 1, 2, 1, 3, 2};

// x and y are the centre: a width of 328 around 960 runs from 796 to 1124. Unlike a pure move,
// each call also replaces the UVs and the colour.
void sectorJumpSetQuad(HudSectorJump::Quad& quad, float x, float y, float width, float height, const float uv[4],
                       std::uint32_t color) {
  for (int j = 0; j < 6; ++j) {
    quad.positions[j][0] = x + width * kSectorJumpCorners[j][0];
    quad.positions[j][1] = y + height * kSectorJumpCorners[j][1];
    quad.positions[j][2] = 0.0f;
    quad.positions[j][3] = 0.0f;
    const int corner = kSectorJumpUvCorners[j];
    quad.uvs[j][0] = (corner & 1) ? uv[2] : uv[0];
    quad.uvs[j][1] = (corner & 2) ? uv[3] : uv[1];
    quad.uvs[j][2] = 0.0f;
    quad.uvs[j][3] = 0.0f;
    quad.colors[j] = color;
  }
}

void keyGlyphUv(float out[4]) {
  const ovn::ButtonIconRect rect = getKeyGlyphRect(HudSectorJump::kKeyAction, HudSectorJump::kKeyVariant);
  out[0] = rect.left;
  out[1] = rect.top;
  out[2] = rect.right;
  out[3] = rect.bottom;
}

// For the font, which takes ARGB colours. The quads use packColorRgba8 with red in the low byte,
// so the two packings must not be swapped.
std::uint32_t sectorJumpArgb(float r, float g, float b, float a) {
  const float c[4] = {r, g, b, a};
  return ovn::math::colorToArgb8(c);
}

// A step's end: its timer, held at the duration, equals it.
bool advance(ProgressTimer& timer, float dt) {
  timer.update(dt);
  return timer.isEnd();
}

}  // namespace

// The callback captures this; as the last member, the subscription is destroyed before the members
// declared ahead of it.
HudSectorJump::HudSectorJump(ovn::TaskBase* parent)
    : HudInstance(parent, "HudSectorJump", kKind),
      subscription_(kCategoryMask, [this](const message::messageData& message) { onMessage(message); }) {}

HudSectorJump::~HudSectorJump() = default;

bool HudSectorJump::query() {
  // One step per call, so true comes on the third call at the earliest. A texture still loading
  // repeats step 1.
  switch (loadStep_) {
    case 0:
      hudUtility::loadTexture(kBarTexture, barTexture_);
      hudUtility::loadTexture(getKeyHelpTextureName(), keyTexture_);
      loadStep_ = 1;
      return false;
    case 1: {
      bool loading = barTexture_.updateWhenLoaded();
      loading = keyTexture_.updateWhenLoaded() || loading;  // both are asked
      if (loading) return false;
      loadStep_ = 2;
      return false;
    }
    case 2:
      setupText();
      loadStep_ = 3;
      return true;
    default:
      return true;
  }
}

void HudSectorJump::setupText() {
  text_ = ovn::SimpleStringWide();
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String(kTextKey), text_, false);
  }
  const ovn::Font* font = ovn::Font::getInstance();
  textWidth_ =
      font && !text_.empty() ? font->measureText(kTextSize, text_.c_str(), true, kSectorJumpFont, kSpacing) : 0.0f;
  // Leaves 64 pixels on each side of the text: a width of 200 gives 328. With an empty text or no
  // font the width is 0 and the bar is 128 wide. It must be set before buildLayout(), which places
  // both quads from it.
  panelWidth_ = textWidth_ + 64.0f + 64.0f;
  buildLayout();
}

void HudSectorJump::buildLayout() {
  const float full[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  sectorJumpSetQuad(bar_, anchor_[0], anchor_[1], panelWidth_, kBarHeight, full, 0);
  float glyph[4];
  keyGlyphUv(glyph);
  sectorJumpSetQuad(key_, keyCentreX(), anchor_[1], kKeySize, kKeySize, glyph, 0);
}

// Runs on every update because anchor, alpha and glyph can all have changed. The alpha used is the
// one left by the previous update, as the state switch comes later.
void HudSectorJump::refreshLayout() {
  const std::uint32_t white = packColorRgba8(1.0f, 1.0f, 1.0f, alpha_);
  const float full[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  sectorJumpSetQuad(bar_, anchor_[0], anchor_[1], panelWidth_, kBarHeight, full, white);
  float glyph[4];
  keyGlyphUv(glyph);  // a changed key assignment shows at once
  sectorJumpSetQuad(key_, keyCentreX(), anchor_[1], kKeySize, kKeySize, glyph, white);
}

void HudSectorJump::onMessage(const message::messageData& message) { applyEventModeMessage(message.code); }

void HudSectorJump::open() {
  // trackPlayer() calls this on every update while the jump is possible; the guard keeps those
  // repeats from restarting the fade.
  if (state_ != kHidden) return;
  applyVisible(true);
  state_ = kOpening;
  timer_.duration = kFadeSeconds;
  timer_.reset();
}

void HudSectorJump::close() {
  // Also called repeatedly. During the opening it is refused, so a flag that drops early lets the
  // opening finish first and closes on a later update.
  if (state_ != kShown) return;
  state_ = kClosing;
  timer_.duration = kFadeSeconds;
  timer_.reset();
}

void HudSectorJump::trackPlayer() {
  const GameTask* game = GameTask::getInstance();
  ActorBase* actor = game ? dynamic_cast<ActorBase*>(game->getPlayer()) : nullptr;
  // Without an active actor the panel is neither opened nor closed, and the anchor stays where it
  // was.
  if (!actor || !actor->isActorActive()) return;
  const auto* hero = dynamic_cast<const Hero*>(actor);
  // An actor that is not a Hero gives a null pointer here and is treated like a hero that cannot
  // jump.
  if (hero && hero->canAreaJump()) {
    open();
  } else {
    close();
  }
  ovn::math::Vector4 node{};
  if (!getModelNodePosition(actor->getModel(-1), ovn::crc32String("Spine0"), node)) node = ovn::math::Vector4{};
  node.w = 1.0f;
  const ovn::math::Vector4& position = actor->getPosition();
  const ovn::math::Vector4 at{position.x, position.y, position.z, 1.0f};
  ovn::RenderManager* render = ovn::RenderManager::getInstance();
  if (!render) return;
  // A failed projection (no screen, a point it cannot place) keeps the
  // anchor it had.
  ovn::math::Vector4 screen;
  // The two axes are updated independently, and screen is read only after a successful projection,
  // so one failure does not hold back the other axis.
  if (render->worldToScreen(screen, at, false, -1)) anchor_[0] = screen.x;
  if (render->worldToScreen(screen, node, false, -1)) anchor_[1] = screen.y;
}

void HudSectorJump::hudParallelUpdate(float dt) { update(dt); }

void HudSectorJump::hudParallelUpdatePaused(float dt) {
  const IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance();
  if (pause && pause->isMenuOpen()) update(dt);
}

void HudSectorJump::update(float dt) {
  // Must come before the visibility test: the end of closing makes the panel invisible, and only
  // tracking can call open() to show it again.
  trackPlayer();
  refreshLayout();
  if (!isVisible()) return;
  switch (state_) {
    case kOpening:
      if (advance(timer_, dt)) {
        alpha_ = 1.0f;
        // The same timer now serves the shown state, so the duration has to change along with the
        // reset; otherwise the loop would keep the fade's 1/15 s.
        timer_.duration = kLoopSeconds;
        timer_.reset();
        state_ = kShown;
      } else {
        alpha_ = timer_.getRate();
      }
      break;
    case kShown:
      alpha_ = 1.0f;
      if (advance(timer_, dt)) timer_.reset();
      break;
    case kClosing:
      // The last step sets alpha to exactly 0 and hides the panel together with the state change,
      // so open() finds kHidden and can start afresh.
      if (advance(timer_, dt)) {
        alpha_ = 0.0f;
        applyVisible(false);
        timer_.reset();
        state_ = kHidden;
      } else {
        alpha_ = timer_.getReverseRate();
      }
      break;
    default: break;
  }
}

void HudSectorJump::hudParallelPostUpdate(float) { draw(); }

void HudSectorJump::draw() {
  if (!isVisible() || state_ == kHidden) return;
  if (ovn::DrawHelper* helper = ovn::DrawHelper::getInstance()) {
    const ovn::Draw2DOptions options{};
    helper->drawTriangles(bar_.positions, bar_.uvs, bar_.colors, 6, kSectorJumpDepth, &barTexture_, 0, options,
                          nullptr);
    helper->drawTriangles(key_.positions, key_.uvs, key_.colors, 6, kSectorJumpDepth, &keyTexture_, 0, options,
                          nullptr);
  }
  // An empty text skips only this call; the bar and the key are still drawn.
  if (ovn::Font::getInstance() && !text_.empty()) {
    // Starts at the key's right edge. With the anchor at 960 and a panel of 328, the bar begins at
    // 796, the key is centred at 860 and the text starts at 892; a text 200 wide ends at 1092, 32
    // short of the bar's end.
    const float x = anchor_[0] - panelWidth_ * 0.5f + 64.0f + 32.0f;
    // The 16 is half of kTextSize and centres the line on the anchor; it has to change with the
    // text size. Both text colours use alpha_, so they fade together.
    ovn::Font::drawTextW(x, anchor_[1] - 16.0f, kSectorJumpDepth, kTextSize, kTextSize, text_.c_str(),
                         sectorJumpArgb(0.0f, 15.0f / 255.0f, 45.0f / 255.0f, alpha_), 1, kSectorJumpFont, kSpacing, 3,
                         2.0f, 2.0f, sectorJumpArgb(1.0f, 1.0f, 1.0f, alpha_));
  }
}

}  // namespace vask
