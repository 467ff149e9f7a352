// The hero carousel over the 27 playable characters (the wide ones among
// them), laid out anew every frame: a move (the slots filled around the new
// cursor, the releases scheduled), the cards' update and their placement
// mid-slide into a view that draws nothing. Allocations are counted over
// 100 such frames. The target is under 0.2 ms a frame with no allocation.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/core/memory.h"
#include "game/menu/gallery/hero_carousel_controller.h"
#include "game/save/playable_chara.h"

namespace {

// Drives the real carousel controller against a view whose drawing calls only add up positions, so
// the time measured is the controller's own. The view registers itself as the instance when
// constructed, and the carousel attaches to it afterwards. Each frame moves the cursor, updates
// the cards and places them, in that order. Warm-up frames come first, then a counted run for
// allocations, then the timed loop, all on the same carousel.
constexpr float kFrame = 1.0f / 30.0f;

class SilentView final : public vask::HeroCarouselView {
public:
  SilentView() { setInstance(this); }
  // Clears the registration so that no pointer to a destroyed view stays behind.
  ~SilentView() override { setInstance(nullptr); }
  void open() override {}
  void close() override {}
  void setActive(bool) override {}
  void resetCards() override {}
  // The state queries give fixed answers: not busy, ready, in whichever state is asked about, with
  // no opening or closing under way.
  bool isBusy() const override { return false; }
  bool isReady() const override { return true; }
  bool isInState(std::int32_t) const override { return true; }
  bool isPlayingInOrOut() const override { return false; }
  void setLookSwitches(bool, bool) override {}
  void updateCard(std::int32_t, float) override {}
  void highlightCard(std::int32_t) override {}
  void showTeamSlot(std::int32_t, std::int32_t, std::int32_t) override {}
  void clearTeamSlot(std::int32_t) override {}
  void showStatus(const vask::HeroStatusRecord&) override {}
  void showDetailText(std::uint32_t) override {}
  void showDetail(const vask::HeroDetailRecord&) override {}
  vask::HeroCarouselPlace placeOf(std::int32_t, std::int32_t n) const override {
    vask::HeroCarouselPlace place;
    place.slot = n;
    place.x = 120.0f * static_cast<float>(n);
    return place;
  }
  void drawCard(std::int32_t, std::int32_t, const vask::HeroCarouselPlace& at, const vask::HeroCarouselTint&) override {
    // Adding x gives each draw call a visible effect; the benchmark reads the sum after its loop.
    sink += at.x;
  }
  void drawLockedCard(std::int32_t, const std::uint8_t*, const vask::HeroCarouselPlace& at) override { sink += at.x; }
  void drawMovingCard(std::int32_t, const vask::HeroCarouselPlace& at, const vask::HeroCarouselTint&, bool,
                      std::int32_t) override {
    sink += at.x;
  }
  void drawLockedMovingCard(std::int32_t, const vask::HeroCarouselPlace& at, const vask::HeroCarouselTint&,
                            bool) override {
    sink += at.x;
  }
  void placeTeamMarker(std::int32_t, const vask::HeroCarouselPlace&) override {}
  void placeNewMarker(std::int32_t, const vask::HeroCarouselPlace&) override {}
  void releaseCard(std::int32_t, bool) override { ++released; }
  void setTeamMark(std::int32_t, bool) override {}

  float sink = 0.0f;
  std::int64_t released = 0;
};

struct Carousel {
  Carousel() : carousel(vask::HeroCarouselController::kModeGallery) {
    std::int32_t ids[vask::kPlayableCharaCount];
    for (std::int32_t i = 0; i < vask::kPlayableCharaCount; ++i) ids[i] = vask::playableCharaIdAt(i);
    carousel.setCharacters(ids, vask::kPlayableCharaCount);
    carousel.attachView();
  }
  void frame() {
    // Moving on every frame means the cards are placed after one step of the slide, not at rest.
    carousel.moveNext();
    carousel.updateCards(kFrame);
    carousel.placeCards(kFrame);
  }

  // Must stay above carousel: members are built in order and destroyed in reverse, so the view is
  // registered before attachView runs and outlives the controller.
  SilentView view;
  vask::HeroCarouselController carousel;
};

void BM_HeroCarouselLayoutOf27EachFrame(benchmark::State& state) {
  Carousel c;
  // Lets first-use allocations happen before the count starts.
  for (int i = 0; i < 10; ++i) c.frame();
  const std::uint64_t before = ovn::memory::threadAllocationCount();
  for (int i = 0; i < 100; ++i) c.frame();
  // The difference of two readings on this thread; 250 allocations over the 100 frames would be
  // reported as 2.5 per frame.
  const std::uint64_t allocations = ovn::memory::threadAllocationCount() - before;
  for (auto _ : state) c.frame();
  benchmark::DoNotOptimize(c.view.sink);
  state.counters["allocations per frame"] = static_cast<double>(allocations) / 100.0;
}
BENCHMARK(BM_HeroCarouselLayoutOf27EachFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
