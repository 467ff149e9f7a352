/*
 * Owns a layout task with one text node and draws strings through it, beside stateless helpers for
 * nine-slice quads, vectors, texture names, colour tags and icon cells. Access to the text goes
 * through node(), which gives null until the task is ready. setText() writes the string into the
 * node and lays it out into glyphs_, which draw() later renders on the task's layer. The layout
 * takes its settings from the node, so area, font and alignment are set before the text.
 */
#include "game/ui/hud_utility.h"

#include <cmath>
#include <new>
#include <string>
#include <string_view>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/path.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "game/ui/dialog_services.h"
#include "game/ui/pack_color.h"

namespace vask {
namespace {

constexpr std::uint32_t kTextNodeId = ovn::crc32Constant(hudUtility::kTextNode);
// Texture spans smaller than this count as zero, because the border widths are divided by them.
constexpr float kNearlyZeroSpan = 1.1920929e-7f;

struct ColorTag {
  std::int32_t kind;
  const char16_t* tag;
  const char16_t* replacement;
};

// Rows exist for kinds 0, 1, 2 and 4. With another kind makeColoredText() leaves the colour tags
// in place and replaces only the closing tag.
constexpr ColorTag kColorTags[] = {
    {0, u"<color/BLUE>", u"<$61>"}, {0, u"<color/RED>", u"<$62>"}, {0, u"<color/GREEN>", u"<$63>"},
    {0, u"<color/YELLOW>", u"<$64>"}, {1, u"<color/BLUE>", u"<$61>"}, {1, u"<color/RED>", u"<$62>"},
    {1, u"<color/GREEN>", u"<$63>"}, {1, u"<color/YELLOW>", u"<$64>"}, {2, u"<color/BLUE>", u"<$61>"},
    {2, u"<color/RED>", u"<$62>"}, {2, u"<color/GREEN>", u"<$63>"}, {2, u"<color/YELLOW>", u"<$64>"},
    {4, u"<color/BLUE>", u"<$61>"}, {4, u"<color/RED>", u"<$62>"}, {4, u"<color/GREEN>", u"<$63>"},
    {4, u"<color/YELLOW>", u"<$64>"},
};

struct ColorRow {
  std::int32_t id;
  float rgba[4];
};

// Brings a colour level of 0 to 255 into 0..1: n(50) is about 0.196.
constexpr float n(int value) { return static_cast<float>(value) / 255.0f; }

constexpr ColorRow kLightColors[] = {
    {0, {n(240), n(240), n(240), 1.0f}}, {1, {n(0), n(220), n(255), 1.0f}}, {2, {n(255), n(50), n(50), 1.0f}},
    {3, {n(0), n(255), n(0), 1.0f}},     {4, {n(255), n(255), n(85), 1.0f}}, {5, {n(255), n(180), n(0), 1.0f}},
    {6, {n(0), n(0), n(0), 1.0f}},
};
constexpr ColorRow kDarkColors[] = {
    {0, {n(50), n(50), n(50), 1.0f}}, {1, {n(0), n(40), n(80), 1.0f}}, {2, {n(50), n(0), n(0), 1.0f}},
    {3, {n(0), n(50), n(0), 1.0f}},   {4, {n(50), n(50), n(0), 1.0f}}, {5, {n(255), n(0), n(0), 1.0f}},
    {6, {n(255), n(0), n(0), 1.0f}},
};

// Looks the id up by value, not by position; an id without a row gives opaque white.
template <std::size_t N>
void colorOf(const ColorRow (&table)[N], float out[4], std::int32_t id) {
  for (const ColorRow& row : table) {
    if (row.id != id) continue;
    for (int i = 0; i < 4; ++i) out[i] = row.rgba[i];
    return;
  }
  for (int i = 0; i < 4; ++i) out[i] = 1.0f;
}

// A null pointer becomes an empty view, since a string_view must not be built from null.
std::u16string_view viewOf(const char16_t* text) { return text ? std::u16string_view(text) : std::u16string_view(); }
std::u16string_view viewOf(const ovn::SimpleStringWide& text) {
  return text.empty() ? std::u16string_view() : std::u16string_view(text.c_str());
}

// Every occurrence of pattern in text replaced, left to right, each scan
// going on after the inserted replacement.
void replaceInto(std::u16string& out, std::u16string_view text, std::u16string_view pattern,
                 std::u16string_view replacement) {
  // out is cleared first, so text must not be a view into out.
  out.clear();
  // An empty pattern is found at any position and would never move the scan forward, so the loop
  // would not end.
  if (pattern.empty()) {
    out.assign(text);
    return;
  }
  std::size_t from = 0;
  for (std::size_t at = text.find(pattern); at != std::u16string_view::npos; at = text.find(pattern, from)) {
    out.append(text.substr(from, at - from));
    out.append(replacement);
    // The scan resumes behind the match in the source, so a replacement containing the pattern is
    // not replaced again: aXbX with X to XX gives aXXbXX.
    from = at + pattern.size();
  }
  out.append(text.substr(from));
}

void assignTo(ovn::SimpleStringWide& out, const std::u16string& text) { out.assign(text.data(), text.size()); }

ovn::SimpleStringWide coloredOf(const ovn::SimpleStringWide& in, std::int32_t kind) {
  ovn::SimpleStringWide out;
  hudUtility::makeColoredText(out, in, kind);
  return out;
}

// One line of the nine-slice: the three centres and sizes along an axis.
struct Axis {
  float centre[3];
  float size[3];
};

// Splits an axis into low border, middle and high border, with the middle piece on centre. Centre
// 100, size 50 and borders of 10 give sizes 10, 30, 10 at centres 80, 100, 120.
Axis sliceAxis(float centre, float size, float low, float high) {
  float middle = size - (low + high);
  // Borders wider than the whole size share the shortage equally and the middle vanishes: size 10
  // with borders 8 and 6 is short by 4, which leaves 6, 0 and 4.
  if (middle < 0.0f) {
    low += middle * 0.5f;
    high += middle * 0.5f;
    middle = 0.0f;
  }
  return {{centre - (low + middle) * 0.5f, centre, centre + (high + middle) * 0.5f}, {low, middle, high}};
}

// cross(p, q, r) of the crossing test: which side of the line p-q r lies on.
float cross(const float p[2], const float q[2], const float r[2]) {
  // The sign tells the side and 0 means that r lies on the line: for p (0,0) and q (1,0), r (0,1)
  // gives -1 and r (0,-1) gives 1.
  return (p[0] - q[0]) * (r[1] - p[1]) + (p[1] - q[1]) * (p[0] - r[0]);
}

}  // namespace

// ---------------------------------------------------------------- element

hudUtility::hudUtility() {
  void* block = ovn::memory::allocate(sizeof(ovn::D2aTask), kAllocationTag, 0);
  // Without memory there is no task; the other methods test for that and do nothing.
  if (!block) return;
  task_ = new (block) ovn::D2aTask(kLayoutFile, 1);
  task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
}

hudUtility::~hudUtility() {
  if (!task_) return;
  // The block came from ovn::memory::allocate and was filled by placement new, so the destructor
  // is called by hand and the block goes back to the same allocator.
  task_->~D2aTask();
  ovn::memory::release(task_);
}

// Without a task the answer is false, so a caller waiting for the load does not wait forever.
bool hudUtility::isLoading() { return task_ && !task_->checkLoaded(); }

void hudUtility::update(float dt) {
  if (task_) task_->update(dt);
}

ovn::D2aMessage* hudUtility::node() {
  // Looked up afresh on each call instead of being cached. The setters return on null, so a value
  // given before the task is ready is dropped, not remembered.
  if (!task_ || task_->state() != ovn::D2aTask::kStateReady) return nullptr;
  ovn::D2aCommon* object = task_->data().findObjectByHash(kTextNodeId);
  // The type is checked before the downcast, because an object of another type may carry the same
  // hash.
  return object && object->type == ovn::D2aCommon::kTypeMessage ? static_cast<ovn::D2aMessage*>(object) : nullptr;
}

void hudUtility::draw(float dt) {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  ovn::D2aMessage* message = node();
  if (!helper || !message) return;
  // The helper is shared, so its former layer is put back after the text; otherwise later draws
  // would land on this task's layer.
  ovn::LayerListElement* saved = helper->setLayer(task_->layer_);
  task_->applyCurrentFrame();
  message->drawText(dt, glyphs_);
  helper->setLayer(saved);
}

void hudUtility::setDisplay(bool shown) {
  if (!task_) return;
  if (shown) {
    task_->flags_ |= ovn::D2aTask::kFlagDisplay;
  } else {
    task_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
  }
}

bool hudUtility::isDisplayed() const { return task_ && (task_->flags_ & ovn::D2aTask::kFlagDisplay) != 0; }

void hudUtility::setTextPosition(const float position[2]) {
  if (!node()) return;
  // The third argument selects the component: 0 and 1 are the position, 2 and 3 the scale, 4 the
  // depth.
  task_->setObjectPosByHash(kTextNodeId, position[0], 0, 0);
  task_->setObjectPosByHash(kTextNodeId, position[1], 1, 0);
}

void hudUtility::setTextScale(const float scale[2]) {
  if (!node()) return;
  task_->setObjectPosByHash(kTextNodeId, scale[0], 2, 0);
  task_->setObjectPosByHash(kTextNodeId, scale[1], 3, 0);
}

void hudUtility::setTextDepth(float depth) {
  if (node()) task_->setObjectPosByHash(kTextNodeId, depth, 4, 0);
}

void hudUtility::setTextColor(const float rgba[4]) {
  if (node()) task_->setObjectColorU32(kTextNodeId, packColorRgba8(rgba[0], rgba[1], rgba[2], rgba[3]));
}

// layoutText() reads this size, so a change made after setText() reaches glyphs_ only with the
// next text.
void hudUtility::setTextArea(const float size[2]) {
  if (ovn::D2aMessage* message = node()) {
    message->wnd_x = size[0];
    message->wnd_y = size[1];
  }
}

void hudUtility::setTextAlign(std::uint8_t align) {
  if (ovn::D2aMessage* message = node()) message->align = align;
}

void hudUtility::setTextAlignV(std::uint8_t alignV) {
  if (ovn::D2aMessage* message = node()) message->alignV = alignV;
}

void hudUtility::setTextFont(std::uint16_t font) {
  if (ovn::D2aMessage* message = node()) message->font = font;
}

void hudUtility::setTextCharacterGap(float gap) {
  if (ovn::D2aMessage* message = node()) message->character_gap = gap;
}

void hudUtility::setText(const ovn::SimpleStringWide& text) {
  if (!node()) return;
  task_->setTextByHash(kTextNodeId, text.empty() ? u"" : text.c_str());
  layoutText(text);
}

void hudUtility::setTextColored(const ovn::SimpleStringWide& text, std::int32_t kind) {
  if (!node()) return;
  const ovn::SimpleStringWide colored = coloredOf(text, kind);
  task_->setTextByHash(kTextNodeId, colored.empty() ? u"" : colored.c_str());
  layoutText(text);
}

void hudUtility::layoutText(const ovn::SimpleStringWide& text) {
  ovn::D2aMessage* message = node();
  if (!message) return;
  // Emptied first so that no glyphs of the previous text remain.
  glyphs_.clear();
  ovn::TextBox box;
  // With the window-fix flag set, the box keeps its default value and the node's own size is not
  // passed in it.
  if (!(message->flags & ovn::D2aCommon::kFlagWindowFix)) box = {message->wnd_x, message->wnd_y};
  ovn::layoutText(&task_->data(), glyphs_, text, *message, box);
}

// ---------------------------------------------------------------- free

void hudUtility::buildNineSliceQuads(NineSliceQuads& out, const NineSliceSource& in) {
  // Borders come as left, right, top, bottom, in the units of both the quad size and the texture
  // size.
  const float l = in.borders[0], r = in.borders[1], t = in.borders[2], b = in.borders[3];
  const Axis columns = sliceAxis(in.centre[0], in.size[0], l, r);
  const Axis rows = sliceAxis(in.centre[1], in.size[1], t, b);

  const float uA = in.uv[0], vA = in.uv[1], uB = in.uv[2], vB = in.uv[3];
  const float du = uB - uA;
  const float dv = vB - vA;
  const float spanU = du * in.textureSize[0];
  const float spanV = dv * in.textureSize[1];
  // Written as a negated >= so that a NaN span counts as flat too. A flat span puts the inner
  // lines on the outer ones instead of dividing by zero.
  const bool flatU = !(std::fabs(spanU) >= kNearlyZeroSpan);
  const bool flatV = !(std::fabs(spanV) >= kNearlyZeroSpan);
  // Border as a share of the used span: 16 of a 64 wide texture with u from 0 to 0.5 gives 16 / 32
  // = 0.5, so the line lies at 0.25. The full border is taken even where sliceAxis() shrank the
  // piece, which then shows its texture squeezed.
  const float kl = flatU ? 0.0f : l / spanU;
  const float kr = flatU ? 0.0f : r / spanU;
  const float kt = flatV ? 0.0f : t / spanV;
  const float kb = flatV ? 0.0f : b / spanV;
  const float uLines[4] = {uA, uA + kl * du, uB - kr * du, uB};
  const float vLines[4] = {vA, vA + kt * dv, vB - kb * dv, vB};

  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      // Cells run row by row, so cell 4 is the middle; each takes the area between two
      // neighbouring lines per axis.
      NineSliceQuads::Cell& cell = out.cells[row * 3 + column];
      cell.uv[0] = uLines[column];
      cell.uv[1] = vLines[row];
      cell.uv[2] = uLines[column + 1];
      cell.uv[3] = vLines[row + 1];
      cell.centre[0] = columns.centre[column];
      cell.centre[1] = rows.centre[row];
      cell.size[0] = columns.size[column];
      cell.size[1] = rows.size[row];
    }
  }
}

void hudUtility::rotateVec2(const float in[2], float radians, float out[2]) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  // Both inputs are copied before out is written, so in and out may be the same array.
  const float x = in[0];
  const float y = in[1];
  out[0] = x * c - y * s;
  out[1] = x * s + y * c;
}

void hudUtility::rotateVec2Degrees(const float in[2], float degrees, float out[2]) {
  rotateVec2(in, degrees * (6.2831855f / 360.0f), out);
}

bool hudUtility::segmentsIntersect(const float a1[2], const float a2[2], const float b1[2], const float b2[2]) {
  // Each segment's ends must lie strictly on opposite sides of the other's line. A touching end or
  // collinear segments give a product of 0 and do not count. (0,0)-(2,2) against (0,2)-(2,0) gives
  // -16 twice, a crossing.
  return cross(a1, a2, b2) * cross(a1, a2, b1) < 0.0f && cross(b1, b2, a2) * cross(b1, b2, a1) < 0.0f;
}

void hudUtility::makeDdsFileName(ovn::SimpleString& out, const char* name) {
  ovn::changeExtension(ovn::SimpleString(name ? name : ""), "dds", out);
}

void hudUtility::loadTexture(const char* name, ovn::Texture& texture) {
  // Without a name the texture is left as it was.
  if (!name || name[0] == '\0') return;
  ovn::SimpleString path;
  makeDdsFileName(path, name);
  texture.load(path.c_str());
}

void hudUtility::makeColoredText(ovn::SimpleStringWide& out, const ovn::SimpleStringWide& in, std::int32_t kind) {
  // Scratch texts of the calling thread, so that a conversion allocates only
  // its result.
  thread_local std::u16string text;
  thread_local std::u16string next;
  // The input is copied to scratch before out is written, so out and in may be the same object.
  text.assign(viewOf(in));
  for (const ColorTag& row : kColorTags) {
    if (row.kind != kind) continue;
    replaceInto(next, text, row.tag, row.replacement);
    // The result becomes the source of the next row; swapping keeps both buffers' capacity for
    // reuse.
    text.swap(next);
  }
  // The closing tag is the same for all colours, so it is replaced once, after the rows and for
  // any kind.
  replaceInto(next, text, u"</color>", u"</>");
  assignTo(out, next);
}

void hudUtility::replaceAll(ovn::SimpleStringWide& out, const ovn::SimpleStringWide& in, const char16_t* pattern,
                            const char16_t* replacement) {
  const std::u16string_view source = viewOf(in);
  const std::u16string_view sought = viewOf(pattern);
  if (sought.empty() || source.find(sought) == std::u16string_view::npos) {
    // With nothing to replace, the text is copied unless out is the input itself, which already
    // holds it.
    if (&out != &in) out.assign(source.data(), source.size());
    return;
  }
  thread_local std::u16string text;
  // Built in scratch because source still views the input, which may be out.
  replaceInto(text, source, sought, viewOf(replacement));
  assignTo(out, text);
}

void hudUtility::setIconAtlasRect(float out[4], std::int32_t skillId) {
  const std::int32_t number = dialog_services::skillIconNumber(skillId);
  // Also catches the -1 of a missing icon or service; the rectangle is then empty.
  if (number < 1 || number > 8) {
    for (int i = 0; i < 4; ++i) out[i] = 0.0f;
    return;
  }
  // The atlas has 4 columns and 2 rows, numbered from 1. Number 6 is cell 5, column 1, row 1, so
  // the rectangle runs from (0.25, 0.5) to (0.5, 1).
  const std::int32_t cell = number - 1;
  const float column = static_cast<float>(cell % 4);
  const float row = static_cast<float>(cell / 4);
  out[0] = 0.25f * column;
  out[1] = 0.5f * row;
  out[2] = 0.25f * (column + 1.0f);
  out[3] = 0.5f * (row + 1.0f);
}

// Both palettes share the ids 0 to 6; in the dark one 5 and 6 are the same red.
void hudUtility::getColorById(float out[4], std::int32_t id) { colorOf(kLightColors, out, id); }
void hudUtility::getDarkColorById(float out[4], std::int32_t id) { colorOf(kDarkColors, out, id); }

}  // namespace vask
