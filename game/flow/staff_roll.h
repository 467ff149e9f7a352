#pragma once
// The end credits.
//
// StaffRollFile: a credits file ("resource/common/parameter/staff_roll/"
// + "staff_roll_short_xx.bin" or "staff_roll_long_xx.bin") checked and read
// in place: a 32-byte head (column edges, fade edges, duration, empty-row
// height, row and column gaps, row count R), R rows of four 144-byte cells,
// a 24-byte picture-area head with its event count E, and E 40-byte timed
// events (0 BGM, 1 show picture, 2 hide picture, 3 end). A file whose rows
// or events do not fit is refused whole. Texts and names are copied out
// bounded and terminated.
//
// StaffRollTask: reads the file, loads the pictures of the picture cells,
// then scrolls the rows up from below the screen over the file's duration
// while the timed events change the music and the picture beside the rows.
// States: 0 loading the file, 1 loading pictures, 2 scrolling, 3 ending,
// 4 finished (its creator deletes it then). A missing, failed or refused
// file ends the roll in state 4 with a notice.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "engine/render/resource/texture.h"

namespace vask {

class StaffRollFile {
public:
  static constexpr std::uint32_t kHeadSize = 32;
  static constexpr std::uint32_t kCellSize = 144;
  static constexpr std::uint32_t kColumns = 4;
  static constexpr std::uint32_t kRowSize = kCellSize * kColumns;
  static constexpr std::uint32_t kAreaHeadSize = 24;
  static constexpr std::uint32_t kEventSize = 40;
  static constexpr std::uint32_t kTextUnits = 64;

  enum CellKind : std::uint32_t { kText = 1, kSpacer = 2, kPicture = 3 };
  enum EventKind : std::uint32_t { kBgm = 0, kShowPicture = 1, kHidePicture = 2, kEnd = 3 };

  struct Cell {
    std::uint32_t size = 0;
    std::uint32_t color = 0;  // 0xRRGGBB
    std::uint32_t align = 0;  // 0 left, 1 centre, 2 right
    std::uint32_t kind = 0;
    char16_t text[kTextUnits] = {};  // terminated (the last unit is always 0)
    bool hasText() const { return text[0] != 0; }
  };
  struct Event {
    std::uint32_t kind = 0;
    float time = 0.0f;
    char name[32] = {};  // terminated
  };

  // Checks and keeps data (not copied: it must outlive the reader); false
  // (and nothing kept) when the head, the rows, the area head or the events
  // do not fit in size.
  bool parse(const std::uint8_t* data, std::uint64_t size);
  bool isValid() const { return data_ != nullptr; }

  float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
  // Seconds; 0 reads as 1 (the speed divides by it).
  std::uint32_t duration = 1;
  std::uint16_t emptyRowHeight = 0, rowGap = 0, columnGap = 0, rowCount = 0;
  float areaLeft = 0.0f, areaRight = 0.0f, areaTop = 0.0f, areaBottom = 0.0f;
  std::uint32_t eventCount = 0;

  Cell cell(std::uint32_t row, std::uint32_t column) const;
  Event event(std::uint32_t index) const;

private:
  const std::uint8_t* data_ = nullptr;
};

// The layout of one row: how many columns it uses, its height, where each
// used cell goes and its alpha at the fade edges.
struct StaffRollRow {
  std::uint32_t used = 0;  // 1 + the rightmost cell with text or a spacer; 0 none
  float height = 0.0f;     // the largest used cell; the empty-row height when none
  float y = 0.0f;          // the cells' shared y
  float x[StaffRollFile::kColumns] = {};
  std::int32_t alpha = 0;  // 0..255
  bool drawn = false;      // on screen, used, and not fully faded
  float nextY = 0.0f;      // y of the next row
};

// Sizes the layout needs of a cell: its text width at its size, a picture's
// texture width and height (0 while it has none).
struct StaffRollMeasure {
  virtual ~StaffRollMeasure() = default;
  virtual float textWidth(const StaffRollFile::Cell& cell) const = 0;
  virtual float pictureWidth(std::uint32_t row, std::uint32_t column) const = 0;
  virtual float pictureHeight(std::uint32_t row, std::uint32_t column) const = 0;
};

StaffRollRow layoutStaffRollRow(const StaffRollFile& file, std::uint32_t row, float y, float screenHeight,
                                const StaffRollMeasure& measure);
// The centre of the timed picture of slot 0..3 (upper left, lower right,
// upper right, lower left of the picture area).
void staffRollPictureCentre(const StaffRollFile& file, std::int32_t slot, float& x, float& y);

class StaffRollTask final : public ovn::TaskBase {
public:
  static constexpr const char* kDirectory = "resource/common/parameter/staff_roll/";
  static constexpr std::uint64_t kMaxFileSize = 4u << 20;
  enum State : std::int32_t { kLoadingFile = 0, kLoadingPictures = 1, kScrolling = 2, kEnding = 3, kFinished = 4 };

  // Task "StaffRollTask" (tag "StaffRollTask") under parent; kind 0 short,
  // 1 long (others read as 0); fadeOut fades to black at the end.
  static StaffRollTask* create(ovn::TaskBase* parent, std::int32_t kind, bool fadeOut);
  // A roll of kind under parent without the fade, held by the handle this
  // answers: a live roll of that handle among parent's children is found
  // (find), one that was killed or deleted is not. 0 without a parent.
  static std::uint64_t start(ovn::TaskBase* parent, std::int32_t kind);
  static StaffRollTask* find(const ovn::TaskBase* parent, std::uint64_t handle);
  ~StaffRollTask() override;

  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;

  std::int32_t state() const { return state_; }
  float scrollY() const { return scrollY_; }
  float totalHeight() const { return totalHeight_; }
  float speed() const { return speed_; }
  std::int32_t pictureSlot() const { return pictureSlot_; }
  const char* shownPicture() const { return shownPicture_; }
  const ovn::SimpleString& bgmName() const { return bgmName_; }
  const StaffRollFile& file() const { return roll_; }

private:
  StaffRollTask(ovn::TaskBase* parent, std::int32_t kind, bool fadeOut);

  struct CellPicture {
    std::uint32_t row = 0;
    std::uint32_t column = 0;
    ovn::Texture texture;
  };
  class Measure;

  void fail(const char* why);
  void finishLoading();
  void scroll(float dt);
  void applyEvent(const StaffRollFile::Event& event);
  const ovn::Texture* cellPicture(std::uint32_t row, std::uint32_t column) const;

  std::int32_t kind_ = 0;
  std::int32_t state_ = kLoadingFile;
  ovn::LH_Binary file_{kMaxFileSize};
  StaffRollFile roll_;
  float scrollY_ = 0.0f;
  float totalHeight_ = 0.0f;
  float speed_ = 1.0f;
  ovn::SimpleVector<CellPicture*> cellPictures_;
  std::uint32_t nextEvent_ = 0;
  std::uint32_t nextPicture_ = 0;
  std::int32_t preloadCountdown_ = 1;
  ovn::Texture eventPicture_;
  bool pictureLoading_ = false;
  float elapsed_ = 0.0f;
  char shownPicture_[64] = {};
  ovn::SimpleString bgmName_;
  std::int32_t pictureSlot_ = 0;
  bool fadeOut_ = false;
};

}  // namespace vask
