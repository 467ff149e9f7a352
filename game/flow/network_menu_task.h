#pragma once
// NetworkMenuTask: the online menu, a MenuTaskBase singleton under the
// network role that the room sequence (NetworkRoomTask) makes as its child.
// It makes its pages by page id when they are first asked for, hands the
// room sequence's working copy of the player's online settings
// (RoomSetupData) to a page as it becomes current and takes it back as the
// page starts closing, and answers the room sequence's questions about the
// current page. The room sequence, not the pages, decides what a top-page
// choice or a room-page decision leads to.
//
// Page hand-over: the closing page names its next page P (state 6), which
// writes the page's settings and makes P so that it loads while the old page
// plays out; when the old page has closed (state 7) it asks for P, the old
// page is taken out of the list and killed, and P becomes the pending page;
// once P's task is active it reads the settings and becomes current.
//
// Pages made here: 62 the tutorial list, 64 the top page, 65 the room
// select page, 66 and 67 the match rooms, 68 the user info page (showing
// another member when a match room leaves for it on another member's
// slot), 71 the ranking, 72 the hero customise page, 73 its hero select,
// 74 to 76 its preset pages and 77 the rule editor; 23 to 26, the home
// base's customise pages, through the flow services (which also hand them
// the room's data);
// other ids build nothing until their pages exist.
//
// Threads: the task tree's thread.

#include "game/flow/menu_task_base.h"
#include "game/menu/option/option_setting_data.h"

namespace vask {

class NetworkRoomPageBase;
class NetworkRoomSelect;

class NetworkMenuTask final : public MenuTaskBase {
public:
  static constexpr std::int32_t kTopPage = 64;
  static constexpr std::int32_t kRoomSelectPage = 65;
  static constexpr std::int32_t kQuickRoomPage = 66;
  static constexpr std::int32_t kCustomRoomPage = 67;
  static constexpr std::int32_t kUserInfoPage = 68;
  static constexpr std::int32_t kRankingPage = 71;
  static constexpr std::int32_t kHeroCustomizePage = 72;

  // The factory: nothing when an instance exists or parent is null;
  // returns the instance.
  static NetworkMenuTask* setTask(ovn::TaskBase* parent, std::int32_t startPage = kNoPage);
  static NetworkMenuTask* createInstance(ovn::TaskBase* parent) { return setTask(parent, kNoPage); }
  static NetworkMenuTask* getInstance();
  ~NetworkMenuTask() override;

  // Ready as the menu base is and once the option list view has loaded; the
  // menu theme starts then.
  bool query() override;
  void execute(float dt) override;
  // The requested page change: the page being left is taken out and killed,
  // then gotoPage.
  void applyRequestedPage() override;
  void preparePage(std::int32_t pageId) override { prepareNextPage(pageId); }

  // Builds the page of pageId with this task as parent and lists it; an
  // unknown id builds nothing. The page, or null.
  MenuPageBase* createPage(std::int32_t pageId);
  // createPage builds a page for pageId.
  static bool canBuildPage(std::int32_t pageId);
  // Makes the page when the list lacks it; -2 leaves the online menu; the
  // id becomes the pending page. With a running current page, the page
  // leaves for pageId instead.
  void gotoPage(std::int32_t pageId);
  // The current page writes its settings, then pageId is made when absent.
  void prepareNextPage(std::int32_t pageId);
  // The room sequence's working data into a page, and out of the current
  // page (nothing without the room sequence).
  void readPageSettings(MenuPageBase* page);
  void writePageSettings(MenuPageBase* page);
  std::int32_t pendingPage() const { return pendingPage_; }
  std::int32_t lastNetworkPage() const { return lastNetworkPage_; }
  std::int32_t previousNetworkPage() const { return previousNetworkPage_; }
  // The page being left while the next page reads its settings: the
  // current page until the change, then the page just taken out.
  std::int32_t pageBeingLeft() const { return currentPageId_ != kNoPage ? currentPageId_ : leftPage_; }
  // A network page that started opening records itself.
  void noteNetworkPage(std::int32_t pageId) {
    previousNetworkPage_ = lastNetworkPage_;
    lastNetworkPage_ = pageId;
  }
  // Page 68 was left for page 72 (the hero customise page reads it).
  bool wasOpenedFromUserInfo() const { return cameFromUserInfo_; }

  // ---- For the room sequence ----
  // The current page closes toward -2 (leaving the online menu).
  void closeCurrentPage();
  // The current page closes toward its cancel target.
  void returnCurrentPage();
  // Back to the top page (64).
  void returnToTop();
  // Pass-through to the custom room (67): [nothing, 0, -1 or false
  // otherwise].
  void startSlotSelect(bool cursorOwner, std::int32_t member);
  void closeSlotSelect(bool aiChoiceNext, bool playSound);
  void startAiChoice();
  void closeRuleCheckWindow();
  std::int32_t getCustomRoomPhase() const;
  // Pass-through to the match rooms (66 and 67).
  void moveRemoteCursor(std::int32_t member);
  void decideRemoteCursor(std::int32_t member);
  void cancelRemoteCursor();
  bool isRemoteCursorDecided() const;
  bool isRoomPageCancelled() const;
  bool isRoomPageOpen() const;
  // The room select page (65) while it is current: [false, 0, -1].
  bool isRoomListOpen() const;
  std::int32_t getRoomCount() const;
  std::int32_t getRoomUnderCursor() const;
  // The room select page, while current, lists the session manager's room
  // entries again (after a new search).
  void refreshRoomList();

  // The option working record the options opened online write back to.
  OptionSettingData& optionSettings() { return optionSettings_; }
  // The hero whose voice the options' sound page samples online: the room
  // set-up's selected hero; -1 without the room task.
  std::int32_t voiceHero() const;

private:
  NetworkMenuTask(ovn::TaskBase* parent, std::int32_t startPage);
  NetworkRoomPageBase* roomPage() const;
  NetworkRoomSelect* roomSelect() const;

  std::int32_t lastNetworkPage_ = kTopPage;
  std::int32_t previousNetworkPage_ = kNoPage;
  OptionSettingData optionSettings_;
  std::int32_t pendingPage_ = kNoPage;
  bool cameFromUserInfo_ = false;
  bool bgmStarted_ = false;
  // The page that was current before the page change in progress.
  std::int32_t leftPage_ = kNoPage;
};

}  // namespace vask
