// Text drawing and glyph lookup beside their peers at equal glyph counts:
// - drawTextW of a 1,024-quad run of the bitmap font into the recording
//   DrawHelper (one thread, and two threads on their own batch slots)
//   beside stb_truetype's stbtt_GetBakedQuad over the same 1,024
//   characters of a baked DejaVu Sans, its quads kept in an array (the
//   quads only, as ours records quads without drawing them);
// - findGlyph of the 95 printable ASCII characters from the read map
//   beside FreeType's FTC_SBitCache_Lookup of the same characters from a
//   warm small-bitmap cache; each side adds up a field of every answer.
//   FreeType flushes cache nodes nobody references as soon as it loads
//   another, so the peer holds a reference to each of its nodes: without
//   them every lookup renders the glyph again.
// The ratios report ours / peer (the target is at most 2).

#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include <stb/stb_truetype.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/core/error_message.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/font.h"
#include "engine/text/glyph_set.h"
#include "tests/support/glyph_file_writer.h"

namespace {

constexpr int kRun = 1024;
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

FT_Error requestFace(FTC_FaceID id, FT_Library library, FT_Pointer, FT_Face* face) {
  const auto* bytes = static_cast<const std::vector<unsigned char>*>(id);
  return FT_New_Memory_Face(library, bytes->data(), static_cast<FT_Long>(bytes->size()), 0, face);
}

struct Fonts {
  Fonts() {
    ovn::ErrorMessage::create();
    ovn::RenderManager::create();
    layers = ovn::RenderManager::getInstance()->getLayerManager();
    layers->setup(8 * 1024 * 1024);
    ovn::DrawHelper::create();
    helper = ovn::DrawHelper::getInstance();
    helper->init(16 * 1024 * 1024, 32 * 1024 * 1024);
    ovn::Font::create();
    font = ovn::Font::getInstance();
    font->findOrCreateFont(0, false);
    const std::vector<std::uint8_t> glyphs = ovn::test::writeGly(ovn::test::asciiGlyphFont(16));
    font->loadGlyphFile(0, 0, glyphs.data(), static_cast<std::uint32_t>(glyphs.size()), nullptr);
    for (int i = 0; i < kRun; ++i) text.push_back(static_cast<char16_t>(u'!' + i % 94));
    ascii.assign(text.begin(), text.end());

    std::ifstream in(kDejaVu, std::ios::binary);
    face.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    baked.resize(95);
    bitmap.resize(512 * 512);
    ready = !face.empty() &&
            stbtt_BakeFontBitmap(face.data(), 0, 16.0f, bitmap.data(), 512, 512, 32, 95, baked.data()) > 0;
    ready = ready && FT_Init_FreeType(&library) == 0 &&
            FTC_Manager_New(library, 1, 1, 0, &requestFace, nullptr, &manager) == 0 &&
            FTC_SBitCache_New(manager, &sbits) == 0 && FTC_CMapCache_New(manager, &cmaps) == 0;
    if (ready) {
      type.face_id = &face;
      type.width = 0;
      type.height = 16;
      type.flags = FT_LOAD_DEFAULT | FT_LOAD_RENDER;
      for (FT_UInt32 c = 32; c < 127; ++c) indices.push_back(FTC_CMapCache_Lookup(cmaps, &face, 0, c));
      for (FT_UInt index : indices) {
        FTC_SBit sbit = nullptr;
        FTC_Node node = nullptr;
        if (FTC_SBitCache_Lookup(sbits, &type, index, &sbit, &node) == 0 && node) held.push_back(node);
      }
    }
    // The read map holds the characters after one frame's lookups.
    findOurs();
    font->swap();
  }
  ~Fonts() {
    for (FTC_Node node : held) FTC_Node_Unref(node, manager);
    if (manager) FTC_Manager_Done(manager);
    if (library) FT_Done_FreeType(library);
    ovn::Font::destroy();
    ovn::DrawHelper::destroy();
    ovn::RenderManager::destroy();
    ovn::ErrorMessage::destroy();
  }
  void endFrame() {
    helper->flushFrame();
    layers->rotateFrame((layers->listSlot() + 1) % 3);
    helper->swap();
  }
  void drawOurs() {
    ovn::Font::drawTextW(10.0f, 10.0f, 1.0f, 16.0f, 16.0f, text.c_str(), 0xFFFFFFFFu, 1);
    helper->flush(-1);
  }
  void drawPeer(std::vector<stbtt_aligned_quad>& out) {
    float x = 10.0f, y = 10.0f;
    stbtt_aligned_quad* quad = out.data();
    for (char c : ascii) stbtt_GetBakedQuad(baked.data(), 512, 512, c - 32, &x, &y, quad++, 1);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  void findOurs() {
    ovn::GlyphRef ref;
    std::uint32_t sum = 0;
    for (char16_t c = 32; c < 127; ++c) {
      if (font->findGlyph(c, 0, ref)) sum += ref.record.width;
    }
    benchmark::DoNotOptimize(sum);
  }
  void findPeer() {
    FTC_SBit sbit = nullptr;
    std::uint32_t sum = 0;
    for (FT_UInt index : indices) {
      if (FTC_SBitCache_Lookup(sbits, &type, index, &sbit, nullptr) == 0 && sbit) sum += sbit->width;
    }
    benchmark::DoNotOptimize(sum);
  }

  ovn::LayerManager* layers = nullptr;
  ovn::DrawHelper* helper = nullptr;
  ovn::Font* font = nullptr;
  std::u16string text;
  std::string ascii;
  std::vector<unsigned char> face;
  std::vector<unsigned char> bitmap;
  std::vector<stbtt_bakedchar> baked;
  std::vector<stbtt_aligned_quad> quads = std::vector<stbtt_aligned_quad>(kRun);
  std::vector<stbtt_aligned_quad> otherQuads = std::vector<stbtt_aligned_quad>(kRun);
  FT_Library library = nullptr;
  FTC_Manager manager = nullptr;
  FTC_SBitCache sbits = nullptr;
  FTC_CMapCache cmaps = nullptr;
  FTC_ImageTypeRec type{};
  std::vector<FT_UInt> indices;
  std::vector<FTC_Node> held;
  bool ready = false;
};

Fonts& fonts() {
  static Fonts shared;
  return shared;
}

void DrawTextRatio(benchmark::State& state) {
  Fonts& f = fonts();
  if (!f.ready) state.SkipWithError("DejaVu Sans or FreeType's cache is missing");
  ovn::bench::sideBySide(
      state, 8,
      [&] {
        f.drawOurs();
        f.endFrame();
      },
      [&] { f.drawPeer(f.quads); });
  state.SetItemsProcessed(state.iterations() * kRun);
}
BENCHMARK(DrawTextRatio)->Unit(benchmark::kMicrosecond);

// A second thread that runs one job each time it is started and reports
// when it is done, as a distribution thread does in the draw phase; it
// waits on its counters, not in a spin.
class Worker {
public:
  Worker() : thread_([this] { loop(); }) {}
  ~Worker() {
    stop_.store(true);
    go_.fetch_add(1);
    go_.notify_one();
    thread_.join();
  }
  template <class Main>
  void runWith(std::function<void()> job, Main&& main) {
    job_ = std::move(job);
    const std::uint32_t done = done_.load();
    go_.fetch_add(1);
    go_.notify_one();
    main();
    done_.wait(done);
  }

private:
  void loop() {
    std::uint32_t seen = 0;
    for (;;) {
      go_.wait(seen);
      seen = go_.load();
      if (stop_.load()) return;
      job_();
      done_.fetch_add(1);
      done_.notify_one();
    }
  }
  std::atomic<std::uint32_t> go_{0};
  std::atomic<std::uint32_t> done_{0};
  std::atomic<bool> stop_{false};
  std::function<void()> job_;
  std::thread thread_;
};

// Two drawing threads, each on its own batch slot, as the draw phase runs,
// beside stb_truetype's quads on two threads.
void DrawTextTwoThreadsRatio(benchmark::State& state) {
  Fonts& f = fonts();
  if (!f.ready) state.SkipWithError("DejaVu Sans or FreeType's cache is missing");
  Worker worker;
  worker.runWith([] { ovn::DrawHelper::setThreadSlot(1); }, [] { ovn::DrawHelper::setThreadSlot(0); });
  ovn::bench::sideBySide(
      state, 8,
      [&] {
        worker.runWith([&] { f.drawOurs(); }, [&] { f.drawOurs(); });
        f.endFrame();
      },
      [&] { worker.runWith([&] { f.drawPeer(f.otherQuads); }, [&] { f.drawPeer(f.quads); }); });
  state.SetItemsProcessed(state.iterations() * 2 * kRun);
}
BENCHMARK(DrawTextTwoThreadsRatio)->Unit(benchmark::kMicrosecond)->UseRealTime();

void FindGlyphRatio(benchmark::State& state) {
  Fonts& f = fonts();
  if (!f.ready) state.SkipWithError("DejaVu Sans or FreeType's cache is missing");
  f.findPeer();  // warm
  ovn::bench::sideBySide(
      state, 64, [&] { f.findOurs(); }, [&] { f.findPeer(); });
  state.SetItemsProcessed(state.iterations() * 95);
}
BENCHMARK(FindGlyphRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
