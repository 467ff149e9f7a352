/*
 * Lays out, animates and draws the tilted text strips of a message: one or two lines of text plus
 * a name strip, each made of characters, square tiles and a few loose cubes. A strip's setText
 * places the elements, open and close give each a staggered delay, update advances them and
 * rewrites the quads that may have changed, and draw submits the vertex buffers and then the
 * characters. Two shared flags steer this: quadsStale_ forces a full rewrite, and running_ lets
 * update return at once while nothing moves. SeamlessMessageBody owns the order between strips:
 * the line strip starts first and the name strip follows once it has finished. Elements are laid
 * out in half-scale units, and positions are doubled only when vertices or draw calls are made.
 */
#include "game/event/view/seamless_strips.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/core/localisation.h"
#include "engine/core/memory.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/font.h"
#include "game/ui/ui_depth.h"

namespace vask {

namespace {

constexpr std::int32_t kStripUiDepthIndex = 11;
constexpr std::int32_t kLineOutlineKind = 5;
constexpr std::int32_t kNameOutlineKind = 3;

// Edge styles of the tiles by tile number; -1 beyond the table.
constexpr std::int32_t kLineEdgeStyles[] = {1, 0, 10, 0, 1, 0, 0, 0, 0, 0};
constexpr std::int32_t kNameEdgeStyles[] = {0, 1, 0, 1, 0, 12};

// The table length is deduced from the argument, so a table can grow without touching the callers.
// With the six name styles, tile 5 gives 12 and tile 6 gives -1.
template <std::size_t N>
std::int32_t edgeStyleAt(const std::int32_t (&table)[N], std::uint32_t tile) {
  return tile < N ? table[tile] : -1;
}

// Rounds to the nearest byte and clamps: 0.5 gives 128 and 1.0 gives 255.
std::uint8_t unitByte(float value) {
  const float scaled = value * 255.0f + 0.5f;
  // Written as a negated test so that NaN also ends here; converting NaN or a negative value to an
  // unsigned byte would be undefined.
  if (!(scaled > 0.0f)) return 0;
  return scaled >= 255.0f ? 255 : static_cast<std::uint8_t>(scaled);
}

// Vertex byte order: red in the low byte.
std::uint32_t vertexColor(const AnimColor& c) {
  // Opaque red gives 0xFF0000FF here but 0xFFFF0000 from argbColor, so the two are not
  // interchangeable: this one feeds the vertex buffers, the other the text and arrow calls.
  return std::uint32_t{unitByte(c.r)} | std::uint32_t{unitByte(c.g)} << 8 | std::uint32_t{unitByte(c.b)} << 16 |
         std::uint32_t{unitByte(c.a)} << 24;
}

// 0xAARRGGBB with the alpha times alpha.
std::uint32_t argbColor(const AnimColor& c, float alpha) {
  // The two alphas are multiplied before rounding: 0.5 times 0.5 gives 0.25, stored as 64 (0x40).
  return std::uint32_t{unitByte(c.a * alpha)} << 24 | std::uint32_t{unitByte(c.r)} << 16 |
         std::uint32_t{unitByte(c.g)} << 8 | std::uint32_t{unitByte(c.b)};
}

// Gives 0 without a font, without text or for empty text. The callers depend on this: a missing
// font leads to zero tiles by width rather than a null access.
float measure(const ovn::Font* font, float size, const char16_t* text, std::int32_t fontIndex) {
  return font && text && *text ? font->measureText(size, text, true, fontIndex, 0.0f) : 0.0f;
}

// The measuring call takes a terminated string, so the single unit is copied next to a zero.
float measureUnit(const ovn::Font* font, float size, char16_t unit, std::int32_t fontIndex) {
  const char16_t one[2] = {unit, 0};
  return measure(font, size, one, fontIndex);
}

// Rounds up so that the tiles cover the whole text: a width of 65 with tiles of 20 is 3.25, hence
// 4 tiles. Zero, negative and NaN widths give none.
std::uint32_t tilesForWidth(float width, float tileSize) {
  if (!(width > 0.0f)) return 0;
  const float tiles = std::ceil(width / tileSize);
  // A width no font gives; kept from turning into an allocation of billions.
  return tiles < 65536.0f ? static_cast<std::uint32_t>(tiles) : 65536u;
}

// Saturates instead of truncating, so a huge length cannot wrap round to a small count.
std::uint32_t unitCount(const ovn::SimpleStringWide& text) {
  const std::uint64_t length = text.length();
  return length < 0xFFFFFFFFu ? static_cast<std::uint32_t>(length) : 0xFFFFFFFFu;
}

struct CharacterStyle {
  std::int32_t colorSet;
  float size;
  std::int32_t fontIndex;
  float outlineWidth;
};

void styleCharacter(TextAnimElement& c, const CharacterStyle& style) {
  c.setColorSet(style.colorSet);
  c.setSize(style.size, style.size);
  c.setFontIndex(style.fontIndex);
  c.setOutlineWidth(style.outlineWidth);
}

void placeBox(BoxAnimElement& box, std::int32_t colorSet, float size, std::int32_t edgeStyle, float x, float y) {
  box.setColorSet(colorSet);
  box.setSize(size);
  box.setEdgeStyle(edgeStyle);
  box.setPosition(x, y);
}

// Rotation by the strip angle, then the origin.
struct CharacterSpace {
  float cos, sin, originX, originY;
  // Only the position is turned here. The glyph itself is turned at draw time, when drawCharacters
  // passes angle_ along.
  void place(TextAnimElement& c, float x, float y) const {
    c.setPosition(cos * x - sin * y + originX, sin * x + cos * y + originY);
  }
};

// One line's characters: grid positions in language 0 (step apart),
// otherwise each after the measured widths of the units before it.
void layoutLine(ovn::SimpleArray<TextAnimElement>& characters, const ovn::SimpleStringWide& text,
                const CharacterStyle& style, const CharacterSpace& space, float startX, float step, float y,
                bool grid, const ovn::Font* font) {
  // One element per UTF-16 unit, so element i always shows unit i of the text.
  const std::uint32_t count = unitCount(text);
  characters.resize(count);
  const char16_t* units = text.c_str();
  float advance = 0.0f;
  for (std::uint32_t i = 0; i < count; ++i) {
    TextAnimElement& c = characters[i];
    c.setText(units + i, 1);
    styleCharacter(c, style);
    // Off the grid, units 10, 12 and 8 wide from startX 15 land at 15, 25 and 37. The advance is
    // added after placing, so the first unit stands exactly on startX.
    space.place(c, grid ? startX + step * static_cast<float>(i) : startX + advance, y);
    if (!grid) advance += measureUnit(font, style.size, units[i], style.fontIndex);
  }
}

// Takes the callable by reference, so one functor with its state can go through several arrays in
// turn.
template <class Elements, class F>
void each(Elements& elements, F& f) {
  for (auto& e : elements) f(e);
}

template <class Elements, class P>
bool any(const Elements& elements, const P& p) {
  for (const auto& e : elements)
    if (p(e)) return true;
  return false;
}

// What one update did to an element array: whether any element is active,
// and the elements whose outputs it may have changed, [firstChanged,
// endChanged) (empty when none).
struct Advanced {
  bool active = false;
  std::uint32_t firstChanged = 0;
  std::uint32_t endChanged = 0;
};

// One element array's update: its settled prefix is skipped (no update
// changes it), elements waiting out their delays only count them down (the
// strips never set an element's outputs, so wait is exact and leaves the
// outputs), the others update in full; then the prefix grows over the
// elements that have settled. The elements are of a final class, so their
// curves are reached without a virtual call.
template <class Elements>
Advanced advance(Elements& elements, detail::SettledPrefix& settled, float dt) {
  const std::uint32_t count = elements.count();
  // After the array has shrunk, the prefix may reach past its end; starting over keeps first +
  // settled.count within the array.
  if (settled.count > count) settled = detail::SettledPrefix{};
  // Starts from the skipped prefix's own activity, as the loop never looks at those elements. A
  // firstChanged equal to count stands for "none yet".
  Advanced result{settled.active, count, 0};
  auto* const first = elements.begin();
  auto* const end = elements.end();
  for (auto* e = first + settled.count; e != end; ++e) {
    AnimCurve& curve = e->getCurve();
    if (curve.wait(dt)) {
      // A waiting element counts as active; otherwise a strip whose elements all still wait would
      // be stopped and hidden by its update before anything moved.
      result.active = true;
      continue;
    }
    curve.update(dt);
    result.active = result.active || curve.isActive();
    const auto index = static_cast<std::uint32_t>(e - first);
    if (result.firstChanged == count) result.firstChanged = index;
    // The range spans from the first to the last updated element and may enclose waiting ones.
    // With 0 and 1 settled, 2 and 4 updated and 3 waiting, it is [2, 5).
    result.endChanged = index + 1;
  }
  // Stops at the first unsettled element, so a settled one behind it is not skipped yet. The
  // prefix keeps whether any of its elements is active, for later calls that no longer visit them.
  while (settled.count < count) {
    const AnimCurve& curve = first[settled.count].getCurve();
    if (!curve.isSettled()) break;
    settled.active = settled.active || curve.isActive();
    ++settled.count;
  }
  return result;
}

// The few cubes of a strip, each updated unless settled or waiting. True in
// active when any is active; the result is whether any may have changed.
template <class Elements>
bool advanceAll(Elements& elements, float dt, bool& active) {
  // active is only ever raised here, never cleared, so calls can be chained over several arrays
  // and the caller must initialise it.
  bool changed = false;
  for (auto& e : elements) {
    AnimCurve& curve = e.getCurve();
    if (curve.isSettled()) {
      active = active || curve.isActive();
      continue;
    }
    if (!curve.wait(dt)) {
      curve.update(dt);
      changed = true;
    }
    active = active || curve.isActive();
  }
  return changed;
}

// The quads to rewrite after an update: all of them while stale, else
// the cubes' when one changed and those of the changed tiles among the
// first drawn (none when nothing they show changed).
detail::QuadsToWrite quadsToWrite(bool stale, bool cubes, const Advanced& tiles, std::uint32_t drawn) {
  detail::QuadsToWrite quads;
  quads.all = stale;
  quads.cubes = stale || cubes;
  quads.first = tiles.firstChanged;
  // Clipping to the drawn tiles can leave end below first, which means no tile: changed tiles [12,
  // 20) with 10 drawn give [12, 10). anyQuad relies on this.
  quads.end = tiles.endChanged < drawn ? tiles.endChanged : drawn;
  return quads;
}

bool anyQuad(const detail::QuadsToWrite& quads) { return quads.all || quads.cubes || quads.first < quads.end; }

// Must follow whatever restarts or replaces elements, since advance skips the prefix and would
// leave restarted elements standing still.
template <std::size_t N>
void clearSettled(detail::SettledPrefix (&settled)[N]) {
  for (detail::SettledPrefix& s : settled) s = detail::SettledPrefix{};
}

// Generic, so that the final element classes' curves are reached without
// a virtual call.
constexpr auto isActiveElement = [](const auto& e) { return e.isActive(); };
// Used negated: all elements are finished exactly when no element is unfinished.
constexpr auto isUnfinishedElement = [](const auto& e) { return !e.isFinished(); };

}  // namespace

// ---- BoxDrawParam ----

bool BoxDrawParam::allocate(std::uint32_t count, const char* tag) {
  // Frees the old buffers first, so a repeated call does not leak them. A count of 0 succeeds and
  // leaves the buffer empty.
  release();
  if (count == 0) return true;
  BoxVertexLayer* layers[] = {&cube, &frame};
  for (BoxVertexLayer* layer : layers) {
    layer->positions = static_cast<float(*)[4]>(ovn::memory::allocateZeroed(count, sizeof(float[4]), tag, 0));
    layer->uvs = static_cast<float(*)[4]>(ovn::memory::allocateZeroed(count, sizeof(float[4]), tag, 0));
    layer->colors = static_cast<std::uint32_t*>(ovn::memory::allocateZeroed(count, sizeof(std::uint32_t), tag, 0));
    if (!layer->positions || !layer->uvs || !layer->colors) {
      count_ = count;  // so that release frees what was taken
      release();
      return false;
    }
  }
  count_ = count;
  return true;
}

// Each layer returns to its default state after its arrays are freed, and the zero count makes
// drawBuffer and writeQuad pass over the buffer.
void BoxDrawParam::release() {
  BoxVertexLayer* layers[] = {&cube, &frame};
  for (BoxVertexLayer* layer : layers) {
    ovn::memory::release(layer->positions);
    ovn::memory::release(layer->uvs);
    ovn::memory::release(layer->colors);
    *layer = BoxVertexLayer{};
  }
  count_ = 0;
}

// Zeroes up to that many vertices, clamped to the allocation. All positions then coincide, so the
// triangles have no area until the quads are written again.
void BoxDrawParam::clear(std::uint32_t vertices) {
  const std::uint32_t n = vertices < count_ ? vertices : count_;
  if (n == 0) return;
  const BoxVertexLayer* layers[] = {&cube, &frame};
  for (const BoxVertexLayer* layer : layers) {
    std::memset(layer->positions, 0, sizeof(float[4]) * n);
    std::memset(layer->uvs, 0, sizeof(float[4]) * n);
    std::memset(layer->colors, 0, sizeof(std::uint32_t) * n);
  }
}

// ---- SeamlessStripBase ----

float SeamlessStripBase::depth() { return getUiDepth(kStripUiDepthIndex) - 5.0f; }

// The pivot is subtracted before the turn and the offset added after it. With equal pivot and
// offset the quads turn in place about that point, as in the name strip; with a zero pivot they
// turn about the local origin and then move, as in the line strips.
SeamlessStripBase::QuadSpace SeamlessStripBase::quadSpace(float pivotX, float pivotY, float offsetX,
                                                          float offsetY) const {
  return QuadSpace{std::cos(angle_), std::sin(angle_), pivotX, pivotY, offsetX, offsetY};
}

namespace {

struct QuadFill {
  float x, y, w, h;
  float cubeU0, cubeV0, cubeU1, cubeV1;
  float frameU0, frameV0, frameU1, frameV1;
  std::uint32_t cubeColor, frameColor;
};

template <class Space>
void writeQuad(BoxDrawParam* buffer, std::uint32_t quad, const Space& space, const QuadFill& q) {
  // Corner bit 0 means right and bit 1 means bottom, so 0, 1, 2 and 1, 3, 2 are two triangles
  // sharing the diagonal from corner 1 to corner 2.
  constexpr std::uint32_t kCorners[6] = {0, 1, 2, 1, 3, 2};
  // Computed in 64 bits so that a large quad number cannot wrap and pass the bounds check below. A
  // quad that does not fit entirely is dropped, as is any write without a buffer.
  const std::uint64_t first = std::uint64_t{quad} * SeamlessStripBase::kVerticesPerQuad;
  if (!buffer || first + SeamlessStripBase::kVerticesPerQuad > buffer->count()) return;
  for (std::uint32_t v = 0; v < 6; ++v) {
    const std::uint32_t corner = kCorners[v];
    const bool right = (corner & 1) != 0;
    const bool bottom = (corner & 2) != 0;
    // x and y are the centre of the quad, so each corner lies half a size away. A quad at x 10
    // with width 4 has its right edge at 12, which without turn or offset is stored as 24.
    const float dx = (q.x + (right ? q.w : -q.w) * 0.5f) - space.pivotX;
    const float dy = (q.y + (bottom ? q.h : -q.h) * 0.5f) - space.pivotY;
    const float px = (space.cos * dx - space.sin * dy + space.offsetX) * 2.0f;
    const float py = (space.sin * dx + space.cos * dy + space.offsetY) * 2.0f;
    const std::uint64_t i = first + v;
    float* cubePos = buffer->cube.positions[i];
    float* framePos = buffer->frame.positions[i];
    // Both layers share the same corners and differ in uvs and colours. Only components 0 and 1 of
    // each position and uv are written; the others keep the zeros from allocate or clear.
    cubePos[0] = framePos[0] = px;
    cubePos[1] = framePos[1] = py;
    buffer->cube.uvs[i][0] = right ? q.cubeU1 : q.cubeU0;
    buffer->cube.uvs[i][1] = bottom ? q.cubeV1 : q.cubeV0;
    buffer->frame.uvs[i][0] = right ? q.frameU1 : q.frameU0;
    buffer->frame.uvs[i][1] = bottom ? q.frameV1 : q.frameV0;
    buffer->cube.colors[i] = q.cubeColor;
    buffer->frame.colors[i] = q.frameColor;
  }
}

}  // namespace

// Scale applies to the box's size about its centre, so a growing tile does not drift.
void SeamlessStripBase::writeBox(BoxDrawParam* buffer, std::uint32_t quad, const QuadSpace& space,
                                 const BoxAnimElement& box) {
  QuadFill q{};
  q.x = box.x();
  q.y = box.y();
  q.w = box.size() * box.scaleX();
  q.h = box.size() * box.scaleY();
  // The cube layer uses its whole texture, with U0 and V0 left at 0 by the initialiser, while the
  // frame layer uses a fixed region of its own.
  q.cubeU1 = q.cubeV1 = 1.0f;
  q.frameU0 = BoxAnimElement::kFrameU0;
  q.frameU1 = BoxAnimElement::kFrameU1;
  q.frameV0 = BoxAnimElement::kFrameV0;
  q.frameV1 = BoxAnimElement::kFrameV1;
  // The edge colour goes to the cube layer and the fill colour to the frame layer.
  q.cubeColor = vertexColor(box.edgeColor());
  q.frameColor = vertexColor(box.fillColor());
  writeQuad(buffer, quad, space, q);
}

// Covers one quarter of the tile, chosen by the signs of cornerX and cornerY. For a tile 20 wide
// at x 100, cornerX -1 gives a quad 10 wide centred on 95, reaching from 90 to 100. Since it is
// derived from the tile's scaled size, it grows and shrinks with it.
void SeamlessStripBase::writeAccent(BoxDrawParam* buffer, std::uint32_t quad, const QuadSpace& space,
                                    const BoxAnimElement& tile, float cornerX, float cornerY) {
  const float w = tile.size() * tile.scaleX();
  const float h = tile.size() * tile.scaleY();
  QuadFill q{};
  q.x = tile.x() + cornerX * w * 0.25f;
  q.y = tile.y() + cornerY * h * 0.25f;
  q.w = w * 0.5f;
  q.h = h * 0.5f;
  // The uvs stay 0, so the whole quad samples a single point of the cube texture, and the frame
  // colour stays 0, so the frame layer's alpha is 0 here.
  q.cubeColor = vertexColor(tile.secondEdgeColor());
  writeQuad(buffer, quad, space, q);
}

// Collapses the quad to a point with colour 0. This is needed because drawBuffer submits the whole
// buffer: after a shorter text, the quads of the former tiles would otherwise stay on screen.
void SeamlessStripBase::writeEmpty(BoxDrawParam* buffer, std::uint32_t quad, const QuadSpace& space) {
  writeQuad(buffer, quad, space, QuadFill{});
}

// Writes the drawn tiles from firstQuad on, then two accent quads for tiles 2 and 6. Every tile
// has a fixed quad whatever the text length, which is what makes partial rewrites possible.
void SeamlessStripBase::writeTiles(BoxDrawParam* buffer, std::uint32_t firstQuad, const QuadSpace& space,
                                   const ovn::SimpleArray<BoxAnimElement>& tiles, std::uint32_t drawnTiles,
                                   const detail::QuadsToWrite& quads, float accent6Y) {
  std::uint32_t quad = firstQuad;
  // quad advances even for skipped tiles, so after the loop it always stands on the first accent
  // quad.
  for (std::uint32_t i = 0; i < drawnTiles; ++i, ++quad) {
    if (!quads.tile(i)) continue;
    if (i < tiles.count()) {
      writeBox(buffer, quad, space, tiles[i]);
    } else {
      writeEmpty(buffer, quad, space);
    }
  }
  const std::uint32_t n = tiles.count();
  // An accent depends on nothing but its tile, so it is rewritten exactly when that tile is.
  if (quads.tile(2)) {
    if (n > 2) writeAccent(buffer, quad, space, tiles[2], -1.0f, -1.0f);
    else writeEmpty(buffer, quad, space);
  }
  ++quad;
  if (quads.tile(6)) {
    if (n > 6) writeAccent(buffer, quad, space, tiles[6], -1.0f, accent6Y);
    else writeEmpty(buffer, quad, space);
  }
}

void SeamlessStripBase::drawBuffer(const BoxDrawParam* buffer) const {
  if (!buffer || buffer->count() == 0) return;
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper) return;
  const float key = depth();
  // Both layers use the same key and the cube layer is submitted before the frame layer. The count
  // is always that of the full buffer; unused quads are empty ones.
  helper->drawTriangles(buffer->cube.positions, buffer->cube.uvs, buffer->cube.colors, buffer->count(), key,
                        cubeTexture_, 0, ovn::Draw2DOptions{}, nullptr);
  helper->drawTriangles(buffer->frame.positions, buffer->frame.uvs, buffer->frame.colors, buffer->count(), key,
                        frameTexture_, 0, ovn::Draw2DOptions{}, nullptr);
}

void SeamlessStripBase::drawCharacters(const ovn::SimpleArray<TextAnimElement>& characters, float depth,
                                       std::int32_t outlineKind) const {
  // A strip's characters share its font: without it none would draw.
  const ovn::Font* font = ovn::Font::getInstance();
  // Only the first character's font is looked up, which is enough because setText gives all
  // characters of a strip the same font index.
  if (!font || characters.count() == 0 || !font->findFont(characters[0].fontIndex())) return;
  for (const TextAnimElement& c : characters) {
    // The empty-text test also passes over the name strip's first element, which carries no text
    // and is drawn by drawArrows instead.
    if (!c.isActive() || c.text().empty()) continue;
    const float w = c.scaleX() * c.sizeX() * 2.0f;
    const float h = c.scaleY() * c.sizeY() * 2.0f;
    // Turns the centre position into the top-left corner the text call is given: x 100 with size
    // 20 and scale 1 gives a width of 40 and a left edge at 200 - 20 = 180.
    ovn::Font::drawTextW(c.x() * 2.0f - w * 0.5f, c.y() * 2.0f - h * 0.5f, depth, w, h, c.text().c_str(),
                         argbColor(c.characterColor(), c.alpha()), 0, c.fontIndex(), 0.0f, outlineKind,
                         c.outlineWidth(), c.outlineWidth(), argbColor(c.outlineColor(), c.alpha()), angle_);
  }
}

// ---- SeamlessSingleLineStrip ----

template <class F>
void SeamlessSingleLineStrip::forEachElement(F&& f) {
  each(characters_, f);
  each(tiles_, f);
  each(leadCubes_, f);
  each(endCubes_, f);
}

template <class P>
bool SeamlessSingleLineStrip::anyElement(P&& p) const {
  return any(characters_, p) || any(tiles_, p) || any(leadCubes_, p) || any(endCubes_, p);
}

// Replaces the text and lays out all elements again. The new layout reaches the buffer only
// through a running update, so an idle strip shows it after the next open or close.
void SeamlessSingleLineStrip::setText(const char16_t* text, std::int32_t colorSet) {
  clearSettled(settled_);
  quadsStale_ = 1;
  text_.assignCStr(text);
  const ovn::Font* font = ovn::Font::getInstance();
  textWidth_ = measure(font, kCharSize, text_.c_str(), kFontIndex);
  const bool grid = ovn::getLanguageIndex() == 0;
  const CharacterSpace space{std::cos(angle_), std::sin(angle_), kOriginX, kOriginY};
  layoutLine(characters_, text_, {colorSet, kCharSize, kFontIndex, kOutlineWidth}, space, 21.5f, kCharSize, 22.0f,
             grid, font);
  // On the grid each character has its own tile; otherwise the tiles merely cover the measured
  // width and need not match the character count.
  const std::uint32_t n = grid ? characters_.count() : tilesForWidth(textWidth_, kCharSize);
  tiles_.resize(n);
  for (std::uint32_t i = 0; i < n; ++i)
    placeBox(tiles_[i], colorSet, kCharSize, edgeStyleAt(kLineEdgeStyles, i), static_cast<float>(i) * kCharSize + 21.5f,
             22.0f);
  placeBox(leadCubes_[0], colorSet, 10.0f, 0, -37.5f, 16.65f);
  placeBox(leadCubes_[1], colorSet, 14.0f, 1, -26.0f, 27.9f);
  placeBox(leadCubes_[2], colorSet, 20.0f, 0, -9.5f, 10.929f);
  // The end cubes are placed from the tile count, so they move right as the text grows; the lead
  // cubes above have fixed places left of the first tile.
  const float end = static_cast<float>(n) * kCharSize;
  placeBox(endCubes_[0], colorSet, 20.0f, 1, end + 9.0f, 32.5f);
  placeBox(endCubes_[1], colorSet, 14.0f, 0, end + 26.5f, 15.55f);
  // Elements still in motion keep the strip updating; otherwise update returns at once until open
  // or close is called.
  running_ = isAnyActive() ? 1 : 0;
}

// Runs from left to right: character i and tile i share delay i, so each letter arrives with its
// tile on the grid. The end cubes wait for the last tile: with 4 tiles, at delays 0 to 3, they get
// 5 and 7. visible_ is not touched, so showing the strip is left to the caller.
void SeamlessSingleLineStrip::open() {
  running_ = 1;
  clearSettled(settled_);
  quadsStale_ = 1;
  for (std::uint32_t i = 0; i < characters_.count(); ++i) characters_[i].startAppear(static_cast<float>(i));
  for (std::uint32_t i = 0; i < tiles_.count(); ++i) tiles_[i].startAppear(static_cast<float>(i));
  // The cube nearest the text starts first and the outermost last.
  leadCubes_[0].startAppear(5.0f);
  leadCubes_[1].startAppear(3.0f);
  leadCubes_[2].startAppear(2.0f);
  const float n = static_cast<float>(tiles_.count());
  endCubes_[0].startAppear(n + 1.0f);
  endCubes_[1].startAppear(n + 3.0f);
}

// Leaves in the same left-to-right order as open, with shorter gaps between the cubes.
void SeamlessSingleLineStrip::close() {
  running_ = 1;
  clearSettled(settled_);
  quadsStale_ = 1;
  for (std::uint32_t i = 0; i < characters_.count(); ++i) characters_[i].startDisappear(static_cast<float>(i));
  for (std::uint32_t i = 0; i < tiles_.count(); ++i) tiles_[i].startDisappear(static_cast<float>(i));
  leadCubes_[0].startDisappear(3.0f);
  leadCubes_[1].startDisappear(2.0f);
  leadCubes_[2].startDisappear(1.0f);
  const float n = static_cast<float>(tiles_.count());
  endCubes_[0].startDisappear(n + 1.0f);
  endCubes_[1].startDisappear(n + 2.0f);
}

// Quads 0 to 4 belong to the three lead and two end cubes, which is why the tiles start at 5 even
// when the cubes are skipped.
void SeamlessSingleLineStrip::buildQuads(const detail::QuadsToWrite& quads) {
  const QuadSpace space = quadSpace(0.0f, 0.0f, kOriginX, kOriginY);
  std::uint32_t quad = 0;
  if (quads.cubes) {
    for (const BoxAnimElement& cube : leadCubes_) writeBox(buffer_, quad++, space, cube);
    for (const BoxAnimElement& cube : endCubes_) writeBox(buffer_, quad++, space, cube);
  }
  writeTiles(buffer_, 5, space, tiles_, kDrawnTiles, quads, -1.0f);
}

void SeamlessSingleLineStrip::update(float dt) {
  if (!running_) return;
  const Advanced characters = advance(characters_, settled_[0], dt);
  const Advanced tiles = advance(tiles_, settled_[1], dt);
  bool active = characters.active || tiles.active;
  bool cubes = advanceAll(leadCubes_, dt, active);
  // The call stands left of the || on purpose: the other way round, a change in the lead cubes
  // would short-circuit it and the end cubes would miss this step.
  cubes = advanceAll(endCubes_, dt, active) || cubes;
  // The quads show the cubes and the first kDrawnTiles tiles (the accents
  // among them).
  const detail::QuadsToWrite quads = quadsToWrite(quadsStale_ != 0, cubes, tiles, kDrawnTiles);
  if (anyQuad(quads)) {
    buildQuads(quads);
    quadsStale_ = 0;
  }
  // A strip without active elements hides itself and stops. The quads are written before this, so
  // the buffer holds the final state; showing the strip again takes another setVisible.
  if (!active) {
    running_ = 0;
    visible_ = 0;
  }
}

void SeamlessSingleLineStrip::draw() {
  if (!visible_) return;
  drawBuffer(buffer_);
  drawCharacters(characters_, depth() - 3.0f, kLineOutlineKind);
}

// Stops all elements and blanks the buffer but keeps the text and layout. The stale flag makes the
// next running update fill every quad again.
void SeamlessSingleLineStrip::reset() {
  clearSettled(settled_);
  quadsStale_ = 1;
  forEachElement([](auto& e) { e.stop(); });
  running_ = 0;
  if (buffer_) buffer_->clear(kVertices);
}

bool SeamlessSingleLineStrip::isAnyActive() const { return anyElement(isActiveElement); }

// The cubes are counted too, so with an empty text the result still follows their animation.
bool SeamlessSingleLineStrip::isAllFinished() const { return !anyElement(isUnfinishedElement); }

// ---- SeamlessDoubleLineStrip ----

template <class F>
void SeamlessDoubleLineStrip::forEachElement(F&& f) {
  for (auto& line : characters_) each(line, f);
  for (auto& line : tiles_) each(line, f);
  each(leadCubes_, f);
  each(endCubes_, f);
}

template <class P>
bool SeamlessDoubleLineStrip::anyElement(P&& p) const {
  return any(characters_[0], p) || any(characters_[1], p) || any(tiles_[0], p) || any(tiles_[1], p) ||
         any(leadCubes_, p) || any(endCubes_, p);
}

// Each line has its own start and measured width, but both share the style, origin and colour set.
void SeamlessDoubleLineStrip::setText(const char16_t* line1, const char16_t* line2, std::int32_t colorSet) {
  clearSettled(settled_);
  quadsStale_ = 1;
  texts_[0].assignCStr(line1);
  texts_[1].assignCStr(line2);
  const ovn::Font* font = ovn::Font::getInstance();
  const bool grid = ovn::getLanguageIndex() == 0;
  // Moves a second line of at most two units to the right, in language 0 only. The end cubes add
  // the same indent, so they keep their distance from the line.
  indent_ = grid && texts_[1].length() <= 2 ? kShortIndent : 0.0f;
  const CharacterSpace space{std::cos(angle_), std::sin(angle_), kOriginX, kOriginY};
  const CharacterStyle style{colorSet, kCharSize, kFontIndex, kOutlineWidth};
  const float startX[2] = {15.0f, indent_ + 44.0f};
  const float lineY[2] = {15.0f, 45.0f};
  for (std::uint32_t line = 0; line < 2; ++line) {
    widths_[line] = measure(font, kCharSize, texts_[line].c_str(), kFontIndex);
    // The grid step is the tile size here, not the character size, so that letters stay centred on
    // their tiles.
    layoutLine(characters_[line], texts_[line], style, space, startX[line], kTileSize, lineY[line], grid, font);
    const std::uint32_t n = grid ? characters_[line].count() : tilesForWidth(widths_[line], kTileSize);
    tiles_[line].resize(n);
    for (std::uint32_t i = 0; i < n; ++i)
      placeBox(tiles_[line][i], colorSet, kTileSize, edgeStyleAt(kLineEdgeStyles, i),
               static_cast<float>(i) * kTileSize + startX[line], lineY[line]);
  }
  // The lead cubes belong to line 1, around (-42, 0); the end cubes follow
  // line 2, around (t, 30).
  placeBox(leadCubes_[0], colorSet, 10.0f, 1, -42.0f + 23.9f, 19.25f);
  placeBox(leadCubes_[1], colorSet, 16.0f, 0, -42.0f + 35.4f, 7.5f);
  const float t = static_cast<float>(tiles_[1].count()) * kTileSize + 29.0f + indent_;
  placeBox(endCubes_[0], colorSet, 14.0f, 1, t + 7.09f, 30.0f + 22.5f);
  placeBox(endCubes_[1], colorSet, 10.0f, 0, t + 19.5f, 30.0f + 11.0f);
  running_ = isAnyActive() ? 1 : 0;
}

// One timetable serves both directions; only the kind of animation started differs.
void SeamlessDoubleLineStrip::schedule(bool opening) {
  running_ = 1;
  clearSettled(settled_);
  quadsStale_ = 1;
  const auto start = [opening](AnimElement& e, float delay) {
    if (opening) {
      e.startAppear(delay);
    } else {
      e.startDisappear(delay);
    }
  };
  for (std::uint32_t line = 0; line < 2; ++line) {
    const float lag = line == 0 ? 0.0f : 2.0f;
    for (std::uint32_t i = 0; i < characters_[line].count(); ++i)
      start(characters_[line][i], static_cast<float>(i) + lag);
    for (std::uint32_t i = 0; i < tiles_[line].count(); ++i) start(tiles_[line][i], static_cast<float>(i) + lag);
  }
  start(leadCubes_[0], 4.0f);
  start(leadCubes_[1], 3.0f);
  const float n = static_cast<float>(tiles_[1].count());
  start(endCubes_[0], n + 3.0f);
  start(endCubes_[1], n + 4.0f);
}

void SeamlessDoubleLineStrip::open() { schedule(true); }

void SeamlessDoubleLineStrip::close() { schedule(false); }

// Each line has its own buffer: two cubes in quads 0 and 1, then its tiles and accents. The accent
// of tile 6 sits at the bottom here, unlike in the single line strip.
void SeamlessDoubleLineStrip::buildQuads(std::uint32_t line, const detail::QuadsToWrite& quads) {
  const QuadSpace space = quadSpace(0.0f, 0.0f, kOriginX, kOriginY);
  BoxDrawParam* buffer = buffers_[line];
  const BoxAnimElement* cubes = line == 0 ? leadCubes_ : endCubes_;
  const ovn::SimpleArray<BoxAnimElement>& tiles = tiles_[line];
  std::uint32_t quad = 0;
  if (quads.cubes) {
    writeBox(buffer, quad++, space, cubes[0]);
    writeBox(buffer, quad++, space, cubes[1]);
  }
  writeTiles(buffer, 2, space, tiles, kDrawnTilesPerLine, quads, 1.0f);
}

void SeamlessDoubleLineStrip::update(float dt) {
  if (!running_) return;
  bool active = false;
  Advanced tiles[2];
  for (std::uint32_t line = 0; line < 2; ++line) {
    const Advanced characters = advance(characters_[line], settled_[line], dt);
    // settled_ holds the characters' prefixes at 0 and 1 and the tiles' at 2 and 3, one for each
    // line.
    tiles[line] = advance(tiles_[line], settled_[2 + line], dt);
    active = active || characters.active || tiles[line].active;
  }
  // Line 1's buffer shows the lead cubes, line 2's the end cubes; each the
  // first kDrawnTilesPerLine tiles of its line.
  const bool cubes[2] = {advanceAll(leadCubes_, dt, active), advanceAll(endCubes_, dt, active)};
  for (std::uint32_t line = 0; line < 2; ++line) {
    const detail::QuadsToWrite quads = quadsToWrite(quadsStale_ != 0, cubes[line], tiles[line], kDrawnTilesPerLine);
    if (anyQuad(quads)) buildQuads(line, quads);
  }
  quadsStale_ = 0;
  if (!active) {
    running_ = 0;
    visible_ = 0;
  }
}

void SeamlessDoubleLineStrip::draw() {
  if (!visible_) return;
  drawBuffer(buffers_[0]);
  drawBuffer(buffers_[1]);
  drawCharacters(characters_[0], depth() - 3.0f, kLineOutlineKind);
  drawCharacters(characters_[1], depth() - 3.0f, kLineOutlineKind);
}

void SeamlessDoubleLineStrip::reset() {
  clearSettled(settled_);
  quadsStale_ = 1;
  forEachElement([](auto& e) { e.stop(); });
  running_ = 0;
  for (BoxDrawParam* buffer : buffers_)
    if (buffer) buffer->clear(kVerticesPerLine);
}

bool SeamlessDoubleLineStrip::isAnyActive() const { return anyElement(isActiveElement); }

bool SeamlessDoubleLineStrip::isAllFinished() const { return !anyElement(isUnfinishedElement); }

// ---- SeamlessNameStrip ----

template <class F>
void SeamlessNameStrip::forEachElement(F&& f) {
  each(characters_, f);
  each(tiles_, f);
  each(endCubes_, f);
}

template <class P>
bool SeamlessNameStrip::anyElement(P&& p) const {
  return any(characters_, p) || any(tiles_, p) || any(endCubes_, p);
}

// Element 0 is a slot without text, so character i shows unit i - 1 of the name. The characters
// are placed relative to the origin, while the tiles and cubes are in coordinates turned about the
// pivot by buildQuads; moving one group does not move the other.
void SeamlessNameStrip::setText(const char16_t* name, std::int32_t colorSet) {
  clearSettled(settled_);
  quadsStale_ = 1;
  text_.assignCStr(name);
  const ovn::Font* font = ovn::Font::getInstance();
  textWidth_ = measure(font, kCharSize, text_.c_str(), kFontIndex);
  const bool grid = ovn::getLanguageIndex() == 0;
  const CharacterSpace space{std::cos(angle_), std::sin(angle_), kOriginX, kOriginY};
  const CharacterStyle style{colorSet, kCharSize, kFontIndex, kOutlineWidth};
  const std::uint32_t length = unitCount(text_);
  // One more for the slot. At the saturated length the addition is left out, as it would wrap to
  // 0.
  const std::uint32_t count = length < 0xFFFFFFFFu ? length + 1 : length;
  characters_.resize(count);
  const char16_t* units = text_.c_str();
  constexpr float kY = 53.75f;
  float advance = 0.0f;
  for (std::uint32_t i = 0; i < count; ++i) {
    TextAnimElement& c = characters_[i];
    styleCharacter(c, style);
    if (i == 0) {
      space.place(c, 115.0f, kY);
      continue;
    }
    c.setText(units + (i - 1), 1);
    // On the grid the first letter stands one tile after the slot at 115; otherwise the letters
    // start at 135.8 and follow their measured widths.
    space.place(c, grid ? static_cast<float>(i) * kTileSize + 115.0f : 135.8f + advance, kY);
    if (!grid) advance += measureUnit(font, kCharSize, units[i - 1], kFontIndex);
  }
  // The slot has a tile of its own, so there is at least one tile even for an empty name, and n -
  // 1 below cannot go negative.
  const std::uint32_t n = grid ? count : tilesForWidth(textWidth_, kTileSize) + 1;
  tiles_.resize(n);
  for (std::uint32_t i = 0; i < n; ++i)
    placeBox(tiles_[i], colorSet, kTileSize, edgeStyleAt(kNameEdgeStyles, i),
             static_cast<float>(i) * kTileSize + 445.9f, 436.8f);
  // This is 10 to the right of the last tile's centre, (n - 1) * kTileSize + 445.9.
  const float g = (static_cast<float>(n) - 1.0f) * kTileSize + 455.9f;
  placeBox(endCubes_[0], colorSet, 10.0f, 0, g + 4.4f, 442.25f);
  placeBox(endCubes_[1], colorSet, 10.0f, 1, g + 13.5f, 451.05f);
  running_ = isAnyActive() ? 1 : 0;
}

// As there are no lead cubes, the slot and tile 0 start first, at delay 0, and the end cubes
// follow the last tile.
void SeamlessNameStrip::open() {
  running_ = 1;
  clearSettled(settled_);
  quadsStale_ = 1;
  for (std::uint32_t i = 0; i < characters_.count(); ++i) characters_[i].startAppear(static_cast<float>(i));
  for (std::uint32_t i = 0; i < tiles_.count(); ++i) tiles_[i].startAppear(static_cast<float>(i));
  const float n = static_cast<float>(tiles_.count());
  endCubes_[0].startAppear(n + 1.0f);
  endCubes_[1].startAppear(n + 3.0f);
}

void SeamlessNameStrip::close() {
  running_ = 1;
  clearSettled(settled_);
  quadsStale_ = 1;
  for (std::uint32_t i = 0; i < characters_.count(); ++i) characters_[i].startDisappear(static_cast<float>(i));
  for (std::uint32_t i = 0; i < tiles_.count(); ++i) tiles_[i].startDisappear(static_cast<float>(i));
  const float n = static_cast<float>(tiles_.count());
  endCubes_[0].startDisappear(n + 1.0f);
  endCubes_[1].startDisappear(n + 2.0f);
}

void SeamlessNameStrip::buildQuads(const detail::QuadsToWrite& quads) {
  const QuadSpace space = quadSpace(kPivotX, kPivotY, kPivotX, kPivotY);
  std::uint32_t quad = 0;
  if (quads.cubes) {
    for (const BoxAnimElement& cube : endCubes_) writeBox(buffer_, quad++, space, cube);
  }
  // Set explicitly because the cubes' quads may have been skipped above; the tiles always begin at
  // quad 2.
  quad = 2;
  for (std::uint32_t i = 0; i < kDrawnTiles; ++i, ++quad) {
    if (!quads.tile(i)) continue;
    if (i < tiles_.count()) {
      writeBox(buffer_, quad, space, tiles_[i]);
    } else {
      writeEmpty(buffer_, quad, space);
    }
  }
  // A single accent, in the top right quarter of tile 5. After the loop quad stands just past the
  // drawn tiles, whether or not they were written.
  if (quads.tile(5)) {
    if (tiles_.count() > 5) writeAccent(buffer_, quad, space, tiles_[5], 1.0f, -1.0f);
    else writeEmpty(buffer_, quad, space);
  }
  ++quad;
  // The last quad never shows anything, so blanking it once in each full rewrite is enough.
  if (quads.all) writeEmpty(buffer_, quad, space);
}

void SeamlessNameStrip::update(float dt) {
  if (!running_) return;
  const Advanced characters = advance(characters_, settled_[0], dt);
  const Advanced tiles = advance(tiles_, settled_[1], dt);
  bool active = characters.active || tiles.active;
  const bool cubes = advanceAll(endCubes_, dt, active);
  // The quads show the end cubes and the first kDrawnTiles tiles.
  const detail::QuadsToWrite quads = quadsToWrite(quadsStale_ != 0, cubes, tiles, kDrawnTiles);
  if (anyQuad(quads)) {
    buildQuads(quads);
    quadsStale_ = 0;
  }
  if (!active) {
    running_ = 0;
    visible_ = 0;
  }
}

void SeamlessNameStrip::draw() {
  if (!visible_) return;
  drawBuffer(buffer_);
  drawCharacters(characters_, depth(), kNameOutlineKind);
  drawArrows();
}

// Draws two marks at the slot, one to each side along the strip's direction. They take scale,
// alpha and colour set from the slot, so they appear and disappear with it although it has no
// text.
void SeamlessNameStrip::drawArrows() const {
  if (characters_.count() == 0 || !characters_[0].isActive()) return;
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper) return;
  const TextAnimElement& slot = characters_[0];
  const float w = kArrowSize * slot.scaleX();
  const float h = kArrowSize * slot.scaleY();
  const float along = kArrowSpread;
  const float dx = std::cos(angle_) * along;
  const float dy = std::sin(angle_) * along;
  const std::uint32_t outline = argbColor(animOutlineColor(slot.colorSet()), slot.alpha());
  const std::uint32_t inner = argbColor(animCharacterColor(slot.colorSet()), slot.alpha());
  const float key = depth();
  // The mark stands on the empty slot: its position is doubled like the
  // characters' and the quads'.
  for (const float side : {-1.0f, 1.0f}) {
    // The offset is added before doubling: at angle 0, a slot at x 100 with a spread of 5 puts the
    // marks at 190 and 210.
    const float x = (slot.x() + side * dx) * 2.0f;
    const float y = (slot.y() + side * dy) * 2.0f;
    // The enlarged outline is submitted before the inner mark, both with the same key, so that its
    // rim shows around the mark.
    helper->drawTextureRotateUv(x, y, key, w * kArrowOutlineScale, h * kArrowOutlineScale, angle_, 0.0f, 0.0f, 1.0f,
                                1.0f, outline, arrowTexture_, 0, ovn::Draw2DOptions{}, nullptr);
    helper->drawTextureRotateUv(x, y, key, w, h, angle_, 0.0f, 0.0f, 1.0f, 1.0f, inner, arrowTexture_, 0,
                                ovn::Draw2DOptions{}, nullptr);
  }
}

void SeamlessNameStrip::reset() {
  clearSettled(settled_);
  quadsStale_ = 1;
  forEachElement([](auto& e) { e.stop(); });
  running_ = 0;
  if (buffer_) buffer_->clear(kVertices);
}

bool SeamlessNameStrip::isAnyActive() const { return anyElement(isActiveElement); }

bool SeamlessNameStrip::isAllFinished() const { return !anyElement(isUnfinishedElement); }

// ---- SeamlessMessageBody ----

void SeamlessMessageBody::resetHidden() {
  SeamlessStripBase* strips[] = {&single_, &double_, &name_};
  for (SeamlessStripBase* strip : strips) {
    strip->reset();
    strip->setVisible(false);
  }
}

void SeamlessMessageBody::setSingleLine(std::int32_t mode, const char16_t* line, const char16_t* name) {
  mode_ = mode;
  kind_ = kKindSingle;
  // Must come before setText and setVisible: it stops the former message's elements and blanks its
  // quads, so that the strips shown below do not present old tiles before their first update.
  resetHidden();
  // Mode 1 selects colour set 1 and any other mode set 0, for the line and the name alike.
  const std::int32_t colorSet = mode == 1 ? 1 : 0;
  single_.setText(line, colorSet);
  single_.setVisible(true);
  name_.setText(name, colorSet);
  name_.setVisible(true);
}

void SeamlessMessageBody::setDoubleLine(std::int32_t mode, const char16_t* line1, const char16_t* line2,
                                        const char16_t* name) {
  mode_ = mode;
  kind_ = kKindDouble;
  resetHidden();
  const std::int32_t colorSet = mode == 1 ? 1 : 0;
  double_.setText(line1, line2, colorSet);
  double_.setVisible(true);
  name_.setText(name, colorSet);
  name_.setVisible(true);
}

// Any direction other than kDirectionOpen closes.
void SeamlessMessageBody::run(SeamlessStripBase& strip) const {
  if (direction_ == kDirectionOpen) {
    strip.open();
  } else {
    strip.close();
  }
}

// Starts only the line strip; update starts the name strip later, in the same direction. If no
// text has been set, kind_ matches neither case and the sequence stays idle.
void SeamlessMessageBody::startSequence(std::int32_t direction) {
  direction_ = direction;
  sequenceState_ = kStateIdle;
  if (kind_ == kKindSingle) {
    run(single_);
    sequenceState_ = kStateSingle;
  } else if (kind_ == kKindDouble) {
    // The delay does not hold back the double strip, which starts at once. It only postpones the
    // moment from which update checks whether that strip has finished.
    delay_ = kDoubleDelay;
    run(double_);
    sequenceState_ = kStateDelay;
  }
}

// The strips advance before the sequence is examined, so a line finishing in this call starts the
// name at once, and the name takes its first step in the next call.
void SeamlessMessageBody::update(float dt) {
  single_.update(dt);
  double_.update(dt);
  name_.update(dt);
  if (kind_ == kKindSingle) {
    if (sequenceState_ == kStateSingle && single_.isAllFinished()) {
      run(name_);
      // Going back to idle makes the name start only once in a sequence; otherwise each later call
      // would restart it.
      sequenceState_ = kStateIdle;
    }
  } else if (kind_ == kKindDouble) {
    if (sequenceState_ == kStateDelay) {
      delay_ -= dt;
      // The test is strict and the finish check is in the else branch: a delay of 2 with steps of
      // 1 runs 1, 0, -1, so the state changes on the third call and the strip is first checked on
      // the fourth.
      if (delay_ < 0.0f) sequenceState_ = kStateDouble;
    } else if (sequenceState_ == kStateDouble && double_.isAllFinished()) {
      run(name_);
      sequenceState_ = kStateIdle;
    }
  }
}

void SeamlessMessageBody::draw() {
  single_.draw();
  double_.draw();
  name_.draw();
}

void SeamlessMessageBody::reset() { resetHidden(); }

}  // namespace vask
