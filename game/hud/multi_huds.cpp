#include "game/hud/multi_huds.h"

#include "engine/core/simple_string_wide.h"
#include "engine/render/draw/draw_helper.h"
#include "game/ui/pack_color.h"

namespace vask {
namespace {

constexpr float kTextOrigin[2] = {518.0f, 422.0f};
constexpr float kIconOrigin[2] = {488.0f, 422.0f};
constexpr float kRowStep = 36.0f;
constexpr float kIconSize = 64.0f;
constexpr float kTextArea[2] = {900.0f, 30.0f};
constexpr float kTextScale[2] = {32.0f, 32.0f};
constexpr std::uint16_t kTextFont = 7;
constexpr float kLogDepth = -100.0f;
constexpr float kTimerEpsilon = 1.1920929e-7f;
constexpr float kCorners[6][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f},
                                  {0.5f, -0.5f},  {0.5f, 0.5f},  {-0.5f, 0.5f}};

bool ranOut(const ProgressTimer& timer) {
  const float left = timer.elapsed - timer.duration;
  return left < kTimerEpsilon && left > -kTimerEpsilon;
}

void restart(ProgressTimer& timer, float duration) {
  timer.duration = duration;
  timer.reset();
}

void iconCell(std::int32_t iconId, float out[4]) {
  out[0] = out[1] = out[2] = out[3] = 0.0f;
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
  if (!out.empty() && out.back() >= 0xD800 && out.back() <= 0xDBFF && text[out.size()] != u'\0') out.pop_back();
  return out;
}

void setElementText(hudUtility& element, const std::u16string& text) {
  ovn::SimpleStringWide wide(text.c_str());
  element.setText(wide);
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
        text.setTextArea(kTextArea);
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
  queue_[queueCount_].iconId = iconId;
  queue_[queueCount_].text = boundedText(text);
  ++queueCount_;
}

const HudMultiIconLog::Entry& HudMultiIconLog::queued(std::int32_t index) const {
  return queue_[index >= 0 && index < queueCount_ ? index : 0];
}

bool HudMultiIconLog::rowShown(std::int32_t index) const {
  return rows_[rowIndex(index)].text.isDisplayed();
}

void HudMultiIconLog::insertFirstQueued() {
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
  phaseTimer_.update(dt);
  switch (phase_) {
    case kIdle:
      if (queueCount_ > 0) {
        restart(phaseTimer_, kFadeTime);
        phase_ = kFadeIn;
      }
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
    const std::uint32_t packed = row.entry.iconId == 0 ? 0u : packColorRgba8(1.0f, 1.0f, 1.0f, a);
    for (std::int32_t v = 0; v < 6; ++v) {
      float* position = positions_[6 * i + v];
      position[0] = kIconOrigin[0] + kCorners[v][0] * kIconSize;
      position[1] = kIconOrigin[1] + rowY + kCorners[v][1] * kIconSize;
      position[2] = position[3] = 0.0f;
      float* uv = uvs_[6 * i + v];
      uv[0] = kCorners[v][0] < 0.0f ? cell[0] : cell[2];
      uv[1] = kCorners[v][1] < 0.0f ? cell[1] : cell[3];
      uv[2] = uv[3] = 0.0f;
      colours_[6 * i + v] = packed;
    }
  }
}

void HudMultiIconLog::drawLog() {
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
  if (!loadStep()) return false;
  enabled_ = true;
  return true;
}

void HudMultiIconLog::execute(float dt) { update(dt); }

void HudMultiIconLog::draw(float) { drawLog(); }

}  // namespace vask
