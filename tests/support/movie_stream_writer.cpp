// Theora movies for the movie stand-in: moving shapes of our own encoded
// with libtheora into an Ogg stream after the movie header.
#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <cstring>

#include "platform/movie/movie.h"
#include "tests/support/byte_writer.h"
#include "tests/support/movie_writer.h"

namespace ovn::test {

namespace {

// A page's header and body point into the stream state's own buffers, which the next call on the
// stream may reuse, so both are copied out at once.
void movieStreamWriterAppendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

// Frame index's picture: a bright square circling over a shifting
// gradient, and a bar sweeping down; luma and chroma planes in 4:2:0.
void drawFrame(std::uint32_t index, std::uint32_t frameWidth, std::uint32_t frameHeight, std::uint32_t width,
               std::uint32_t height, std::vector<std::uint8_t>& y, std::vector<std::uint8_t>& cb,
               std::vector<std::uint8_t>& cr) {
  // The | 1 keeps the side odd and above zero; a height of 48 gives 17.
  const std::uint32_t side = (height / 3) | 1;
  // The distance the square can travel; the fallback of 1 keeps the modulo below from dividing by
  // zero on narrow pictures.
  const std::uint32_t spanX = width > side ? width - side : 1;
  const std::uint32_t spanY = height > side ? height - side : 1;
  // One lap runs right, down, left and up. At 64 x 48 the spans are 47 and 31, so a lap takes 156
  // frames: frame 60 puts the square at (47, 13), frame 100 at (25, 31).
  const std::uint32_t phase = index % (2 * (spanX + spanY));
  std::uint32_t sx = 0;
  std::uint32_t sy = 0;
  if (phase < spanX) {
    sx = phase;
  } else if (phase < spanX + spanY) {
    sx = spanX;
    sy = phase - spanX;
  } else if (phase < 2 * spanX + spanY) {
    sx = 2 * spanX + spanY - phase;
    sy = spanY;
  } else {
    sy = 2 * (spanX + spanY) - phase;
  }
  const std::uint32_t bar = index % height;
  for (std::uint32_t row = 0; row < frameHeight; ++row) {
    for (std::uint32_t col = 0; col < frameWidth; ++col) {
      // Luma stays within 40 to 159, so the square at 235 and the bar at 16 stand out; the bar is
      // tested last and cuts across the square.
      std::uint32_t value = 40 + (col * 2 + index) % 120;
      if (col >= sx && col < sx + side && row >= sy && row < sy + side) value = 235;
      if (row == bar) value = 16;
      y[row * frameWidth + col] = static_cast<std::uint8_t>(value);
    }
  }
  for (std::uint32_t row = 0; row < frameHeight / 2; ++row) {
    for (std::uint32_t col = 0; col < frameWidth / 2; ++col) {
      // Both chroma planes stay within 96 to 159, around the neutral 128.
      cb[row * (frameWidth / 2) + col] = static_cast<std::uint8_t>(128 + ((col + index) % 64) - 32);
      cr[row * (frameWidth / 2) + col] = static_cast<std::uint8_t>(128 + ((row * 2 + index / 2) % 64) - 32);
    }
  }
}

}  // namespace

// Frames pass from drawFrame to the encoder, whose packets go into the Ogg stream and leave it as
// pages appended behind the header.
std::vector<std::uint8_t> writeTheoraMovie(std::uint32_t width, std::uint32_t height, std::uint32_t frames,
                                           std::uint32_t rate) {
  ByteWriter header;
  header.raw(platform::movie::kMovieMagic, 4)
      .u32(platform::movie::kMovieStreamVersion)
      .u32(width)
      .u32(height)
      .u32(frames)
      .u32(rate);
  std::vector<std::uint8_t> out = header.bytes();
  // Theora codes whole 16 x 16 macroblocks, so a width of 100 is coded as 112 and the picture size
  // below marks the part to show.
  const std::uint32_t frameWidth = (width + 15) & ~15u;
  const std::uint32_t frameHeight = (height + 15) & ~15u;
  th_info info;
  th_info_init(&info);
  info.frame_width = frameWidth;
  info.frame_height = frameHeight;
  info.pic_width = width;
  info.pic_height = height;
  info.pic_x = 0;
  info.pic_y = 0;
  info.colorspace = TH_CS_UNSPECIFIED;
  info.pixel_fmt = TH_PF_420;
  info.fps_numerator = rate;
  info.fps_denominator = 1;
  info.aspect_numerator = 1;
  info.aspect_denominator = 1;
  info.quality = 32;
  // A target of zero leaves the rate to the quality setting, on Theora's scale of 0 to 63.
  info.target_bitrate = 0;
  info.keyframe_granule_shift = 6;
  th_enc_ctx* encoder = th_encode_alloc(&info);
  th_info_clear(&info);
  // When the encoder refuses the settings, the result is the movie header with no stream after it.
  if (!encoder) return out;
  ogg_stream_state stream;
  // A fixed serial number, since a random one would change the bytes from run to run.
  ogg_stream_init(&stream, 0x5653554d);
  th_comment comment;
  th_comment_init(&comment);
  ogg_packet packet;
  ogg_page page;
  // Each call gives one header packet, and zero once all are out; libtheora wants them drained
  // before the first frame.
  while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
    ogg_stream_packetin(&stream, &packet);
    // The first header alone on the first page, as Ogg Theora asks.
    while (ogg_stream_flush(&stream, &page) > 0) movieStreamWriterAppendPage(out, page);
  }
  th_comment_clear(&comment);
  std::vector<std::uint8_t> y(static_cast<std::size_t>(frameWidth) * frameHeight);
  std::vector<std::uint8_t> cb(static_cast<std::size_t>(frameWidth / 2) * (frameHeight / 2));
  std::vector<std::uint8_t> cr(cb.size());
  // The plane buffers are reused because drawFrame rewrites every sample.
  for (std::uint32_t i = 0; i < frames; ++i) {
    drawFrame(i, frameWidth, frameHeight, width, height, y, cb, cr);
    th_ycbcr_buffer planes;
    planes[0] = {static_cast<int>(frameWidth), static_cast<int>(frameHeight), static_cast<int>(frameWidth), y.data()};
    planes[1] = {static_cast<int>(frameWidth / 2), static_cast<int>(frameHeight / 2), static_cast<int>(frameWidth / 2),
                 cb.data()};
    planes[2] = {static_cast<int>(frameWidth / 2), static_cast<int>(frameHeight / 2), static_cast<int>(frameWidth / 2),
                 cr.data()};
    if (th_encode_ycbcr_in(encoder, planes) != 0) break;
    // The flag is true only for the last frame (i = 2 of 3) and makes its packet carry the
    // end-of-stream mark.
    while (th_encode_packetout(encoder, i + 1 == frames, &packet) > 0) {
      ogg_stream_packetin(&stream, &packet);
      while (ogg_stream_pageout(&stream, &page) > 0) movieStreamWriterAppendPage(out, page);
    }
  }
  while (ogg_stream_flush(&stream, &page) > 0) movieStreamWriterAppendPage(out, page);
  ogg_stream_clear(&stream);
  th_encode_free(encoder);
  return out;
}

}  // namespace ovn::test
