/*
 * Turns item notices into short fading text lines and a level-up banner, both anchored to the
 * player's place on screen. onMessage either starts the banner or adds to a pending queue; each
 * update moves the two anchors, lets updateQueue release at most one notice into slot 0, then
 * steps the lines, the banner and the merge delay. Lines and banner are timer-driven state
 * machines whose stored offsets, alphas and vertices the const draw methods only read. query has
 * to run through its steps first, because it builds the text templates, row offsets and banner
 * text used later.
 */
#include "game/item/get_item_message_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "engine/app/environment_query.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/value_packing.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_geometry.h"
#include "game/item/item_player.h"
#include "game/ui/hud_utility.h"

namespace vask {

using message::messageData;

namespace {

constexpr std::int32_t kCategoryMask = 33;
constexpr float kDepth = 1000.0f;
constexpr std::int32_t kFontId = 16;
constexpr float kSpacing = 2.0f;
constexpr float kLineSize = 28.0f;
constexpr float kBannerTextSize = 48.0f;
constexpr float kFinishedEpsilon = 1.1920929e-7f;
constexpr const char* kLevelUpKey = "SYS_MES_acquisition_item_levelup";
constexpr const char* kBannerTexture = "ui_talk_select_eff_00_00.dds";
constexpr const char16_t kValueTag[] = u"[value]";

struct MessageRow {
  std::int32_t kind;
  const char* key;
  std::uint8_t text[4];
  std::uint8_t outline[4];
};

// Each row's kind equals its place in the table, and updateQueue drops a head entry whose kind is
// above 13, so a new row needs that bound raised as well. The colour bytes end with alpha.
constexpr MessageRow kMessageRows[] = {
    {0, "SYS_MES_acquisition_item_hp", {0, 240, 0, 255}, {0, 128, 0, 255}},
    {1, "SYS_MES_acquisition_item_drive", {0, 240, 0, 255}, {0, 128, 0, 255}},
    {2, "SYS_MES_acquisition_item_hp_drive", {0, 240, 0, 255}, {0, 128, 0, 255}},
    {3, "SYS_MES_acquisition_item_qp", {205, 210, 220, 255}, {50, 55, 75, 255}},
    {4, "SYS_MES_acquisition_item_exp", {240, 240, 220, 255}, {92, 92, 92, 255}},
    {5, "SYS_MES_acquisition_item_install_skill", {0, 240, 0, 255}, {0, 128, 0, 255}},
    {6, "SYS_MES_acquisition_item_rare_install_skill", {0, 240, 0, 255}, {0, 128, 0, 255}},
    {7, "SYS_MES_acquisition_item_dress_part", {0, 240, 0, 255}, {0, 128, 0, 255}},
    {8, "SYS_MES_acquisition_item_ultimate", {0, 240, 0, 255}, {0, 128, 0, 255}},
    {9, "SYS_MES_acquisition_item_ultimate_full", {0, 240, 0, 255}, {0, 128, 0, 255}},
    {10, "SYS_MES_acquisition_item_offence", {250, 35, 10, 255}, {128, 0, 0, 255}},
    {11, "SYS_MES_acquisition_item_speed", {245, 245, 0, 255}, {100, 100, 0, 255}},
    {12, "SYS_MES_acquisition_item_attack_speed", {245, 245, 0, 255}, {100, 100, 0, 255}},
    {13, "SYS_MES_acquisition_item_levelup", {0, 240, 0, 255}, {0, 128, 0, 255}},
};

// Scales bytes to 0..1: 240 becomes about 0.941 and 255 exactly 1.
Float4 colorOf(const std::uint8_t (&c)[4]) {
  return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
}

// The factor scales the colour's own alpha and does not replace it: an alpha byte of 192 with a
// factor of 0.5 is packed as about 0.376.
std::uint32_t pack(const Float4& color, float alphaFactor) {
  const float channels[4] = {color.x, color.y, color.z, color.w * alphaFactor};
  return ovn::math::colorToArgb8(channels);
}

// True only within a tiny distance of the duration, on either side, so it relies on the timer
// coming to rest at its duration. A timer that ran well past it would never count as finished, and
// its state would not change.
bool isFinished(const ProgressTimer& timer) { return std::fabs(timer.elapsed - timer.duration) < kFinishedEpsilon; }

void restart(ProgressTimer& timer, float duration) {
  timer.duration = duration;
  timer.reset();
}

// The level-up banner's three tables.
TweenKey tweenKey(Float2 position, Float2 scale, Float4 color) { return TweenKey{position, scale, color}; }

// Key times are compared with the timer's rate, not with seconds. The quads grow and fade in up to
// 1/3, flatten until 0.4, then widen to 1.4 and fade out by 2/3, so they are gone before the in
// phase ends.
const TweenKeyTable& quadTable() {
  static const TweenKeyTable table = TweenKeyTable::initWith4Keys(
      TweenSegment(tweenKey({}, {1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f})),
      TweenSegment(0.0f, tweenKey({}, {0.2f, 0.2f}, {1.0f, 1.0f, 1.0f, 0.0f}), 1.0f / 3.0f,
                   tweenKey({}, {0.9f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f})),
      TweenSegment(1.0f / 3.0f, tweenKey({}, {0.9f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}), 0.4f,
                   tweenKey({}, {1.0f, 0.8f}, {1.0f, 1.0f, 1.0f, 1.0f})),
      TweenSegment(0.4f, tweenKey({}, {1.0f, 0.8f}, {1.0f, 1.0f, 1.0f, 1.0f}), 2.0f / 3.0f,
                   tweenKey({}, {1.4f, 0.5f}, {1.0f, 1.0f, 1.0f, 0.0f})));
  return table;
}

// Only scale and alpha are read from this table; the text colours are fixed in
// LevelUpBanner::draw. The text overshoots to 1.2 at 1/6 and settles at 1.0.
const TweenKeyTable& textInTable() {
  static const TweenKeyTable table = TweenKeyTable::initWith3Keys(
      TweenSegment(tweenKey({}, {1.0f, 1.0f}, {0.0f, 240.0f / 255.0f, 0.0f, 1.0f})),
      TweenSegment(0.0f, tweenKey({}, {1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}), 1.0f / 6.0f,
                   tweenKey({}, {1.2f, 1.2f}, {1.0f, 1.0f, 1.0f, 1.0f})),
      TweenSegment(1.0f / 6.0f, tweenKey({}, {1.2f, 1.2f}, {1.0f, 1.0f, 1.0f, 1.0f}), 0.26666668f,
                   tweenKey({}, {1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f})));
  return table;
}

// The text rises 10 units and fades within the first half of the out phase's rate.
const TweenKeyTable& textOutTable() {
  static const TweenKeyTable table = TweenKeyTable::initWith2Keys(
      TweenSegment(tweenKey({}, {1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f})),
      TweenSegment(0.0f, tweenKey({0.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}), 0.5f,
                   tweenKey({0.0f, -10.0f}, {1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f})));
  return table;
}

// Uses the same font id and spacing as the drawTextW calls, so the width matches what is drawn.
// Without a font the width is 0, and the centring offsets derived from it have no horizontal part.
float measure(const char16_t* text, float size) {
  const ovn::Font* font = ovn::Font::getInstance();
  return font ? font->measureText(size, text, true, kFontId, kSpacing) : 0.0f;
}

// The text of key, "DUMMY TEXT" when the database lacks it; empty without a
// database.
std::u16string lookUpText(std::uint32_t keyId) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts) return {};
  ovn::TextRecord record;
  texts->getTextRecord(record, keyId);
  ovn::SimpleStringWide out;
  record.getText(out);
  // The result owns its characters, so it stays valid after record and out are destroyed on
  // return.
  return out.empty() ? std::u16string() : std::u16string(out.c_str(), out.length());
}

// Moves current from previous towards target by at most step on each axis;
// previous then becomes the current anchor while held, else the target.
void follow(Float2& current, Float2& previous, const Float2& target, const Float2& step, bool held) {
  // The step counts per call, not per second, and must not be negative, as std::clamp needs low <=
  // high. With previous 100, target 110 and step 1, current is 101. If held, the next call gives
  // 102; if not, previous becomes 110 and the next call lands on an unchanged target at once.
  current.x = previous.x + std::clamp(target.x - previous.x, -step.x, step.x);
  current.y = previous.y + std::clamp(target.y - previous.y, -step.y, step.y);
  previous = held ? current : target;
}

// The screen position of world point (screen 0); false without a render
// manager or a projection.
bool toScreen(const ovn::math::Vector4& world, Float2& out) {
  ovn::RenderManager* render = ovn::RenderManager::getInstance();
  ovn::math::Vector4 screen;
  if (!render || !render->worldToScreen(screen, world, false, 0)) return false;
  out = {screen.x, screen.y};
  return true;
}

// Fails when no node position is found or the point cannot be projected; toScreen writes out only
// on success.
bool nodeOnScreen(ActorBase& actor, const char* node, Float2& out) {
  ovn::math::Vector4 world;
  if (!getModelNodePosition(actor.getModel(-1), ovn::crc32String(node), world)) return false;
  return toScreen(world, out);
}

}  // namespace

// ---- Records and lines ----

void GetItemMessageRecord::setText(std::u16string_view text) {
  // A longer text is cut: 133 units and the terminator.
  const std::size_t length = std::min<std::size_t>(text.size(), kTextCapacity - 1);
  std::copy_n(text.data(), length, text_);
  text_[length] = u'\0';
}

// rowOffset_ and loadStep_ stay, since they belong to the slot and are set during start-up, not
// for each message.
void GetItemMessageLine::clear() {
  active_ = false;
  state_ = kIdle;
  record_ = GetItemMessageRecord{};
  slideOffset_ = {};
}

// Timer A runs the slide and timer B the shorter fade-in. alpha_ and slideOffset_ still hold old
// values here; the line's update later in the same frame sets them before anything is drawn.
void GetItemMessageLine::show(const GetItemMessageRecord& record, bool fast) {
  active_ = true;
  record_ = record;
  state_ = kEntering;
  restart(timerA_, fast ? 1.0f / 6.0f : 1.0f / 3.0f);
  restart(timerB_, 0.1f);
}

// progress is the hold time already spent: none for an entering line, the saved value for a
// shifting one. Leaving and idle lines keep 1.0 and so clear this slot. rowOffset_ is not copied,
// because the slot decides the row.
void GetItemMessageLine::moveFrom(const GetItemMessageLine& source) {
  float progress = 1.0f;
  if (source.state_ == kEntering) {
    progress = 0.0f;
  } else if (source.state_ == kShifting) {
    progress = source.savedProgress_;
  } else if (source.state_ == kHolding) {
    // The hold lasts exactly 1 second, so elapsed seconds and the fraction spent are the same
    // number. Another hold length would break the comparison with 1.0 below.
    progress = source.timerA_.elapsed;
  }
  if (source.record_.kind_ == -1 || progress >= 1.0f) {
    clear();
    return;
  }
  active_ = true;
  record_ = source.record_;
  savedProgress_ = progress;
  state_ = kShifting;
  restart(timerA_, 1.0f / 6.0f);
}

// A state change takes effect on the next call; time left over from the finished state is not
// passed on.
void GetItemMessageLine::update(float dt) {
  timerA_.update(dt);
  switch (state_) {
    case kEntering:
      timerB_.update(dt);
      alpha_ = timerB_.getRate();
      slideOffset_ = {0.0f, 30.0f * (1.0f - timerA_.getRate())};
      if (isFinished(timerA_)) {
        restart(timerA_, 1.0f);
        state_ = kHolding;
      }
      break;
    case kShifting:
      alpha_ = 1.0f;
      // Starting 30 units down puts the text where the slot below drew it: slot 1 has a row offset
      // of -30, and -30 + 30 is slot 0's row. The move therefore begins without a jump. The 30
      // must match the row spacing set in query.
      slideOffset_ = {0.0f, 30.0f * (1.0f - timerA_.getRate())};
      if (isFinished(timerA_)) {
        // The hold time already spent carries over.
        restart(timerA_, 1.0f);
        // Written after the restart, which begins the timer anew. With 0.4 saved, the line holds
        // for another 0.6 seconds.
        timerA_.elapsed = savedProgress_;
        state_ = kHolding;
      }
      break;
    case kHolding:
      // slideOffset_ is not touched while holding, so it keeps the value of the last entering or
      // shifting frame.
      alpha_ = 1.0f;
      if (isFinished(timerA_)) {
        restart(timerA_, 0.5f);
        restart(timerB_, 1.0f / 3.0f);
        state_ = kLeaving;
      }
      break;
    case kLeaving:
      timerB_.update(dt);
      // The fade takes 1/3 second and the upward slide 1/2, so the text has vanished before clear
      // frees the slot.
      alpha_ = 1.0f - timerB_.getRate();
      slideOffset_ = {0.0f, -24.0f * timerA_.getRate()};
      if (isFinished(timerA_)) clear();
      break;
    default:
      break;
  }
}

void GetItemMessageLine::draw(const Float2& anchor) const {
  if (!active_ || !ovn::Font::getInstance()) return;
  const float x = anchor.x + slideOffset_.x + rowOffset_.x + record_.centerOffset_.x;
  const float y = anchor.y + slideOffset_.y + rowOffset_.y + record_.centerOffset_.y;
  ovn::Font::drawTextW(x, y, kDepth, kLineSize, kLineSize, record_.text_, pack(record_.textColor_, alpha_), 0,
                       kFontId, kSpacing, 3, 2.0f, 2.0f, pack(record_.outlineColor_, alpha_));
}

// ---- Level-up banner ----

LevelUpBanner::LevelUpBanner() { hudUtility::loadTexture(kBannerTexture, texture_); }

LevelUpBanner::~LevelUpBanner() { texture_.release(); }

Float2 LevelUpBanner::getAnchor() const { return GetItemMessageManager::getBannerAnchor(); }

// Called repeatedly by the manager's query. The text is looked up and measured once, in step 2, so
// a later change of text or font does not reach the banner.
bool LevelUpBanner::stepLoading() {
  switch (loadStep_) {
    case 0:
      loadStep_ = 1;
      return false;
    case 1:
      // The step is repeated for as long as the texture reports that it still has loading work.
      if (texture_.updateWhenLoaded()) return false;
      loadStep_ = 2;
      return false;
    case 2:
      text_ = lookUpText(ovn::crc32String(kLevelUpKey));
      textCenterOffset_ = {-0.5f * measure(text_.c_str(), kBannerTextSize), -kBannerTextSize * 0.5f};
      loadStep_ = 3;
      return true;
    default:
      return true;
  }
}

// A level-up that arrives while the banner is running is dropped, not queued.
void LevelUpBanner::start() {
  if (phase_ != kIdle) return;
  active_ = true;
  restart(timer_, 2.0f / 3.0f);
  phase_ = kIn;
}

// Only the in phase calls this, so later phases draw the vertices of its last frame, whose colour
// has faded to alpha 0.
void LevelUpBanner::buildQuads(float r) {
  const Float2 s = quadTable().scaleAt(r);
  const Float4 c = quadTable().colorAt(r);
  const Float2 anchor = getAnchor();
  const std::uint32_t color = pack(c, 1.0f);
  static constexpr Float4 kLeftUv{0.0f, 0.0f, 1.0f, 1.0f};
  static constexpr Float4 kRightUv{1.0f, 1.0f, 0.0f, 0.0f};  // the texture turned by 180 degrees
  for (std::int32_t quad = 0; quad < 2; ++quad) {
    // The shift is half the 450 unit width and scales with it, which keeps the two quads side by
    // side about the anchor. At s.x = 0.9 each is 405 wide and shifted by 202.5.
    const float shift = (quad == 0 ? -225.0f : 225.0f) * s.x;
    for (std::int32_t k = 0; k < 6; ++k) {
      const Float2 corner = unitQuadCorner(k);
      Float2& p = positions_[quad * 6 + k];
      p.x = anchor.x + textOffset_.x + corner.x * 450.0f * s.x + shift;
      p.y = anchor.y + textOffset_.y + corner.y * 48.0f * s.y;
      rectCornerForVertex(quad == 0 ? kLeftUv : kRightUv, k, uvs_[quad * 6 + k]);
      colors_[quad * 6 + k] = color;
    }
  }
}

// r is taken before the switch, so the frame that ends a phase still shows that phase's last
// values.
void LevelUpBanner::update(float dt) {
  timer_.update(dt);
  const float r = timer_.getRate();
  switch (phase_) {
    case kIn:
      buildQuads(r);
      textAlpha_ = textInTable().colorAt(r).w;
      textScale_ = textInTable().scaleAt(r);
      textOffset_ = {};
      if (isFinished(timer_)) {
        restart(timer_, 1.0f);
        phase_ = kHold;
      }
      break;
    case kHold:
      textScale_ = {1.0f, 1.0f};
      textAlpha_ = 1.0f;
      textOffset_ = {};
      if (isFinished(timer_)) {
        restart(timer_, 0.5f);
        phase_ = kOut;
      }
      break;
    case kOut:
      textOffset_ = textOutTable().positionAt(r);
      textScale_ = textOutTable().scaleAt(r);
      textAlpha_ = textOutTable().colorAt(r).w;
      if (isFinished(timer_)) {
        timer_.reset();
        phase_ = kIdle;
        // Clearing active_ stops both draw and the manager's calls to update; the idle phase lets
        // start work again.
        active_ = false;
      }
      break;
    default:
      break;
  }
}

void LevelUpBanner::draw() const {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!active_ || !helper || !ovn::Font::getInstance()) return;
  float positions[12][4] = {};
  float uvs[12][4] = {};
  for (std::int32_t i = 0; i < 12; ++i) {
    positions[i][0] = positions_[i].x;
    positions[i][1] = positions_[i].y;
    uvs[i][0] = uvs_[i].x;
    uvs[i][1] = uvs_[i].y;
  }
  // Two quads of six vertices each, in the order buildQuads filled them.
  helper->drawTriangles(positions, uvs, colors_, 12, kDepth, &texture_, 1, ovn::Draw2DOptions{}, nullptr);
  const Float2 anchor = getAnchor();
  const float x = anchor.x + textOffset_.x + textCenterOffset_.x;
  const float y = anchor.y + textOffset_.y + textCenterOffset_.y;
  const float sx = kBannerTextSize * textScale_.x;
  const float sy = kBannerTextSize * textScale_.y;
  static constexpr std::uint8_t kShadowText[4] = {240, 240, 220, 255};
  static constexpr std::uint8_t kShadow[4] = {92, 92, 92, 192};
  static constexpr std::uint8_t kOutlineText[4] = {0, 240, 0, 255};
  static constexpr std::uint8_t kOutline[4] = {0, 128, 0, 255};
  // The same string is drawn twice at one place with different colours and edge styles. Edge
  // widths scale with the text, so they keep their proportion during the overshoot.
  ovn::Font::drawTextW(x, y, kDepth, sx, sy, text_.c_str(), pack(colorOf(kShadowText), textAlpha_), 0, kFontId,
                       kSpacing, 1, 4.0f * textScale_.x, 4.0f * textScale_.y, pack(colorOf(kShadow), textAlpha_));
  ovn::Font::drawTextW(x, y, kDepth, sx, sy, text_.c_str(), pack(colorOf(kOutlineText), textAlpha_), 0, kFontId,
                       kSpacing, 3, 2.0f * textScale_.x, 2.0f * textScale_.y, pack(colorOf(kOutline), textAlpha_));
}

// ---- Manager ----

GetItemMessageManager* GetItemMessageManager::create(ovn::TaskBase* parent) {
  // A null parent creates nothing, so the result can be null if no instance exists yet.
  if (!instance_ && parent) instance_ = new (kTag) GetItemMessageManager(parent);
  return instance_;
}

// The handler captures this. subscription_ is the last member declared, so it is constructed
// after, and destroyed before, the queue and banner that onMessage changes.
GetItemMessageManager::GetItemMessageManager(ovn::TaskBase* parent)
    : TaskBase(parent, kTag, 0, 0),
      subscription_(kCategoryMask, [this](const messageData& message) { onMessage(message); }) {
  records_.setGrowth(2.0f);
}

GetItemMessageManager::~GetItemMessageManager() {
  if (instance_ == this) instance_ = nullptr;
}

Float2 GetItemMessageManager::getLineAnchor() { return instance_ ? instance_->lineAnchor_ : Float2{}; }
Float2 GetItemMessageManager::getBannerAnchor() { return instance_ ? instance_->bannerAnchor_ : Float2{}; }

// The lines need two stepping calls and a third that finds them done, which is also the earliest
// the banner can be ready. Counting the first step, record building and the final answer, true
// comes on the sixth call at the soonest.
bool GetItemMessageManager::query() {
  switch (loadStep_) {
    case 0:
      loadStep_ = 1;
      return false;
    case 1: {
      bool stepping = false;
      for (GetItemMessageLine& line : lines_) {
        if (line.loadStep_ < 2) {
          ++line.loadStep_;
          stepping = true;
        }
      }
      const bool bannerReady = banner_.stepLoading();
      if (bannerReady && !stepping) loadStep_ = 2;
      return false;
    }
    case 2:
      buildRecords();
      // Slot 0 is the lowest row and each higher slot sits 30 units further up: slot 4 is at -120.
      for (std::uint64_t i = 0; i < kLineCount; ++i) lines_[i].rowOffset_ = {0.0f, -30.0f * static_cast<float>(i)};
      lineAnchorPrev_ = lineAnchor_;
      bannerAnchorPrev_ = bannerAnchor_;
      visible_ = true;
      loadStep_ = 3;
      return false;
    default:
      return true;
  }
}

// Without a text database no records are made, and showLine then finds nothing to show.
void GetItemMessageManager::buildRecords() {
  if (!ovn::TextDatabaseSystem::instance()) return;
  for (const MessageRow& row : kMessageRows) {
    GetItemMessageRecord record;
    record.kind_ = row.kind;
    record.textColor_ = colorOf(row.text);
    record.outlineColor_ = colorOf(row.outline);
    record.setText(lookUpText(ovn::crc32String(row.key)));
    records_.push(record);
  }
}

// Only the notice case checks the category; the codes that hide and show act for whichever
// category delivers them. Notices are still queued while hidden.
void GetItemMessageManager::onMessage(const messageData& message) {
  switch (message.code) {
    case 1:
    case 5:
    case 100001:
      visible_ = false;
      break;
    case 3:
    case 4:
    case 100005:
    case 100006:
      visible_ = true;
      break;
    case kNoticeCode: {
      if (message.category != 1) break;
      // Kind and value travel bit for bit in the second list.
      const message::appendData& data = message.data;
      // An absent kind or value reads as 0, so an empty notice is treated as kind 0 with value 0.
      const std::int32_t kind = data.intsB.size() > 0 ? data.intsB.at(0) : 0;
      const std::int32_t value = data.intsB.size() >= 2 ? data.intsB.at(1) : 0;
      if (kind == kBannerKind) {
        banner_.start();
      } else {
        pushMessage(kind, value);
      }
      break;
    }
    default:
      break;
  }
}

void GetItemMessageManager::pushMessage(std::int32_t kind, std::int32_t value) {
  // Both kinds restart the one shared delay, but each merges only with its own kind: 100 and then
  // 50 of kind 3 leave a single entry of 150. Merging also happens after the delay has run out, as
  // long as the entry is still pending.
  if (kind == 3 || kind == 4) {
    mergeDelay_ = kMergeDelay;
    for (std::uint64_t i = 0; i < pendingCount_; ++i) {
      if (pending_[i].kind_ == kind) {
        // 32-bit addition, wrapping as the counters do.
        pending_[i].value_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(pending_[i].value_) +
                                                       static_cast<std::uint32_t>(value));
        return;
      }
    }
  }
  if (pendingCount_ == kPendingCapacity) removePending(0);
  pending_[pendingCount_++] = PendingItemMessage{kind, value};
}

// Needs index < pendingCount_. Later entries move down one place, which keeps arrival order, and
// the freed last slot is reset.
void GetItemMessageManager::removePending(std::uint64_t index) {
  for (std::uint64_t i = index; i + 1 < pendingCount_; ++i) pending_[i] = pending_[i + 1];
  pending_[--pendingCount_] = PendingItemMessage{};
}

void GetItemMessageManager::updateQueue() {
  if (pendingCount_ == 0) return;
  // One line moves at a time. Slots may only be shifted once each line has reached its row,
  // otherwise the slide would start from the wrong place.
  for (const GetItemMessageLine& line : lines_) {
    if (line.state_ == GetItemMessageLine::kEntering || line.state_ == GetItemMessageLine::kShifting) return;
  }
  // The unsigned comparison also rejects negative kinds: -1 becomes 4294967295.
  if (static_cast<std::uint32_t>(pending_[0].kind_) > 13u) {
    removePending(0);
    return;
  }
  std::uint64_t chosen = 0;
  if (mergeDelay_ > 0.0f) {
    // Money and experience wait for more of their kind; others go first.
    chosen = pendingCount_;
    for (std::uint64_t i = 0; i < pendingCount_; ++i) {
      if (pending_[i].kind_ != 3 && pending_[i].kind_ != 4) {
        chosen = i;
        break;
      }
    }
    if (chosen == pendingCount_) return;
  }
  std::uint64_t moved = 0;
  // Runs from the top slot down so that each line is copied before its own slot is overwritten. A
  // line in slot 4 is replaced by the one from slot 3 and ends early.
  for (std::uint64_t j = kLineCount - 1; j >= 1; --j) {
    if (!lines_[j - 1].active_) continue;
    lines_[j].moveFrom(lines_[j - 1]);
    ++moved;
  }
  // pendingCount_ still includes the chosen entry: 2 moved lines and 4 pending notices make 6,
  // which selects the fast entry.
  const bool fast = moved + pendingCount_ > 5;
  const PendingItemMessage entry = pending_[chosen];
  showLine(entry, fast);
  removePending(chosen);
}

void GetItemMessageManager::showLine(const PendingItemMessage& entry, bool fast) {
  const GetItemMessageRecord* found = nullptr;
  for (const GetItemMessageRecord& record : records_) {
    if (record.kind_ == entry.kind_) {
      found = &record;
      break;
    }
  }
  if (!found) return;
  // Works on a copy, so the stored template keeps its tag for the next notice of this kind.
  GetItemMessageRecord record = *found;
  char number[64];
  std::snprintf(number, sizeof number, "%d", entry.value_);
  std::u16string value;
  // Widening one char at a time is enough, since %d yields only ASCII digits and a minus sign.
  for (const char* c = number; *c; ++c) value.push_back(static_cast<char16_t>(*c));
  ovn::SimpleStringWide text;
  hudUtility::replaceAll(text, ovn::SimpleStringWide(record.text_), kValueTag, value.c_str());
  record.setText(text.empty() ? std::u16string_view() : std::u16string_view(text.c_str()));
  record.centerOffset_ = {};
  // Measured after the value is inserted and the text cut, because both change the width. A 200
  // unit wide line gets the offset (-100, -14).
  if (ovn::Font::getInstance()) record.centerOffset_ = {-0.5f * measure(record.text_, kLineSize), -kLineSize * 0.5f};
  lines_[0].show(record, fast);
}

// While a line is active the anchor follows by at most 1 unit across and 0.5 down or up per call;
// with none active it catches up freely.
void GetItemMessageManager::updateLineAnchor() {
  Float2 target;
  if (ActorBase* player = itemPlayer(); player && !nodeOnScreen(*player, "Spine0", target)) target = {};
  bool anyActive = false;
  for (const GetItemMessageLine& line : lines_) anyActive = anyActive || line.active_;
  follow(lineAnchor_, lineAnchorPrev_, target, {1.0f, 0.5f}, anyActive);
}

// Takes x from the body and y from the head, and needs both, else the target is (0, 0). The
// vertical step of 0 fixes the height for as long as the banner is active.
void GetItemMessageManager::updateBannerAnchor() {
  Float2 target;
  if (ActorBase* player = itemPlayer()) {
    Float2 body;
    Float2 head;
    if (toScreen(player->getPosition(), body) && nodeOnScreen(*player, "Head", head)) target = {body.x, head.y};
  }
  follow(bannerAnchor_, bannerAnchorPrev_, target, {5.0f, 0.0f}, banner_.active_);
}

// The anchors go first and use the active flags left by the previous frame. The queue runs before
// the lines so that a new or shifted line gets its first offset and alpha in this frame, before
// draw.
void GetItemMessageManager::update(float dt) {
  updateLineAnchor();
  updateBannerAnchor();
  updateQueue();
  for (GetItemMessageLine& line : lines_) line.update(dt);
  if (banner_.active_) banner_.update(dt);
  mergeDelay_ = std::max(0.0f, mergeDelay_ - dt);
}

void GetItemMessageManager::draw(float) {
  if (!visible_) return;
  for (const GetItemMessageLine& line : lines_) line.draw(lineAnchor_);
  banner_.draw();
}

}  // namespace vask
