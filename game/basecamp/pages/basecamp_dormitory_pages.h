#pragma once
// The dormitory's two pages, made with the basecamp menu task and living as
// long as it does: the floor select (35), where the player picks one of three
// floors with up and down, and the room select (36), where the player picks
// one of the floor's ten rooms with left and right. A room whose resident
// lives in the dormitory leads to that resident's private room (37) once its
// decide animation has played; an empty room cannot be picked.
//
// The room select owns the dormitory screen (D2ARoomSelect, its child task)
// and both cursors; the floor select drives the floor cursor through
// it. The two pages hand over to each other without the fades of other page
// changes: the floor page closes at once towards 36 as soon as the rooms
// have started to slide in, and the room page's cancel (menu key 0) closes
// at once towards 35 with the same floor shown. The floor page's back key
// leaves the dormitory to the field (-2), the player walking out of its door
// (zone 2).
//
// Who lives in the dormitory: the room table of the basecamp database names
// each room's hero (by the name id of the room number, 101-110, 201-210,
// 301-310). The hero counts when the command list knows it and the stage of
// the visit gives it a value; when any hero may be chosen for the stage or
// the stage is an extra stage, a hero the player owns counts as well.
// Without the scene nobody does; without the stage list, or on a visit
// without a stage, everybody does.
//
// The residents (hero id and owned byte of the first 27 hero records) are
// collected again each time the floor page gets its data.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/basecamp/pages/basecamp_page_base.h"
#include "game/ui/d2a_room_select.h"

namespace vask {

class BasecampData;
class FloorSelectController;
class RoomSelectController;

class BasecampRoomSelect final : public BasecampPageBase {
public:
  static constexpr std::int32_t kPageId = 36;
  static constexpr std::int32_t kPrivateRoomPage = 37;
  static constexpr std::int32_t kFloorSelectPage = 35;
  // Playable heroes whose records are collected.
  static constexpr std::int32_t kResidentSlots = 27;

  struct Resident {
    std::int32_t id = -1;
    bool owned = false;
  };

  // Allocated under "BasecampRoomSelect::instance__" unless one exists;
  // returns the instance (null without a parent).
  static BasecampRoomSelect* createInstance(ovn::TaskBase* parent);
  static BasecampRoomSelect* getInstance();
  explicit BasecampRoomSelect(ovn::TaskBase* parent);
  ~BasecampRoomSelect() override;

  bool isLoaded() override;
  void execute(float dt) override;
  void draw(float) override {}
  void startOpen() override;
  void open() override;
  void startClose() override;
  void close() override;
  void stepWaitClose(float dt) override;
  std::int32_t getNextPage() override { return kFloorSelectPage; }
  void handleInput() override;

  // See the file comment.
  bool isHeroInDormitory(std::int32_t hero) const;
  // The residents from the data's hero records, the old list dropped.
  void collectResidents(const BasecampData& data);
  // The hero of the room in room table order (-1 for none or without the
  // basecamp database).
  static std::int32_t roomResident(std::int32_t floor, std::int32_t room);

  std::int32_t getSelectedHero() const { return selectedRoomHero_; }
  void setSelectedHero(std::int32_t hero) { selectedRoomHero_ = hero; }
  bool decided() const { return decided_; }
  const ovn::SimpleVector<Resident>& residents() const { return residents_; }
  D2ARoomSelect* view() const { return view_; }
  RoomSelectController* roomCursor() const { return roomCursor_; }
  FloorSelectController* floorCursor() const { return floorCursor_; }

private:
  // The page's knowledge for the screen.
  class Knowledge final : public D2ARoomSelect::Residents {
  public:
    explicit Knowledge(const BasecampRoomSelect& page) : page_(page) {}
    std::int32_t residentOf(std::int32_t floor, std::int32_t slot) const override;
    bool isHeroAvailable(std::int32_t hero) const override { return page_.isHeroInDormitory(hero); }
    bool recordOf(std::int32_t hero, D2aCommonDetail::Record& out) const override;

  private:
    const BasecampRoomSelect& page_;
  };

  Knowledge knowledge_;
  D2ARoomSelect* view_ = nullptr;
  RoomSelectController* roomCursor_ = nullptr;
  FloorSelectController* floorCursor_ = nullptr;
  std::int32_t selectedRoomHero_ = -1;
  ovn::SimpleVector<Resident> residents_;
  bool decided_ = false;
};

class BasecampFloorSelect final : public BasecampPageBase {
public:
  static constexpr std::int32_t kPageId = 35;
  static constexpr std::int32_t kRoomSelectPage = 36;
  // The field's door of the dormitory.
  static constexpr std::int32_t kZone = 2;

  // Allocated under "BasecampFloorSelect::instance__" unless one exists;
  // returns the instance (null without a parent).
  static BasecampFloorSelect* createInstance(ovn::TaskBase* parent);
  static BasecampFloorSelect* getInstance();
  explicit BasecampFloorSelect(ovn::TaskBase* parent);
  ~BasecampFloorSelect() override;

  bool isLoaded() override { return true; }
  void draw(float) override {}
  void startOpen() override;
  void open() override;
  void startClose() override;
  void close() override;
  void stepWaitClose(float dt) override;
  std::int32_t getNextPage() override { return MenuTaskBase::kLeaveLevel; }
  void handleInput() override;
  // The room select page collects the residents.
  void loadFromUserData(BasecampData& data) override;

  bool decided() const { return decided_; }

private:
  bool decided_ = false;
};

}  // namespace vask
