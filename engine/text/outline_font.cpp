#include "engine/text/outline_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_object.h"
#include "engine/render/device/render_context.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_layer.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/font.h"
#include "engine/text/glyph_set.h"
#include "platform/d3d11/raster.h"

namespace ovn {

struct OutlineFont::FT_Holder {
  FT_Face face = nullptr;
  FT_GlyphSlot slot = nullptr;
};

namespace {

std::once_flag freeTypeOnce;
FT_Library freeTypeLibrary = nullptr;

// The process-wide FreeType library, made once; null when FreeType failed.
FT_Library getFreeTypeLibrary() {
  std::call_once(freeTypeOnce, [] {
    if (FT_Init_FreeType(&freeTypeLibrary) != 0) freeTypeLibrary = nullptr;
  });
  return freeTypeLibrary;
}

// FreeType keeps no state per face outside it, but faces of one library
// must not be opened or closed at the same time.
std::mutex& libraryLock() {
  static std::mutex lock;
  return lock;
}

template <typename T>
T* allocateObject(const char* tag) {
  void* block = memory::allocateFrom(sizeof(T), tag, memory::getCurrentAllocator());
  return block ? new (block) T() : nullptr;
}

template <typename T>
void destroyObject(T* object) {
  if (!object) return;
  object->~T();
  memory::release(object);
}

bool isBlank(char16_t code) { return code == 0 || code == 0x0A || code == 0x0D || code == 0x20 || code == 0x3000; }

static_assert(sizeof(OutlineFont::ComSetRenderTarget) <= OutlineFont::kCommandSize, "a command fits its 32 bytes");
static_assert(sizeof(OutlineFont::ComClearRenderTarget) <= OutlineFont::kCommandSize, "a command fits its 32 bytes");

// The one current atlas target of every outline font: read and written by
// the draw and swap steps only, which never run at the same time.
const Texture* currentTarget = nullptr;

// The draws into the pages: at the sort key as given (no 2D depth bias).
constexpr Draw2DOptions kPageDrawOptions{0, 1};
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;

}  // namespace

// ---- Render-thread commands ----

void OutlineFont::ComSetRenderTarget::Render(RenderContext& context) {
  if (afterOtherTarget) unbindLayerTargets(context);
  if (target && target->isReady()) bindLayerTargets(context, target->getSurface().renderTargetView_, nullptr);
  if (!glyph) return;
  const Font* font = Font::getInstance();
  if (!font) return;
  for (std::int32_t id = 0; id < Font::kMaxFonts; ++id) {
    OutlineFont* outline = font->getOutlineFont(id);
    if (outline && outline->markDrawn(glyph)) return;
  }
}

void OutlineFont::ComClearRenderTarget::Render(RenderContext& context) {
  context.clearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                     ((color >> 24) & 0xFF) / 255.0f);
  if (flag) flag->store(true, std::memory_order_release);
}

OutlineFont::OutlineFont(std::int32_t fontId, const char* path) : fontId_(fontId) {
  path_.assignCStr(path ? path : "");
  pending_.reserve(256);
  resetSortKey();
}

OutlineFont::~OutlineFont() {
  for (Texture& page : pages_) {
    if (currentTarget == &page) currentTarget = nullptr;
    page.release();
  }
  for (std::uint8_t*& buffer : commandBuffers_) {
    memory::release(buffer);
    buffer = nullptr;
  }
  closeFace();
  destroyObject(holder_);
  for (PendingGlyph& glyph : pending_) retire(glyph.texture);
  for (FontBitmapTexture* texture : retired_) destroyObject(texture);
  file_.release(false);
}

bool OutlineFont::hasFace() const { return holder_ && holder_->face; }

namespace {

// The full-width forms U+FF01 to U+FF5E stand for U+0021 to U+007E.
constexpr char16_t kFirstFullWidth = 0xFF01;
constexpr char16_t kLastFullWidth = 0xFF5E;
constexpr char16_t kFullWidthOffset = 0xFEE0;

// The face's glyph index for code; a full-width form the face lacks takes
// its ASCII character's glyph (composed is then set), which addCharacter
// centres in a full-width cell.
FT_UInt glyphIndexOf(FT_Face face, char16_t code, bool* composed) {
  const FT_UInt index = FT_Get_Char_Index(face, code);
  if (composed) *composed = false;
  if (index != 0 || code < kFirstFullWidth || code > kLastFullWidth) return index;
  const FT_UInt ascii = FT_Get_Char_Index(face, static_cast<FT_ULong>(code - kFullWidthOffset));
  if (composed) *composed = ascii != 0;
  return ascii;
}

}  // namespace

bool OutlineFont::hasCharacter(char16_t code) const {
  return hasFace() && glyphIndexOf(holder_->face, code, nullptr) != 0;
}

void OutlineFont::closeFace() {
  if (!holder_ || !holder_->face) return;
  std::lock_guard<std::mutex> hold(libraryLock());
  FT_Done_Face(holder_->face);
  holder_->face = nullptr;
  holder_->slot = nullptr;
}

std::int32_t OutlineFont::loadFace(const void* bytes, std::uint32_t size, std::int32_t faceIndex) {
  closeFace();
  if (!bytes || size == 0) return kNoFace;
  FT_Library library = getFreeTypeLibrary();
  if (!library) return kNoFace;
  if (!holder_) holder_ = allocateObject<FT_Holder>("OutlineFont::FT_Holder");
  if (!holder_) return kNoFace;
  std::lock_guard<std::mutex> hold(libraryLock());
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, static_cast<const FT_Byte*>(bytes), static_cast<FT_Long>(size), faceIndex, &face) !=
      0)
    return kNoFace;
  holder_->face = face;
  holder_->slot = face->glyph;
  return kDone;
}

std::int32_t OutlineFont::setup(std::int32_t fontId, std::int32_t pageCount, std::int32_t atlasSize,
                                std::int32_t pixelSize, std::int32_t faceIndex) {
  fontId_ = fontId;
  // A file already asked for (requestFile) is not asked for again.
  if (!file_.core() || file_.isLoading()) file_.loadSync(path_.c_str(), 0);
  if (file_.isReady() && loadFace(file_.getData(), file_.getSize(), faceIndex) != kDone) {
    // The file was read but is no font FreeType takes: every text of this
    // font would vanish unseen without a word.
    const std::string text = std::string(path_.c_str()) + " (not a font: its face does not open)";
    ErrorMessage::reportLoadError(text.c_str());
    return kNoFace;
  }
  pixelSize_ = pixelSize;
  if (!hasFace() || pixelSize <= 0 || FT_Set_Pixel_Sizes(holder_->face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
    return kBadPixelSize;
  pageCount_ = pageCount < 0 ? 0 : pageCount > kMaxPages ? kMaxPages : pageCount;
  atlasSize_ = atlasSize > 0 ? static_cast<std::uint32_t>(atlasSize) : 0;
  if (GraphicsContext::getInstance()) {
    for (std::int32_t i = 0; i < pageCount_; ++i) {
      // A page gets each glyph once, when text first needs it, and is read
      // from then on: its draws run even in frames the device does not draw.
      if (pages_[i].createRenderTarget(atlasSize_, atlasSize_, kPageFormat)) {
        platform::d3d11::setKeptTarget(pages_[i].getSurface().resource_, true);
      }
    }
  }
  resetSortKey();
  for (std::uint32_t i = 0; i < kCommandBufferCount; ++i) {
    if (!commandBuffers_[i]) {
      commandBuffers_[i] = static_cast<std::uint8_t*>(memory::allocateAlignedFrom(
          alignof(ComSetRenderTarget), kCommandBufferSize, "CommandBuffer", graphics::longLivedAllocator()));
    }
    commandUsed_[i].store(0, std::memory_order_relaxed);
  }
  commandIndex_ = 0;
  return kDone;
}

Texture* OutlineFont::getPageTexture(std::int32_t index) {
  return index >= 0 && index < pageCount_ ? &pages_[index] : nullptr;
}

std::uint32_t OutlineFont::pendingCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  return pending_.count();
}

OutlineFont::PendingGlyph OutlineFont::pendingGlyph(std::uint32_t index) const {
  std::lock_guard<std::mutex> hold(lock_);
  if (index >= pending_.count()) return PendingGlyph{};
  PendingGlyph copy = pending_[index];
  copy.bitmap = nullptr;
  return copy;
}

std::int32_t OutlineFont::allocateCell(GlyphRecord& glyph, std::uint32_t h, bool resident) {
  if (page_ >= static_cast<std::uint32_t>(pageCount_)) return kAtlasFull;
  const std::uint32_t step = h + h / 3;
  const std::uint32_t need = glyph.height > step ? glyph.height : step;
  // A glyph no page can hold would end on the next one or past the page's
  // edge.
  if (glyph.width + 2u > atlasSize_ || need > atlasSize_) return kNoBitmap;
  std::uint32_t x = cursorX_;
  std::uint32_t y = cursorY_;
  cursorX_ += glyph.width + 2u;
  bool newPage = false;
  if (cursorX_ > atlasSize_) {
    cursorX_ = glyph.width + 2u;
    // The row left behind is as tall as its tallest glyph.
    cursorY_ += rowHeight_ > step ? rowHeight_ : step;
    rowHeight_ = 0;
    x = 0;
    y = cursorY_;
    newPage = cursorY_ + step > atlasSize_;
  }
  // A glyph taller than the row's step grows its row, which must still end
  // on the page.
  if (!newPage && y + need > atlasSize_) {
    newPage = true;
    cursorX_ = glyph.width + 2u;
    x = 0;
  }
  if (newPage) {
    ++page_;
    if (page_ >= static_cast<std::uint32_t>(pageCount_)) return kAtlasFull;
    cursorY_ = 0;
    rowHeight_ = 0;
    y = 0;
  }
  if (need > rowHeight_) rowHeight_ = need;
  glyph.x = static_cast<std::uint16_t>(x);
  glyph.y = static_cast<std::uint16_t>(y);
  if (resident) {
    residentX_ = cursorX_;
    residentY_ = cursorY_;
    residentPage_ = page_;
    residentRowHeight_ = rowHeight_;
  }
  return kDone;
}

std::int32_t OutlineFont::addCharacter(char16_t code, FontPack& pack, bool resident) {
  if (resetPending_) return kResetPending;
  if (isBlank(code)) return kNothingToDraw;
  if (resident && dynamicAdded_) return kResidentAfterDynamic;
  if (page_ >= static_cast<std::uint32_t>(pageCount_)) return kAtlasFull;
  if (!hasFace()) return kNoGlyph;

  // Render.
  FT_Face face = holder_->face;
  bool composed = false;
  const FT_UInt index = glyphIndexOf(face, code, &composed);
  const FT_Int32 flags = (code == 0x5F || code == 0xFF3F) ? FT_LOAD_NO_BITMAP
                                                          : (FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT);
  if (index == 0) return kNoGlyph;
  if (FT_Load_Glyph(face, index, flags) != 0 || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
    if (!glyphFailureReported_.exchange(true)) {
      char text[320];
      std::snprintf(text, sizeof text, "%s (glyph U+%04X does not load)", path_.c_str(), static_cast<unsigned>(code));
      ErrorMessage::reportLoadError(text);
    }
    return kNoGlyph;
  }
  const FT_GlyphSlot slot = face->glyph;
  const float metricWidth = slot->metrics.width / 64.0f;
  const float metricHeight = slot->metrics.height / 64.0f;
  if (slot->metrics.width == 0 || slot->metrics.height == 0) return kNoGlyph;
  // A composed full-width form is its ASCII ink centred in a cell one em
  // (the pixel size) wide, or as wide as the ink where that is wider.
  const float fullWidth = std::max(static_cast<float>(pixelSize_), metricWidth);
  const float bearingX = composed ? (fullWidth - metricWidth) * 0.5f : slot->metrics.horiBearingX / 64.0f;
  const float advance = composed ? fullWidth : slot->metrics.horiAdvance / 64.0f;
  GlyphRecord record;
  record.code = code;
  // The record's rectangle is what draws sample from the page: it covers the
  // whole bitmap, which may be a pixel wider or taller than the metrics say.
  const FT_Bitmap& bitmap = slot->bitmap;
  const std::uint32_t width = bitmap.width;
  const std::uint32_t rows = bitmap.rows;
  const float boxWidth = std::max(std::ceil(metricWidth + 0.5f), static_cast<float>(width));
  const float boxHeight = std::max(std::ceil(metricHeight + 0.5f), static_cast<float>(rows));
  if (!(boxWidth <= 0xFFFDu && boxHeight <= 0xFFFFu)) return kNoBitmap;
  record.width = static_cast<std::uint16_t>(boxWidth);
  record.height = static_cast<std::uint16_t>(boxHeight);
  record.bearing = floatToHalf(bearingX);
  record.advanceWidth = floatToHalf(metricWidth);
  record.rightBearing = floatToHalf(advance - bearingX - metricWidth);
  record.flags = resident ? kGlyphResident : 0;

  // Place.
  const std::uint32_t pageBefore = page_;
  const std::uint32_t cellHeight =
      pageBefore < static_cast<std::uint32_t>(FontPack::kSetCount) && pack.sets[pageBefore].emSize > 0.0f
          ? static_cast<std::uint32_t>(pack.sets[pageBefore].emSize)
          : static_cast<std::uint32_t>(pixelSize_);
  if (const std::int32_t placed = allocateCell(record, cellHeight, resident); placed != kDone) return placed;
  const std::uint32_t page = page_;
  if (page >= static_cast<std::uint32_t>(FontPack::kSetCount)) return kAtlasFull;

  if (!GraphicsContext::getInstance()) return kNoDevice;
  PendingGlyph glyph;
  glyph.x = record.x;
  glyph.y = record.y;
  glyph.page = static_cast<std::uint16_t>(page);
  glyph.code = code;

  // Rasterize the coverage.
  if (width == 0 || rows == 0 || !bitmap.buffer) return kNoBitmap;
  auto* coverage = static_cast<std::uint8_t*>(
      memory::allocateFrom(std::uint64_t{width} * rows, "FontInfoBitmap", memory::getCurrentAllocator()));
  if (!coverage) return kNoBitmap;
  const std::int32_t pitch = bitmap.pitch;
  for (std::uint32_t row = 0; row < rows; ++row) {
    const std::uint8_t* source =
        bitmap.buffer + (pitch >= 0 ? std::int64_t{row} * pitch : std::int64_t{rows - 1 - row} * -pitch);
    std::uint8_t* target = coverage + std::uint64_t{row} * width;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
      for (std::uint32_t x = 0; x < width; ++x) target[x] = (source[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    } else {
      std::memcpy(target, source, width);
    }
  }
  glyph.bitmap = coverage;
  glyph.bitmapWidth = width;
  glyph.bitmapRows = rows;
  glyph.top = static_cast<std::int32_t>(std::floor(pixelSize_ * 0.125f)) + slot->bitmap_top;

  // The glyph texture: coverage as c, c, c, 255.
  FontBitmapTexture* texture = allocateObject<FontBitmapTexture>("FontBitmapTexture");
  auto* pixels = static_cast<std::uint8_t*>(
      memory::allocateFrom(std::uint64_t{width} * rows * 4, "TextTextureBuf", memory::getCurrentAllocator()));
  bool made = texture && pixels;
  if (made) {
    for (std::uint64_t i = 0; i < std::uint64_t{width} * rows; ++i) {
      pixels[i * 4 + 0] = pixels[i * 4 + 1] = pixels[i * 4 + 2] = coverage[i];
      pixels[i * 4 + 3] = 255;
    }
    made = texture->texture.createWithData(width, rows, kGlyphFormat, pixels);
  }
  if (pixels) memory::release(pixels);
  memory::release(coverage);
  glyph.bitmap = nullptr;
  if (!made) {
    destroyObject(texture);
    return kNoBitmap;
  }
  glyph.texture = texture;

  // Baseline at 7/8 of the cell: yOffset places the ink on the line (ink
  // rising above the cell's top gives a negative one). In the page the
  // bitmap moves by the same offset, but no further than its cell's top or
  // bottom: a tall glyph's ink would reach into the row above or below.
  const std::int32_t offset = static_cast<std::int32_t>(cellHeight) - glyph.top;
  const std::int32_t step = static_cast<std::int32_t>(cellHeight + cellHeight / 3);
  const std::int32_t room = std::max(step, static_cast<std::int32_t>(record.height)) - record.height;
  const std::int32_t placed = std::clamp(offset, 0, room);
  record.yOffset = static_cast<std::uint16_t>(static_cast<std::int16_t>(offset));
  record.y = static_cast<std::uint16_t>(record.y + placed);
  glyph.y = static_cast<std::uint16_t>(glyph.y + placed);

  // Insert in code order; a record of an equal code goes after those there.
  GlyphSet& set = pack.sets[page];
  set.firstCode = set.glyphs.count() == 0 || code < set.firstCode ? code : set.firstCode;
  set.lastCode = set.glyphs.count() == 0 || code > set.lastCode ? code : set.lastCode;
  ++set.glyphCount;
  set.textureScale = 1.0f;
  set.renderKind = 9;
  set.glyphs.push(record);
  for (std::uint32_t i = set.glyphs.count() - 1; i > 0 && set.glyphs[i - 1].code > code; --i) {
    const GlyphRecord moved = set.glyphs[i - 1];
    set.glyphs[i - 1] = set.glyphs[i];
    set.glyphs[i] = moved;
  }

  if (!resident) dynamicAdded_ = true;
  std::lock_guard<std::mutex> hold(lock_);
  pending_.push(glyph);
  return kDone;
}

void OutlineFont::retire(FontBitmapTexture* texture) {
  if (texture) retired_.push(texture);
}

void OutlineFont::forgetRenderTarget() { currentTarget = nullptr; }

std::uint32_t OutlineFont::commandBytesUsed() const {
  return commandUsed_[commandIndex_].load(std::memory_order_relaxed);
}

void* OutlineFont::allocateCommand() {
  std::uint8_t* buffer = commandBuffers_[commandIndex_];
  if (!buffer) return nullptr;
  const std::uint32_t offset = commandUsed_[commandIndex_].fetch_add(kCommandSize, std::memory_order_relaxed);
  if (offset + kCommandSize > kCommandBufferSize) return nullptr;
  return buffer + offset;
}

OutlineFont::ComSetRenderTarget* OutlineFont::newSetTargetCommand() {
  void* block = allocateCommand();
  return block ? new (block) ComSetRenderTarget() : nullptr;
}

OutlineFont::ComClearRenderTarget* OutlineFont::newClearCommand() {
  void* block = allocateCommand();
  return block ? new (block) ComClearRenderTarget() : nullptr;
}

OutlineFont::Target OutlineFont::setRenderTarget(std::uint32_t page, const FontBitmapTexture* glyph) {
  Texture* texture = getPageTexture(static_cast<std::int32_t>(page));
  RenderManager* manager = RenderManager::getInstance();
  LayerManager* layers = manager ? manager->getLayerManager() : nullptr;
  if (!texture || !texture->isReady() || !layers) return Target::kNoPage;
  if (currentTarget == texture) return Target::kSet;
  ComSetRenderTarget* command = newSetTargetCommand();
  if (!command) return Target::kNoRoom;
  command->target = texture;
  command->afterOtherTarget = currentTarget ? 1 : 0;
  command->glyph = glyph;
  layers->addCommand(command, LayerManager::kOutlineFont, sortKey_, 255);
  sortKey_ -= 1.0f;
  currentTarget = texture;
  return Target::kSet;
}

bool OutlineFont::queueClear(std::atomic<bool>* flag) {
  RenderManager* manager = RenderManager::getInstance();
  LayerManager* layers = manager ? manager->getLayerManager() : nullptr;
  if (!layers) return true;
  ComClearRenderTarget* command = newClearCommand();
  if (!command) return false;
  command->color = kClearColor;
  command->flag = flag;
  layers->addCommand(command, LayerManager::kOutlineFont, sortKey_, 255);
  sortKey_ -= 1.0f;
  return true;
}

bool OutlineFont::markDrawn(const FontBitmapTexture* texture) {
  std::lock_guard<std::mutex> hold(lock_);
  for (PendingGlyph& glyph : pending_) {
    if (glyph.texture == texture) {
      glyph.drawn = 1;
      return true;
    }
  }
  return false;
}

void OutlineFont::drawPending() {
  DrawHelper* helper = DrawHelper::getInstance();
  LayerListElement* previous = helper ? helper->setLayerIndex(LayerManager::kOutlineFont) : nullptr;
  if (helper && pagesCleared()) {
    std::lock_guard<std::mutex> hold(lock_);
    for (const PendingGlyph& glyph : pending_) {
      // Without its target (no room for the switch) the glyph waits.
      if (!glyph.texture || setRenderTarget(glyph.page, glyph.texture) != Target::kSet) continue;
      const float x = glyph.x;
      const float y = glyph.y;
      const float w = static_cast<float>(glyph.bitmapWidth);
      const float h = static_cast<float>(glyph.bitmapRows);
      helper->drawTexture(x, y, sortKey_, w, h, kOpaqueWhite, &glyph.texture->texture, kPageDrawOptions, nullptr);
      sortKey_ -= 1.0f;
    }
  }
  if (resetPending_ && reset()) resetPending_ = false;
  if (helper) helper->setLayer(previous);
}

bool OutlineFont::clearPage(std::uint32_t page) {
  const Target target = setRenderTarget(page, nullptr);
  if (target == Target::kNoPage) return true;  // nothing drawn there to clear
  if (target == Target::kNoRoom) return false;
  if (page != residentPage_) return queueClear(nullptr);
  DrawHelper* helper = DrawHelper::getInstance();
  if (!helper) return true;
  const float size = static_cast<float>(atlasSize_);
  const std::uint32_t black = kClearColor;
  // The rest of the resident row, then every row below it.
  float x = static_cast<float>(residentX_);
  float y = static_cast<float>(residentY_);
  float w = size - x;
  float h = size - y;
  if (w > 0.0f && h > 0.0f) {
    helper->drawRect(&x, &y, &sortKey_, &w, &h, &black, kPageDrawOptions, nullptr);
    sortKey_ -= 1.0f;
  }
  x = 0.0f;
  // Below the resident row: as tall as its tallest glyph, which the
  // cells' ink never passes.
  y = static_cast<float>(residentY_ + residentRowHeight_);
  w = size;
  h = size - y;
  if (h > 0.0f) {
    helper->drawRect(&x, &y, &sortKey_, &w, &h, &black, kPageDrawOptions, nullptr);
    sortKey_ -= 1.0f;
  }
  return true;
}

bool OutlineFont::reset() {
  cursorX_ = residentX_;
  cursorY_ = residentY_;
  page_ = residentPage_;
  rowHeight_ = residentRowHeight_;
  bool queued = true;
  for (std::uint32_t page = residentPage_; page < static_cast<std::uint32_t>(pageCount_); ++page) {
    if (!clearPage(page)) queued = false;
  }
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (PendingGlyph& glyph : pending_) retire(glyph.texture);
    pending_.clear();
  }
  dynamicAdded_ = false;
  return queued;
}

void OutlineFont::swap() {
  if (!pagesCleared()) {
    for (std::uint32_t page = 0; page < static_cast<std::uint32_t>(pageCount_); ++page) {
      if (setRenderTarget(page, nullptr) == Target::kSet) queueClear(&pagesCleared_);
    }
  }
  {
    std::lock_guard<std::mutex> hold(lock_);
    std::uint32_t kept = 0;
    for (std::uint32_t i = 0; i < pending_.count(); ++i) {
      if (pending_[i].drawn) {
        retire(pending_[i].texture);
      } else {
        pending_[kept++] = pending_[i];
      }
    }
    while (pending_.count() > kept) pending_.eraseAt(pending_.count() - 1);
  }
  for (std::uint32_t i = retired_.count(); i-- > 0;) {
    FontBitmapTexture* texture = retired_[i];
    if (texture->framesToLive == 0) continue;
    if (--texture->framesToLive == 0) {
      destroyObject(texture);
      retired_.eraseAt(i);
    }
  }
  resetSortKey();
  commandIndex_ = (commandIndex_ + 1) % kCommandBufferCount;
  commandUsed_[commandIndex_].store(0, std::memory_order_relaxed);
}

}  // namespace ovn
