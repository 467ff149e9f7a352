/*
 * Runs the challenge-mission display as three state machines: the HUD's own, the panel's and the
 * banner's. Messages set states and start animations. On each update the HUD first moves its own
 * state on, but only while the panel is hidden or shown and the banner is hidden; then it copies
 * the mission's numbers into the boxes and updates panel and banner. Those two run on their own
 * timers and read shared constant tween tables. Drawing is a separate pass. Loading comes first,
 * through query, because its last step sets the texts' positions, sizes and depths.
 */
#include "game/hud/hud_challenge_mission.h"

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/render/draw/draw_helper.h"
#include "game/flow/action_part_task.h"
#include "game/item/tween_key_table.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/rules/mission/challenge_mission_manager.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr float kChallengeMissionDepth = -5000.0f;
constexpr float kGrey[4] = {0.803922f, 0.823529f, 0.862745f, 1.0f};
constexpr float kShade = 0.752941f;
constexpr HudNineSliceRecord kPanelRecord = {{0, 0, 1, 1}, {0, 0}, {460, 184}, {64, 64, 64, 64}, {128, 128}};
constexpr float kChallengeMissionTitlePosition[2] = {69.0f + 180.0f, 159.0f};
constexpr float kChallengeMissionTitleSize[2] = {25.0f, 25.0f};
constexpr float kTextArea[2] = {360.0f, 84.0f};
constexpr float kBannerTextSize = 28.0f;

// One tween segment from 0 to end plus the default that holds outside it:
// the end position and scale with colour after.
TweenKeyTable tween(float end, Float2 p0, Float2 p1, Float2 s0, Float2 s1, Float4 c0, Float4 c1, Float4 after) {
  // The default key is what the table yields once the segment is over. It matters because a timed
  // panel state lasts 1 s while its tweens take a third of a second at most: panelEnter holds
  // offset 0 and white from 0.233333 s on, and panelExit stays clear.
  TweenKeyTable table(TweenSegment(TweenKey{p1, s1, after}));
  table.addSegment(TweenSegment(0.0f, TweenKey{p0, s0, c0}, end, TweenKey{p1, s1, c1}));
  return table;
}

constexpr Float2 kNone{0.0f, 0.0f};
constexpr Float2 kOne{1.0f, 1.0f};
constexpr Float4 kClear{1.0f, 1.0f, 1.0f, 0.0f};
constexpr Float4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Float4 kShadeColor{0.0f, 0.0f, 0.0f, kShade};
constexpr Float4 kNoShade{0.0f, 0.0f, 0.0f, 0.0f};
// Has the same grey as the opaque key, so a fade between the two changes alpha alone.
constexpr Float4 kGreyClear{kGrey[0], kGrey[1], kGrey[2], 0.0f};
constexpr Float4 kGreyOpaque{kGrey[0], kGrey[1], kGrey[2], 1.0f};
constexpr float kPanelTime = 0.233333f;
constexpr float kSixth = 1.0f / 6.0f;
constexpr float kThird = 1.0f / 3.0f;

struct Tweens {
  TweenKeyTable panelEnter = tween(kPanelTime, {-30.0f, 0.0f}, kNone, kOne, kOne, kClear, kWhite, kWhite);
  TweenKeyTable panelExit = tween(kPanelTime, kNone, {-30.0f, 0.0f}, kOne, kOne, kWhite, kClear, kClear);
  TweenKeyTable infoSlideIn = tween(kSixth, {-20.0f, 0.0f}, kNone, kOne, kOne, kClear, kWhite, kWhite);
  TweenKeyTable infoFadeIn = tween(kThird, kNone, kNone, kOne, kOne, kClear, kWhite, kWhite);
  TweenKeyTable infoFadeOut = tween(kSixth, kNone, kNone, kOne, kOne, kWhite, kClear, kClear);
  TweenKeyTable textIn = tween(kThird, kNone, kNone, kOne, kOne, kClear, kWhite, kWhite);
  // The shade is constant here. The banner multiplies it by textIn, whose alpha rises from 0 to 1,
  // so the background still fades from 0 to 0.752941.
  TweenKeyTable backgroundIn = tween(kThird, kNone, kNone, kOne, kOne, kShadeColor, kShadeColor, kShadeColor);
  TweenKeyTable textScaleIn = tween(kThird, kNone, kNone, {1.5f, 1.5f}, kOne, kGreyClear, kGreyOpaque, kGreyOpaque);
  TweenKeyTable textOut = tween(kThird, kNone, kNone, kOne, kOne, kWhite, kClear, kClear);
  TweenKeyTable backgroundOut = tween(kThird, kNone, kNone, kOne, kOne, kShadeColor, kShadeColor, kNoShade);
  TweenKeyTable textSlideOut = tween(kThird, kNone, {20.0f, 0.0f}, kOne, kOne, kGreyOpaque, kGreyClear, kGreyClear);
};

// Built once, read only afterwards.
const Tweens& tweens() {
  static const Tweens tables;
  return tables;
}

void toArray(const Float4& c, float out[4]) {
  out[0] = c.x;
  out[1] = c.y;
  out[2] = c.z;
  out[3] = c.w;
}

Float4 times(const Float4& a, const Float4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }

// Fetched anew for each use, so no pointer is kept past the battle scene. The result is null
// without a scene or when the scene has no manager, and callers test for that.
const ChallengeMissionManager* manager() {
  const ActionPartTask* battle = ActionPartTask::getInstance();
  return battle ? battle->challengeMissions() : nullptr;
}

void post(std::int32_t code) { message::sendMessageData({2048, code, 0}, message::ROUTE_LOCAL, false); }

// The states that end by themselves when the timer runs out. The others leave the timer standing.
bool isTimed(std::int32_t state) {
  return state == ChallengeMissionPanel::kEntering || state == ChallengeMissionPanel::kLeaving ||
         state == ChallengeMissionPanel::kInfoIn || state == ChallengeMissionPanel::kInfoOut;
}

}  // namespace

// ---- Panel ----

ChallengeMissionPanel::ChallengeMissionPanel() : background_(kTexture, kPanelRecord) {
  background_.setPosition(kHome[0], kHome[1]);
  background_.setDepth(kChallengeMissionDepth);
}

bool ChallengeMissionPanel::load() {
  if (loadState_ == 1) return true;
  // Every part steps each call.
  const bool background = background_.load();
  const bool boxes = boxes_.load();
  const bool header = header_.load();
  const bool title = !title_.isLoading();
  if (!background || !boxes || !header || !title) return false;
  title_.setTextPosition(kChallengeMissionTitlePosition);
  title_.setTextScale(kChallengeMissionTitleSize);
  // The title starts with alpha 0 although show() turns its display on, so it stays invisible
  // while the panel slides in; kInfoIn fades it up.
  const float none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  title_.setTextColor(none);
  title_.setTextArea(kTextArea);
  title_.setTextDepth(kChallengeMissionDepth);
  title_.setTextAlignV(1);
  loadState_ = 1;
  return true;
}

// Sets active_, without which update() and draw() return at once, and starts the slide-in by
// writing the state; the timer restarts in the next update().
void ChallengeMissionPanel::show(std::int32_t count) {
  active_ = true;
  background_.setVisible(true);
  background_.markDirty();
  title_.setDisplay(true);
  boxes_.visible_ = true;
  header_.setVisible(true);
  header_.icons().setCount(count);
  state_ = kEntering;
}

// The tween colour is a factor on kGrey: white gives the plain grey, and kClear gives the same
// grey with alpha 0, since kGrey's own alpha is 1.
void ChallengeMissionPanel::setTitleColor(const float tween[4]) {
  const float color[4] = {tween[0] * kGrey[0], tween[1] * kGrey[1], tween[2] * kGrey[2], tween[3] * kGrey[3]};
  title_.setTextColor(color);
}

void ChallengeMissionPanel::update(float dt) {
  if (!active_) return;
  // An animation is started by writing state_ alone; the change is noticed here and restarts the
  // timer. Writing the state that is already running has no effect, so a second kInfoOut during
  // the first does not restart the fade.
  if (state_ != timedState_) {
    timedState_ = state_;
    if (isTimed(state_)) {
      timer_.reset();
      timer_.duration = 1.0f;
    }
  }
  const Tweens& t = tweens();
  if (isTimed(state_)) timer_.update(dt);
  // Read after the timer has advanced, so the first frame of a state shows the tween at dt rather
  // than at 0.
  const float at = timer_.elapsed;
  float color[4];
  switch (state_) {
    case kEntering:
    case kLeaving: {
      const TweenKeyTable& table = state_ == kEntering ? t.panelEnter : t.panelExit;
      const Float2 p = table.positionAt(at);
      toArray(table.colorAt(at), color);
      // The background takes an absolute position, the header only the offset. Entering starts at
      // x 243 - 30 = 213 and ends at 243; leaving goes the other way.
      background_.setPosition(kHome[0] + p.x, kHome[1] + p.y);
      background_.setTint(color);
      const float offset[2] = {p.x, p.y};
      header_.setOffset(offset);
      header_.setColor(color);
      // Reaching kShown or kHidden is what tells the HUD that the panel is idle. Until then it
      // holds back its own next step.
      if (timer_.isEnd()) state_ = state_ == kEntering ? kShown : kHidden;
      break;
    }
    case kInfoIn: {
      toArray(t.infoFadeIn.colorAt(at), color);
      setTitleColor(color);
      const Float2 p = t.infoSlideIn.positionAt(at);
      boxes_.offset_[0] = p.x;
      boxes_.offset_[1] = p.y;
      toArray(t.infoSlideIn.colorAt(at), boxes_.color_);
      if (timer_.isEnd()) state_ = kShown;
      break;
    }
    case kWaitIcons:
      if (!header_.isVisible() || header_.icons().animState() == ChallengeIconRow::kIdle) state_ = kShown;
      break;
    case kInfoOut:
      toArray(t.infoFadeOut.colorAt(at), color);
      setTitleColor(color);
      toArray(t.infoFadeOut.colorAt(at), boxes_.color_);
      if (timer_.isEnd()) state_ = kShown;
      break;
    default: break;
  }
  background_.refresh();
  boxes_.update();
  title_.update(dt);
  header_.update(dt);
}

void ChallengeMissionPanel::draw() {
  // Relies on the enum order: the range from kEntering to kShown is every state except kHidden.
  if (!active_ || state_ < kEntering || state_ > kShown) return;
  header_.draw();
  background_.draw();
  // The element draws whatever its display flag says: its owner asks.
  if (title_.isDisplayed()) title_.draw(0.0f);
  boxes_.draw();
}

// ---- Banner ----

ChallengeMissionBanner::ChallengeMissionBanner() : background_(ChallengeMissionPanel::kTexture, kPanelRecord) {
  background_.setPosition(ChallengeMissionPanel::kHome[0], ChallengeMissionPanel::kHome[1]);
  const float shade[4] = {0.0f, 0.0f, 0.0f, kShade};
  background_.setTint(shade);
  background_.setDepth(kChallengeMissionDepth);
  // The texts are indexed by Kind, so the slots filled here must match that enum; open() uses its
  // kind as an index without a range check.
  readSourceText("SYS_MES_challenge_mission_start", texts_[kStart]);
  readSourceText("SYS_MES_challenge_mission_clear", texts_[kClear]);
  readSourceText("SYS_MES_challenge_mission_failed", texts_[kFailed]);
}

bool ChallengeMissionBanner::load() {
  if (loadState_ == 1) return true;
  const bool background = background_.load();
  const bool text = !text_.isLoading();
  if (!background || !text) return false;
  text_.setTextPosition(ChallengeMissionPanel::kHome);
  const float size[2] = {kBannerTextSize, kBannerTextSize};
  text_.setTextScale(size);
  text_.setTextColor(kGrey);
  text_.setTextDepth(kChallengeMissionDepth);
  text_.setTextAlign(1);
  text_.setTextAlignV(1);
  text_.setTextArea(kTextArea);
  loadState_ = 1;
  return true;
}

// Can be called while another banner is up: the text and hold time are replaced and the fade-in
// starts over. It leaves bannerVisible_ alone, and while that is false update() does not advance
// the phase.
void ChallengeMissionBanner::open(std::int32_t kind, float hold) {
  background_.setVisible(true);
  background_.markDirty();
  text_.setDisplay(true);
  holdTime_ = hold;
  phase_ = kIn;
  bannerKind_ = kind;
  timer_.reset();
  timer_.duration = kFadeTime;
  text_.setTextColored(texts_[kind], 1);
}

void ChallengeMissionBanner::update(float dt) {
  if (!bannerVisible_ || phase_ == kHidden) return;
  const Tweens& t = tweens();
  const float at = timer_.elapsed;
  // Combines three tweens: the first moves, scales and colours both parts, the second only the
  // background, the third only the text. Offsets add up, while scales and colours multiply, so a
  // neutral tween has offset 0, scale 1 and white.
  const auto apply = [this, at](const TweenKeyTable& text, const TweenKeyTable& background,
                                const TweenKeyTable& second) {
    const float* home = ChallengeMissionPanel::kHome;
    const Float2 textPosition = text.positionAt(at);
    const Float2 backgroundPosition = background.positionAt(at);
    const Float2 secondPosition = second.positionAt(at);
    const Float2 textScale = text.scaleAt(at);
    const Float2 backgroundScale = background.scaleAt(at);
    const Float2 secondScale = second.scaleAt(at);
    background_.setPosition(home[0] + textPosition.x + backgroundPosition.x,
                            home[1] + textPosition.y + backgroundPosition.y);
    background_.setScale(textScale.x * backgroundScale.x, textScale.y * backgroundScale.y);
    float color[4];
    toArray(times(text.colorAt(at), background.colorAt(at)), color);
    background_.setTint(color);
    const float position[2] = {home[0] + textPosition.x + secondPosition.x, home[1] + textPosition.y + secondPosition.y};
    text_.setTextPosition(position);
    // At the start of the fade-in the third tween's scale is 1.5, so the text begins at 28 x 1 x
    // 1.5 = 42 and shrinks to 28.
    const float size[2] = {kBannerTextSize * textScale.x * secondScale.x, kBannerTextSize * textScale.y * secondScale.y};
    text_.setTextScale(size);
    toArray(times(text.colorAt(at), second.colorAt(at)), color);
    text_.setTextColor(color);
  };
  switch (phase_) {
    case kIn:
      apply(t.textIn, t.backgroundIn, t.textScaleIn);
      // Tested after apply(), so the frame that ends the phase has already set the final size and
      // colour. The hold phase applies nothing and relies on those values.
      if (timer_.isEnd()) {
        phase_ = kHold;
        timer_.reset();
        timer_.duration = holdTime_;
      }
      break;
    case kHold:
      if (timer_.isEnd()) {
        phase_ = kOut;
        timer_.reset();
        timer_.duration = kFadeTime;
      }
      break;
    case kOut:
      apply(t.textOut, t.backgroundOut, t.textSlideOut);
      // By now textOut has brought both alphas to 0, so nothing visible is cut off when drawing
      // stops.
      if (timer_.isEnd()) phase_ = kHidden;
      break;
    default: break;
  }
  // Runs after the phase change, so a phase that has just begun is already charged with this
  // frame's dt.
  timer_.update(dt);
  background_.refresh();
  text_.update(dt);
}

void ChallengeMissionBanner::draw() {
  if (!bannerVisible_ || phase_ < kIn || phase_ > kOut) return;
  background_.draw();
  if (text_.isDisplayed()) text_.draw(0.0f);
}

// ---- The HUD ----

HudChallengeMission::HudChallengeMission(ovn::TaskBase* parent)
    : HudInstance(parent, "HudChallengeMission", kKind),
      subscription_(kCategoryMask, [this](const message::messageData& message) { onMessage(message); }) {}

// Needs at least four calls to return true, one for each step and a last one. Both loads are
// called before the test, so the banner does not wait for the panel to finish.
bool HudChallengeMission::query() {
  switch (queryState_) {
    case 0: queryState_ = 1; return false;
    case 1: {
      const bool panel = panel_.load();
      const bool banner = banner_.load();
      if (panel && banner) queryState_ = 2;
      return false;
    }
    case 2: queryState_ = 3; return false;
    default: return true;
  }
}

// Shows the start banner first; the index is kept until the banner has gone and the icon appears.
// Without a manager the title keeps its old text.
void HudChallengeMission::start(std::int32_t index) {
  state_ = kStarting;
  if (const ChallengeMissionManager* missions = manager()) panel_.title_.setTextColored(missions->getText(-1), 1);
  missionIndex_ = index;
  banner_.open(ChallengeMissionBanner::kStart, ChallengeMissionBanner::kStartHold);
  playUiSound(kSoundStart);
}

// A kind other than 1 or 2 opens no banner, but the information still fades out and the HUD still
// goes on to kResult. With a banner the wait there is 1/3 + 5 + 1/3 s, well beyond the panel's 1
// s.
void HudChallengeMission::showResult(std::int32_t kind) {
  panel_.header_.icons().result(kind);
  if (kind == 1) {
    banner_.open(ChallengeMissionBanner::kClear, ChallengeMissionBanner::kResultHold);
    playUiSound(kSoundClear);
  } else if (kind == 2) {
    banner_.open(ChallengeMissionBanner::kFailed, ChallengeMissionBanner::kResultHold);
  }
  panel_.state_ = ChallengeMissionPanel::kInfoOut;
  state_ = kResult;
}

// Without a manager the boxes get zeros instead of keeping the last mission's numbers.
void HudChallengeMission::readMission() {
  const ChallengeMissionManager* missions = manager();
  ChallengeCounterBoxes& boxes = panel_.boxes_;
  boxes.elapsed_ = missions ? missions->getElapsed(-1) : 0.0f;
  boxes.limit_ = missions ? missions->getTimeLimit(-1) : 0.0f;
  boxes.current_ = missions ? missions->getCount(-1) : 0;
  boxes.target_ = missions ? missions->getTarget(-1) : 0;
}

void HudChallengeMission::update(float dt) {
  const bool panelIdle = panel_.state_ == ChallengeMissionPanel::kHidden || panel_.state_ == ChallengeMissionPanel::kShown;
  // Takes at most one step per update, judged by the states the previous update or a message left
  // behind. kRunning and kWaiting have no case, because only a message ends them.
  if (panelIdle && banner_.phase_ == ChallengeMissionBanner::kHidden) {
    switch (state_) {
      // The first mission is index 0; onMessage() does not use the index of the message that opens
      // the panel.
      case kEntering: start(0); break;
      case kStarting:
        // The icon, text and boxes appear only now, when the start banner no longer covers the
        // panel.
        panel_.header_.icons().appear(missionIndex_);
        panel_.state_ = ChallengeMissionPanel::kInfoIn;
        post(kCodeInfoUp);
        state_ = kRunning;
        break;
      case kResult: state_ = kAcknowledged; break;
      case kAcknowledged:
        post(kCodeResultShown);
        state_ = kWaiting;
        break;
      case kClosing: state_ = kIdle; break;
      default: break;
    }
  }
  // Comes before panel_.update(), which updates the boxes, so they work with this frame's numbers.
  readMission();
  panel_.update(dt);
  banner_.update(dt);
}

void HudChallengeMission::collisionParallelUpdate(float dt) { update(dt); }

void HudChallengeMission::collisionParallelUpdatePaused(float dt) {
  const IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance();
  // During any other pause the timers and states stand still and continue from there afterwards.
  if (pause && pause->isMenuOpen()) update(dt);
}

void HudChallengeMission::collisionParallelPostUpdate(float) {
  if (!isAllowedByEvent() || !drawEnabled_ || isHidden() || state_ == kIdle) return;
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  // The draw helper is shared, so its layer is put back after drawing; otherwise later drawing
  // would land on layer 27.
  ovn::LayerListElement* saved = helper ? helper->getLayer() : nullptr;
  if (helper) helper->setLayerIndex(kLayer);
  ++drawnFrames_;
  panel_.draw();
  banner_.draw();
  if (helper) helper->setLayer(saved);
}

void HudChallengeMission::onMessage(const message::messageData& message) {
  const auto& values = message.data.intsB;
  // A list that is too short reads as 0: a result message without its second value is then kind 0
  // and shows no banner.
  const std::int32_t first = values.size() > 0 ? values.at(0) : 0;
  const std::int32_t second = values.size() > 1 ? values.at(1) : 0;
  switch (message.code) {
    case 1: hiddenByMessage_ = true; break;
    case 4: hiddenByMessage_ = false; break;
    case 5: disabled_ = true; break;
    case 100001: hiddenByEvent_ = true; break;
    case 100005: hiddenByEvent_ = false; break;
    case 180008: hiddenByRequest_ = true; break;
    case 180010: hiddenByRequest_ = false; break;
    case kCodeShow:
      if (state_ == kIdle) {
        panel_.show(second);
        banner_.bannerVisible_ = true;
        state_ = kEntering;
      } else {
        start(first);
      }
      break;
    case kCodeResult:
      // Without a panel up there is no mission to judge: a result would
      // leave the HUD waiting for a panel that never comes.
      if (state_ != kIdle) showResult(second);
      break;
    case kCodeClose:
      // A panel that was never shown is inactive and its update() returns early, so kLeaving would
      // never end and the HUD would stay in kClosing.
      if (state_ == kIdle) break;
      // A banner still running is not cut short; kIdle is reached only once it has ended and the
      // panel has finished leaving.
      panel_.state_ = ChallengeMissionPanel::kLeaving;
      state_ = kClosing;
      break;
    default: break;
  }
}

}  // namespace vask
