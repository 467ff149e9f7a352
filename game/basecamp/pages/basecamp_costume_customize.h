#pragma once
// BasecampCostumeCustomize: menu page 25, where the player chooses the
// costume one hero wears. The list (fourteen rows of a list window) holds
// the hero's costumes (its default one first, then its other listed ones);
// a costume the player has not unlocked is shown but cannot be chosen, and
// with the cursor on it the screen's unlock panel names it and tells how to
// unlock it ("[char_name]" and "[stage_name]" filled in). Beside the list
// the gallery's 3D viewer shows the hero in the costume chosen now.
//
// Choosing another unlocked costume runs the change: the screen fades to
// black (fade channel 0, 0.4 s), the viewer loads the hero in the new
// costume, the screen fades back in (0.4 s), then one of the costume's
// voice lines plays (priority 2; none for a costume without voices). The
// page takes no input and is not idle until the change has ended. Choosing
// the costume worn or a locked one does nothing.
//
// Menu key 3 switches between the list and the full view of the model
// (behind a 0.3 s fade of the captured screen): in full view the list takes
// no input and the key help reads "SYS_MENU_2-1-1-3_KEYHELP_2", or its
// "_win" variant while the keyboard is the active device (following the
// device each frame). Menu key 6 commits and leaves in either view; the
// cancel key leaves, with the discard question while the costume differs
// from the one loaded.
//
// Closing, the page takes its model and its 3D background away.
//
// The basecamp menu task hands the page the base's data (the hero is the
// partner); the online room's menus hand it the room's (loadFromRoom /
// saveToRoom). The costume is written back only when the page was left with
// the commit key; the costumes seen on this visit always stay seen in the
// base's data (not in the room's). A hero the base's data does not list
// has nothing to keep: nothing is written for it.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/pages/basecamp_page_base.h"
#include "game/ui/d2a_typed_lists.h"

namespace vask {

class GalleryViewerController;
class RoomSetupData;

class BasecampCostumeCustomize final : public BasecampPageBase {
public:
  static constexpr std::int32_t kPageId = 25;
  static constexpr std::int32_t kBasecampBackPage = 22;
  static constexpr std::int32_t kRoomBackPage = 72;
  static constexpr std::int32_t kRows = 14;
  static constexpr float kListScale = 0.6804878f;
  static constexpr float kChangeFadeSeconds = 0.4f;
  static constexpr float kViewFadeSeconds = 0.3f;
  static constexpr std::int32_t kFadeChannel = 0;
  static constexpr std::int32_t kVoicePriority = 2;
  static constexpr const char* kListTitle = "SYS_MENU_2-1-1-3_list_title";
  // The key-help names are held in buffers of this many units (a longer
  // name is cut).
  static constexpr std::uint32_t kKeyNameCapacity = 64;
  enum ChangeStep : std::int32_t { kIdle = 0, kWaitFadeOut = 1, kWaitModel = 2, kWaitFadeIn = 3 };
  enum KeyHelp : std::int32_t { kKeyHelpList = 0, kKeyHelpFullView = 1 };

  BasecampCostumeCustomize(ovn::TaskBase* parent, std::int32_t backPage);
  ~BasecampCostumeCustomize() override;

  bool isLoaded() override;
  void execute(float dt) override;
  void draw(float dt) override;
  void startOpen() override;
  void open() override;
  void startClose() override;
  void close() override;
  void stepOpening(float dt) override;
  void stepWaitClose(float dt) override;
  std::int32_t getNextPage() override { return backPage_; }
  bool needsConfirmOnCancel() override { return hasChanges(); }
  void handleInput() override;
  void loadFromUserData(BasecampData& data) override;
  void saveToUserData(BasecampData& data) override;
  void loadFromRoom(const RoomSetupData& room);
  void saveToRoom(RoomSetupData& room) const;

  bool hasChanges() const { return costume_ != savedCostume_; }
  // Takes input in its active state with no change running.
  bool isIdle() { return canOperate() && changeStep_ == kIdle; }
  bool isFullView() const;
  // The row is a costume the player has unlocked; false outside the rows.
  bool isRowSelectable(std::int32_t row) const;
  // The costume under the list cursor (0 when the cursor is outside).
  std::int32_t cursorCostume() const;
  std::int32_t listCursor() const;

  std::int32_t costume() const { return costume_; }
  std::int32_t savedCostume() const { return savedCostume_; }
  std::int32_t changeStep() const { return changeStep_; }
  const FlexibleListRecords& rows() const { return rows_; }
  const ovn::SimpleVector<std::int32_t>& costumeIds() const { return costumeIds_; }
  const ovn::SimpleVector<MenuUserData::StateEntry>& unlockList() const { return unlockList_; }
  const char* keyHelpName(std::int32_t kind) const;
  std::int32_t keyHelpKind() const { return keyHelpKind_; }
  GalleryViewerController* viewer() const { return viewer_; }
  D2aFlexibleListMenuImpl& listWindow() { return costumeList_; }

  // The unlock condition text of a costume, its "[char_name]" the hero's
  // name and its "[stage_name]" the costume's unlock stage.
  void makeConditionText(std::int32_t costume, ovn::SimpleStringWide& out) const;

private:
  void buildRows();
  void clearSeenNewMarks();
  void showCostumeTexts();
  void showKeyHelp(std::int32_t kind);
  void toggleView();
  void decideRow();
  void stepChange();
  bool isUnlocked(std::int32_t costume) const;

  D2aFlexibleListMenuImpl costumeList_;
  FlexibleListRecords rows_;
  ovn::SimpleVector<std::int32_t> costumeIds_;
  ovn::SimpleVector<MenuUserData::StateEntry> unlockList_;
  std::int32_t costume_ = 0;
  std::int32_t savedCostume_ = 0;
  GalleryViewerController* viewer_ = nullptr;
  std::int32_t changeStep_ = kIdle;
  bool toggleRequested_ = false;
  std::int32_t backPage_;
  bool listReady_ = false;
  std::int32_t previousCursor_ = 0;
  std::int32_t keyHelpKind_ = -1;
  char keyHelpNames_[3][kKeyNameCapacity] = {};
};

}  // namespace vask
