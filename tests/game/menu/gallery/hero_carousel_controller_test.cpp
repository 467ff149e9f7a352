// The hero carousel: the 11 display slots around the cursor for narrow and
// wide characters, an empty list, the slide after a move and the release of
// the cards that left the row, what deciding a character does, and the
// states from the save data and from a stage's record.
#include "game/menu/gallery/hero_carousel_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "game/database/stage_list.h"
#include "game/save/user_slot_data.h"

namespace vask::test {
namespace {

constexpr float kFrame = 1.0f / 30.0f;

// A view that records what the carousel asks of it; slot n of layout A
// stands at x = 100 n.
class RecordingView final : public HeroCarouselView {
public:
  RecordingView() { setInstance(this); }
  ~RecordingView() override { setInstance(nullptr); }

  struct Drawn {
    std::int32_t chara;
    bool centre;
    float x;
  };

  void open() override { ++opened; }
  void close() override {}
  void setActive(bool) override {}
  void resetCards() override {}
  bool isBusy() const override { return busy; }
  bool isReady() const override { return true; }
  bool isInState(std::int32_t) const override { return true; }
  bool isPlayingInOrOut() const override { return false; }
  void setLookSwitches(bool, bool) override {}
  void updateCard(std::int32_t, float) override {}
  void highlightCard(std::int32_t) override {}
  void showTeamSlot(std::int32_t, std::int32_t, std::int32_t) override {}
  void clearTeamSlot(std::int32_t) override {}
  void showStatus(const HeroStatusRecord&) override {}
  void showDetailText(std::uint32_t) override {}
  void showDetail(const HeroDetailRecord&) override {}
  HeroCarouselPlace placeOf(std::int32_t layout, std::int32_t n) const override {
    HeroCarouselPlace place;
    place.slot = n;
    place.x = 100.0f * static_cast<float>(n) + (layout ? 5000.0f : 0.0f);
    return place;
  }
  void drawCard(std::int32_t chara, std::int32_t, const HeroCarouselPlace& at, const HeroCarouselTint&) override {
    drawn.push_back({chara, true, at.x});
  }
  void drawLockedCard(std::int32_t chara, const std::uint8_t*, const HeroCarouselPlace& at) override {
    drawn.push_back({chara, true, at.x});
  }
  void drawMovingCard(std::int32_t chara, const HeroCarouselPlace& at, const HeroCarouselTint&, bool,
                      std::int32_t) override {
    drawn.push_back({chara, false, at.x});
  }
  void drawLockedMovingCard(std::int32_t chara, const HeroCarouselPlace& at, const HeroCarouselTint&, bool) override {
    drawn.push_back({chara, false, at.x});
  }
  void placeTeamMarker(std::int32_t, const HeroCarouselPlace&) override {}
  void placeNewMarker(std::int32_t chara, const HeroCarouselPlace&) override { newMarkers.push_back(chara); }
  void releaseCard(std::int32_t chara, bool) override { released.push_back(chara); }
  void setTeamMark(std::int32_t, bool) override {}

  bool busy = false;
  std::int32_t opened = 0;
  std::vector<Drawn> drawn;
  std::vector<std::int32_t> newMarkers;
  std::vector<std::int32_t> released;
};

// Characters 0 .. count - 1 (the rows the cases look at hold only narrow
// ones).
std::vector<std::int32_t> ids(std::int32_t count) {
  std::vector<std::int32_t> out;
  for (std::int32_t i = 0; i < count; ++i) out.push_back(i);
  return out;
}

std::vector<std::int32_t> slotIds(const HeroCarouselController& carousel) {
  std::vector<std::int32_t> out;
  for (std::int32_t n = 0; n < HeroCarouselController::kSlots; ++n) out.push_back(carousel.slot(n).id);
  return out;
}

TEST(HeroCarouselController, SlotsAroundTheCursorForNarrowAndWideCharacters) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> characters;
    std::int32_t cursor;
    std::vector<std::int32_t> slots;
  };
  // Characters 10 .. 29: index 3 is 13 (width 5 / 3), index 4 is 14 (3 / 3).
  std::vector<std::int32_t> tens;
  for (std::int32_t id = 10; id < 30; ++id) tens.push_back(id);
  const Case cases[] = {
      {"width 1, cursor on the first", ids(20), 0, {16, 17, 18, 19, -1, 0, -1, 1, 2, 3, 4}},
      {"wraps the other way at the end", ids(20), 19, {15, 16, 17, 18, -1, 19, -1, 0, 1, 2, 3}},
      // Right: slot 6 skipped, 6 + 1 + 5 / 2 = 9, one closer as 13 and 14 are
      // both wide, then 3 / 2 on: 14 in slot 9, and no room after it. Left:
      // 4 - 1 - 5 / 2 = 1 for 12, then 11 in the end slot.
      {"a wide cursor pushes its neighbours out", tens, 3, {11, 12, -1, -1, -1, 13, -1, -1, -1, 14, -1}},
      {"one character fills its own row", {7}, 0, {7, 7, 7, 7, -1, 7, -1, 7, 7, 7, 7}},
  };
  for (const Case& c : cases) {
    HeroCarouselController carousel(HeroCarouselController::kModeGallery);
    carousel.setCharacters(c.characters.data(), static_cast<std::int32_t>(c.characters.size()));
    carousel.setCursor(c.cursor);
    carousel.layoutSlots();
    EXPECT_EQ(slotIds(carousel), c.slots) << c.what;
  }
}

TEST(HeroCarouselController, ARightNeighbourOfTheWidestCharacterSitsInSlotNine) {
  // Characters 0 .. 19 with 13 at index 13 (width 5): the neighbour 14 is
  // wide too and lands one slot closer (8); a narrow one lands in 9.
  std::vector<std::int32_t> list = ids(20);
  list[14] = 40;  // a narrow neighbour
  HeroCarouselController carousel(HeroCarouselController::kModeGallery);
  carousel.setCharacters(list.data(), 20);
  carousel.setCursor(13);
  carousel.layoutSlots();
  EXPECT_EQ(carousel.slot(5).id, 13);
  EXPECT_EQ(carousel.slot(9).id, 40);
  EXPECT_EQ(carousel.slot(7).id, -1);
  // Locked, 13 is as narrow as any: its neighbour comes to slot 7.
  carousel.setStateOf(13, HeroEntry::kLocked);
  carousel.layoutSlots();
  EXPECT_EQ(carousel.slot(7).id, 40);
}

TEST(HeroCarouselController, AnEmptyListShowsNothingAndMovesNowhere) {
  RecordingView view;
  HeroCarouselController carousel(HeroCarouselController::kModeHeroSelect);  // no command list: no characters
  EXPECT_EQ(carousel.entries().count(), 0u);
  carousel.attachView();
  carousel.moveNext();
  carousel.movePrev();
  for (int frame = 0; frame < 20; ++frame) {
    carousel.updateCards(kFrame);
    carousel.placeCards(kFrame);
  }
  EXPECT_EQ(slotIds(carousel), std::vector<std::int32_t>(11, -1));
  EXPECT_TRUE(view.drawn.empty());
  EXPECT_TRUE(view.released.empty());
  EXPECT_EQ(carousel.cursorCharacter(), -1);
  carousel.playDecideSound();
  EXPECT_FALSE(carousel.isConfirmed());
}

TEST(HeroCarouselController, CardsSlideAfterAMoveAndALeavingCardIsReleasedFiveFramesAfterTheSlide) {
  RecordingView view;
  HeroCarouselController carousel(HeroCarouselController::kModeGallery);
  const std::vector<std::int32_t> list = ids(20);
  carousel.setCharacters(list.data(), 20);
  carousel.attachView();
  EXPECT_EQ(view.opened, 1);
  carousel.placeCards(kFrame);
  view.drawn.clear();

  carousel.moveNext();  // cursor 1: character 16 leaves slot 0
  ASSERT_TRUE(carousel.isSliding());
  EXPECT_EQ(carousel.slot(5).id, 1);
  EXPECT_EQ(carousel.slot(3).id, 0);
  carousel.updateCards(0.15f);  // half the slide
  carousel.placeCards(0.15f);
  bool leaving = false;
  for (const RecordingView::Drawn& d : view.drawn) {
    if (d.chara == 16) leaving = true;  // from slot 0 towards slot 0
    if (d.chara == 1) {
      EXPECT_TRUE(d.centre);
      EXPECT_FLOAT_EQ(d.x, 600.0f);  // half-way from slot 7 to slot 5
    }
  }
  EXPECT_TRUE(leaving);
  std::int32_t frames = 0;
  while (carousel.isSliding() && frames < 30) {
    carousel.updateCards(kFrame);
    carousel.placeCards(kFrame);
    ++frames;
  }
  ASSERT_FALSE(carousel.isSliding());
  // The frame that ended the slide counted once; four more to go, the
  // release on the fifth.
  for (int frame = 0; frame < 3; ++frame) {
    carousel.updateCards(kFrame);
    carousel.placeCards(kFrame);
  }
  EXPECT_EQ(std::count(view.released.begin(), view.released.end(), 16), 0);
  carousel.updateCards(kFrame);
  carousel.placeCards(kFrame);
  EXPECT_EQ(std::count(view.released.begin(), view.released.end(), 16), 1);
  // Shown cards are never released.
  for (std::int32_t n = 0; n < HeroCarouselController::kSlots; ++n) {
    const std::int32_t id = carousel.slot(n).id;
    if (id >= 0) {
      EXPECT_EQ(std::count(view.released.begin(), view.released.end(), id), 0) << id;
    }
  }
}

TEST(HeroCarouselController, MovesWaitForTheViewAndDecidingALockedHeroInTheGalleryOnlyWarns) {
  HeroCarouselController carousel(HeroCarouselController::kModeGallery);
  const std::vector<std::int32_t> list = ids(5);
  carousel.setCharacters(list.data(), 5);
  carousel.moveNext();  // no view
  EXPECT_EQ(carousel.getCursor(), 0);
  RecordingView view;
  view.busy = true;
  carousel.moveNext();
  EXPECT_EQ(carousel.getCursor(), 0);
  view.busy = false;
  carousel.moveNext();
  EXPECT_EQ(carousel.getCursor(), 1);

  carousel.setStateOf(1, HeroEntry::kLocked);
  carousel.playDecideSound();
  EXPECT_FALSE(carousel.isConfirmed());
  EXPECT_FALSE(carousel.canConfirm());
  EXPECT_FALSE(carousel.isCursorSelectable());
  carousel.setStateOf(1, HeroEntry::kRestricted);
  EXPECT_TRUE(carousel.isCursorSelectable());
  EXPECT_FALSE(carousel.canConfirm());
  carousel.setStateOf(1, HeroEntry::kAvailable);
  carousel.playDecideSound();
  EXPECT_TRUE(carousel.isConfirmed());
}

TEST(HeroCarouselController, StatesAndNewMarksComeFromTheSaveData) {
  RecordingView view;
  UserSlotData record;
  record.hero(2).playable.unlock();  // new
  record.hero(3).playable.value = 2;  // seen
  HeroCarouselController carousel(HeroCarouselController::kModeGallery);
  const std::int32_t list[] = {1, 2, 3};
  carousel.setCharacters(list, 3);
  carousel.statesFromSave(record);
  EXPECT_EQ(carousel.stateOf(1), HeroEntry::kLocked);
  EXPECT_EQ(carousel.stateOf(2), HeroEntry::kAvailable);
  EXPECT_EQ(carousel.stateOf(3), HeroEntry::kAvailable);
  carousel.attachView();
  carousel.placeCards(kFrame);
  EXPECT_EQ(view.newMarkers, std::vector<std::int32_t>{2});
  carousel.markSeen(record);
  EXPECT_TRUE(record.hero(2).playable.isNew());  // still new: not yet looked at
  carousel.setCursorToCharacter(2);
  carousel.markSeen(record);
  EXPECT_FALSE(record.hero(2).playable.isNew());
}

TEST(HeroCarouselController, AStagesFixedHeroesAreAvailableAndItsAllowedOnesRestricted) {
  UserSlotData save;
  save.hero(1).playable.unlock();
  save.hero(3).playable.unlock();
  auto stage = std::make_unique<StageRecord>();
  stage->setFixedValue(2, 1);
  stage->setValue(3, 1);
  stage->setValue(4, 2);  // only 1 lets a character in
  HeroCarouselController carousel(HeroCarouselController::kModeHeroSelect);
  const std::int32_t list[] = {1, 2, 3, 4, 5};
  carousel.setCharacters(list, 5);

  constexpr std::int32_t L = HeroEntry::kLocked, R = HeroEntry::kRestricted, A = HeroEntry::kAvailable;
  struct Case {
    bool withStage;
    bool useUnlocks;
    bool useUnlocksFirst;
    std::int32_t states[5];
  };
  const Case cases[] = {
      {true, false, false, {L, A, R, L, L}},  // the stage alone
      {true, true, false, {A, A, A, L, L}},   // the fixed hero, then the unlocks
      {true, false, true, {A, L, A, L, L}},   // the unlocks over the fixed hero
      {false, false, false, {L, L, L, L, L}},  // no stage lets anyone in
      {false, true, false, {A, L, A, L, L}},
  };
  for (const Case& c : cases) {
    carousel.statesFromStage(save, c.withStage ? stage.get() : nullptr, c.useUnlocks, c.useUnlocksFirst);
    for (std::int32_t i = 0; i < 5; ++i) {
      EXPECT_EQ(carousel.stateOf(list[i]), c.states[i]) << c.withStage << c.useUnlocks << c.useUnlocksFirst << " " << list[i];
    }
  }
}

}  // namespace
}  // namespace vask::test
