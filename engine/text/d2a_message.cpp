/*
 * Draws one message object of a D2a layout and answers measuring and hit questions about it. setup
 * registers its variable groups with the owner, whose evaluated values beginDraw copies into the
 * animation and reveal state on each draw. draw then lays the current text out into runs, while
 * drawText takes runs made by the caller. Both end in drawRuns, which fits, aligns, rotates and
 * draws run by run, with a TextRunInfo as the moving pen.
 */
#include "engine/text/d2a_message.h"

#include <cmath>

#include "engine/core/value_packing.h"
#include "engine/text/d2a_data.h"
#include "engine/text/font.h"
#include "engine/text/text_tag_helper.h"

namespace ovn {
namespace {

// A magnitude below this counts as zero: updateReveal does not divide by such a speed, and
// drawRuns skips such a rotation.
constexpr float kEpsilon = 1.1920929e-07f;
constexpr float kMessageDegreesToRadians = 6.2831855f / 360.0f;

std::uint32_t messagePacked(const float rgba[4]) { return math::colorToArgb8(rgba); }

// currentText returns a reference, so its empty answer needs an object that outlives the call.
const SimpleStringWide kNoText;

}  // namespace

// What one drawing carries from its set-up to its runs.
struct D2aMessage::DrawFrame {
  D2aObjectState state;
  // A negative size means no window; drawRuns then puts the measured text size in its place.
  float window[2] = {-1.0f, -1.0f};
};

D2aMessage::D2aMessage(D2aData* owner_, std::int32_t uniqueId_, bool asMessageTag) : D2aCommon(owner_, uniqueId_) {
  type = asMessageTag ? kTypeMessageTag : kTypeMessage;
  if (asMessageTag) flags |= kFlagMessageTag;
  reveal.alphas.setGrowth(2.0f);
}

D2aMessage::~D2aMessage() {
  cachedSource.assign(nullptr, 0);
  cachedText.assign(nullptr, 0);
  reveal.alphas.clear();
}

// One list serves setup and cleanup, so the groups added are the groups removed. The groups differ
// in type, hence the generic visitor.
template <class Visit>
void D2aMessage::forEachOwnGroup(Visit visit) {
  visit(&varString);
  for (D2aVarFloat* flow : {&flowPosTime, &flowPosOfsBase, &flowPosOfsMove, &flowPosScale, &flowAlphaTime,
                            &flowAlphaRange, &flowRotRange, &flowSizeRange}) {
    visit(flow);
  }
  visit(&appearanceType);
  visit(&msgSpeed);
  visit(&msgInterval);
  visit(&endFrame);
}

void D2aMessage::setup() {
  D2aCommon::setup();
  if (!owner) return;
  forEachOwnGroup([this](auto* group) { owner->variables.add(group); });
}

void D2aMessage::cleanup() {
  D2aCommon::cleanup();
  if (!owner) return;
  forEachOwnGroup([this](auto* group) { owner->variables.remove(group); });
}

const SimpleStringWide& D2aMessage::currentText() const {
  const D2aKey<SimpleStringWide>* first = varString.channels[0].keyAt(0);
  return first ? first->value : kNoText;
}

// Clearing cacheHit also stops beginDraw from skipping a transparent text.
void D2aMessage::clearLayoutCache() {
  cachedSource.assign(nullptr, 0);
  cachedText.assign(nullptr, 0);
  cacheHit = 0;
}

float D2aMessage::revealAlpha(std::int64_t index) const {
  // An index without an entry counts as fully opaque.
  if (index < 0 || index >= static_cast<std::int64_t>(reveal.alphas.count())) return 1.0f;
  return reveal.alphas[static_cast<std::uint32_t>(index)];
}

// Fills reveal.alphas with one alpha per code unit of the text, computed afresh from the current
// frame, so jumping within the same appearance key needs no history.
void D2aMessage::updateReveal() {
  const std::uint64_t length = currentText().length();
  const std::uint32_t n = length > 0xFFFFFFu ? 0xFFFFFFu : static_cast<std::uint32_t>(length);
  const float f = owner ? owner->currentFrame : 0.0f;
  const D2aKey<std::int32_t>* key = appearanceType.channels[0].findKey(static_cast<std::int32_t>(f));
  // A new key restarts the reveal; the same key leaves it running. The cast truncates frame -0.5
  // to 0, so the comparison with f keeps a key at frame 0 from starting early.
  if (key && key->frame != reveal.startFrame && f >= static_cast<float>(key->frame)) {
    reveal.kind = appearanceType.values[0];
    reveal.startFrame = key->frame;
  }
  if (reveal.alphas.count() != n) {
    reveal.alphas.clear();
    reveal.alphas.resize(n);
  }
  const float t = f - static_cast<float>(reveal.startFrame);
  float interval = msgInterval.values[0];
  // Spreads the starts over endFrame: 30 frames and 10 characters give an interval of 3. The test
  // of n prevents a division by zero.
  if (adjust_frame && n > 0) interval = static_cast<float>(endFrame.values[0]) / static_cast<float>(n);
  const std::int32_t kind = reveal.kind;
  const bool fadeOut = kind == 2 || kind == 4;
  const bool split = kind == 3 || kind == 4;
  const float speed = msgSpeed.values[0];
  const bool computes = kind != 0 && std::fabs(speed) >= kEpsilon;
  const std::uint32_t half = (n + 1) / 2;
  for (std::uint32_t i = 0; i < n; ++i) {
    // The alpha of a character whose turn has not come: 0 for a fade-in, 1 for a fade-out or with
    // only_hide. Kind 0 and a near-zero speed keep this value throughout.
    float alpha = !fadeOut && !only_hide ? 0.0f : 1.0f;
    const float start = static_cast<float>(i) * interval;
    if (computes && start <= t) {
      // With interval 2, speed 4 and t 5, character 1 started at 2 and stands at 0.75, character 2
      // started at 4 and stands at 0.25, and character 3 has not started.
      float value = (t - start) / speed;
      if (value > 1.0f) value = 1.0f;
      alpha = fadeOut ? 1.0f - value : value;
    }
    // Split kinds run through both halves of the text side by side. For n = 5, half is 3 and the
    // order is 0, 3, 1, 4, 2, so each index is written once.
    const std::uint32_t index = split ? half * (i % 2) + i / 2 : i;
    reveal.alphas[index] = alpha;
  }
}

// Brings the object's state up to date for one draw and returns whether there is anything to draw.
// Without a Font it leaves before the animation or reveal moves on.
bool D2aMessage::beginDraw(float deltaSeconds, DrawFrame& frame) {
  if (!Font::getInstance()) return false;
  const TextTagHelper* helper = TextTagHelper::instance();
  // A layout cached under another generation of the tag registry is dropped, so that it is not
  // reused with changed tags.
  if (!cachedSource.empty() && helper && helper->generation() != cachedGeneration) clearLayoutCache();
  frame.window[0] = wnd_x;
  frame.window[1] = wnd_y;
  const bool hasWindow = wnd_x >= 0.0f && wnd_y >= 0.0f;
  getCurrentState(frame.state, hasWindow ? frame.window : nullptr);

  animation.jitterPeriod = flowPosTime.values[0];
  animation.scatter = flowPosOfsBase.values[0];
  animation.jitter = flowPosOfsMove.values[0];
  animation.pulse = flowPosScale.values[0];
  animation.wavePeriod = flowAlphaTime.values[0];
  animation.alphaPulse = flowAlphaRange.values[0];
  animation.rotation = flowRotRange.values[0];
  animation.scaleJitter = flowSizeRange.values[0];
  animation.spreadAdvance = curning != 0;
  if (flowEnable) animation.update(deltaSeconds);
  if (revealEnable) updateReveal();

  const D2aObjectState& s = frame.state;
  textScale[0] = s.transform.w;
  textScale[1] = s.transform.h;
  textColor[0] = s.color.r;
  textColor[1] = s.color.g;
  textColor[2] = s.color.b;
  textColor[3] = s.color.a;
  shadowOffset[0] = s.shadow.offsetX;
  shadowOffset[1] = s.shadow.offsetY;
  shadowColor[0] = s.shadow.color.r;
  shadowColor[1] = s.shadow.color.g;
  shadowColor[2] = s.shadow.color.b;
  shadowColor[3] = s.shadow.color.a;
  // Tested after the updates, so a hidden message still advances its animation and reveal and
  // keeps its colours current.
  if (!isVisible()) return false;
  // A transparent text is skipped when its layout is cached and no tag draws content of its own;
  // without a cache hit the draw goes on.
  return !(cacheHit && textColor[3] <= 0.0f && !tagsDrawOwn);
}

void D2aMessage::draw(float deltaSeconds) {
  DrawFrame frame;
  if (!beginDraw(deltaSeconds, frame)) return;
  // With the window-fix flag the window is left out of the layout, because drawRuns shrinks the
  // finished text into it.
  const TextBox box = (flags & kFlagWindowFix) ? TextBox{} : TextBox{frame.window[0], frame.window[1]};
  layoutText(owner, runs, currentText(), *this, box);
  static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  drawRuns(deltaSeconds, frame, runs, true, kWhite);
}

void D2aMessage::drawText(float deltaSeconds, TextRunList& list) {
  DrawFrame frame;
  if (!beginDraw(deltaSeconds, frame)) return;
  static const float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  drawRuns(deltaSeconds, frame, list, false, kBlack);
}

// Draws the runs in order. The list must already be laid out; askWaiting lets a tag hold back the
// rest of the text.
void D2aMessage::drawRuns(float deltaSeconds, DrawFrame& frame, TextRunList& list, bool askWaiting,
                          const float glow[4]) {
  float textWidth = 0.0f;
  float textHeight = 0.0f;
  measureLayout(owner, list, *this, textWidth, textHeight);
  float* window = frame.window;
  float fit = 1.0f;
  if (flags & kFlagWindowFix) {
    // A 200 by 50 window and a 400 by 60 text give 0.5 and about 0.83, so fit is 0.5. Factors
    // above 1 or NaN become 1: text is shrunk, not enlarged, and an empty side does not count.
    float sx = window[0] > 0.0f && textWidth > 0.0f ? window[0] / textWidth : 1.0f;
    float sy = window[1] > 0.0f && textHeight > 0.0f ? window[1] / textHeight : 1.0f;
    if (!(sx <= 1.0f)) sx = 1.0f;
    if (!(sy <= 1.0f)) sy = 1.0f;
    fit = sx < sy ? sx : sy;
  }
  const D2aObjectState& s = frame.state;
  float top = s.transform.y;
  // For a text height of 40 and fit 0.5, middle alignment moves the top up by 10 and bottom
  // alignment by 20.
  if (alignV == 1) top -= 0.5f * textHeight * fit;
  else if (alignV == 2) top -= textHeight * fit;
  if (window[0] < 0.0f) {
    window[0] = textWidth;
    window[1] = textHeight;
  }
  float rx = 1.0f;
  float ry = 1.0f;
  getReferenceScale(rx, ry);
  const float charSpacing = character_gap * rx;
  const std::uint32_t drawFlags = (flags & kFlagMessageAdd) ? 33u : 1u;
  // The offset restarts here and grows by each run's length, so each run reads its own stretch of
  // the alphas.
  if (revealEnable) reveal.offset = 0;

  TextTagHelper* helper = TextTagHelper::instance();
  DrawHelper* drawHelper = DrawHelper::getInstance();
  TextRunInfo info;
  info.message = this;
  info.data = owner;
  info.scale = fit;
  info.align = align;
  info.x = s.transform.x;
  info.y = top;
  info.originX = s.transform.x;
  info.originY = top;
  info.windowWidth = window[0];
  info.windowHeight = window[1];
  const float rotation = s.rotation * kMessageDegreesToRadians;
  const auto count = static_cast<std::uint32_t>(list.size());
  for (std::uint32_t i = 0; i < count; ++i) {
    TextRun& run = list[i];
    info.runIndex = i;
    // Must come before the position is taken, since a new line resets info.x and moves info.y.
    advanceLine(info, list, i);
    float position[2] = {info.x + alignOffset(align, align, info, run), info.y};
    placeRun(0.0f, 0.0f, info, run, position);

    TextDrawState state;
    state.x = position[0];
    state.y = position[1];
    state.size = textScale[0] * fit;
    state.height = textScale[1] * fit;
    state.depth = s.transform.pri;
    state.text = run.text.c_str();
    for (int c = 0; c < 4; ++c) {
      state.color[c] = textColor[c];
      state.shadowColor[c] = shadowColor[c];
      state.glowColor[c] = glow[c];
    }
    // The shadow fades with its text: 0.5 on both sides gives 0.25.
    state.shadowColor[3] *= textColor[3];
    state.flags = drawFlags;
    state.fontId = run.fontKind;
    state.spacing = charSpacing;
    state.shadowType = sdwType;
    state.shadowOffset[0] = shadowOffset[0];
    state.shadowOffset[1] = shadowOffset[1];
    state.rotation = rotation;
    state.options.depthMode = absoluteDepth;
    state.layer = drawHelper ? drawHelper->getLayer() : nullptr;
    // The helper gets state and info by pointer, so the code below reads state again, rotation
    // included, and not the values it was filled from.
    if (helper) helper->prepareRun(&state, &info, run, list.data(), count, deltaSeconds);
    // A waiting tag ends the loop, so this run and those after it stay undrawn in this call.
    if (askWaiting && helper && helper->checkWaiting(deltaSeconds, run, list.data(), count, &info)) break;

    // Turns the run's position about the text's origin, so that the runs rotate as one block: an
    // offset of (10, 0) at 90 degrees becomes (0, 10).
    if (std::fabs(state.rotation) >= kEpsilon) {
      const float c = std::cos(state.rotation);
      const float sn = std::sin(state.rotation);
      const float dx = state.x - info.originX;
      const float dy = state.y - info.originY;
      state.x = info.originX + dx * c - dy * sn;
      state.y = info.originY + dx * sn + dy * c;
    }
    TextAlphaList alphas;
    if (revealEnable) {
      alphas.values = reveal.alphas.data();
      alphas.count = reveal.alphas.count();
      alphas.offset = reveal.offset;
    }
    Font::drawTextW(state.x, state.y, state.depth, state.size, state.height, state.text, messagePacked(state.color),
                    state.flags, state.fontId, state.spacing, state.shadowType, state.shadowOffset[0],
                    state.shadowOffset[1], messagePacked(state.shadowColor), state.rotation,
                    flowEnable ? &animation : nullptr, &state.options, &clipRect, revealEnable ? &alphas : nullptr,
                    state.glowColor);
    if (helper) helper->drawRun(deltaSeconds, &state, &info, run, &clipRect);
    bool ownContent = false;
    for (std::uint32_t t = 0; t < run.tagCount && t < TextRun::kMaxTags; ++t) {
      if (run.tags[t].tag && run.tags[t].tag->drawsOwnContent()) ownContent = true;
    }
    tagsDrawOwn = ownContent;
    if (revealEnable) reveal.offset += static_cast<std::int32_t>(run.text.length());
    // The pen moves by the scaled width. The alignment offset is not part of it and is added anew
    // for each run.
    info.x += run.width * fit;
  }
}

// Moves the pen when the run at index begins another line, and does nothing within a line. The
// step uses the height of the line being left: linespace 4, height 20 and scale 0.5 move down 12
// for one line, and twice that when a line number is skipped.
void D2aMessage::advanceLine(TextRunInfo& info, const TextRunList& list, std::uint32_t index) const {
  if (index >= list.size()) return;
  const std::int32_t line = list[index].line;
  if (line == info.previousLine) return;
  float rx = 1.0f;
  float ry = 1.0f;
  getReferenceScale(rx, ry);
  const float previousHeight =
      info.previousLineFirstRun < list.size() ? list[info.previousLineFirstRun].lineHeight : 0.0f;
  info.y += (linespace * ry + previousHeight) * static_cast<float>(line - info.previousLine) * info.scale;
  info.previousLineFirstRun = index;
  info.x = info.originX;
  info.previousLine = line;
}

float D2aMessage::alignOffset(std::uint8_t objectAlign, std::uint8_t lineAlign, const TextRunInfo& info,
                              const TextRun& run) const {
  const float w = info.windowWidth;
  const float s = info.scale;
  const float l = run.lineWidth;
  // Larger values would index outside the 3 by 3 table.
  if (objectAlign > 2 || lineAlign > 2) return 0.0f;
  const float table[3][3] = {
      {0.0f, -w * s / 2.0f, -w * s},
      {w / 2.0f - l * s / 2.0f, -l * s / 2.0f, -w / 2.0f - l * s / 2.0f},
      {w - l * s, w / 2.0f - l * s, -l * s},
  };
  // drawRuns passes the same alignment twice and so uses the diagonal, where the window width
  // drops out: a line of width 100 at scale 0.5 gives 0, -25 or -50.
  return table[lineAlign][objectAlign];
}

void D2aMessage::placeRun(float dx, float dy, const TextRunInfo& info, const TextRun& run, float position[2]) const {
  (void)info;
  position[0] += dx;
  // Lets runs of different heights share a bottom edge: a run of height 20 in a line of 30 moves
  // down 10.
  position[1] += run.lineHeight - run.height + dy;
}

// The size stands in textScale[0] during layout and measuring and is put back afterwards. A local
// list keeps the runs of the last draw.
void D2aMessage::measureText(const SimpleStringWide& text, float size, float& width, float& height) {
  const float saved = textScale[0];
  textScale[0] = size;
  const TextBox box = (flags & kFlagWindowFix) ? TextBox{} : TextBox{wnd_x, wnd_y};
  TextRunList list;
  layoutText(owner, list, text, *this, box);
  measureLayout(owner, list, *this, width, height);
  textScale[0] = saved;
}

bool D2aMessage::hitTest(float px, float py) {
  // Without a window size there is no area to hit.
  if (wnd_x < 0.0f || wnd_y < 0.0f) return false;
  float window[2] = {wnd_x, wnd_y};
  D2aObjectState state;
  getCurrentState(state, window);
  const float w = window[0];
  const float h = window[1];
  const float x = state.transform.x;
  const float y = state.transform.y;
  // Finds the box's centre from its anchor: at x 100 with width 40, align 0 gives 120, align 2
  // gives 80 and other values 100.
  const float cx = align == 0 ? x + 0.5f * w : (align == 2 ? x - 0.5f * w : x);
  const float cy = alignV == 0 ? y + 0.5f * h : (alignV == 2 ? y - 0.5f * h : y);
  // The order is row by row, upper pair then lower pair, each from smaller to larger x, and not
  // round the outline.
  const float corners[4][2] = {
      {cx - w / 2.0f, cy - h / 2.0f}, {cx + w / 2.0f, cy - h / 2.0f},
      {cx - w / 2.0f, cy + h / 2.0f}, {cx + w / 2.0f, cy + h / 2.0f}};
  const float point[2] = {px, py};
  return hitTestQuad(point, corners);
}

}  // namespace ovn
