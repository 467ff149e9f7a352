#pragma once
// BasecampPageBase: the base of the home base's menu pages. The basecamp
// menu task hands a page the base's working copy of the user record before
// it opens it (loadFromUserData) and takes the page's edits back when it
// leaves it (saveToUserData); pages override both to copy what they edit.
//
// The base keeps the hero the page works on: the partner of the record the
// page was given, with that hero's level (1 and 1 before any data).
//
// The base knows the three areas of the home base, each with its top page:
// 1 the player's room (21), 2 the briefing room (31), 3 the dormitory (35).
// An area top page names its area to the menu task as it starts opening
// (the area it replaces becomes the menu's previous one), so that:
//   - opening an area top page from another area plays that area's music
//     (21 and 35 "BGM_MENU" unless coming from the room or the dormitory,
//     31 "BGM_EVENT_STRATEGY" unless coming from the briefing);
//   - closing towards another area's top page covers fade channel 1 in
//     black over 0.4 s, and leaving the menus from an area top page (-2)
//     over 0.5 s; the music stops when the area changes or the menus are
//     left. A page that fades by itself (fade on close) gets no area fade.
//   - the list's background band stays while an area top page leaves the
//     menus, until the page has closed.
// A page opened as the first page of the menus (no previous page) tells the
// scene's characters ({512, 180017} 0). Pages 21 to 37 (but 25, 27, 33 and
// 36) ask for their tutorial as they become active ({32, 100013}; the flag
// is false when the online menu opened the page) and wait for it. A page
// closed for a pause (the menu task's pause request, no next page) asks the
// pause menu to open ({1, 36}) once it has closed.
//
// Without the basecamp menu task (the pages reused by the online menu) the
// area rules see area 0 and no pause request; without the fade task there
// is no fade.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/flow/menu_task_base.h"

namespace vask {

class BasecampData;
struct StageRecord;

class BasecampPageBase : public MenuPageBase {
public:
  static constexpr std::int32_t kCodeFirstPage = 180017;
  static constexpr std::int32_t kCodeOpenPause = 36;
  static constexpr std::int32_t kCodeTutorialRequest = 100013;
  static constexpr float kAreaFadeSeconds = 0.4f;
  static constexpr float kLeaveFadeSeconds = 0.5f;
  static constexpr const char* kRoomBgm = "BGM_MENU";
  static constexpr const char* kBriefingBgm = "BGM_EVENT_STRATEGY";

  BasecampPageBase(ovn::TaskBase* parent, const char* name, std::int32_t pageId);

  // The area of an area top page (1 for 21, 2 for 31, 3 for 35); 0 for any
  // other page.
  static std::int32_t areaOfPage(std::int32_t pageId);
  static bool isAreaTopPage(std::int32_t pageId) { return areaOfPage(pageId) != 0; }

  // An area top page names its area to the menu task first; then the
  // base's start and the area's music.
  void startOpen() override;
  // The base's open; the first page of the menus tells the scene.
  void open() override;
  // The base's active step, then the page's tutorial.
  void activate() override;
  // The base's close start, then the area fade and the music stop.
  void startClose() override;
  // The base's close; a close for a pause asks the pause menu to open.
  void close() override;
  // The background band as the base keeps it, but an area top page that
  // leaves the menus hides it only once closed.
  void onStateHook(std::int32_t state) override;

  // The hero := the data's partner; its level from the hero's record (left
  // as it was when no record has the id).
  virtual void loadFromUserData(BasecampData& data);
  // Nothing: the base edits nothing.
  virtual void saveToUserData(BasecampData&) {}

  std::int32_t getHeroId() const { return heroId_; }
  std::int32_t getHeroLevel() const { return heroLevel_; }

  // The area's music on opening (see the file comment).
  void playAreaBgm();
  // The music stop of startClose alone, for pages that replace startClose.
  void stopBgmOnAreaChange();
  // Leaving the online menu (no next page, or -2): the online status view
  // goes out and the page fades by itself. Nothing without the online menu.
  void prepareLeaveOnline();
  // The tutorial of the page asked for (pages 21 to 37 but 25, 27, 33 and
  // 36) and the page's tutorial wait armed.
  void requestTutorial();
  // The stage list's record of the scene's stage; null without the scene
  // or the stage list.
  static const StageRecord* getCurrentStageRecord();

  // Each button of the common menu that leads to a page shows the number
  // of new entries behind that page (the flags as the data counts them).
  // Nothing without the basecamp scene.
  void updateNewBadges(bool craftFlag, std::int32_t unused, bool secondFlag);
  // The button shows the hero's talks not heard yet in this room (the
  // player's room on page 21, a private room on page 37; 0 elsewhere).
  // Nothing without the basecamp scene.
  void setRoomBadge(std::int32_t buttonIndex, std::int32_t heroId);
  // The common menu's hero panel shows the hero's record (the default
  // record when the data has none). Nothing without the basecamp scene.
  void setCommonMenuHero(std::int32_t heroId);
  // The scene's stage is an extra stage (no story day): 1; 0 otherwise or
  // without the scene.
  static std::int32_t getBasecampMode();
  // Any hero may be chosen for the scene's stage: 1; 0 otherwise or
  // without the scene.
  static std::int32_t getBasecampFlag();

private:
  // The area of the menu task's last area top page (returnTopKind); 0
  // without the menu task.
  static std::int32_t currentArea();
  void hideBandForNextPage();

protected:
  std::int32_t heroId_ = 1;
  std::int32_t heroLevel_ = 1;
};

}  // namespace vask
