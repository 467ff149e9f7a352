// A 960 x 540 movie of 30 frames (Theora in Ogg, 4:2:0, the moving shapes
// of tests/support's movie writer) played whole, one call a play: the
// stream opened and every frame decoded into 32-bit pixels through
// TheoraStream; beside libtheora's own decoder over the same pages and
// packets (the headers read, each packet decoded and its planes fetched).
// The floor leaves out the conversion of each frame's planes into pixels,
// which our side does; so it is named against the floor, whose target is
// at most 4.

#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/side_by_side.h"
#include "platform/movie/theora_stream.h"
#include "tests/support/movie_writer.h"

namespace {

constexpr std::uint32_t kWidth = 960;
constexpr std::uint32_t kHeight = 540;
constexpr std::uint32_t kFrames = 30;
constexpr std::size_t kMovieHeader = 24;  // magic, version, width, height, frames, rate

const std::vector<std::uint8_t>& stream() {
  static const std::vector<std::uint8_t> bytes = [] {
    const std::vector<std::uint8_t> movie = ovn::test::writeTheoraMovie(kWidth, kHeight, kFrames);
    return std::vector<std::uint8_t>(movie.begin() + static_cast<std::ptrdiff_t>(kMovieHeader), movie.end());
  }();
  return bytes;
}

// Frames our side decoded in one play.
int playOurs() {
  platform::movie::TheoraStream theora;
  if (!theora.open(stream().data(), stream().size(), kWidth, kHeight)) return 0;
  int frames = 0;
  while (theora.next()) {
    benchmark::DoNotOptimize(theora.pixels().data());
    ++frames;
  }
  return frames;
}

// The same play through libtheora alone: frames whose planes it gave.
int playFloor() {
  const std::vector<std::uint8_t>& bytes = stream();
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
  std::memcpy(buffer, bytes.data(), bytes.size());
  ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
  ogg_stream_state streamState;
  bool streamOpen = false;
  th_info info;
  th_comment comment;
  th_info_init(&info);
  th_comment_init(&comment);
  th_setup_info* setup = nullptr;
  th_dec_ctx* decoder = nullptr;
  int frames = 0;
  ogg_page page;
  ogg_packet packet;
  while (ogg_sync_pageout(&sync, &page) == 1) {
    if (!streamOpen) {
      ogg_stream_init(&streamState, ogg_page_serialno(&page));
      streamOpen = true;
    }
    ogg_stream_pagein(&streamState, &page);
    while (ogg_stream_packetout(&streamState, &packet) == 1) {
      if (!decoder) {
        if (th_decode_headerin(&info, &comment, &setup, &packet) > 0) continue;
        decoder = th_decode_alloc(&info, setup);
        if (!decoder) break;
      }
      ogg_int64_t granule = 0;
      const int result = th_decode_packetin(decoder, &packet, &granule);
      if (result != 0 && result != TH_DUPFRAME) continue;
      th_ycbcr_buffer planes;
      if (th_decode_ycbcr_out(decoder, planes) == 0) {
        benchmark::DoNotOptimize(planes[0].data);
        ++frames;
      }
    }
  }
  if (decoder) th_decode_free(decoder);
  if (setup) th_setup_free(setup);
  th_comment_clear(&comment);
  th_info_clear(&info);
  if (streamOpen) ogg_stream_clear(&streamState);
  ogg_sync_clear(&sync);
  return frames;
}

void BM_TheoraPlaybackAgainstDecodeFloor(benchmark::State& state) {
  const int ours = playOurs();
  const int floor = playFloor();
  if (ours != static_cast<int>(kFrames) || floor != ours) {
    state.SkipWithError("the movie did not play whole on both sides");
    return;
  }
  ovn::bench::sideBySide(state, 1, [] { playOurs(); }, [] { playFloor(); });
  state.counters["frames"] = ours;
}
BENCHMARK(BM_TheoraPlaybackAgainstDecodeFloor)->Unit(benchmark::kMillisecond);

}  // namespace
