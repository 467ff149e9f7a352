#pragma once
// D2aSaveLoadList: the view of the save and load page: the ten save slots
// in a list window (rows 1-10), the auto-save row (0) above it, a network
// row (11, bound to no part of the layout) and the detail panel previewing
// the save under the cursor: the player's name and gender, the hero with
// its level and icon, the day, the date and time of the save, the play time
// and the player's resources. The page feeds it one summary per row, moves
// its cursor with select and reads nothing back.
//
// Layouts: "startup_l_dataselect_00.d2b" (its list part
// "startup_g_list_dataselect_00", whose first "list_g_dataselect_vertical_00"
// holds the auto row "list_g_item_vertical_00"; the detail panel
// "startup_g_detail_dataselect_00" with its text part
// "startup_p_detail_dataselect_00" and the resources
// "com_p_resource_player_00"), the slot marks "com_p_icon_dataselect_00.d2b"
// of the special rows, and the list window's own. Hero icons load from
// "ui_ch%03d_m%02d_charaicon_00_00.dds", one entry per hero and model.
//
// Without the text database titles and dates are empty; a missing child
// leaves its part unbound and what needs it is skipped; an icon that fails
// to load is never shown.
//
// Threads: the main thread (the page's phases); icons load on the loader.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "engine/render/resource/texture.h"
#include "game/ui/basecamp_menu_parts.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_composite.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aDressListItem;
class D2aDressListMenu;

// One save's summary as the page reads it from the save image.
struct SaveSlotSummary {
  std::int32_t day = 0;
  std::uint32_t nameDataHash = 0;
  ovn::SimpleStringWide firstName;
  ovn::SimpleStringWide secondName;
  std::uint8_t gender = 0;
  std::int32_t heroId = -1;
  std::uint32_t modelKey = 0;
  std::int32_t heroLevel = 0;
  // The save's time stamp: year, day, month, hour, minute (16 bits each),
  // seconds (float).
  std::uint8_t saveDate[16] = {};
  std::uint16_t playHours = 0;
  std::uint16_t playMinutes = 0;
  float playSeconds = 0.0f;
  std::uint32_t resourceValue = 0;
  ovn::SimpleVector<std::int32_t> resources;  // three amounts

  // Play time above zero.
  bool holdsSave() const;
  std::uint16_t hour() const;
  std::uint16_t minute() const;
  void setTime(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour, std::uint16_t minute);
};

struct CharaIconEntry {
  std::int32_t heroId = -1;
  std::int32_t model = 1;
  ovn::Texture texture;
};

// The detail panel on "startup_g_detail_dataselect_00".
class D2aSaveLoadDetail : public D2aObjSimpleInLoopOut2 {
public:
  D2aSaveLoadDetail() = default;
  // Its text part and resources bound; the four fixed labels written.
  explicit D2aSaveLoadDetail(ovn::D2aTask* task);
  void update(float dt) override;

  D2aObjSimpleLoop2& texts() { return texts_; }
  D2aObjPlayerResource& resources() { return resources_; }
  bool isCleared() const { return cleared_ != 0; }
  void setCleared(bool cleared) { cleared_ = cleared ? 1 : 0; }

private:
  D2aObjSimpleLoop2 texts_;
  D2aObjPlayerResource resources_;
  std::uint8_t cleared_ = 1;
};

class D2aSaveLoadList {
public:
  static constexpr const char* kLayoutFile = "startup_l_dataselect_00.d2b";
  static constexpr const char* kIconFile = "com_p_icon_dataselect_00.d2b";
  static constexpr const char* kIconFormat = "ui_ch%03d_m%02d_charaicon_00_00.dds";
  static constexpr std::int32_t kAutoRow = 0;
  static constexpr std::int32_t kNetworkRow = 11;
  static constexpr std::int32_t kSlotCount = 10;
  static constexpr std::int32_t kReady = 4;
  // select's directions.
  enum Direction : std::int32_t { kNoMove = 0, kDown = 1, kUp = 2 };

  D2aSaveLoadList();
  ~D2aSaveLoadList();
  D2aSaveLoadList(const D2aSaveLoadList&) = delete;
  D2aSaveLoadList& operator=(const D2aSaveLoadList&) = delete;

  // True when ready (state 4).
  bool updateLoading();
  // Gives a ready view back as a new one that has loaded: row 0, no icon
  // asked for or shown, the auto row enabled, no network. Only a view whose
  // layouts (its own, the slot marks' and the list window's) all failed to
  // load can be given back: it shows nothing and its parts are unbound, so
  // only its own records moved. False, changing nothing, while it loads or
  // when a layout loaded (its animation and texts are not recorded).
  bool resetToLoaded();
  void setLayer();
  void open(std::int32_t row);
  void close();
  bool isClosed();
  void update(float dt);
  void draw();

  // The rows' texts: the title (the player's name, or the empty-save text)
  // and the date line.
  void setAutoRow(const SaveSlotSummary& summary);
  void setNetworkRow(const SaveSlotSummary& summary, bool connected);
  // The ten slot rows (count of them) in the list window.
  void setSlotRows(const SaveSlotSummary* summaries, std::uint32_t count);
  void requestIcon(std::int32_t heroId, std::uint32_t modelKey);
  void select(std::int32_t row, const SaveSlotSummary& summary, std::int32_t direction);

  // ---- the texts, as the rows and the panel show them
  static void titleText(const SaveSlotSummary& summary, ovn::SimpleStringWide& out);
  static void dateLine(const SaveSlotSummary& summary, ovn::SimpleStringWide& out);
  // The date line, a blank and the hour and minute ("%02d:%02d").
  static void timeText(const SaveSlotSummary& summary, ovn::SimpleStringWide& out);
  static void playTimeText(const SaveSlotSummary& summary, ovn::SimpleStringWide& out);

  std::int32_t state() const { return state_; }
  std::int32_t row() const { return row_; }
  std::int32_t iconIndex() const { return iconIndex_; }
  bool iconsPending() const { return iconsPending_ != 0; }
  void setAutoEnabled(bool enabled) { autoEnabled_ = enabled ? 1 : 0; }
  const ovn::SimpleVector<CharaIconEntry>& icons() const { return icons_; }
  ovn::D2aTask* layout() const { return d2aSaveLoad_; }
  D2aSaveLoadDetail& detail() { return detail_; }
  D2aDressListMenu* list() const { return list_; }
  D2aDressListItem* autoRow() const { return autoRow_; }
  // The text part of the detail panel (null when unbound).
  ovn::D2aTask* detailTexts() const { return detail_.task() ? const_cast<D2aSaveLoadDetail&>(detail_).texts().task() : nullptr; }

private:
  void placeList();
  void setup();
  void pollIcons();
  void clearPanel();
  void setRowTexts(D2aDressListItem* item, const SaveSlotSummary& summary, bool connected);
  void setSpecialState(std::int32_t row, std::int32_t kind);
  void setPanelText(const char* name, const char16_t* text);
  void setValueText(std::int32_t line, std::int32_t column, const char16_t* text);
  std::int32_t findIcon(std::int32_t heroId, std::int32_t model) const;
  static std::int32_t modelOf(std::uint32_t modelKey);

  std::int32_t state_ = 0;
  ovn::D2aTask* d2aSaveLoad_ = nullptr;
  D2aObjSimpleInLoopOut2 screen_;
  D2aObjSimpleInLoopOut2 listWindow_;
  D2aDressListMenu* list_ = nullptr;
  D2aSaveLoadDetail detail_;
  D2aDressListItem* autoRow_ = nullptr;
  D2aDressListItem* netRow_ = nullptr;
  ovn::D2aTask* d2aAutoIcon_ = nullptr;
  ovn::D2aTask* d2aNetIcon_ = nullptr;
  std::int32_t row_ = 0;
  std::int32_t iconIndex_ = -1;
  std::uint8_t autoEnabled_ = 1;
  std::uint8_t iconsPending_ = 0;
  std::uint8_t networkConnected_ = 0;
  ovn::SimpleVector<CharaIconEntry> icons_;
};

}  // namespace vask
