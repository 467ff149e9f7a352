#pragma once
// The two pages on which the player meets one hero in a room, over the room
// page base (talk, bond rewards, the common menu's buttons):
//
// BasecampMyroomTop (21), the top page of the player's own room, made with
// the basecamp menu task and kept. Its hero is the partner; its six buttons:
// 0 the talk, 1 hero select (32), 2 hero customise (22), 3 dress customise
// (26), 4 item craft (27, enabled only with the record's item craft flag),
// 5 the tutorial list (62). Its buttons show the new entries behind their
// pages. Back leaves to the field through the room's door (zone 0).
//
// BasecampPrivateRoom (37), a resident's room in the dormitory, made on
// demand from the room select (its chosen resident) and destroyed when
// left. Two buttons: 0 the talk, 1 the resident's hero status (15, enabled
// once the resident's record is unlocked; the status returns here). The menu
// background is the private room picture (5 for residents 13, 14, 29 and
// 30, 4 for the others) with the resident's room drawn on it. Back leaves to
// the room select (36).
//
// Both check for bond rewards as their opening ends, and a voice the
// rewards started counts as ended when they close.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/basecamp/pages/basecamp_room_page_base.h"

namespace vask {

class BasecampMyroomTop final : public BasecampRoomPageBase {
public:
  static constexpr std::int32_t kPageId = 21;
  static constexpr std::int32_t kButtonCount = 6;
  static constexpr std::int32_t kCraftButton = 4;
  // The field's door of the player's room.
  static constexpr std::int32_t kZone = 0;

  explicit BasecampMyroomTop(ovn::TaskBase* parent);

  void open() override;
  void stepOpening(float dt) override;
  void startClose() override;
  void stepWaitClose(float dt) override;
  void close() override;
  void loadFromUserData(BasecampData& data) override;
  void onSequenceEnd() override;
  std::int32_t getTalkHero() const override { return heroId_; }
  std::int32_t getTalkButton() const override { return 0; }
  void setupButtons() override;
  // The table of the file comment; -1 for the talk and outside 0 to 5.
  std::int32_t buttonPage(std::int32_t index) const override;

  bool isItemCraftEnabled() const { return itemCraftEnabled_; }

private:
  bool itemCraftEnabled_ = false;
};

class BasecampPrivateRoom final : public BasecampRoomPageBase {
public:
  static constexpr std::int32_t kPageId = 37;
  static constexpr std::int32_t kButtonCount = 2;
  static constexpr std::int32_t kStatusButton = 1;
  static constexpr std::int32_t kStatusPage = 15;
  static constexpr std::int32_t kRoomSelectPage = 36;

  explicit BasecampPrivateRoom(ovn::TaskBase* parent);

  // The menu background picture of a resident's room: 5 for 13, 14, 29
  // and 30, 4 for the others.
  static std::int32_t backgroundOf(std::int32_t resident);

  void startOpen() override;
  void stepOpening(float dt) override;
  void startClose() override;
  void stepWaitClose(float dt) override;
  void close() override;
  std::int32_t backPage() const override { return kRoomSelectPage; }
  // The resident is the room select's chosen hero.
  void loadFromUserData(BasecampData& data) override;
  std::int32_t getTalkHero() const override { return roomHeroId_; }
  std::int32_t getTalkButton() const override { return 0; }
  void setupButtons() override;
  // 15 for button 1; -1 for the talk (its 255 is no page) and outside.
  std::int32_t buttonPage(std::int32_t index) const override;

  std::int32_t roomHeroId() const { return roomHeroId_; }

private:
  std::int32_t roomHeroId_ = -1;
};

}  // namespace vask
