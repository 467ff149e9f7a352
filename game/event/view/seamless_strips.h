#pragma once
// The seamless message strips: the battle message window draws its message
// itself as strips of small square tiles tilted by the strip angle, one
// character standing on each tile, a few decorative cubes at both ends and
// a speaker name plate below. Every tile, cube and character is an animated
// element (anim_element.h) that pops or stretches in one after the other and
// leaves the same way.
//
//   SeamlessSingleLineStrip  one line, 44.8-unit tiles, 10 drawn, 17 quads
//   SeamlessDoubleLineStrip  two lines, 32-unit tiles, 15 drawn per line,
//                            19 quads per line (two buffers)
//   SeamlessNameStrip        the name behind an empty first slot with a
//                            double-arrow mark, 20.8-unit tiles, 6 drawn,
//                            10 quads
//
// SeamlessMessageBody owns the three and sequences them: the name plate
// follows the line strip once every element of that strip has completed its
// phase (for two lines not before 1/15 s).
//
// Vertex buffers (BoxDrawParam) belong to the window, which allocates them
// once with the counts 102, 114, 114 and 60 and hands them to the strips
// with the textures and the angle. While any element is active, a strip
// rewrites in place the fixed quads of the elements each frame changed (all
// of them in the first frame after a new text, open, close, buffer or
// angle); it never writes past the end of the buffer it was given,
// whatever the length of its text, and nothing else writes them but its
// reset. Its frames allocate nothing (only setText does). Positions are in strip units of
// half a pixel: quads and characters are drawn at twice them.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_array.h"
#include "engine/core/simple_string_wide.h"
#include "game/event/view/anim_element.h"

namespace ovn {
class Texture;
}

namespace vask {

// One layer of a vertex buffer: positions (x, y used) and texture
// coordinates (u, v used) of four floats and a colour (red in the low byte)
// per vertex.
struct BoxVertexLayer {
  float (*positions)[4] = nullptr;
  float (*uvs)[4] = nullptr;
  std::uint32_t* colors = nullptr;
};

// The vertices of one strip buffer in two layers: the cube layer (drawn
// with the cube texture) and the frame layer (the frame texture).
class BoxDrawParam {
public:
  BoxDrawParam() = default;
  ~BoxDrawParam() { release(); }
  BoxDrawParam(const BoxDrawParam&) = delete;
  BoxDrawParam& operator=(const BoxDrawParam&) = delete;

  // The six arrays of count vertices under tag (heap 0), every field 0.
  // False, and no arrays, when memory is short; any old arrays go first.
  bool allocate(std::uint32_t count, const char* tag);
  void release();
  // Every field of both layers 0, of the first vertices (at most count).
  void clear(std::uint32_t vertices);
  std::uint32_t count() const { return count_; }

  BoxVertexLayer cube;
  BoxVertexLayer frame;

private:
  std::uint32_t count_ = 0;
};

namespace detail {
// The first elements of one of a strip's element arrays that no update
// changes any more (AnimElement::isSettled), and whether any of them is
// active: an update skips them. Emptied by every open, close, reset and
// setText of the strip.
struct SettledPrefix {
  std::uint32_t count = 0;
  bool active = false;
};

// The quads one frame rewrites: all of them, or the cubes' (when a cube
// may have changed) and those of the tiles in [first, end) (the accents
// with their tiles).
struct QuadsToWrite {
  bool all = true;
  bool cubes = true;
  std::uint32_t first = 0;
  std::uint32_t end = 0;
  bool tile(std::uint32_t i) const { return all || (i >= first && i < end); }
};
}  // namespace detail

class SeamlessStripBase {
public:
  static constexpr std::uint32_t kVerticesPerQuad = 6;
  // The tilt the window gives every strip: -12 degrees.
  static constexpr float kWindowAngle = 2.0f * 3.14159265358979f / 360.0f * -12.0f;

  virtual ~SeamlessStripBase() = default;
  // Nothing while no element is active; otherwise every element advances,
  // the buffers are rebuilt, and the strip hides itself once no element is
  // active any more. A frame costs in proportion to the elements that are
  // animating: those settled since the last open or close are skipped and
  // those still waiting out their delays only count them down.
  virtual void update(float dt) = 0;
  // Nothing while not visible: the buffers' two layers, then the active
  // characters, on the DrawHelper's current layer.
  virtual void draw() = 0;
  virtual void open() = 0;
  virtual void close() = 0;
  // Every element stopped, the fields of the strip's quads 0.
  virtual void reset() = 0;
  virtual bool isAnyActive() const { return false; }
  virtual bool isAllFinished() const { return true; }

  float angle() const { return angle_; }
  void setAngle(float radians) {
    angle_ = radians;
    quadsStale_ = 1;
  }
  bool isVisible() const { return visible_ != 0; }
  void setVisible(bool visible) { visible_ = visible ? 1 : 0; }
  void setTextures(const ovn::Texture* cube, const ovn::Texture* frame) {
    cubeTexture_ = cube;
    frameTexture_ = frame;
  }
  const ovn::Texture* cubeTexture() const { return cubeTexture_; }
  const ovn::Texture* frameTexture() const { return frameTexture_; }

  // The strips' depth: the UI depth of index 11 minus 5.
  static float depth();

protected:
  SeamlessStripBase() = default;
  SeamlessStripBase(const SeamlessStripBase&) = default;
  SeamlessStripBase& operator=(const SeamlessStripBase&) = default;

  // Corner transform of a strip's quads: about the pivot, turned by the
  // angle, moved by the offset and doubled.
  struct QuadSpace {
    float cos = 1.0f, sin = 0.0f;
    float pivotX = 0.0f, pivotY = 0.0f;
    float offsetX = 0.0f, offsetY = 0.0f;
  };
  QuadSpace quadSpace(float pivotX, float pivotY, float offsetX, float offsetY) const;
  // The quads of a buffer, each a no-op when it would not fit.
  static void writeBox(BoxDrawParam* buffer, std::uint32_t quad, const QuadSpace& space, const BoxAnimElement& box);
  // A quarter of the tile in the corner (-1 or 1 per axis) of its scaled
  // square, in the tile's second edge colour, the frame layer transparent.
  static void writeAccent(BoxDrawParam* buffer, std::uint32_t quad, const QuadSpace& space,
                          const BoxAnimElement& tile, float cornerX, float cornerY);
  static void writeEmpty(BoxDrawParam* buffer, std::uint32_t quad, const QuadSpace& space);
  // The quads quads names of the first drawnTiles tiles from quad
  // firstQuad on, then the accents of tiles 2 and 6 (tile 6's in the
  // corner (-1, accent6Y)): an empty quad where a tile is missing.
  static void writeTiles(BoxDrawParam* buffer, std::uint32_t firstQuad, const QuadSpace& space,
                         const ovn::SimpleArray<BoxAnimElement>& tiles, std::uint32_t drawnTiles,
                         const detail::QuadsToWrite& quads, float accent6Y);
  // Both layers of buffer, when there is one.
  void drawBuffer(const BoxDrawParam* buffer) const;
  // Every active character centred at twice its position, at depth.
  void drawCharacters(const ovn::SimpleArray<TextAnimElement>& characters, float depth,
                      std::int32_t outlineKind) const;

  float angle_ = 0.0f;
  std::uint8_t visible_ = 0;
  // Whether any element may be active: set by open and close (and by
  // setText when a cube is still running), cleared by reset and by the
  // update that finds none active, so that an idle strip's update costs
  // nothing whatever the number of its elements.
  std::uint8_t running_ = 0;
  // Whether the buffers may differ from what the elements show: set by
  // setText, open, close and a new buffer or angle, cleared by the quads'
  // rewrite.
  std::uint8_t quadsStale_ = 1;
  const ovn::Texture* cubeTexture_ = nullptr;
  const ovn::Texture* frameTexture_ = nullptr;
};

class SeamlessSingleLineStrip final : public SeamlessStripBase {
public:
  static constexpr std::uint32_t kQuads = 17;
  static constexpr std::uint32_t kVertices = kQuads * kVerticesPerQuad;
  static constexpr std::uint32_t kDrawnTiles = 10;
  static constexpr float kCharSize = 44.8f;
  static constexpr std::int32_t kFontIndex = 2;
  static constexpr float kOutlineWidth = 1.0f;
  static constexpr float kOriginX = 325.0f;
  static constexpr float kOriginY = 410.0f;

  // Copies text (null: empty) and lays out its characters, tiles and cubes
  // in colorSet; the elements wait for open.
  void setText(const char16_t* text, std::int32_t colorSet);
  void setBuffer(BoxDrawParam* buffer) {
    buffer_ = buffer;
    quadsStale_ = 1;
  }

  void update(float dt) override;
  void draw() override;
  void open() override;
  void close() override;
  void reset() override;
  bool isAnyActive() const override;
  bool isAllFinished() const override;

  const ovn::SimpleArray<TextAnimElement>& characters() const { return characters_; }
  const ovn::SimpleArray<BoxAnimElement>& tiles() const { return tiles_; }
  const BoxAnimElement& leadCube(std::uint32_t i) const { return leadCubes_[i]; }
  const BoxAnimElement& endCube(std::uint32_t i) const { return endCubes_[i]; }
  const ovn::SimpleStringWide& text() const { return text_; }
  float textWidth() const { return textWidth_; }

private:
  template <class F>
  void forEachElement(F&& f);
  template <class P>
  bool anyElement(P&& p) const;
  void buildQuads(const detail::QuadsToWrite& quads);

  BoxDrawParam* buffer_ = nullptr;
  ovn::SimpleArray<TextAnimElement> characters_;
  ovn::SimpleArray<BoxAnimElement> tiles_;
  detail::SettledPrefix settled_[2];  // characters, tiles
  BoxAnimElement leadCubes_[3];
  BoxAnimElement endCubes_[2];
  ovn::SimpleStringWide text_;
  float textWidth_ = 0.0f;
};

class SeamlessDoubleLineStrip final : public SeamlessStripBase {
public:
  static constexpr std::uint32_t kQuadsPerLine = 19;
  static constexpr std::uint32_t kVerticesPerLine = kQuadsPerLine * kVerticesPerQuad;
  static constexpr std::uint32_t kDrawnTilesPerLine = 15;
  static constexpr float kCharSize = 33.6f;
  static constexpr float kTileSize = 32.0f;
  static constexpr std::int32_t kFontIndex = 2;
  static constexpr float kOutlineWidth = 1.0f;
  static constexpr float kOriginX = 296.25f;
  static constexpr float kOriginY = 390.6f;
  // Line 2's indent in language 0 when it has at most two units.
  static constexpr float kShortIndent = 192.0f;

  void setText(const char16_t* line1, const char16_t* line2, std::int32_t colorSet);
  void setBuffers(BoxDrawParam* line1, BoxDrawParam* line2) {
    buffers_[0] = line1;
    buffers_[1] = line2;
    quadsStale_ = 1;
  }

  void update(float dt) override;
  void draw() override;
  void open() override;
  void close() override;
  void reset() override;
  bool isAnyActive() const override;
  bool isAllFinished() const override;

  // line 0 or 1.
  const ovn::SimpleArray<TextAnimElement>& characters(std::uint32_t line) const { return characters_[line]; }
  const ovn::SimpleArray<BoxAnimElement>& tiles(std::uint32_t line) const { return tiles_[line]; }
  const BoxAnimElement& leadCube(std::uint32_t i) const { return leadCubes_[i]; }
  const BoxAnimElement& endCube(std::uint32_t i) const { return endCubes_[i]; }
  const ovn::SimpleStringWide& text(std::uint32_t line) const { return texts_[line]; }
  float textWidth(std::uint32_t line) const { return widths_[line]; }
  float indent() const { return indent_; }

private:
  template <class F>
  void forEachElement(F&& f);
  template <class P>
  bool anyElement(P&& p) const;
  // line 0 or 1.
  void buildQuads(std::uint32_t line, const detail::QuadsToWrite& quads);
  void schedule(bool opening);

  BoxDrawParam* buffers_[2] = {nullptr, nullptr};
  ovn::SimpleArray<TextAnimElement> characters_[2];
  ovn::SimpleArray<BoxAnimElement> tiles_[2];
  detail::SettledPrefix settled_[4];  // characters of lines 1 and 2, tiles of lines 1 and 2
  BoxAnimElement leadCubes_[2];
  BoxAnimElement endCubes_[2];
  float widths_[2] = {0.0f, 0.0f};
  ovn::SimpleStringWide texts_[2];
  float indent_ = 0.0f;
};

class SeamlessNameStrip final : public SeamlessStripBase {
public:
  static constexpr std::uint32_t kQuads = 10;
  static constexpr std::uint32_t kVertices = kQuads * kVerticesPerQuad;
  static constexpr std::uint32_t kDrawnTiles = 6;
  static constexpr float kCharSize = 17.067f;
  static constexpr float kTileSize = 20.8f;
  static constexpr std::int32_t kFontIndex = 1;
  static constexpr float kOutlineWidth = 1.5f;
  static constexpr float kOriginX = 325.0f;
  static constexpr float kOriginY = 410.0f;
  static constexpr float kPivotX = 455.9f;
  static constexpr float kPivotY = 424.8f;
  static constexpr float kArrowSize = 14.0f;
  static constexpr float kArrowSpread = 2.87f;
  static constexpr float kArrowOutlineScale = 1.3f;

  // Character element 0 is the empty slot of the arrow mark; the name's
  // units follow it.
  void setText(const char16_t* name, std::int32_t colorSet);
  void setBuffer(BoxDrawParam* buffer) {
    buffer_ = buffer;
    quadsStale_ = 1;
  }
  void setArrowTexture(const ovn::Texture* texture) { arrowTexture_ = texture; }
  const ovn::Texture* arrowTexture() const { return arrowTexture_; }

  void update(float dt) override;
  void draw() override;
  void open() override;
  void close() override;
  void reset() override;
  bool isAnyActive() const override;
  bool isAllFinished() const override;

  const ovn::SimpleArray<TextAnimElement>& characters() const { return characters_; }
  const ovn::SimpleArray<BoxAnimElement>& tiles() const { return tiles_; }
  const BoxAnimElement& endCube(std::uint32_t i) const { return endCubes_[i]; }
  const ovn::SimpleStringWide& text() const { return text_; }
  float textWidth() const { return textWidth_; }

private:
  template <class F>
  void forEachElement(F&& f);
  template <class P>
  bool anyElement(P&& p) const;
  void buildQuads(const detail::QuadsToWrite& quads);
  void drawArrows() const;

  const ovn::Texture* arrowTexture_ = nullptr;
  BoxDrawParam* buffer_ = nullptr;
  ovn::SimpleArray<TextAnimElement> characters_;
  ovn::SimpleArray<BoxAnimElement> tiles_;
  detail::SettledPrefix settled_[2];  // characters, tiles
  BoxAnimElement endCubes_[2];
  ovn::SimpleStringWide text_;
  float textWidth_ = 0.0f;
};

// The message of one battle message window: its kind, colour set, three
// strips and their opening and closing sequence. Copyable member-wise; the
// window resets it by assigning a freshly constructed body and wires the
// strips again.
class SeamlessMessageBody {
public:
  static constexpr std::int32_t kKindSingle = 0;
  static constexpr std::int32_t kKindDouble = 1;
  static constexpr std::int32_t kDirectionOpen = 0;
  static constexpr std::int32_t kDirectionClose = 1;
  static constexpr std::int32_t kStateIdle = 0;
  static constexpr std::int32_t kStateSingle = 1;
  static constexpr std::int32_t kStateDelay = 2;
  static constexpr std::int32_t kStateDouble = 3;
  // The name plate of a double-line message waits at least this long.
  static constexpr float kDoubleDelay = 1.0f / 15.0f;

  SeamlessMessageBody() = default;
  SeamlessMessageBody(const SeamlessMessageBody&) = default;
  SeamlessMessageBody& operator=(const SeamlessMessageBody&) = default;
  virtual ~SeamlessMessageBody() = default;

  // Replaces the message: the three strips reset and hidden, then the line
  // strip and the name strip filled (colour set 1 for mode 1, else 0) and
  // made visible. Null texts are empty.
  void setSingleLine(std::int32_t mode, const char16_t* line, const char16_t* name);
  void setDoubleLine(std::int32_t mode, const char16_t* line1, const char16_t* line2, const char16_t* name);
  // Opens (kDirectionOpen) or closes the line strip of the kind; the name
  // strip follows from update.
  void startSequence(std::int32_t direction);
  // The three strips, then the sequence.
  virtual void update(float dt);
  void draw();
  void reset();

  std::int32_t mode() const { return mode_; }
  std::int32_t kind() const { return kind_; }
  float delay() const { return delay_; }
  std::int32_t sequenceState() const { return sequenceState_; }
  std::int32_t direction() const { return direction_; }
  SeamlessSingleLineStrip& single() { return single_; }
  SeamlessDoubleLineStrip& doubleLine() { return double_; }
  SeamlessNameStrip& name() { return name_; }
  const SeamlessSingleLineStrip& single() const { return single_; }
  const SeamlessDoubleLineStrip& doubleLine() const { return double_; }
  const SeamlessNameStrip& name() const { return name_; }

private:
  void resetHidden();
  void run(SeamlessStripBase& strip) const;

  std::int32_t mode_ = -1;
  std::int32_t kind_ = kKindSingle;
  SeamlessSingleLineStrip single_;
  SeamlessDoubleLineStrip double_;
  SeamlessNameStrip name_;
  float delay_ = 0.0f;
  std::int32_t sequenceState_ = kStateIdle;
  std::int32_t direction_ = -1;
};

}  // namespace vask
