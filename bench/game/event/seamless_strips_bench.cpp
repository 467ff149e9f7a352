// A frame of the battle message's three strips, all shown: the single-line
// strip (12 characters), the double-line strip (two lines of 15) and the
// name plate (8 characters) advance their elements and rewrite their 390
// vertices (17, 2 x 19 and 10 quads), queue both layers of each buffer into
// the DrawHelper, and the frame ends (its flush and memory rotation); no
// font is made, so the characters cost their loop only. The peer, Dear
// ImGui's ImDrawList, builds the same triangles from the same elements:
// each quad's corners turned, moved and doubled, one AddImageQuad a quad
// and layer. Heap blocks per frame are reported beside it.

#include <benchmark/benchmark.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdint>

#include "bench/heap_blocks.h"
#include "bench/side_by_side.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "game/event/view/seamless_strips.h"

namespace {

using ovn::DrawHelper;
using vask::BoxAnimElement;
using vask::BoxDrawParam;
using vask::SeamlessDoubleLineStrip;
using vask::SeamlessNameStrip;
using vask::SeamlessSingleLineStrip;
using vask::SeamlessStripBase;

constexpr float kFrame = 1.0f / 30.0f;

// Owns both sides of the comparison. The strips keep their elements' animation state here, and the
// peer reads those same elements, so neither side has its own copy of the scene.
struct Strips {
  // The singletons come up in this order and the destructor takes them down in reverse. The layer
  // manager is fetched from the render manager, so that one has to exist first.
  Strips() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    layers = ovn::RenderManager::getInstance()->getLayerManager();
    layers->setup(4 * 1024 * 1024);
    DrawHelper::create();
    helper = DrawHelper::getInstance();
    helper->init(8 * 1024 * 1024, 8 * 1024 * 1024);
    helper->setLayerIndex(30);

    buffers[0].allocate(SeamlessSingleLineStrip::kVertices, "bench");
    buffers[1].allocate(SeamlessDoubleLineStrip::kVerticesPerLine, "bench");
    buffers[2].allocate(SeamlessDoubleLineStrip::kVerticesPerLine, "bench");
    buffers[3].allocate(SeamlessNameStrip::kVertices, "bench");
    SeamlessStripBase* strips[] = {&single, &lines, &name};
    for (SeamlessStripBase* strip : strips) {
      // peer() turns its quads by this same constant; changing the angle on one side only would
      // make the two draw different frames.
      strip->setAngle(SeamlessStripBase::kWindowAngle);
      strip->setVisible(true);
    }
    single.setBuffer(&buffers[0]);
    lines.setBuffers(&buffers[1], &buffers[2]);
    name.setBuffer(&buffers[3]);
    single.setText(u"ABCDEFGHIJKL", 0);
    lines.setText(u"ABCDEFGHIJKLMNO", u"PQRSTUVWXYZABCD", 1);
    name.setText(u"ABCDEFGH", 0);
    single.open();
    lines.open();
    name.open();
    // Every element shown: both sides draw the same frame.
    for (int frame = 0; frame < 60; ++frame) {
      // 60 steps of 1/30 s play two seconds of the opening before anything is measured.
      single.update(kFrame);
      lines.update(kFrame);
      name.update(kFrame);
    }
    shared.ClipRectFullscreen = ImVec4(0.0f, 0.0f, 1920.0f, 1080.0f);
    // The list keeps a pointer to shared rather than a copy, so shared must outlive it.
    list = new ImDrawList(&shared);
  }
  // The body runs before the members are destroyed, so the list goes while shared still exists,
  // and the buffers are released while the engine singletons are still up.
  ~Strips() {
    delete list;
    for (BoxDrawParam& buffer : buffers) buffer.release();
    DrawHelper::destroy();
    ovn::RenderManager::destroy();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
  }

  void ours() {
    single.update(kFrame);
    lines.update(kFrame);
    name.update(kFrame);
    single.draw();
    lines.draw();
    name.draw();
    helper->flushFrame();
    // Steps through three list slots in a ring: 0, 1, 2, then 0 again.
    layers->rotateFrame((layers->listSlot() + 1) % 3);
    helper->swap();
  }

  // The peer's quad in both layers: the corners about the pivot, turned,
  // moved and doubled.
  struct Space {
    // Cosine and sine of the turn, the pivot subtracted before it and the offset added after it,
    // both in units before the doubling.
    float c, s, px, py, ox, oy;
  };
  // x and y are the quad's centre, w and h its full size. Each uv pair holds two opposite corners,
  // from which the other two are mixed.
  void quad(const Space& k, float x, float y, float w, float h, const ImVec2 (&cubeUv)[2], const ImVec2 (&frameUv)[2],
            ImU32 cubeColor, ImU32 frameColor) {
    ImVec2 p[4];
    for (int corner = 0; corner < 4; ++corner) {
      // Bit 0 of corner picks the +x side and bit 1 the +y side, so corner 3 is (+x, +y).
      const float dx = x + ((corner & 1) ? w : -w) * 0.5f - k.px;
      const float dy = y + ((corner & 2) ? h : -h) * 0.5f - k.py;
      // With no turn (c = 1, s = 0), x = 10, w = 4, px = 0 and ox = 100, a +x corner lands at (12
      // + 100) * 2 = 224.
      p[corner] = ImVec2((k.c * dx - k.s * dy + k.ox) * 2.0f, (k.s * dx + k.c * dy + k.oy) * 2.0f);
    }
    // Corners 2 and 3 are swapped to walk round the outline; in index order the quad's sides would
    // cross. The uvs follow the same walk.
    list->AddImageQuad(texture, p[0], p[1], p[3], p[2], cubeUv[0], ImVec2(cubeUv[1].x, cubeUv[0].y), cubeUv[1],
                       ImVec2(cubeUv[0].x, cubeUv[1].y), cubeColor);
    list->AddImageQuad(texture, p[0], p[1], p[3], p[2], frameUv[0], ImVec2(frameUv[1].x, frameUv[0].y), frameUv[1],
                       ImVec2(frameUv[0].x, frameUv[1].y), frameColor);
  }
  // The edge colour goes to the first layer with the whole texture, the fill colour to the second
  // with the frame's uv window.
  void box(const Space& k, const BoxAnimElement& b) {
    static const ImVec2 kCube[2] = {ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f)};
    static const ImVec2 kFrameUv[2] = {ImVec2(BoxAnimElement::kFrameU0, BoxAnimElement::kFrameV0),
                                           ImVec2(BoxAnimElement::kFrameU1, BoxAnimElement::kFrameV1)};
    const vask::AnimColor e = b.edgeColor();
    const vask::AnimColor f = b.fillColor();
    quad(k, b.x(), b.y(), b.size() * b.scaleX(), b.size() * b.scaleY(), kCube, kFrameUv,
         ImGui::ColorConvertFloat4ToU32(ImVec4(e.r, e.g, e.b, e.a)),
         ImGui::ColorConvertFloat4ToU32(ImVec4(f.r, f.g, f.b, f.a)));
  }
  // Covers one quarter of a tile, chosen by the signs cx and cy. For a tile centred at x = 100 and
  // 40 wide, cx = -1 gives a centre of 90 and a width of 20, so 80 to 100. An index past the tiles
  // takes the empty path.
  void accentOrEmpty(const Space& k, const ovn::SimpleArray<BoxAnimElement>& tiles, std::uint32_t tile, float cx,
                     float cy) {
    static const ImVec2 kZero[2] = {ImVec2(0.0f, 0.0f), ImVec2(0.0f, 0.0f)};
    if (tile >= tiles.count()) {
      quad(k, 0.0f, 0.0f, 0.0f, 0.0f, kZero, kZero, 0, 0);
      return;
    }
    const BoxAnimElement& t = tiles[tile];
    const float w = t.size() * t.scaleX(), h = t.size() * t.scaleY();
    const vask::AnimColor e = t.secondEdgeColor();
    quad(k, t.x() + cx * w * 0.25f, t.y() + cy * h * 0.25f, w * 0.5f, h * 0.5f, kZero, kZero,
         ImGui::ColorConvertFloat4ToU32(ImVec4(e.r, e.g, e.b, e.a)), 0);
  }
  // drawn is the strip's fixed slot count and may exceed the tiles the text made; the slots left
  // over go through the zero-sized call.
  void tiles(const Space& k, const ovn::SimpleArray<BoxAnimElement>& t, std::uint32_t drawn) {
    static const ImVec2 kZero[2] = {ImVec2(0.0f, 0.0f), ImVec2(0.0f, 0.0f)};
    for (std::uint32_t i = 0; i < drawn; ++i) {
      if (i < t.count()) {
        box(k, t[i]);
      } else {
        quad(k, 0.0f, 0.0f, 0.0f, 0.0f, kZero, kZero, 0, 0);
      }
    }
  }
  // Reads the elements as the last update left them and advances nothing itself.
  void peer() {
    // The reset empties the clip and texture stacks along with the buffers, so both pushes must
    // follow it each frame. It keeps the buffers' capacity, so later frames reuse their memory.
    list->_ResetForNewFrame();
    list->PushClipRectFullScreen();
    // Pushing the texture that quad() passes spares AddImageQuad from switching textures around
    // each quad.
    list->PushTextureID(texture);
    const float c = std::cos(SeamlessStripBase::kWindowAngle), s = std::sin(SeamlessStripBase::kWindowAngle);
    const Space one{c, s, 0.0f, 0.0f, SeamlessSingleLineStrip::kOriginX, SeamlessSingleLineStrip::kOriginY};
    for (std::uint32_t i = 0; i < 3; ++i) box(one, single.leadCube(i));
    for (std::uint32_t i = 0; i < 2; ++i) box(one, single.endCube(i));
    tiles(one, single.tiles(), SeamlessSingleLineStrip::kDrawnTiles);
    accentOrEmpty(one, single.tiles(), 2, -1.0f, -1.0f);
    accentOrEmpty(one, single.tiles(), 6, -1.0f, -1.0f);
    const Space two{c, s, 0.0f, 0.0f, SeamlessDoubleLineStrip::kOriginX, SeamlessDoubleLineStrip::kOriginY};
    for (std::uint32_t line = 0; line < 2; ++line) {
      // The first line is headed by the lead cubes, the second by the end cubes.
      for (std::uint32_t i = 0; i < 2; ++i) box(two, line == 0 ? lines.leadCube(i) : lines.endCube(i));
      tiles(two, lines.tiles(line), SeamlessDoubleLineStrip::kDrawnTilesPerLine);
      accentOrEmpty(two, lines.tiles(line), 2, -1.0f, -1.0f);
      accentOrEmpty(two, lines.tiles(line), 6, -1.0f, 1.0f);
    }
    // Pivot and offset are equal, so the plate turns in place; the other two strips turn about
    // zero and are then moved to their origin.
    const Space plate{c, s, SeamlessNameStrip::kPivotX, SeamlessNameStrip::kPivotY, SeamlessNameStrip::kPivotX,
                      SeamlessNameStrip::kPivotY};
    for (std::uint32_t i = 0; i < 2; ++i) box(plate, name.endCube(i));
    tiles(plate, name.tiles(), SeamlessNameStrip::kDrawnTiles);
    accentOrEmpty(plate, name.tiles(), 5, 1.0f, -1.0f);
    // 99 is meant to lie past the name's tiles, which selects the empty path.
    accentOrEmpty(plate, name.tiles(), 99, 0.0f, 0.0f);
    benchmark::DoNotOptimize(list->VtxBuffer.Data);
  }

  ovn::LayerManager* layers = nullptr;
  DrawHelper* helper = nullptr;
  BoxDrawParam buffers[4];
  SeamlessSingleLineStrip single;
  SeamlessDoubleLineStrip lines;
  SeamlessNameStrip name;
  ImDrawListSharedData shared;
  ImDrawList* list = nullptr;
  // Only an identifier to compare: the list is built but not rendered here, so nothing follows the
  // pointer.
  ImTextureID texture = reinterpret_cast<ImTextureID>(std::uintptr_t{1});
};

void BM_SeamlessStripsFrameAgainstImDrawList(benchmark::State& state) {
  Strips strips;
  ovn::bench::sideBySide(state, 100, [&] { strips.ours(); }, [&] { strips.peer(); });
  const std::uint64_t before = ovn::bench::heapBlocks.load(std::memory_order_relaxed);
  // Counted after the timed runs and over ours() alone, so setup and the peer stay out of the
  // figure. 60 new blocks over the 30 frames would report 2.0.
  for (int frame = 0; frame < 30; ++frame) strips.ours();
  state.counters["heap blocks per frame"] =
      static_cast<double>(ovn::bench::heapBlocks.load(std::memory_order_relaxed) - before) / 30.0;
  state.counters["vertices"] = static_cast<double>(strips.buffers[0].count() + strips.buffers[1].count() +
                                                   strips.buffers[2].count() + strips.buffers[3].count());
}
BENCHMARK(BM_SeamlessStripsFrameAgainstImDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
