#pragma once
// MenuGalleryEvent: the gallery's event page (page 9 of the main menu, menu
// number 8-3, task "MenuGallayEvent"): two list windows, the story events
// ("SYS_MENU_8-3_list_title_1") and the heroes' bond events ("_2"), of which
// the tab keys show one, beside the event view with the portrait of the
// character of the entry under the cursor (the master's for 301 and 302:
// 302 for a female player or without the game task, else 301; on the bond
// side character 3 shows character 17) and the completion of the events.
//
// The story list: one row per story-event row of the gallery database that
// the main menu's copy has an entry for (rows past the copy are left out).
// The bond list: for each character of the bond-event list that is no hero
// or is in the command list, levels 1 to 5: the level event and its two
// variants, each only when the bond database has it, with the flags of the
// character's record. A locked entry reads "SYS_COMMON_unknown_3", shows no
// portrait and cannot be chosen.
//
// Choosing an entry holds the page (cancel and the lists are ignored) for
// 0.3 s, then: a story event closes the page and hands the event to the
// main-menu sequence (its name, at most 63 characters, and the story
// cursor), which replays it and reopens the menu on this page with that
// cursor (the returning flag), the page then opening over the menus'
// common scene look and the gallery's 3D background at once; a bond event
// closes the lists behind a fade to black and plays over the menu
// (BondEventPlayer) in front of the menus' first background picture, the
// page's 3D camera settings dropped; once it has finished the lists and the
// camera settings come back behind the fade, the picture is flipped away
// and the page takes input again.
//
// Marks: an entry loses its new mark when the cursor leaves it, when it is
// chosen, when its list is tabbed away from, and as the page closes (the
// entries under both cursors); storeUserSnapshot gives them back to the
// copy (story entries by name id, bond flags as seen).
//
// Event states: 7 loaded, 1 idle, 2 opening, 3 bond event playing, 4 bond
// event ending, 6 closing or starting a bond event.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/flow/menu_gallery_page_base.h"
#include "game/menu/gallery/bond_event_player.h"
#include "game/menu/gallery/d2a_gallery_lists.h"
#include "game/ui/d2a_flexible_list_menu.h"
#include "game/ui/d2a_typed_lists.h"

namespace vask {

class MenuGalleryEvent final : public MenuGalleryPageBase {
public:
  static constexpr std::int32_t kPageId = 9;
  static constexpr std::int32_t kParentPage = 5;
  static constexpr const char* kUnknownText = "SYS_COMMON_unknown_3";
  static constexpr std::int32_t kItemKind = 4;
  static constexpr std::int32_t kListLayer = 28;
  static constexpr float kChoiceSeconds = 0.3f;
  static constexpr float kFadeSeconds = 0.333f;
  static constexpr std::int32_t kMasterMale = 301;
  static constexpr std::int32_t kMasterFemale = 302;
  enum EventState : std::int32_t {
    kEventIdle = 1, kEventOpening = 2, kEventBondPlaying = 3, kEventBondEnding = 4, kEventClosing = 6,
    kEventLoaded = 7,
  };

  struct StoryName {
    ovn::SimpleString name;
    std::int32_t id = 0;
  };
  struct BondEntry {
    std::int32_t chara = -1;
    std::int32_t level = 1;
    // 0 the level event, 1 and 2 its variants.
    std::int32_t variant = 0;
    // The portrait's character (-1 for a locked entry).
    std::int32_t shown = -1;
  };

  // returning: the page reopens after a story replay; storyCursor: the
  // story list's cursor to restore.
  MenuGalleryEvent(ovn::TaskBase* parent, bool returning, std::int32_t storyCursor);

  bool isLoaded() override;
  void loadUserSnapshot(const MenuUserDataCache& snapshot) override;
  void storeUserSnapshot(MenuUserDataCache& snapshot) override;
  void open() override;
  void execute(float dt) override;
  void draw(float dt) override;
  // Nothing (no cancel either) while an entry is chosen.
  void handleInput() override;
  void onInput() override;
  void startClose() override;
  void stepOpening(float dt) override;
  void stepWaitClose(float dt) override;
  void close() override;
  std::int32_t getParentPage() const override { return kParentPage; }

  std::int32_t eventState() const { return eventState_; }
  bool isSelected() const { return selected_ != 0; }
  bool isStoryActive() const { return activeStory_ != 0; }
  bool isReturning() const { return returning_ != 0; }
  std::int32_t storyCursor() const { return storyCursor_; }
  std::int32_t masterPortrait() const { return masterPortrait_; }
  const FlexibleListRecords& storyItems() const { return storyItems_; }
  const FlexibleListRecords& bondItems() const { return bondItems_; }
  const ovn::SimpleVector<StoryName>& storyNames() const { return storyNames_; }
  const ovn::SimpleVector<BondEntry>& bondEntries() const { return bondEntries_; }
  D2aFlexibleListMenuImpl& storyList() { return storyList_; }
  D2aFlexibleListMenuImpl& bondList() { return bondList_; }
  D2aGalleryEvent& view() { return view_; }
  const BondEventPlayer& player() const { return player_; }

private:
  void buildStoryList(const MenuUserData& data);
  void buildBondList(const MenuUserData& data);
  D2aFlexibleListMenuImpl& activeList() { return activeStory_ ? storyList_ : bondList_; }
  FlexibleListRecords& activeItems() { return activeStory_ ? storyItems_ : bondItems_; }
  // The portrait of the entry at a position of the story or bond list.
  std::int32_t portraitAt(bool story, std::int32_t position) const;
  void showPortrait(bool force);
  void clearNewAt(bool story, std::int32_t position);
  bool listsClosed() const;
  void startBondEvent();
  void stepBondEvent(float dt);
  static void fade(bool toBlack);

  D2aFlexibleListMenuImpl storyList_;
  D2aFlexibleListMenuImpl bondList_;
  D2aGalleryEvent view_;
  BondEventPlayer player_;
  FlexibleListRecords storyItems_;
  FlexibleListRecords bondItems_;
  ovn::SimpleVector<StoryName> storyNames_;
  ovn::SimpleVector<std::int32_t> storyCharas_;
  ovn::SimpleVector<BondEntry> bondEntries_;
  std::int32_t eventState_ = 0;
  std::int32_t storyCursor_;
  std::int32_t masterPortrait_ = kMasterFemale;
  // The bond entry being played.
  std::int32_t chosen_ = -1;
  float countdown_ = 0.0f;
  std::uint8_t loaded_ = 0;
  std::uint8_t returning_;
  std::uint8_t selected_ = 0;
  std::uint8_t activeStory_ = 1;
};

}  // namespace vask
