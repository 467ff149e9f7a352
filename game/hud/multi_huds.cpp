/*
 * Implements three multiplayer HUD tasks: a scrolling log of icon and text lines, a panel of
 * player slots, and a gauge of both teams' area points with a match timer. Each loads in small
 * steps, one per call, and its work waits until loading has finished. The log builds its own
 * vertices; the panel and the gauge drive layout trees by playing labels and writing texts,
 * colours and texture cells into named objects. Most animation is a state number mapped to a
 * label, with the label's end deciding the next state. The helpers for showing, stopping and
 * numbering layout parts are shared by the panel and the gauge.
 */
#include "game/hud/multi_huds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_base.h"
#include "game/database/hero_db.h"
#include "game/flow/team_point_manager.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/net/online_battle_services.h"
#include "game/net/point_mamager.h"
#include "game/stage/game_task.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/pack_color.h"

namespace vask {
namespace {

constexpr float kTextOrigin[2] = {518.0f, 422.0f};
// Row 0 sits at these origins; row i lies i * 36 units lower in y, so row 2 of the text is at 422
// - 72 = 350.
constexpr float kIconOrigin[2] = {488.0f, 422.0f};
constexpr float kRowStep = 36.0f;
constexpr float kIconSize = 64.0f;
constexpr float kMultiHudsTextArea[2] = {900.0f, 30.0f};
constexpr float kTextScale[2] = {32.0f, 32.0f};
constexpr std::uint16_t kTextFont = 7;
constexpr float kLogDepth = -100.0f;
constexpr float kMultiHudsTimerEpsilon = 1.1920929e-7f;
constexpr float kMultiHudsCorners[6][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f},
                                           {0.5f, -0.5f},  {0.5f, 0.5f},  {-0.5f, 0.5f}};

bool ranOut(const ProgressTimer& timer) {
  // Counts only an elapsed time within the epsilon of the duration, on either side. A time further
  // past the duration does not count as run out.
  const float left = timer.elapsed - timer.duration;
  return left < kMultiHudsTimerEpsilon && left > -kMultiHudsTimerEpsilon;
}

void restart(ProgressTimer& timer, float duration) {
  timer.duration = duration;
  timer.reset();
}

void iconCell(std::int32_t iconId, float out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0.0f;
  // Icon 1 covers u from 0 to 0.25 and icon 2 from 0.25 to 0.5, both over the full height. Other
  // ids get an empty rectangle.
  if (iconId == 1 || iconId == 2) {
    out[0] = 0.25f * static_cast<float>(iconId - 1);
    out[2] = out[0] + 0.25f;
    out[3] = 1.0f;
  }
}

// At most kTextLength - 1 units; a cut never splits a surrogate pair.
std::u16string boundedText(const char16_t* text) {
  std::u16string out;
  for (std::size_t i = 0; text[i] != u'\0' && i + 1 < HudMultiIconLog::kTextLength; ++i) out.push_back(text[i]);
  // out.size() is the index of the first unit not copied. A trailing high surrogate is dropped
  // only when text follows it, that is, when the cut fell inside a pair; one that ends the source
  // text is kept.
  if (!out.empty() && out.back() >= 0xD800 && out.back() <= 0xDBFF && text[out.size()] != u'\0') out.pop_back();
  return out;
}

void setElementText(hudUtility& element, const std::u16string& text) {
  ovn::SimpleStringWide wide(text.c_str());
  element.setText(wide);
}

// The load steps of a view over one layout tree: 0 -> 1; 1 -> 2 once the
// tree has loaded; 2 -> 3 after the view's set-up; true at 3.
template <typename SetUp>
bool stepLayoutLoad(std::int32_t& state, ovn::D2aTask& layout, SetUp&& setUp) {
  // One step at most per call, so even a tree that is loaded at once answers false three times
  // before the first true. setUp runs a single time, and only with the tree loaded, since it looks
  // up children in it.
  switch (state) {
    case 0: state = 1; return false;
    case 1:
      if (isD2aTreeLoaded(&layout)) state = 2;
      return false;
    case 2:
      setUp();
      state = 3;
      return false;
    default: return true;
  }
}

}  // namespace

HudMultiIconLog::HudMultiIconLog(ovn::TaskBase* parent) : InstanceTask(parent) {
  hudUtility::loadTexture(kAtlasFile, iconAtlas_);
}

HudMultiIconLog::~HudMultiIconLog() { iconAtlas_.release(); }

bool HudMultiIconLog::loadStep() {
  switch (loadState_) {
    case 0:
      loadState_ = 1;
      return false;
    case 1: {
      bool loading = iconAtlas_.updateWhenLoaded();
      // isLoading stands first in the or, so each row is asked in each pass even when the atlas or
      // an earlier row is still loading.
      for (Row& row : rows_) loading = row.text.isLoading() || loading;
      if (!loading) loadState_ = 2;
      return false;
    }
    case 2:
      for (std::int32_t i = 0; i < kRows; ++i) {
        hudUtility& text = rows_[i].text;
        text.setTextFont(kTextFont);
        text.setTextAlign(0);
        text.setTextAlignV(1);
        text.setTextDepth(kLogDepth);
        text.setTextArea(kMultiHudsTextArea);
        text.setTextScale(kTextScale);
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        text.setTextColor(white);
        const float at[2] = {kTextOrigin[0], kTextOrigin[1] - kRowStep * static_cast<float>(i)};
        text.setTextPosition(at);
        text.setDisplay(false);
      }
      for (std::int32_t v = 0; v < 6 * kRows; ++v) {
        for (float& c : positions_[v]) c = 0.0f;
        for (float& c : uvs_[v]) c = 0.0f;
        colours_[v] = 0;
      }
      loadState_ = 3;
      return false;
    default:
      return true;
  }
}

void HudMultiIconLog::addEntry(std::int32_t iconId, const char16_t* text) {
  // A full queue drops the new line: the lines waiting keep their order.
  if (!text || queueCount_ >= kMaxEntries) return;
  // The text is copied, so the caller's buffer need not outlive the call. A null text adds
  // nothing.
  queue_[queueCount_].iconId = iconId;
  queue_[queueCount_].text = boundedText(text);
  ++queueCount_;
}

const HudMultiIconLog::Entry& HudMultiIconLog::queued(std::int32_t index) const {
  // An index outside the queue falls back to slot 0, so the reference is valid even when nothing
  // is queued.
  return queue_[index >= 0 && index < queueCount_ ? index : 0];
}

bool HudMultiIconLog::rowShown(std::int32_t index) const {
  return rows_[rowIndex(index)].text.isDisplayed();
}

void HudMultiIconLog::insertFirstQueued() {
  // Needs a queued entry. The rows are copied from the last one back, so each is read before it is
  // overwritten; the last row's old line falls out. Hidden rows are skipped, so no empty line
  // moves along.
  for (std::int32_t i = kRows - 1; i >= 1; --i) {
    Row& below = rows_[i - 1];
    if (!below.text.isDisplayed()) continue;
    rows_[i].entry = below.entry;
    setElementText(rows_[i].text, rows_[i].entry.text);
    rows_[i].text.setDisplay(true);
  }
  rows_[0].entry = queue_[0];
  setElementText(rows_[0].text, rows_[0].entry.text);
  rows_[0].text.setDisplay(true);
  for (std::int32_t q = 1; q < queueCount_; ++q) queue_[q - 1] = queue_[q];
  --queueCount_;
  // The slot that came free is cleared so that it keeps no copy of the text that moved forward.
  queue_[queueCount_] = Entry();
}

void HudMultiIconLog::clearRows() {
  for (Row& row : rows_) {
    row.entry = Entry();
    setElementText(row.text, row.entry.text);
    row.text.setDisplay(false);
  }
  for (Entry& entry : queue_) entry = Entry();
  queueCount_ = 0;
}

void HudMultiIconLog::update(float dt) {
  if (!enabled_) return;
  // Runs in each phase, the scroll included, which is why the end of kScroll has to reset it.
  phaseTimer_.update(dt);
  switch (phase_) {
    case kIdle:
      if (queueCount_ > 0) {
        restart(phaseTimer_, kFadeTime);
        phase_ = kFadeIn;
      }
      // Nothing is shown while idle, so placing and updating the rows is skipped.
      return;
    case kFadeIn:
      alpha_ = phaseTimer_.getRate();
      if (ranOut(phaseTimer_)) {
        restart(phaseTimer_, kHoldTime);
        phase_ = kHold;
      }
      break;
    case kHold:
      alpha_ = 1.0f;
      if (queueCount_ > 0) {
        // Lines leave the queue only in kHold, one per scroll. With three waiting, the next is
        // taken on the first kHold update after each scroll, so they follow one another without a
        // full hold between them.
        insertFirstQueued();
        phase_ = kScroll;
        restart(scrollTimer_, kFadeTime);
      }
      if (ranOut(phaseTimer_)) {
        restart(phaseTimer_, kFadeTime);
        phase_ = kFadeOut;
      }
      break;
    case kScroll:
      alpha_ = 1.0f;
      scrollTimer_.update(dt);
      if (ranOut(scrollTimer_)) {
        // Gives the newest line a full kHoldTime: the duration is still the one set when kHold was
        // first entered.
        phaseTimer_.reset();
        phase_ = kHold;
      }
      break;
    case kFadeOut:
      alpha_ = phaseTimer_.getReverseRate();
      if (ranOut(phaseTimer_)) {
        clearRows();
        phaseTimer_.reset();
        phase_ = kIdle;
      }
      break;
    default:
      phase_ = kIdle;
      return;
  }
  placeRows();
  for (Row& row : rows_) row.text.update(dt);
}

void HudMultiIconLog::placeRows() {
  // s runs from 0 to 1 over a scroll. The lines have already moved up one index, so rows 1 to 3
  // start a step back, at their old place, and slide to the new one: at s = 0.25 row 1 is at -36 +
  // 27 = -9. Row 0 fades in where it stands, and a row past 3 fades out from half the alpha
  // without moving.
  const float s = scrollTimer_.getRate();
  for (std::int32_t i = 0; i < kRows; ++i) {
    const bool middle = i >= 1 && i <= 3;
    const float offset = middle ? (1.0f - s) * kRowStep : 0.0f;
    const float a = middle ? alpha_ : i == 0 ? alpha_ * s : 0.5f * alpha_ * (1.0f - s);
    const float colour[4] = {1.0f, 1.0f, 1.0f, a};
    const float rowY = -kRowStep * static_cast<float>(i) + offset;
    const float at[2] = {kTextOrigin[0], kTextOrigin[1] + rowY};
    Row& row = rows_[i];
    row.text.setTextPosition(at);
    row.text.setTextColor(colour);
    float cell[4];
    iconCell(row.entry.iconId, cell);
    // An entry without an icon keeps its six vertices but packs to 0, fully transparent, so the
    // vertex count need not depend on the rows' contents.
    const std::uint32_t packed = row.entry.iconId == 0 ? 0u : packColorRgba8(1.0f, 1.0f, 1.0f, a);
    for (std::int32_t v = 0; v < 6; ++v) {
      float* position = positions_[6 * i + v];
      position[0] = kIconOrigin[0] + kMultiHudsCorners[v][0] * kIconSize;
      position[1] = kIconOrigin[1] + rowY + kMultiHudsCorners[v][1] * kIconSize;
      position[2] = position[3] = 0.0f;
      float* uv = uvs_[6 * i + v];
      // The sign of the corner chooses the side of the cell, so positions and texture coordinates
      // share one corner table.
      uv[0] = kMultiHudsCorners[v][0] < 0.0f ? cell[0] : cell[2];
      uv[1] = kMultiHudsCorners[v][1] < 0.0f ? cell[1] : cell[3];
      uv[2] = uv[3] = 0.0f;
      colours_[6 * i + v] = packed;
    }
  }
}

void HudMultiIconLog::drawLog() {
  // The range test relies on the phases' order, with the drawn ones lying from kFadeIn to kFadeOut
  // and kIdle outside.
  if (!enabled_ || phase_ < kFadeIn || phase_ > kFadeOut) return;
  for (Row& row : rows_) {
    if (row.text.isDisplayed()) row.text.draw(0.0f);
  }
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper) return;
  const ovn::Draw2DOptions options{};
  helper->drawTriangles(positions_, uvs_, colours_, 6 * kRows, kLogDepth, &iconAtlas_, 0, options, nullptr);
}

bool HudMultiIconLog::query() {
  // Each call also advances the loading, so this must be called repeatedly. Until it answers true,
  // enabled_ is not set here and update and drawLog depend on that flag.
  if (!loadStep()) return false;
  enabled_ = true;
  return true;
}

void HudMultiIconLog::execute(float dt) { update(dt); }

void HudMultiIconLog::draw(float) { drawLog(); }


// ---- HudMultiPlayerInfo ----

namespace {

constexpr std::uint8_t kShownBit = ovn::D2aTask::kFlagDisplay;

void showAndPlay(ovn::D2aTask* task, const char* label, bool force) {
  // Shows the part, plays the label and then marks it as playing. Flags are added with or, so the
  // task's other flags are kept.
  task->flags_ |= kShownBit;
  task->playLabel(label, false, false, 1.0f, force);
  task->flags_ |= ovn::D2aTask::kFlagPlaying;
}

void stopHidden(ovn::D2aTask* task) {
  // Stops, rewinds to frame 0 and hides. Repeating it changes nothing more, so updateSlot can call
  // it each frame for an inactive slot.
  task->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  task->setFrame(0.0f);
  task->flags_ &= static_cast<std::uint8_t>(~kShownBit);
}

void setCell(ovn::D2aTask* task, const char* object, const float cell[4]) {
  task->setTextureUvByHash(ovn::crc32String(object), cell, 0);
}

void classCell(std::int32_t classNo, float out[4]) {
  // By class number: the top row holds 0, 2, 4, 6, the bottom row 3, 1, 5, 7.
  static constexpr std::int32_t kColumn[8] = {0, 1, 1, 0, 2, 2, 3, 3};
  static constexpr std::int32_t kRow[8] = {0, 1, 0, 1, 0, 1, 0, 1};
  out[0] = out[1] = out[2] = out[3] = 0.0f;
  // Class 3 is column 0, row 1, so its cell runs from (0, 0.5) to (0.25, 1). A number outside 0 to
  // 7 leaves an empty cell and must not reach the tables.
  if (classNo < 0 || classNo > 7) return;
  out[0] = 0.25f * static_cast<float>(kColumn[classNo]);
  out[1] = 0.5f * static_cast<float>(kRow[classNo]);
  out[2] = out[0] + 0.25f;
  out[3] = out[1] + 0.5f;
}

void chatCell(std::int32_t chatId, float out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0.0f;
  if (chatId < 0 || chatId > 4) return;
  // The chat icons fill the lower half of their texture. Ids 3 and 4 share the last column.
  out[0] = 0.25f * static_cast<float>(chatId < 3 ? chatId : 3);
  out[1] = 0.5f;
  out[2] = out[0] + 0.25f;
  out[3] = 1.0f;
}

void setNumber(ovn::D2aTask* task, const char* object, const char* format, std::int32_t value) {
  char digits[24];
  // The format must take exactly one int. Its width is a minimum, not a limit: with two digits
  // asked for, 7 becomes 07 and 100 stays 100. Digits and the minus sign are ASCII, so widening
  // each char is enough.
  std::snprintf(digits, sizeof digits, format, value);
  char16_t text[24] = {};
  for (std::size_t i = 0; digits[i] != '\0' && i + 1 < std::size(text); ++i) text[i] = static_cast<char16_t>(digits[i]);
  task->setTextByHash(ovn::crc32String(object), text);
}

// These three tables are indexed by team, 0 or 1; callers check the range before they index.
constexpr float kCircleColours[2][3] = {{0.0f, 0.8627451f, 1.0f}, {1.0f, 0.3921569f, 0.3921569f}};
constexpr float kNameColours[2][3] = {{0.0f, 0.8627451f, 1.0f}, {0.9803922f, 0.1372549f, 0.0392157f}};
constexpr float kNameShadows[2][3] = {{0.0f, 0.3529412f, 0.5019608f}, {0.5019608f, 0.0f, 0.0f}};

void setRgbAllKeys(ovn::D2aTask* task, const char* object, const float rgb[3]) {
  // The tables hold 0 to 1 while the layout call is given 0 to 255: 0.8627451 becomes 220.
  const float scaled[3] = {rgb[0] * 255.0f, rgb[1] * 255.0f, rgb[2] * 255.0f};
  task->setObjectColorRGBAllKeys(ovn::crc32String(object), scaled);
}

}  // namespace

void HudMultiPlayerPart::reset() {
  if (task_) stop();
}

void HudMultiPlayerPart::play(std::int32_t state) {
  // The state is recorded even without a bound layout. With one, a state that has no label stops
  // the part, which sets the state back to 0.
  partState_ = state;
  const char* label = labelName(state);
  if (!task_) return;
  if (!label || label[0] == '\0') {
    stop();
    return;
  }
  showAndPlay(task_, label, true);
}

void HudMultiPlayerPart::stop() {
  partState_ = 0;
  if (task_) stopHidden(task_);
}

// False without a layout, so code that waits for the end of a label does nothing on an unbound
// part.
bool HudMultiPlayerPart::ended() const { return task_ && task_->isAnimeEnd(); }

bool HudMultiPlayerPart::shown() const { return task_ && (task_->flags_ & kShownBit) != 0; }

const char* HudMultiClassIconPart::labelName(std::int32_t state) const {
  // Any team other than 1 gets the blue labels.
  if (state == 1) return team_ == 1 ? "red_loop" : "blue_loop";
  if (state == 2) return team_ == 1 ? "red_loop_tower" : "blue_loop_tower";
  return nullptr;
}

void HudMultiClassIconPart::update(float) {
  if (ended()) replay();
}

void HudMultiClassIconPart::setClassNo(std::int32_t classNo) {
  // With the same class or no layout only the number is stored. Otherwise glow, frame and icon all
  // take the same cell, as they must show the same class.
  if (classNo == classNo_ || !task_) {
    classNo_ = classNo;
    return;
  }
  classNo_ = classNo;
  float cell[4];
  classCell(classNo, cell);
  for (const char* object : {"t_icon_class_glow_00_anim_rgb", "t_icon_class_frame_00_anim", "t_icon_class_00_anim_rgb"}) {
    setCell(task_, object, cell);
  }
}

HudMultiCharaIconPart::~HudMultiCharaIconPart() { texture_.release(); }

void HudMultiCharaIconPart::reset() {
  applyCircleColour();
  HudMultiPlayerPart::reset();
}

void HudMultiCharaIconPart::applyCircleColour() {
  // Other kinds leave the circle's colour as it is.
  if (task_ && (circleKind_ == 0 || circleKind_ == 1)) {
    setRgbAllKeys(task_, "t_icon_circle_color_00", kCircleColours[circleKind_]);
  }
}

const char* HudMultiCharaIconPart::labelName(std::int32_t state) const {
  switch (state) {
    case 1: return "loop_passive";
    case 2: return "loop_disable";
    case 3: return "to_passive";
    case 4: return "to_disable";
    default: return nullptr;
  }
}

void HudMultiCharaIconPart::load(std::int32_t charaId) {
  char name[64];
  // Character 7 gives ui_ch007_m01_charaicon_00_10.dds; ids of more than three digits are written
  // in full.
  std::snprintf(name, sizeof name, "ui_ch%03d_m01_charaicon_00_10.dds", charaId);
  hudUtility::loadTexture(name, texture_);
  // Sends loadStep back to its first step, so the new texture is waited for and bound again.
  loadStep_ = 0;
}

bool HudMultiCharaIconPart::loadStep() {
  switch (loadStep_) {
    case 0: loadStep_ = 1; return false;
    case 1:
      if (!texture_.updateWhenLoaded()) loadStep_ = 2;
      return false;
    case 2:
      // Bound only once it has loaded. The icon then enters through the to_passive label, whatever
      // state it was in before.
      if (task_) task_->setTextureObject("t_icon_chara_00", texture_);
      play(3);
      loadStep_ = 3;
      return true;
    default: return true;
  }
}

void HudMultiCharaIconPart::update(float) {
  // While a texture is loading, the labels are left alone; loadStep starts the next one itself.
  if (isBusy()) {
    loadStep();
    return;
  }
  if (!shown() || !ended()) return;
  // A transition ends in its loop (3 to 1, 4 to 2) and a loop plays again. Playing 1 here cannot
  // trigger the next line, which looks for 2 or 4.
  if (partState_ == 1 || partState_ == 3) play(1);
  if (partState_ == 2 || partState_ == 4) play(2);
}

const char* HudMultiBuffPart::labelName(std::int32_t state) const {
  switch (state) {
    case 1: return "loop_atk";
    case 2: return "loop_def";
    case 3: return "loop_atk_def";
    default: return nullptr;
  }
}

void HudMultiBuffPart::update(float) {
  // Bit 0 is attack and bit 1 defence: flags 3 play loop_atk_def, 2 plays loop_def and 0 stops the
  // part. Higher bits are ignored.
  const bool attack = (buffFlags_ & 1) != 0;
  const bool defence = (buffFlags_ & 2) != 0;
  if (attack && defence) {
    play(3);
  } else if (attack) {
    play(1);
  } else if (defence) {
    play(2);
  } else {
    stop();
  }
}

const char* HudMultiChatPart::labelName(std::int32_t state) const {
  switch (state) {
    case 1: return "in";
    case 2: return "loop";
    case 3: return "out";
    default: return nullptr;
  }
}

void HudMultiChatPart::setChat(std::int32_t chatId) {
  // A balloon already up is played out before the next one comes in. Until then the new id waits,
  // and a later call replaces it, so only the latest is shown. A negative id given now just closes
  // the balloon, because update takes it as nothing pending.
  if (partState_ == 1 || partState_ == 2) {
    play(3);
    pendingChat_ = chatId;
    return;
  }
  if (partState_ == 3) {
    pendingChat_ = chatId;
    return;
  }
  chatId_ = chatId;
  chatTimer_ = 0.0f;
  // Clears the waiting id, so this chat is not shown a second time when it goes out.
  pendingChat_ = -1;
  if (task_) {
    float cell[4];
    chatCell(chatId, cell);
    setCell(task_, "t_icon_chat_00", cell);
  }
  play(1);
}

void HudMultiChatPart::update(float dt) {
  if (!shown()) return;
  switch (partState_) {
    case 1:
      if (ended()) {
        play(2);
        chatTimer_ = 0.0f;
      }
      break;
    case 2:
      chatTimer_ = std::min(chatTimer_ + dt, kLoopTime);
      // The time is checked only when the loop label ends, so the balloon finishes its loop before
      // going out and can stay a little longer than kLoopTime.
      if (ended()) play(chatTimer_ < kLoopTime ? 2 : 3);
      break;
    case 3:
      if (!ended()) break;
      if (pendingChat_ < 0) {
        stop();
      } else {
        // Without state 0, setChat would see a balloon still going out and store the id as pending
        // again instead of showing it.
        partState_ = 0;
        setChat(pendingChat_);
      }
      break;
    default: break;
  }
}

HudMultiPlayerInfo::HudMultiPlayerInfo(ovn::TaskBase* parent) : InstanceTask(parent), layout_(kLayoutFile, 1) {}

HudMultiPlayerInfo::~HudMultiPlayerInfo() = default;

bool HudMultiPlayerInfo::loadStep() {
  return stepLayoutLoad(loadState_, layout_, [this] {
    for (std::int32_t i = 0; i < kSlots; ++i) {
      HudMultiPlayerSlot& slot = slots_[i];
      slot.slotTask_ = layout_.findChild("hud_multi_g_info_player_00", i);
      // A slot that the layout lacks keeps a null task; slotWithLayout then makes the setters skip
      // it.
      if (!slot.slotTask_) continue;
      ovn::D2aTask* task = slot.slotTask_;
      slot.charaIcon_.bind(task->findChild("hud_multi_p_icon_chara_00", 0));
      slot.classIcon_.bind(task->findChild("hud_multi_p_icon_class_00", 0));
      slot.buff_.bind(task->findChild("hud_multi_p_buff_00", 0));
      slot.chat_.bind(task->findChild("hud_multi_p_chat_balloon_00", 0));
      // The resets must follow the binding, since stopping a part can hide only a layout it
      // already has.
      slot.charaIcon_.reset();
      slot.classIcon_.reset();
      slot.buff_.reset();
      slot.chat_.reset();
      stopHidden(task);
      slot.active_ = false;
    }
    shown_ = false;
  });
}

bool HudMultiPlayerInfo::isBusy() {
  // Not a plain query: it advances the loading of the layout and of the parts. It returns at the
  // first part that is still loading, so the parts after it wait for a later call.
  if (!loadStep()) return true;
  for (HudMultiPlayerSlot& slot : slots_) {
    HudMultiPlayerPart* parts[4] = {&slot.charaIcon_, &slot.classIcon_, &slot.buff_, &slot.chat_};
    for (HudMultiPlayerPart* part : parts) {
      if (part->isBusy() && !part->loadStep()) return true;
    }
  }
  return false;
}

HudMultiPlayerSlot* HudMultiPlayerInfo::slotWithLayout(std::int32_t i) {
  return validSlot(i) && slots_[i].slotTask_ ? &slots_[i] : nullptr;
}

void HudMultiPlayerInfo::show() {
  showAndPlay(&layout_, "in", false);
  shown_ = true;
}

void HudMultiPlayerInfo::showSlot(std::int32_t i) {
  HudMultiPlayerSlot* slot = slotWithLayout(i);
  if (!slot) return;
  slot->slotState_ = 1;
  showAndPlay(slot->slotTask_, "in", false);
  slot->active_ = true;
}

void HudMultiPlayerInfo::hideSlot(std::int32_t i) {
  // Hides the layout only; active_ and slotState_ keep their values.
  if (HudMultiPlayerSlot* slot = slotWithLayout(i)) stopHidden(slot->slotTask_);
}

std::u16string HudMultiPlayerInfo::formatName(const char16_t* text) {
  std::u16string name;
  for (std::size_t i = 0; text && text[i] != u'\0'; ++i) {
    const char16_t c = text[i];
    const bool high = c >= 0xD800 && c <= 0xDBFF;
    // Reading text[i + 1] is within bounds, as text[i] is not the terminator. A surrogate pair
    // counts as two units and is taken whole or not at all.
    const std::size_t units = high && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF ? 2 : 1;
    // The limit counts the name's UTF-16 units without the font tags. With one unit left, a pair
    // does not fit and the name ends there.
    if (name.size() + units > static_cast<std::size_t>(kMaxNameUnits)) break;
    if (c == u'<') {
      // Angle brackets become their full-width forms, so a player's name cannot open or close a
      // tag in the layout's text. A null text gives an empty name between the tags.
      name.push_back(u'\uFF1C');
    } else if (c == u'>') {
      name.push_back(u'\uFF1E');
    } else {
      name.append(text + i, units);
    }
    i += units - 1;
  }
  return u"<olfont>" + name + u"</olfont>";
}

void HudMultiPlayerInfo::setName(std::int32_t i, const char16_t* text) {
  HudMultiPlayerSlot* slot = slotWithLayout(i);
  if (!slot) return;
  const std::u16string formatted = formatName(text);
  slot->slotTask_->setTextByHash(ovn::crc32String("m_name_player_00"), formatted.c_str());
}

void HudMultiPlayerInfo::setChara(std::int32_t i, std::int32_t charaId) {
  HudMultiPlayerSlot* slot = slotWithLayout(i);
  // The same character again does nothing, which saves reloading its texture.
  if (!slot || charaId == slot->charaIcon_.charaId_) return;
  slot->charaIcon_.charaId_ = charaId;
  // Only starts the load; isBusy or the slot's update finishes it and binds the texture.
  slot->charaIcon_.load(charaId);
  if (const HeroDB* heroes = HeroDB::getInstance()) {
    slot->classIcon_.setClassNo(heroes->textRecordInt(charaId));
    slot->classIcon_.play(1);
  }
}

void HudMultiPlayerInfo::setTeam(std::int32_t i, std::int32_t team) {
  HudMultiPlayerSlot* slot = slotWithLayout(i);
  if (!slot) return;
  slot->charaIcon_.circleKind_ = team;
  slot->classIcon_.team_ = team;
  // The team is stored in any case, but the colour tables have rows for 0 and 1 only. The class
  // icon uses the stored team when its label is next looked up.
  if (team != 0 && team != 1) return;
  ovn::D2aTask* task = slot->slotTask_;
  setRgbAllKeys(task, "m_name_player_00", kNameColours[team]);
  task->setObjectShadowColorRGBAllKeysByHash(ovn::crc32String("m_name_player_00"), kNameShadows[team]);
  slot->charaIcon_.applyCircleColour();
}

void HudMultiPlayerInfo::setScores(std::int32_t i, std::int32_t points, std::int32_t kills, std::int32_t deaths) {
  HudMultiPlayerSlot* slot = slotWithLayout(i);
  if (!slot) return;
  setNumber(slot->slotTask_, "m_num_pt_00", "%03d", points);
  setNumber(slot->slotTask_, "m_num_kill_00", "%02d", kills);
  setNumber(slot->slotTask_, "m_num_death_00", "%02d", deaths);
}

void HudMultiPlayerInfo::setBuffs(std::int32_t i, std::int32_t flags) {
  if (HudMultiPlayerSlot* slot = slotWithLayout(i)) slot->buff_.buffFlags_ = flags;
}

void HudMultiPlayerInfo::setCharaEnabled(std::int32_t i, bool on) {
  HudMultiPlayerSlot* slot = slotWithLayout(i);
  if (!slot) return;
  const std::int32_t state = slot->charaIcon_.partState();
  // A request during a transition (state 3 or 4) is ignored, so it has to be made again once the
  // loop is reached. Asking for the state already shown does not restart it.
  if (on && (state == 0 || state == 2)) slot->charaIcon_.play(3);
  if (!on && (state == 0 || state == 1)) slot->charaIcon_.play(4);
}

void HudMultiPlayerInfo::setChat(std::int32_t i, std::int32_t chatId) {
  if (HudMultiPlayerSlot* slot = slotWithLayout(i)) slot->chat_.setChat(chatId);
}

void HudMultiPlayerInfo::updateTowerMarks(const bool (&flags)[kSlots]) {
  for (HudMultiPlayerSlot& slot : slots_) {
    const std::int32_t c = slot.classIcon_.classNo_;
    if (!slot.slotTask_ || c < 0 || c > 7) continue;
    // The flags are indexed by class number, not by slot, so slots with the same class share one
    // mark.
    const std::int32_t wanted = flags[c] ? 2 : 1;
    // play restarts its label, so it is called only when the mark changes.
    if (slot.classIcon_.partState() != wanted) slot.classIcon_.play(wanted);
  }
}

void HudMultiPlayerInfo::updateSlot(HudMultiPlayerSlot& slot, float dt) {
  if (!slot.slotTask_) return;
  if (!slot.active_) {
    stopHidden(slot.slotTask_);
    return;
  }
  slot.charaIcon_.update(dt);
  slot.classIcon_.update(dt);
  slot.buff_.update(dt);
  slot.chat_.update(dt);
  // Only slotState_ 2 ends the slot, once its label has finished. showSlot sets 1, so a slot stays
  // up after its entry animation.
  if ((slot.slotTask_->flags_ & kShownBit) && slot.slotTask_->isAnimeEnd() && slot.slotState_ == 2) {
    stopHidden(slot.slotTask_);
    slot.active_ = false;
  }
}

void HudMultiPlayerInfo::update(float dt) {
  if (!shown_ || !enabled_) return;
  // The layout advances first, so the slots test the end of labels against this frame's time.
  layout_.update(dt);
  for (HudMultiPlayerSlot& slot : slots_) updateSlot(slot, dt);
}

void HudMultiPlayerInfo::drawPanel() {
  if (shown_ && enabled_) layout_.draw();
}

bool HudMultiPlayerInfo::query() { return loadStep() && !isBusy(); }

void HudMultiPlayerInfo::execute(float dt) { update(dt); }

void HudMultiPlayerInfo::draw(float) { drawPanel(); }

// ---- HudMultiKohGauge ----

namespace {

constexpr float kRatioEpsilon = 1.1920929e-7f;
constexpr std::int32_t kFillKey = 110;
constexpr std::int32_t kStartCapKey = 11;
constexpr std::int32_t kEndCapKey = 110;
constexpr std::int32_t kMaxMinutes = 99999;

const char* gaugeLabel(std::int32_t state) {
  static constexpr const char* kLabels[] = {"in", "loop_stop", "loop_blue", "loop_red", "out"};
  // States count from 1 and the table from 0: state 3 is loop_blue. Anything outside 1 to 5 has no
  // label.
  return state >= 1 && state <= 5 ? kLabels[state - 1] : nullptr;
}

const char* barLabel(std::int32_t state) {
  static constexpr const char* kLabels[] = {"stop", "in_flash", "loop_flash", "out_flash", "loop"};
  return state >= 1 && state <= 5 ? kLabels[state - 1] : nullptr;
}

const char* timerLabel(std::int32_t state) {
  static constexpr const char* kLabels[] = {"in", "loop", "out"};
  return state >= 1 && state <= 3 ? kLabels[state - 1] : nullptr;
}

// Shown and playing the label once from its start.
void playOnce(ovn::D2aTask* task, const char* label) {
  // Parts missing from the layout and states without a label are passed over here, so callers need
  // no check of their own.
  if (!task || !label) return;
  task->flags_ |= kShownBit;
  task->playLabel(label, false, false, 1.0f, true);
  task->flags_ |= ovn::D2aTask::kFlagPlaying;
}

void playBar(KohTeamBar& bar, std::int32_t state) {
  bar.barState_ = state;
  playOnce(bar.layout_, barLabel(state));
}

void stopBar(KohTeamBar& bar) {
  bar.barState_ = 0;
  if (bar.layout_) stopHidden(bar.layout_);
}

void playTimer(KohTimerPart& timer, std::int32_t state) {
  timer.state_ = state;
  playOnce(timer.layout_, timerLabel(state));
}

bool changed(float a, float b) { return std::fabs(a - b) >= kRatioEpsilon; }

bool hostsSession() { return isSessionRunning() && isSessionHost(); }

// The match clock is shown and visible.
bool clockActive(const TeamPointManager* clock) { return clock && clock->shown() && clock->visible(); }

bool clockOpenPhase(const TeamPointManager* clock) {
  // Relies on the clock's states being ordered, with the open ones lying from kOpening to
  // kClosing.
  return clock && clock->state() >= TeamPointManager::kOpening && clock->state() <= TeamPointManager::kClosing;
}

// The game task's player actor; null without one.
const ActorBase* playerActor() {
  const GameTask* game = GameTask::getInstance();
  if (!game) return nullptr;
  ovn::WeakHandle player;
  game->getPlayerRef(player);
  // The pointer comes from a weak handle and does not keep the actor alive: use it at once and do
  // not store it.
  return player.isAlive() ? player.get<ActorBase>() : nullptr;
}

}  // namespace

HudMultiKohGauge::HudMultiKohGauge(ovn::TaskBase* parent)
    : InstanceTask(parent), layout_(kLayoutFile, 1) {}

HudMultiKohGauge::~HudMultiKohGauge() = default;

bool HudMultiKohGauge::loadStep() {
  return stepLayoutLoad(loadState_, layout_, [this] { setUp(); });
}

void HudMultiKohGauge::setUp() {
  // Looked up once and kept; a child that is not found stays null, which the bar and timer code
  // checks for.
  timer_.layout_ = layout_.findChild("hud_l_timer_00", 0);
  ownBar_.layout_ = layout_.findChild("hud_multi_p_koh_gauge_00", 0);
  otherBar_.layout_ = layout_.findChild("hud_multi_p_koh_gauge_01", 0);
  ovn::SimpleStringWide name;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String(kAreaNameKey), name, false);
  }
  layout_.setTextByHash(ovn::crc32String("m_name_gauge_00"), name.empty() ? u"" : name.c_str());
  shown_ = false;
  layout_.flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  layout_.setFrame(0.0f);
}

void HudMultiKohGauge::open() {
  shown_ = true;
  playTimer(timer_, kTimerIn);
  playBar(ownBar_, kBarLoop);
  playBar(otherBar_, kBarLoop);
  playGauge(kIn);
}

void HudMultiKohGauge::close() {
  playTimer(timer_, kTimerOut);
  stopBar(ownBar_);
  stopBar(otherBar_);
  playGauge(kOut);
}

void HudMultiKohGauge::setTime(float seconds) {
  // Rounds up, so 61.5 s shows as 01:02 and the timer reads zero only when no time is left.
  // Negative and not finite times count as 0.
  const float whole = std::isfinite(seconds) && seconds > 0.0f ? std::ceil(seconds) : 0.0f;
  // 99999 * 60 + 59 = 5999999 is exact in a float and fits an int32, so limiting before the
  // conversion keeps it in range.
  const float limit = static_cast<float>(kMaxMinutes) * 60.0f + 59.0f;
  const auto total = static_cast<std::int32_t>(whole < limit ? whole : limit);
  if (!timer_.layout_) return;
  setNumber(timer_.layout_, "m_num_timer_min_00", "%02d", total / 60);
  setNumber(timer_.layout_, "m_num_timer_sec_00", "%02d", total % 60);
}

void HudMultiKohGauge::playGauge(std::int32_t state) {
  // refresh asks for a state each frame; returning on the same one lets the running label go on
  // instead of starting over.
  if (state == gaugeState_) return;
  gaugeState_ = state;
  layout_.flags_ |= kShownBit;
  layout_.playLabel(gaugeLabel(state), true, false, 1.0f, false);
  layout_.flags_ |= ovn::D2aTask::kFlagPlaying;
}

void HudMultiKohGauge::refresh() {
  const PointMamager* points = PointMamager::getInstance();
  const ActorBase* player = playerActor();
  if (!points || !player) return;
  const std::int32_t own = player->getTeam();
  // Maps the player's team to index 0 or 1, so the own bar shows the player's side and the other
  // bar the opposite one.
  const std::int32_t t = own != 0 ? 1 : 0;
  ownBar_.ratio_ = points->teamRatio(t);
  otherBar_.ratio_ = points->teamRatio(1 - t);
  if (hostsSession()) {
    // A host judges by whether a ratio has moved since the last refresh, looking at the own team
    // first. Otherwise the match clock's holding team decides, where -1 means no team.
    if (changed(ownBar_.ratio_, lastOwnRatio_)) {
      playGauge(kLoopBlue);
    } else if (changed(otherBar_.ratio_, lastOtherRatio_)) {
      playGauge(kLoopRed);
    } else {
      playGauge(kLoopStop);
    }
    lastOwnRatio_ = ownBar_.ratio_;
    lastOtherRatio_ = otherBar_.ratio_;
    return;
  }
  const TeamPointManager* clock = TeamPointManager::getInstance();
  const std::int32_t holder = clock ? clock->holderTeam() : -1;
  if (holder == -1) {
    ownBar_.holding_ = otherBar_.holding_ = false;
    playGauge(kLoopStop);
  } else if (holder == own) {
    ownBar_.holding_ = true;
    otherBar_.holding_ = false;
    playGauge(kLoopBlue);
  } else {
    ownBar_.holding_ = false;
    otherBar_.holding_ = true;
    playGauge(kLoopRed);
  }
}

void HudMultiKohGauge::updateBar(KohTeamBar& bar, bool host) {
  ovn::D2aTask* task = bar.layout_;
  if (!task) return;
  // lastRatio_ is this bar's value from the previous update, kept apart from the gauge's own last
  // ratios. A client uses the holding flag set by refresh.
  const bool gaining = host ? changed(bar.ratio_, bar.lastRatio_) : bar.holding_;
  switch (bar.barState_) {
    case kBarInFlash:
    case kBarLoopFlash:
    case kBarOutFlash:
      // Dropping out of the flash does not wait for its label to end.
      if (!gaining) playBar(bar, kBarLoop);
      break;
    case kBarLoop:
      if (gaining) playBar(bar, kBarInFlash);
      break;
    case kBarStop: break;
    default:
      // State 0, which stopBar leaves behind, ends up here: the bar is kept hidden and nothing is
      // written to its layout.
      task->flags_ &= static_cast<std::uint8_t>(~kShownBit);
      return;
  }
  // Moves the fill from kEmptyX at ratio 0 to 0 at ratio 1; at 0.25 it stands at three quarters of
  // kEmptyX.
  task->setObjectPosByHash(ovn::crc32String("n_pos_percent_anim_x"), kEmptyX - kEmptyX * bar.ratio_, 0, kFillKey);
  const float shown[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  const float hidden[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  task->setObjectColor(ovn::crc32String("t_frame_start_00_anim_a"), bar.ratio_ > 0.0f ? shown : hidden, kStartCapKey);
  // The end cap shows only when the ratio is within the epsilon of 1, the start cap as soon as it
  // is above 0.
  task->setObjectColor(ovn::crc32String("t_frame_end_00_anim_a"), changed(bar.ratio_, 1.0f) ? hidden : shown,
                       kEndCapKey);
  if (!task->isAnimeEnd()) return;
  switch (bar.barState_) {
    case kBarStop: playBar(bar, kBarStop); break;
    // While the bar keeps gaining, the three flash labels follow one another in a ring: in, loop,
    // out and in again.
    case kBarInFlash: playBar(bar, kBarLoopFlash); break;
    case kBarLoopFlash: playBar(bar, kBarOutFlash); break;
    case kBarOutFlash: playBar(bar, kBarInFlash); break;
    case kBarLoop: playBar(bar, kBarLoop); break;
    default: task->flags_ &= static_cast<std::uint8_t>(~kShownBit); break;
  }
}

void HudMultiKohGauge::updateParts() {
  if (timer_.layout_ && timer_.layout_->isAnimeEnd()) {
    if (timer_.state_ == kTimerIn || timer_.state_ == kTimerLoop) {
      playTimer(timer_, kTimerLoop);
    } else {
      timer_.state_ = 0;
      stopHidden(timer_.layout_);
    }
  }
  const bool host = hostsSession();
  for (KohTeamBar* bar : {&ownBar_, &otherBar_}) {
    updateBar(*bar, host);
    // Must come after updateBar: stored earlier, the ratio would equal itself and a host's bar
    // would never count as gaining.
    bar->lastRatio_ = bar->ratio_;
  }
}

void HudMultiKohGauge::update(float dt) {
  if (loadState_ != 3) return;
  layout_.update(dt);
  // refresh has to run before updateParts, which reads the ratios and holding flags it sets.
  refresh();
  updateParts();
  if (!layout_.isAnimeEnd()) return;
  if (gaugeState_ == kIn) {
    playGauge(kLoopStop);
  } else if (gaugeState_ == kOut) {
    shown_ = false;
    layout_.flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
    layout_.setFrame(0.0f);
  }
}

void HudMultiKohGauge::updatePaused(float dt) {
  const IngamePauseMenuTask* pause = IngamePauseMenuTask::getInstance();
  // During a pause the gauge moves on only while the pause menu is open.
  if (pause && pause->isMenuOpen()) update(dt);
}

void HudMultiKohGauge::drawGauge() {
  if (loadState_ == 3) layout_.draw();
}

void HudMultiKohGauge::execute(float dt) {
  if (clockActive(TeamPointManager::getInstance())) update(dt);
}

void HudMultiKohGauge::executePaused(float dt) {
  if (clockOpenPhase(TeamPointManager::getInstance())) updatePaused(dt);
}

void HudMultiKohGauge::draw(float) {
  const TeamPointManager* clock = TeamPointManager::getInstance();
  // Drawing asks for both clock conditions, while execute needs only a visible clock and
  // executePaused only an open phase. Both helpers accept a null clock and answer false.
  if (clockActive(clock) && clockOpenPhase(clock) && gaugeState_ != 0 && shown_) drawGauge();
}

}  // namespace vask
