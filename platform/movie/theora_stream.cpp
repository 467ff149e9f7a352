#include "platform/movie/theora_stream.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include "platform/movie/ycbcr_row.h"

#include <cstring>

namespace platform::movie {

struct TheoraStream::State {
  ogg_sync_state sync;
  ogg_stream_state stream;
  bool streamOpen = false;
  th_info info;
  th_comment comment;
  th_setup_info* setup = nullptr;
  th_dec_ctx* decoder = nullptr;
  State() {
    ogg_sync_init(&sync);
    th_info_init(&info);
    th_comment_init(&comment);
  }
  ~State() {
    if (decoder) th_decode_free(decoder);
    if (setup) th_setup_free(setup);
    th_comment_clear(&comment);
    th_info_clear(&info);
    if (streamOpen) ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
  }
};

TheoraStream::TheoraStream() = default;
TheoraStream::~TheoraStream() = default;

namespace {
constexpr std::size_t kFeed = 4096;
}

// The next packet of the first logical stream; false when the bytes end,
// or, with error() set, once the stream has begun, at bytes that are not a
// page (one whose checksum fails) or a page missing from the stream's run:
// the frames after them would decode from pictures never seen.
bool TheoraStream::nextPacket(void* out) {
  auto* packet = static_cast<ogg_packet*>(out);
  State& s = *state_;
  for (;;) {
    if (s.streamOpen) {
      const int result = ogg_stream_packetout(&s.stream, packet);
      if (result == 1) return true;
      if (result < 0) {
        error_ = "Theora page missing";
        return false;
      }
    }
    ogg_page page;
    const int got = ogg_sync_pageout(&s.sync, &page);
    if (got < 0 && s.streamOpen) {
      error_ = "damaged Theora page";
      return false;
    }
    if (got == 1) {
      if (!s.streamOpen) {
        if (!ogg_page_bos(&page)) continue;
        ogg_stream_init(&s.stream, ogg_page_serialno(&page));
        s.streamOpen = true;
      }
      if (ogg_page_serialno(&page) == s.stream.serialno) ogg_stream_pagein(&s.stream, &page);
      continue;
    }
    if (fed_ >= bytes_.size()) return false;
    const std::size_t count = bytes_.size() - fed_ < kFeed ? bytes_.size() - fed_ : kFeed;
    char* buffer = ogg_sync_buffer(&s.sync, static_cast<long>(count));
    if (!buffer) return false;
    std::memcpy(buffer, bytes_.data() + fed_, count);
    ogg_sync_wrote(&s.sync, static_cast<long>(count));
    fed_ += count;
  }
}

bool TheoraStream::open(const std::uint8_t* bytes, std::size_t size, std::uint32_t width, std::uint32_t height) {
  state_ = std::make_unique<State>();
  bytes_.assign(bytes, bytes + size);
  fed_ = 0;
  error_.clear();
  State& s = *state_;
  ogg_packet packet;
  int headers = 0;
  while (headers < 3) {
    if (!nextPacket(&packet)) {
      error_ = "no whole Theora header";
      return false;
    }
    const int result = th_decode_headerin(&s.info, &s.comment, &s.setup, &packet);
    if (result <= 0) {
      // 0: a video packet before the last header.
      error_ = result == 0 ? "Theora headers cut short" : "damaged Theora header";
      return false;
    }
    ++headers;
  }
  if (s.info.pic_width != width || s.info.pic_height != height) {
    error_ = "Theora picture of another size";
    return false;
  }
  s.decoder = th_decode_alloc(&s.info, s.setup);
  if (!s.decoder) {
    error_ = "Theora decoder refused the stream";
    return false;
  }
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * height * 4, 0);
  return true;
}

bool TheoraStream::next() {
  // A damaged stream stays damaged: the frames after the damage are never
  // the movie's.
  if (!state_ || !state_->decoder || !error_.empty()) return false;
  State& s = *state_;
  ogg_packet packet;
  if (!nextPacket(&packet)) return false;
  ogg_int64_t granule = 0;
  const int result = th_decode_packetin(s.decoder, &packet, &granule);
  if (result != 0 && result != TH_DUPFRAME) {
    error_ = "damaged Theora frame";
    return false;
  }
  th_ycbcr_buffer planes;
  if (th_decode_ycbcr_out(s.decoder, planes) != 0) {
    error_ = "damaged Theora frame";
    return false;
  }
  const int xShift = !(s.info.pixel_fmt & 1);
  const int yShift = !(s.info.pixel_fmt & 2);
  for (std::uint32_t y = 0; y < height_; ++y) {
    const std::uint32_t py = y + s.info.pic_y;
    const unsigned char* lumaRow = planes[0].data + static_cast<std::ptrdiff_t>(py) * planes[0].stride;
    const unsigned char* cbRow = planes[1].data + static_cast<std::ptrdiff_t>(py >> yShift) * planes[1].stride;
    const unsigned char* crRow = planes[2].data + static_cast<std::ptrdiff_t>(py >> yShift) * planes[2].stride;
    std::uint8_t* out = pixels_.data() + static_cast<std::size_t>(y) * width_ * 4;
    ycbcrRowToBgra(lumaRow, cbRow, crRow, s.info.pic_x, width_, xShift, out);
  }
  return true;
}

}  // namespace platform::movie
