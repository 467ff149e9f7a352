/*
 * Converts between PNG data and Picture through libpng. Both readPng overloads go through
 * readWith, which owns the libpng structures and the row table while decode does the work;
 * writePng does the same for encode. Any libpng error calls fail, which jumps back to the setjmp
 * in decode or encode and makes it return false, so the cleanup in the caller still runs.
 */
#include "platform/window/png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace platform::window {
namespace {

constexpr std::uint32_t kMaxSide = 8192;

struct FileCloser {
  // unique_ptr calls this only for a non-null file, so a failed fopen needs no care here.
  void operator()(std::FILE* f) const { std::fclose(f); }
};

struct MemoryReader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at;
};

// Failures end the call through the jump set up before it; nothing is
// printed (a bad file is the caller's to report).
[[noreturn]] void fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// Gives libpng its next count bytes. The position never passes size, so the subtraction cannot
// wrap, and a short buffer ends the decode through png_error, which does not return.
void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader->size - reader->at < count) png_error(png, "truncated");
  std::memcpy(out, reader->data + reader->at, count);
  reader->at += count;
}

// libpng reports failures through longjmp: nothing with a destructor may
// live in the frame of setjmp, so the callers own the row tables.
bool decode(png_structp png, png_infop info, Picture* out, std::vector<png_bytep>& rows) {
  // A later libpng error returns here a second time with a non-zero value. The picture may be
  // partly filled then; readWith empties it.
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  // Set before the header is read, so an oversized image fails there and its pixels are never
  // allocated.
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  const int colorType = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  // These transforms bring each format to four 8-bit channels. A 1-bit gray image is widened to 8
  // bits, spread to RGB and given a filler of 0xFF as alpha; a palette image with tRNS becomes RGB
  // and takes its alpha from that chunk, so it gets no filler.
  if (depth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if ((colorType & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  // The row pointers below are spaced width * 4 bytes apart; a longer row would write past its
  // slot, so any other size is refused.
  if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) return false;
  out->width = width;
  out->height = height;
  out->rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
  rows.resize(height);
  // The rows point into out->rgba, which must not be resized until png_read_image is done.
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = out->rgba.data() + static_cast<std::size_t>(y) * width * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  return true;
}

bool readWith(void (*setup)(png_structp, void*), void* source, Picture* out) {
  *out = Picture{};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &fail, &ignoreWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  bool ok = false;
  if (info != nullptr) {
    setup(png, source);
    std::vector<png_bytep> rows;
    ok = decode(png, info, out, rows);
  }
  // Runs for success and failure alike, and frees info too when it was made.
  png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
  if (!ok) *out = Picture{};
  return ok;
}

bool encode(png_structp png, png_infop info, std::FILE* file, const Picture& picture, bool opaque,
            std::vector<std::uint8_t>& row) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_init_io(png, file);
  // Fast compression: captures are written while the game runs.
  png_set_compression_level(png, 1);
  png_set_IHDR(png, info, picture.width, picture.height, 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    const std::uint8_t* src = picture.rgba.data() + static_cast<std::size_t>(y) * picture.width * 4;
    if (opaque) {
      // Drops alpha while packing: pixel 2 moves from bytes 8..10 of the source to bytes 6..8 of
      // row, which must hold width * 3 bytes.
      for (std::uint32_t x = 0; x < picture.width; ++x) std::memcpy(&row[x * 3], src + x * 4, 3);
      png_write_row(png, row.data());
    } else {
      png_write_row(png, const_cast<png_bytep>(src));
    }
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool writePng(const std::string& path, const Picture& picture, bool opaque) {
  // encode steps through the pixels by width and height alone, so the buffer has to match them
  // exactly.
  if (picture.width == 0 || picture.height == 0 || picture.width > kMaxSide || picture.height > kMaxSide ||
      picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
    return false;
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &fail, &ignoreWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(picture.width) * 3);
  const bool ok = info != nullptr && encode(png, info, file.get(), picture, opaque, row);
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  // The flush brings out write errors still held back by buffering; the closer ignores the result
  // of fclose.
  return ok && std::fflush(file.get()) == 0;
}

bool readPng(const std::string& path, Picture* out) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    *out = Picture{};
    return false;
  }
  return readWith([](png_structp png, void* f) { png_init_io(png, static_cast<std::FILE*>(f)); }, file.get(), out);
}

bool readPng(const std::uint8_t* data, std::size_t size, Picture* out) {
  // Null data counts as size 0, so the first read fails as truncated instead of copying from null.
  MemoryReader reader{data, data != nullptr ? size : 0, 0};
  return readWith([](png_structp png, void* r) { png_set_read_fn(png, r, &readFromMemory); }, &reader, out);
}

}  // namespace platform::window
