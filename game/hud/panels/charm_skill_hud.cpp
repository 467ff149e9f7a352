/*
 * Draws a cluster of diamond frames holding the master's face, a key glyph and four slots that
 * show either charm skills or chat icons. The constructor starts the texture loads, query polls
 * them and then builds the fixed geometry, and isReady fills the command and text lists and places
 * the face. Messages mostly set flags or request a mode, update plays the slide and advances the
 * slots of the current mode, and draw reads the resulting state. A requested mode waits in a
 * pending field until the old slots have faded out, so update and draw keep agreeing on which set
 * is current.
 */
#include "game/hud/panels/charm_skill_hud.h"

#include <cmath>

#include "engine/core/value_packing.h"
#include "engine/core/name_id.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "game/item/tween_key_table.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"
#include "game/ui/hud_utility.h"
#include "game/ui/key_help_glyphs.h"

namespace vask {

namespace {

constexpr float kCharmSkillPi = 3.14159265f;
constexpr float kCharmSkillDepth = -5000.0f;
constexpr std::uint32_t kCharmSkillWhite = 0xFFFFFFFFu;

constexpr const char* kFrameTexture = "ui_hud_square_00_00.dds";
constexpr const char* kKeyBackgroundTexture = "ui_hud_bg_ctrlkey_ccast_00_00.dds";
constexpr const char* kKeyGlyphTexture = "ui_hud_ctrlkey_ps_00_00.dds";
constexpr const char* kModeSwitchTexture = "ui_hud_multi_icon_change_00_00.dds";
constexpr const char* kMarksTexture = "ui_hud_reiju_mini_00_00.dds";
constexpr const char* kCharmSkillIconTexture = "ui_com_icon_ccast_00_00.dds";
constexpr const char* kCharmSkillEffectTexture = "ui_com_eff_cyber_00_01.dds";
constexpr const char* kChatIconTexture = "ui_com_icon_chat_00_00.dds";
constexpr const char* kChatCircleTexture = "ui_com_iskill_circle_00_00.dds";
constexpr const char* kFaceMask = "ui_com_square_alpha_00_00.dds";

// The three diamond frames: centre and side.
struct Frame {
  float centre[2];
  float side;
};
// The sides are measured before the 45 degree turn, so a frame reaches further than its side
// suggests: side 138 spans about 195 corner to corner, from x 15 to x 211 around centre 113.
constexpr Frame kFrames[3] = {{{113.0f, 695.0f}, 138.0f}, {{113.0f, 553.0f}, 100.0f}, {{245.0f, 609.0f}, 112.0f}};
constexpr float kKeyCentre[2] = {245.0f, 609.0f};
constexpr float kKeyBackgroundSide = 146.0f;
constexpr float kFaceCentre[2] = {113.0f, 657.0f};
constexpr float kFaceSize = 0.6f * 512.0f;
// The mask is half the face's size, 153.6 against 307.2, so only the middle of the portrait shows.
// Turned 45 degrees it is about 217 across.
constexpr float kFaceMaskSize = 0.6f * 256.0f;
constexpr float kModeSwitchCentre[2] = {310.0f, 671.0f};
constexpr float kChatGlyphCentre[2] = {364.0f, 671.0f};
constexpr float kChatGlyphSide = 50.0f;
// The chat key's label stands centred under its cap, clear of the cap's
// border: a key cap fills its glyph cell.
constexpr float kChatLabelTop = kChatGlyphCentre[1] + kChatGlyphSide * 0.5f + 3.0f;
// The chat key's input action and the glyph's variant.
constexpr std::uint32_t kChatAction = 26;
constexpr std::int32_t kChatGlyphVariant = 1;

// Standard corner order of a quad's six vertices and the unit corners.
constexpr int kCornerOrder[6] = {0, 1, 2, 1, 3, 2};
// Corners run top left, top right, bottom left, bottom right. The order 0 1 2, 1 3 2 gives both
// triangles of a quad the same winding.
constexpr float kUnitCorners[4][2] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};

// Only position and alpha differ between the keys; scale and colour stay at one so that the tables
// never tint or resize the slots.
TweenKey charmSkillKey(float x, float y, float alpha) {
  TweenKey k;
  k.position_ = {x, y};
  k.scale_ = {1.0f, 1.0f};
  k.color_ = {1.0f, 1.0f, 1.0f, alpha};
  return k;
}

// The slide out: (0, 0) to (10, 0) while fading out; after it (10, 0) at 0.
const TweenKeyTable& outTable() {
  // Built on the first call and shared afterwards; the language guarantees a single initialisation
  // even when threads arrive together.
  static const TweenKeyTable table =
      TweenKeyTable::initWith2Keys(TweenSegment(charmSkillKey(10.0f, 0.0f, 0.0f)),
                                   TweenSegment(0.0f, charmSkillKey(0.0f, 0.0f, 1.0f),
                                                CharmSkillHud::kTransitionSeconds, charmSkillKey(10.0f, 0.0f, 0.0f)));
  return table;
}

// The slide in: (10, 0) to (0, 0) while fading in; after it (0, 0) at 1.
const TweenKeyTable& inTable() {
  // Its first key equals the last key of the slide out, so the change of table at the mode swap
  // causes no jump.
  static const TweenKeyTable table =
      TweenKeyTable::initWith2Keys(TweenSegment(charmSkillKey(0.0f, 0.0f, 1.0f)),
                                   TweenSegment(0.0f, charmSkillKey(10.0f, 0.0f, 0.0f),
                                                CharmSkillHud::kTransitionSeconds, charmSkillKey(0.0f, 0.0f, 1.0f)));
  return table;
}

// Writes one vertex with z at 0 and both w components at 1; the depth is given to the draw call
// instead.
void setVertex(float (*positions)[4], float (*uvs)[4], std::uint32_t v, float x, float y, float u, float uvV) {
  positions[v][0] = x;
  positions[v][1] = y;
  positions[v][2] = 0.0f;
  positions[v][3] = 1.0f;
  uvs[v][0] = u;
  uvs[v][1] = uvV;
  uvs[v][2] = 0.0f;
  uvs[v][3] = 1.0f;
}

// A nine-slice square as 54 vertices from first: the cells and their
// corners turned by rotation about centre.
void buildNineSlice(float (*positions)[4], float (*uvs)[4], std::uint32_t* colors, std::uint32_t first,
                    const float centre[2], float side, float border, float textureSide, float rotation) {
  // Writes nine cells of six vertices, so the arrays need room for first + 54 entries.
  NineSliceSource source;
  source.size[0] = side;
  source.size[1] = side;
  for (float& b : source.borders) b = border;
  source.textureSize[0] = textureSide;
  source.textureSize[1] = textureSide;
  NineSliceQuads quads;
  hudUtility::buildNineSliceQuads(quads, source);
  std::uint32_t v = first;
  for (const NineSliceQuads::Cell& cell : quads.cells) {
    float cellCentre[2];
    // Cell centres are relative to the square's middle. Turning the cell centre and the corner
    // offset separately and adding them equals turning the whole square, so neighbouring cells
    // still meet at their edges.
    hudUtility::rotateVec2(cell.centre, rotation, cellCentre);
    for (int i = 0; i < 6; ++i, ++v) {
      const float* corner = kUnitCorners[kCornerOrder[i]];
      const float offset[2] = {corner[0] * cell.size[0] * 0.5f, corner[1] * cell.size[1] * 0.5f};
      float turned[2];
      hudUtility::rotateVec2(offset, rotation, turned);
      // Texture coordinates follow the unturned corner, so the image turns together with the
      // square.
      const float u = corner[0] < 0.0f ? cell.uv[0] : cell.uv[2];
      const float uvV = corner[1] < 0.0f ? cell.uv[1] : cell.uv[3];
      setVertex(positions, uvs, v, centre[0] + cellCentre[0] + turned[0], centre[1] + cellCentre[1] + turned[1], u,
                uvV);
      colors[v] = kCharmSkillWhite;
    }
  }
}

void lookUp(const char* key, ovn::SimpleStringWide& out) {
  // Emptied first, so that without a text database the caller gets an empty string and not the
  // previous text. The draw code tests for empty before it prints.
  out = ovn::SimpleStringWide();
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String(key), out, false);
  }
}

std::uint32_t charmSkillArgb(float r, float g, float b, float a) {
  const float c[4] = {r, g, b, a};
  return ovn::math::colorToArgb8(c);
}

}  // namespace

CharmSkillHud* CharmSkillHud::createInstance(ovn::TaskBase* parent) {
  // There is no check for an existing panel: each call with a parent makes another one.
  return parent ? new ("CharmSkillHud") CharmSkillHud(parent) : nullptr;
}

CharmSkillHud::CharmSkillHud(ovn::TaskBase* parent)
    : HudBase(parent, "CharmSkillHud", kKind, 0, 0),
      subscription_(kCategoryMask, [this](const message::messageData& m) { onMessage(m); }) {
  texts_.setGrowth(2.0f);
  commands_.setGrowth(2.0f);
  hudUtility::loadTexture(kFrameTexture, frameTexture_);
  hudUtility::loadTexture(kKeyBackgroundTexture, keyBackgroundTexture_);
  const GameTask* game = GameTask::getInstance();
  // Without a game task the choice falls to the 301 face.
  const bool female = game && game->getGender() != 0;
  masterFace_.load(female ? 302 : 301, kFaceMask,
                   female ? "ui_ch302_m01_bustup_00_00.dds" : "ui_ch301_m01_bustup_00_00.dds");
  hudUtility::loadTexture(kKeyGlyphTexture, keyGlyphTexture_);
  hudUtility::loadTexture(kMarksTexture, marks_.texture);
  hudUtility::loadTexture(kCharmSkillIconTexture, charmSkillIcons_.icons.texture);
  hudUtility::loadTexture(kCharmSkillEffectTexture, charmSkillIcons_.effects.texture);
  hudUtility::loadTexture(kChatIconTexture, chatIcons_.icons.texture);
  hudUtility::loadTexture(kChatCircleTexture, chatIcons_.effects.texture);
  hudUtility::loadTexture(kModeSwitchTexture, modeSwitchTexture_);
}

CharmSkillHud::~CharmSkillHud() {
  commands_.clear();
  texts_.clear();
}

bool CharmSkillHud::query() {
  // updateWhenLoaded returns true while a texture is still loading. The chain stops at the first
  // such texture, so the later ones are polled on a later call; query has to be repeated until it
  // returns true.
  bool loading = frameTexture_.updateWhenLoaded() || keyGlyphTexture_.updateWhenLoaded() ||
                 keyBackgroundTexture_.updateWhenLoaded();
  // The face and the emblem are always polled.
  loading = masterFace_.isLoading() || loading;
  loading = marks_.texture.updateWhenLoaded() || loading;
  // With loading on the left, these four are polled only once everything above has finished.
  loading = loading || charmSkillIcons_.icons.texture.updateWhenLoaded() ||
            charmSkillIcons_.effects.texture.updateWhenLoaded() || chatIcons_.icons.texture.updateWhenLoaded() ||
            chatIcons_.effects.texture.updateWhenLoaded();
  // Polled before the combined result is tested, so this texture advances on every call even while
  // others are pending.
  if (modeSwitchTexture_.updateWhenLoaded()) return false;
  if (loading) return false;
  buildFrames();
  buildCommandSpellMarks();
  // The slots' first quads: every set over its slot's square.
  for (std::int32_t slot = 0; slot < 4; ++slot) {
    for (CharmSkillIconQuads* quads : {&charmSkillIcons_.icons, &charmSkillIcons_.effects, &chatIcons_.icons,
                                       &chatIcons_.effects}) {
      for (int i = 0; i < 6; ++i) {
        // Six vertices per slot, so slot 2 fills 12 to 17. The offset of 24 either way makes a 48
        // by 48 square round the slot's centre.
        const std::uint32_t v = static_cast<std::uint32_t>(slot * 6 + i);
        const float* corner = kUnitCorners[kCornerOrder[i]];
        float centre[2];
        slotCentre(slot, centre);
        quads->positions[v][0] = centre[0] + transitionOffset_[0] + corner[0] * 24.0f;
        quads->positions[v][1] = centre[1] + transitionOffset_[1] + corner[1] * 24.0f;
        quads->positions[v][3] = 1.0f;
      }
    }
  }
  return true;
}

void CharmSkillHud::buildFrames() {
  for (std::uint32_t f = 0; f < 3; ++f) {
    // The three frames lie one after another in shared arrays, starting at 0, 54 and 108, which
    // lets draw send them in one call. The eighth turn makes the squares diamonds.
    buildNineSlice(framePositions_, frameUvs_, frameColors_, f * 54, kFrames[f].centre, kFrames[f].side, 16.0f, 32.0f,
                   -kCharmSkillPi / 4.0f);
  }
  // Two borders of 64 fill the texture size of 128, and on the 146 side they leave 18 for the
  // middle. No rotation: this one stays upright.
  buildNineSlice(keyBackgroundPositions_, keyBackgroundUvs_, keyBackgroundColors_, 0, kKeyCentre, kKeyBackgroundSide,
                 64.0f, 128.0f, 0.0f);
}

bool CharmSkillHud::isReady() {
  // Asked again, the panel starts over instead of doubling its lists.
  commands_.clear();
  texts_.clear();
  buildCommandList();
  CharmSkillText text;
  lookUp("SYS_COMMON_word_slash", text.text);
  text.size = 26.0f;
  texts_.push(text);
  lookUp("SYS_charmskill_ui_text_00001", text.text);
  text.size = 40.0f;
  texts_.push(text);
  lookUp("SYS_COMMON_index_master", masterLabel_);
  lookUp("SYS_COMMON_symbol_chat_key_help", chatKeyHelp_);
  const ovn::Font* font = ovn::Font::getInstance();
  // Measured with the same size and spacing that drawOnlineHelp prints with; change one without
  // the other and the label is no longer centred. It is 0 without a font or a text.
  chatKeyHelpWidth_ =
      font && !chatKeyHelp_.empty() ? font->measureText(16.0f, chatKeyHelp_.c_str(), true, 12, 2.0f) : 0.0f;
  const float faceSize[2] = {kFaceSize, kFaceSize};
  const float maskSize[2] = {kFaceMaskSize, kFaceMaskSize};
  const float pivot[2] = {0.0f, 0.0f};
  masterFace_.setDrawParams(kFaceCentre, faceSize, kCharmSkillDepth, kCharmSkillWhite, pivot, 0.0f, 0.0f, 0.0f, 1.0f,
                            1.0f);
  // Face and mask share a centre, but only the mask is turned, so the portrait stays upright
  // inside a diamond outline.
  masterFace_.setMaskParams(kFaceCentre, maskSize, pivot, kCharmSkillPi / 4.0f, 0.0f, 0.0f, 1.0f, 1.0f);
  return true;
}

void CharmSkillHud::hudParallelUpdate(float dt) { update(dt); }

void CharmSkillHud::hudParallelUpdatePaused(float dt) {
  const IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance();
  if (pause && pause->isMenuOpen()) update(dt);
}

void CharmSkillHud::hudParallelPostUpdate(float) {
  if (isAllowedByEvent() && isDrawEnabled()) draw();
}

void CharmSkillHud::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  switch (message.code) {
    // Each reason for hiding has its own flag, so the end of one does not reveal the panel while
    // another still holds. Code 5 has no counterpart among these cases.
    case 1: hiddenByEventRequest_ = 1; break;
    case 4: hiddenByEventRequest_ = 0; break;
    case 5: stopped_ = 1; break;
    case 100001: hiddenByEventScene_ = 1; break;
    case 100005: hiddenByEventScene_ = 0; break;
    case 180008: hiddenByUltimate_ = 1; break;
    case 180010: hiddenByUltimate_ = 0; break;
    case 180094: masterShown_ = data.bools.at(0) != 0 ? 1 : 0; break;
    case 180095: slotsEnabled_ = data.bools.at(0) != 0 ? 1 : 0; break;
    case 180107:
      // The timer runs on: a switch during the in phase goes back out from
      // where it stands.
      pendingMode_ = data.intsA.at(0) == 0 ? kModeChat : kModeCharmSkills;
      phase_ = kPhaseOut;
      break;
    case 180108: flashChatSlot(data.intsA.at(0)); break;
    case 220084: spendCommandSpells(static_cast<std::uint32_t>(data.intsB.at(0))); break;
    case 220085: useCommand(data.intsB.at(0)); break;
    default: break;
  }
}

void CharmSkillHud::update(float dt) {
  // Nothing here tests visibility, so the glow, the slide and the slots move on while the panel is
  // hidden.
  updateCommandSpellGlow(dt);
  switch (phase_) {
    case kPhaseOut:
    case kPhaseIn: {
      const TweenKeyTable& table = phase_ == kPhaseOut ? outTable() : inTable();
      // Sampled before the timer advances, so a slide from idle begins exactly on its first key.
      transitionAlpha_ = table.colorAt(transitionTimer_).w;
      const Float2 offset = table.positionAt(transitionTimer_);
      transitionOffset_[0] = offset.x;
      transitionOffset_[1] = offset.y;
      // The comparison is strict and uses the time just sampled. With dt at half of
      // kTransitionSeconds, the samples fall at 0, 0.5, 1 and 1.5 times its length, and the phase
      // ends on the fourth call.
      if (transitionTimer_ > kTransitionSeconds) {
        transitionTimer_ = 0.0f;
        if (phase_ == kPhaseOut) {
          // The slots are fully faded out at this point, so the exchange is not seen.
          mode_ = pendingMode_;
          phase_ = kPhaseIn;
        } else {
          transitionOffset_[0] = 0.0f;
          transitionOffset_[1] = 0.0f;
          transitionAlpha_ = 1.0f;
          phase_ = kPhaseIdle;
        }
      } else {
        transitionTimer_ += dt;
      }
      break;
    }
    default:
      // Holding the timer at 0 while idle is what makes the next switch start from the beginning.
      transitionTimer_ = 0.0f;
      transitionOffset_[0] = 0.0f;
      transitionOffset_[1] = 0.0f;
      transitionAlpha_ = 1.0f;
      break;
  }
  // Read after the slide step, so on the frame of the swap the new mode's slots are already the
  // ones updated.
  if (mode_ == kModeCharmSkills) {
    updateCommandSlots(dt);
  } else {
    updateChatSlots(dt);
  }
}

bool CharmSkillHud::isShowing() const {
  return isVisible() && hiddenByUltimate_ == 0 && hiddenByEventScene_ == 0 && hiddenByEventRequest_ == 0 &&
         stopped_ == 0;
}

void CharmSkillHud::draw() {
  // Either flag is enough to keep the frames and the key on screen; with both off nothing is
  // drawn.
  if (!isShowing() || (slotsEnabled_ == 0 && masterShown_ == 0)) return;
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper) return;
  // The previous layer is put back at the end. An early return added between the two would leave
  // later drawing on this panel's layer.
  ovn::LayerListElement* saved = helper->setLayerIndex(kLayer);
  const ovn::Draw2DOptions options{};
  helper->drawTriangles(framePositions_, frameUvs_, frameColors_, kFrameVertexCount, kCharmSkillDepth, &frameTexture_,
                        0, options, nullptr);
  helper->drawTriangles(keyBackgroundPositions_, keyBackgroundUvs_, keyBackgroundColors_, kKeyBackgroundVertexCount,
                        kCharmSkillDepth, &keyBackgroundTexture_, 0, options, nullptr);
  // Always the same cell, whatever the device or the key assignment.
  helper->drawTextureRotateUv(kKeyCentre[0], kKeyCentre[1], kCharmSkillDepth, 64.0f, 64.0f, 0.0f, 0.0f, 0.5f, 0.25f,
                              1.0f, kCharmSkillWhite, &keyGlyphTexture_, 0, options, nullptr);
  if (!masterLabel_.empty()) {
    const float angle = -kCharmSkillPi / 4.0f;
    // Moves the start point by one text height, 22, at right angles to the slanted line. At -45
    // degrees that is about 15.6 left and 15.6 up, from (25, 689) to roughly (9.4, 673.4).
    ovn::Font::drawTextW(25.0f + 22.0f * std::sin(angle), 689.0f - 22.0f * std::cos(angle), kCharmSkillDepth, 22.0f,
                         22.0f, masterLabel_.c_str(), charmSkillArgb(0.803922f, 0.823529f, 0.862745f, 0.752941f), 1, 16,
                         4.0f, 0, 0.0f, 0.0f, kCharmSkillWhite, angle);
  }
  if (masterShown_ != 0) {
    masterFace_.draw();
    drawCommandSpellMarks();
  }
  if (mode_ == kModeCharmSkills) {
    drawCommandSlots();
  } else {
    drawChatSlots();
  }
  drawOnlineHelp();
  helper->setLayer(saved);
}

void CharmSkillHud::drawOnlineHelp() {
  // Relies on draw for a non-null helper and for the layer already being set.
  if (!NetTask::isOnlineActive()) return;
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  const ovn::Draw2DOptions options{};
  helper->drawTextureRotateRegion(kModeSwitchCentre[0], kModeSwitchCentre[1], kCharmSkillDepth, 64.0f, 64.0f, 0.0f,
                                  0.0f, 0.0f, 1.0f, 1.0f, kCharmSkillWhite, &modeSwitchTexture_, options, nullptr);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  // Without a button sheet only the glyph is skipped; the label below it is still printed.
  if (const ovn::Texture* sheet = texts ? texts->buttonSheet() : nullptr) {
    const ovn::ButtonIconRect glyph = getKeyGlyphRect(kChatAction, kChatGlyphVariant);
    helper->drawTextureRotateRegion(kChatGlyphCentre[0], kChatGlyphCentre[1], kCharmSkillDepth, kChatGlyphSide,
                                    kChatGlyphSide, 0.0f, glyph.left, glyph.top, glyph.right, glyph.bottom,
                                    kCharmSkillWhite, sheet, options, nullptr);
  }
  if (chatKeyHelp_.empty()) return;
  // Half the measured width to the left centres the label: a width of 60 starts at 364 - 30 = 334.
  // Its top is 671 + 25 + 3 = 699.
  ovn::Font::drawTextW(kChatGlyphCentre[0] - chatKeyHelpWidth_ * 0.5f, kChatLabelTop, kCharmSkillDepth, 16.0f, 16.0f,
                       chatKeyHelp_.c_str(), charmSkillArgb(1.0f, 1.0f, 0.333333f, 1.0f), 1, 12, 2.0f, 3, 2.0f, 2.0f,
                       charmSkillArgb(0.196078f, 0.196078f, 0.196078f, 1.0f), 0.0f);
}

}  // namespace vask
