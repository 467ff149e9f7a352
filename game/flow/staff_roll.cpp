/*
 * Plays the end credits by scrolling the rows of a binary file while timed events change the music
 * and a side picture. The constructor starts the file load; query polls it, parses it, loads the
 * cells' pictures and lets finishLoading fix the scroll speed. After that execute advances the
 * position and fires due events, and draw lays out the rows again from that position. The parsed
 * view points into the loaded file's buffer, so that buffer must stay in place while rows or
 * events are read.
 */
#include "game/flow/staff_roll.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/app/color_fade_task.h"
#include "engine/core/error_message.h"
#include "engine/core/tagged_object.h"
#include "engine/core/unicode_helper.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/font.h"
#include "game/sound/bgm.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

constexpr const char* kFiles[2] = {"staff_roll_short_xx.bin", "staff_roll_long_xx.bin"};
constexpr std::int32_t kDrawLayer = 30;
// Width in pixels of the band over which a row fades at the top and bottom edges.
constexpr float kFadeEdge = 10.0f;
constexpr float kEndFadeSeconds = 5.0f;
constexpr float kBgmFadeSeconds = 5.0f;
// Counted in scroll calls, not seconds: a hide event sets it and the next picture's load starts
// when it runs out.
constexpr std::int32_t kHidePreloadFrames = 5;
constexpr float kStaffRollBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
// Texts are set by the glyphs' own widths, 2 pixels apart (as measured).
constexpr std::uint32_t kTextFlags = 1;
constexpr float kTextSpacing = 2.0f;

// Assembles the value from single bytes, lowest first, so neither the alignment of p nor the
// host's byte order matters: 2C 01 00 00 gives 300.
std::uint32_t readU32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
std::uint16_t readU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
// Copies the bits instead of casting the pointer, which would break the aliasing rules.
float readF32(const std::uint8_t* p) {
  const std::uint32_t bits = readU32(p);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Falls back to the configured height while no graphics context exists, so the layout still has a
// height to work with.
float screenHeight() {
  const ovn::GraphicsContext* graphics = ovn::GraphicsContext::getInstance();
  return static_cast<float>(graphics ? graphics->height2D_ : ovn::GraphicsContext::getSettings().height2D);
}

}  // namespace

// ---- StaffRollFile ----

bool StaffRollFile::parse(const std::uint8_t* data, std::uint64_t size) {
  // Cleared first, so a refused file leaves the reader invalid even if it held an earlier one. The
  // public fields are written only after all the size checks.
  data_ = nullptr;
  if (!data || size < kHeadSize) return false;
  const std::uint64_t rows = readU16(data + 30);
  // The row count fixes where the area head starts: 2 rows put it at 32 + 2 * 576 = 1184. With 3
  // events the file then needs at least 1184 + 24 + 120 = 1328 bytes.
  const std::uint64_t areaAt = kHeadSize + rows * kRowSize;
  if (areaAt + kAreaHeadSize > size) return false;
  const std::uint64_t events = readU32(data + areaAt + 16);
  // Dividing the remaining bytes, rather than multiplying the count from the file, keeps the test
  // free of overflow. The subtraction cannot wrap because the check above has already made room
  // for the area head.
  if (events > (size - areaAt - kAreaHeadSize) / kEventSize) return false;

  left = readF32(data);
  right = readF32(data + 4);
  top = readF32(data + 8);
  bottom = readF32(data + 12);
  const std::uint32_t seconds = readU32(data + 16);
  duration = seconds ? seconds : 1;
  emptyRowHeight = readU16(data + 24);
  rowGap = readU16(data + 26);
  columnGap = readU16(data + 28);
  rowCount = static_cast<std::uint16_t>(rows);
  areaLeft = readF32(data + areaAt);
  areaRight = readF32(data + areaAt + 4);
  areaTop = readF32(data + areaAt + 8);
  areaBottom = readF32(data + areaAt + 12);
  eventCount = static_cast<std::uint32_t>(events);
  data_ = data;
  return true;
}

StaffRollFile::Cell StaffRollFile::cell(std::uint32_t row, std::uint32_t column) const {
  Cell cell;
  // Out-of-range requests get a default cell, whose kind 0 and empty text make it count as unused.
  if (!data_ || row >= rowCount || column >= kColumns) return cell;
  const std::uint8_t* p = data_ + kHeadSize + std::uint64_t{row} * kRowSize + std::uint64_t{column} * kCellSize;
  cell.size = readU32(p);
  cell.color = readU32(p + 4);
  cell.align = readU32(p + 8);
  cell.kind = readU32(p + 12);
  // Copies at most 63 units and stops after a zero, so the last unit keeps its initial 0 and the
  // text is terminated even when the file's is not.
  for (std::uint32_t i = 0; i + 1 < kTextUnits; ++i) {
    cell.text[i] = static_cast<char16_t>(readU16(p + 16 + 2 * i));
    if (!cell.text[i]) break;
  }
  return cell;
}

StaffRollFile::Event StaffRollFile::event(std::uint32_t index) const {
  Event event;
  if (!data_ || index >= eventCount) return event;
  const std::uint8_t* p =
      data_ + kHeadSize + std::uint64_t{rowCount} * kRowSize + kAreaHeadSize + std::uint64_t{index} * kEventSize;
  event.kind = readU32(p);
  event.time = readF32(p + 4);
  // Copies 31 of the 32 name bytes; the zero-initialised last one terminates the name.
  std::memcpy(event.name, p + 8, sizeof event.name - 1);
  return event;
}

// Pure layout: it draws nothing and changes no state. The caller feeds nextY back in as the y of
// the following row, so rows must be laid out in order from the first.
StaffRollRow layoutStaffRollRow(const StaffRollFile& file, std::uint32_t row, float y, float screenHeight,
                                const StaffRollMeasure& measure) {
  StaffRollRow out;
  StaffRollFile::Cell cells[StaffRollFile::kColumns];
  float heights[StaffRollFile::kColumns] = {};
  for (std::uint32_t i = 0; i < StaffRollFile::kColumns; ++i) {
    cells[i] = file.cell(row, i);
    // A picture cell extends the used columns only through its text, which is its file name; a
    // spacer does so without any text. Heights of cells to the right of the last used one are
    // ignored.
    if (cells[i].hasText() || cells[i].kind == StaffRollFile::kSpacer) out.used = i + 1;
    if (cells[i].kind == StaffRollFile::kText) heights[i] = static_cast<float>(cells[i].size);
    if (cells[i].kind == StaffRollFile::kPicture) heights[i] = measure.pictureHeight(row, i);
  }
  // An empty row only moves y on; drawn stays false and alpha 0.
  if (out.used == 0) {
    out.height = file.emptyRowHeight;
    out.y = y;
    out.nextY = y + out.height + file.rowGap;
    return out;
  }
  for (std::uint32_t i = 0; i < out.used; ++i) out.height = std::max(out.height, heights[i]);
  out.nextY = y + out.height + file.rowGap;

  const float n = static_cast<float>(out.used);
  const float gap = file.columnGap;
  // The used columns share the width evenly after the gaps are taken out. With left 100, right
  // 1100, gap 20 and 3 columns, each is (1000 - 40) / 3 = 320 wide, and they start at 100, 440 and
  // 780.
  const float columnWidth = out.used == 1 ? file.right - file.left : (file.right - file.left - gap * (n - 1.0f)) / n;
  for (std::uint32_t i = 0; i < out.used; ++i) {
    const float width = cells[i].kind == StaffRollFile::kPicture ? measure.pictureWidth(row, i)
                                                                 : measure.textWidth(cells[i]);
    float x = file.left + static_cast<float>(i) * (gap + columnWidth);
    // Centred: a 120-wide text in a 320-wide column moves right by 100. Other align values than 1
    // and 2 leave the cell at the column's left edge.
    if (cells[i].align == 1) x += (columnWidth - width) * 0.5f;
    if (cells[i].align == 2) x += columnWidth - width;
    out.x[i] = x;
  }
  const float lastHeight = heights[out.used - 1];
  // The shared y sets the last used cell on the row's bottom: at y 100 with row height 40 and last
  // height 24, the cells go to 116 and rowBottom is 140.
  out.y = y + out.height - lastHeight;
  const float rowBottom = out.y + lastHeight;
  float alpha = 255.0f;
  // The top fade lies inside the area and follows the row's bottom, while the lower fade lies
  // beyond the bottom edge and follows the cells' y. With top 100, a rowBottom of 104 gives 255 *
  // 4 / 10 = 102; with bottom 600, a y of 604 gives 255 * 6 / 10 = 153.
  if (rowBottom < file.top + kFadeEdge) {
    alpha = 255.0f * (rowBottom - file.top) / kFadeEdge;
  } else if (out.y > file.bottom) {
    alpha = 255.0f * (file.bottom + kFadeEdge - out.y) / kFadeEdge;
  }
  // Below 0, or no number at all, counts as 0 (never cast).
  out.alpha = alpha > 0.0f ? static_cast<std::int32_t>(std::min(alpha, 255.0f)) : 0;
  // The screen test uses the row's own y, not the shifted one of the cells.
  out.drawn = y >= -out.height && y <= screenHeight && out.alpha > 0;
  return out;
}

void staffRollPictureCentre(const StaffRollFile& file, std::int32_t slot, float& x, float& y) {
  const float w = file.areaRight - file.areaLeft;
  const float h = file.areaBottom - file.areaTop;
  static constexpr float kSign[4][2] = {{-1.0f, -1.0f}, {1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}};
  // Each slot's centre lies a quarter of the area's size away from its middle. In an area from 0,0
  // to 800,400, slot 0 gives 200,100 and slot 1 gives 600,300. The mask keeps the table index
  // within 0 to 3.
  x = file.areaLeft + w * 0.5f + kSign[slot & 3][0] * w * 0.25f;
  y = file.areaTop + h * 0.5f + kSign[slot & 3][1] * h * 0.25f;
}

// ---- StaffRollTask ----

// Text widths come from font 0 (0 without the font manager); pictures are
// measured by their textures.
class StaffRollTask::Measure final : public StaffRollMeasure {
public:
  explicit Measure(const StaffRollTask& roll) : roll_(roll) {}
  float textWidth(const StaffRollFile::Cell& cell) const override {
    float width = 0.0f;
    std::uint32_t count = 0;
    for (; count < StaffRollFile::kTextUnits && cell.text[count]; ++count) {
      width += ovn::getCharSize(static_cast<float>(cell.size), cell.text[count], true, 0);
    }
    // Spacing falls between glyphs, so three glyphs add 4 pixels. The 2 has to match kTextSpacing,
    // or centred and right-aligned texts would be drawn off their place.
    return count > 1 ? width + 2.0f * static_cast<float>(count - 1) : width;
  }
  float pictureWidth(std::uint32_t row, std::uint32_t column) const override {
    const ovn::Texture* texture = roll_.cellPicture(row, column);
    return texture && texture->isReady() ? static_cast<float>(texture->getSurface().getWidth()) : 0.0f;
  }
  float pictureHeight(std::uint32_t row, std::uint32_t column) const override {
    const ovn::Texture* texture = roll_.cellPicture(row, column);
    return texture && texture->isReady() ? static_cast<float>(texture->getSurface().getHeight()) : 0.0f;
  }

private:
  const StaffRollTask& roll_;
};

StaffRollTask* StaffRollTask::create(ovn::TaskBase* parent, std::int32_t kind, bool fadeOut) {
  if (!parent) return nullptr;
  return new ("StaffRollTask") StaffRollTask(parent, kind, fadeOut);
}

std::uint64_t StaffRollTask::start(ovn::TaskBase* parent, std::int32_t kind) {
  // Handles are never reused, so a handle outliving its roll finds none.
  static std::uint64_t lastHandle = 0;
  // Handles count up from 1, which leaves 0 free to mean no roll.
  StaffRollTask* roll = create(parent, kind, false);
  if (!roll) return 0;
  roll->setId(++lastHandle);
  return lastHandle;
}

StaffRollTask* StaffRollTask::find(const ovn::TaskBase* parent, std::uint64_t handle) {
  if (!parent || handle == 0) return nullptr;
  for (ovn::TaskBase* child = parent->firstChild(); child; child = child->nextSibling()) {
    if (child->id() != handle || child->isDead()) continue;
    // Another kind of task may carry the same id, so the type is checked too and the search goes
    // on when it differs.
    if (auto* roll = dynamic_cast<StaffRollTask*>(child)) return roll;
  }
  return nullptr;
}

// Any kind but 1 becomes 0, which keeps kind_ a valid index into kFiles. The load is only started
// here; query picks up its result.
StaffRollTask::StaffRollTask(ovn::TaskBase* parent, std::int32_t kind, bool fadeOut)
    : TaskBase(parent, "StaffRollTask", 0, 0), kind_(kind == 1 ? 1 : 0), fadeOut_(fadeOut) {
  char path[128];
  std::snprintf(path, sizeof path, "%s%s", kDirectory, kFiles[kind_]);
  file_.load(path);
}

StaffRollTask::~StaffRollTask() {
  // The name is empty when no music was started or the end event has already stopped it.
  if (bgmName_.c_str()[0]) stopBgmByName(bgmName_.c_str(), kBgmFadeSeconds, 0);
  if (state_ >= kScrolling) setStaffRollActive(false);
  for (CellPicture*& picture : cellPictures_) ovn::memory::destroyTagged(picture);
  eventPicture_.release();
  file_.release(false);
}

// Ends the roll through the same final state as a normal finish, so whoever waits for kFinished
// needs no separate failure case. The notice is skipped when there is no message instance.
void StaffRollTask::fail(const char* why) {
  if (ovn::ErrorMessage::instance_) {
    ovn::ErrorMessage::instance_->addFormat("[StaffRollTask] %s%s %s: the roll ends", kDirectory, kFiles[kind_],
                                            why);
  }
  state_ = kFinished;
}

// Null for a cell that got no picture entry, spacers and texts included. The entries are held by
// pointer, so growing the list does not move the textures.
const ovn::Texture* StaffRollTask::cellPicture(std::uint32_t row, std::uint32_t column) const {
  for (const CellPicture* picture : cellPictures_) {
    if (picture->row == row && picture->column == column) return &picture->texture;
  }
  return nullptr;
}

// Answers false while something is still loading and true once the roll can run or has failed.
// Each state is left once, so later calls fall straight through to true.
bool StaffRollTask::query() {
  if (state_ == kLoadingFile) {
    if (file_.isLoading()) return false;
    if (!file_.isReady()) {
      fail("could not be read");
      return true;
    }
    if (!roll_.parse(file_.getData(), file_.getSize())) {
      fail("is too short for its rows and events");
      return true;
    }
    for (std::uint32_t row = 0; row < roll_.rowCount; ++row) {
      for (std::uint32_t column = 0; column < StaffRollFile::kColumns; ++column) {
        const StaffRollFile::Cell cell = roll_.cell(row, column);
        if (cell.kind != StaffRollFile::kPicture) continue;
        std::string name;
        if (ovn::UnicodeHelper::instance_) ovn::UnicodeHelper::instance_->wideToUtf8Std(name, cell.text);
        CellPicture* picture =
            ovn::memory::createTagged<CellPicture>("StaffRollTask", ovn::memory::getCurrentAllocator());
        if (!picture) continue;
        picture->row = row;
        picture->column = column;
        // A picture without a name stays empty: it counts as failed.
        if (!name.empty()) picture->texture.load((name + ".dds").c_str());
        cellPictures_.push(picture);
      }
    }
    state_ = kLoadingPictures;
    // Pictures are first polled on the next call, even when the file has none.
    return false;
  }
  if (state_ == kLoadingPictures) {
    for (CellPicture* picture : cellPictures_) {
      // A true answer means still loading; the loop stops there and the pictures after it are
      // updated on a later call.
      if (picture->texture.updateWhenLoaded()) return false;
    }
    finishLoading();
  }
  return true;
}

// Must run after the pictures have settled, because their real heights go into the total that sets
// the speed.
void StaffRollTask::finishLoading() {
  const float height = screenHeight();
  scrollY_ = height;
  totalHeight_ = 0.0f;
  const Measure measure(*this);
  for (std::uint32_t row = 0; row < roll_.rowCount; ++row) {
    float rowHeight = 0.0f;
    for (std::uint32_t column = 0; column < StaffRollFile::kColumns; ++column) {
      const StaffRollFile::Cell cell = roll_.cell(row, column);
      float cellHeight = 0.0f;
      if (cell.kind == StaffRollFile::kText) cellHeight = static_cast<float>(cell.size);
      if (cell.kind == StaffRollFile::kPicture) {
        // A picture that failed to load falls back to the cell's size.
        const float loaded = measure.pictureHeight(row, column);
        cellHeight = loaded > 0.0f ? loaded : static_cast<float>(cell.size);
      }
      rowHeight = std::max(rowHeight, cellHeight);
    }
    totalHeight_ += rowHeight + roll_.rowGap;
  }
  // The last row has no gap after it, so the one added in the loop is taken back.
  if (roll_.rowCount > 0) totalHeight_ -= roll_.rowGap;
  // The distance is the rows' total plus one screen, from entering at the bottom to leaving at the
  // top. A total of 4920 on a 1080-high screen over 60 seconds gives 100 pixels per second.
  speed_ = (totalHeight_ + height) / static_cast<float>(roll_.duration);
  if (fadeOut_) {
    if (ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance())
      fade->startTextureFade(1.0f, 3, kStaffRollBlack, true);
  }
  state_ = kScrolling;
  setStaffRollActive(true);
}

void StaffRollTask::execute(float dt) {
  // The state is taken before scroll, so the frame that fires the end event cannot also finish the
  // roll. The fade started by that event is first checked on the next frame; without a fade the
  // roll finishes then.
  const std::int32_t was = state_;
  if (state_ == kScrolling || state_ == kEnding) scroll(dt);
  if (was != kEnding) return;
  const ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance();
  if (!fadeOut_ || !fade || !fade->isFading(1)) {
    state_ = kFinished;
    setStaffRollActive(false);
  }
}

void StaffRollTask::scroll(float dt) {
  // Starts at 1, so the first call loads the first picture ahead of its show event. After a hide
  // event it is 5, and the load begins five calls later.
  if (preloadCountdown_ > 0 && --preloadCountdown_ == 0) {
    for (std::uint32_t i = nextPicture_; i < roll_.eventCount; ++i) {
      const StaffRollFile::Event event = roll_.event(i);
      if (event.kind != StaffRollFile::kShowPicture) continue;
      // The slot moves on only when a picture was loaded before, so the first one takes slot 0.
      // The slot advances here, while no picture is shown, rather than at the show event.
      if (eventPicture_.isReady()) pictureSlot_ = (pictureSlot_ + 1) & 3;
      char path[40];
      std::snprintf(path, sizeof path, "%s.dds", event.name);
      eventPicture_.load(path);
      // This search position is separate from nextEvent_, since pictures are loaded before their
      // events fall due.
      nextPicture_ = i + 1;
      pictureLoading_ = true;
      break;
    }
  }
  if (pictureLoading_) pictureLoading_ = eventPicture_.updateWhenLoaded();
  elapsed_ += dt;
  while (nextEvent_ < roll_.eventCount) {
    const StaffRollFile::Event event = roll_.event(nextEvent_);
    // Events run strictly in file order: one that is not yet due holds back those behind it,
    // whatever their times. Several due in one frame are applied together.
    if (!(event.time <= elapsed_)) break;
    ++nextEvent_;
    applyEvent(event);
  }
  scrollY_ -= dt * speed_;
}

void StaffRollTask::applyEvent(const StaffRollFile::Event& event) {
  switch (event.kind) {
    case StaffRollFile::kBgm:
      // The previous piece fades out while the new one starts; its name must be used before it is
      // overwritten below.
      if (bgmName_.c_str()[0]) stopBgmByName(bgmName_.c_str(), kBgmFadeSeconds, 0);
      playBgm(event.name, 0, 4, 1, 1.0f, 1.0f, 1.0f, 0);
      bgmName_.assignCStr(event.name);
      break;
    case StaffRollFile::kShowPicture:
      // Only marks that a picture is to be shown. What draw puts up is the texture loaded
      // beforehand, which appears once it is ready.
      std::snprintf(shownPicture_, sizeof shownPicture_, "%s", event.name);
      break;
    case StaffRollFile::kHidePicture:
      // Clearing the name in the same step stops the drawing before the texture is reused for the
      // next picture.
      preloadCountdown_ = kHidePreloadFrames;
      shownPicture_[0] = 0;
      break;
    case StaffRollFile::kEnd:
      state_ = kEnding;
      if (fadeOut_) {
        if (ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance()) {
          fade->startFadeRange(1, 0.0f, 1.0f, kStaffRollBlack, kEndFadeSeconds);
        }
      }
      stopBgmByName(bgmName_.c_str(), kBgmFadeSeconds, 0);
      // Forgetting the name keeps the destructor from stopping the music a second time.
      bgmName_ = ovn::SimpleString();
      break;
    default:
      break;
  }
}

void StaffRollTask::draw(float) {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  if (!helper || state_ < kScrolling || state_ > kEnding) return;
  // The previous layer is kept and put back at the end, so later drawing is not left on this one.
  ovn::LayerListElement* saved = helper->setLayerIndex(kDrawLayer);
  const Measure measure(*this);
  const float height = screenHeight();
  const ovn::Draw2DOptions options;
  float y = scrollY_;
  for (std::uint32_t row = 0; row < roll_.rowCount; ++row) {
    // Rows off the screen are laid out as well, since each row's position depends on the heights
    // of those before it.
    const StaffRollRow layout = layoutStaffRollRow(roll_, row, y, height, measure);
    if (layout.drawn) {
      // White with the row's alpha in the top byte, so pictures keep their own colours: alpha 102
      // gives 0x66FFFFFF.
      const std::uint32_t color = static_cast<std::uint32_t>(layout.alpha) << 24 | 0xFFFFFFu;
      for (std::uint32_t i = 0; i < layout.used; ++i) {
        const StaffRollFile::Cell cell = roll_.cell(row, i);
        if (cell.kind == StaffRollFile::kText) {
          if (cell.hasText()) {
            const auto size = static_cast<float>(cell.size);
            // The file's colour supplies only the lower three bytes; its top byte is replaced by
            // the row's fade.
            const std::uint32_t textColor = static_cast<std::uint32_t>(layout.alpha) << 24 | (cell.color & 0xFFFFFFu);
            ovn::Font::drawTextW(layout.x[i], layout.y, 0.0f, size, size, cell.text, textColor, kTextFlags, 0,
                                 kTextSpacing);
          }
          continue;
        }
        const ovn::Texture* picture = cellPicture(row, i);
        if (!picture || !picture->isReady()) continue;
        helper->drawTexture(layout.x[i], layout.y, 0.0f, measure.pictureWidth(row, i), measure.pictureHeight(row, i),
                            color, picture, options, nullptr);
      }
    }
    y = layout.nextY;
  }
  // Needs both the show event's mark and a finished load. The picture is drawn at its texture's
  // own size around the slot's centre, fully opaque and without the rows' edge fade.
  if (shownPicture_[0] && eventPicture_.isReady()) {
    float cx = 0.0f;
    float cy = 0.0f;
    staffRollPictureCentre(roll_, pictureSlot_, cx, cy);
    const float w = static_cast<float>(eventPicture_.getSurface().getWidth());
    const float h = static_cast<float>(eventPicture_.getSurface().getHeight());
    helper->drawTexture(cx - w * 0.5f, cy - h * 0.5f, 0.0f, w, h, 0xFFFFFFFFu, &eventPicture_, options, nullptr);
  }
  helper->setLayer(saved);
}

}  // namespace vask
