// The charm-skill overlay over the player's hero: the chord that holds the
// game with pause bit 8, use posting 180035 and the resume after "out",
// the slot searches, and the resume when the menu dies or loses its
// player while it holds the game.
#include "game/hud/d2a_charm_skill.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/app/root_task.h"
#include "engine/input/controller.h"
#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/player_work.h"
#include "game/stage/game_task.h"
#include "game/stage/pause_task.h"

namespace vask {
namespace {

// Each scenario builds a fresh CharmWorld, writes button masks straight into the current pad's
// slot and steps the overlay by hand. The opening chord goes through the unpaused execute; the
// frames after it go through executePaused, because the open menu holds the game. The results are
// read from the menu and tag states, from the pause task's request bits and from the use messages
// caught by a subscription. A pause request must be matched by a resume request once the menu is
// gone, however it goes.
constexpr std::int32_t kCharmBaseId = 20500;
constexpr float kCharmFrame = 1.0f / 30.0f;

// One battle: the root, messages, actors, the player's hero with charm
// skills in the slots of filled, the pause task and the overlay.
struct CharmWorld {
  explicit CharmWorld(std::initializer_list<std::int32_t> filled) {
    ovn::Controller::create();
    root = ovn::RootTask::create();
    messages = message::MessageSystem::create(root);
    ActorManager::createInstance(root);
    game = GameTask::createInstance(root);
    owner = new ("Owner") ovn::TaskBase(root, "Owner", 0, 0);
    pause = PauseTask::createInstance(owner);
    hero = new ("Hero") Hero(root, "PLAYER", 0, Hero::kSpawnPlayer, 1, SpawnDescription{});
    hero->setActive(true);
    hero->changeController(CON_PAD);
    game->setPlayer(hero);
    PlayerWork* work = hero->getPlayerWork();
    work->skills.skillsEnabled = true;
    // Slot n gets skill id 20500 + n and nine uses. The slots left out are the empty ones, whose
    // tags are expected to be kTagNone.
    for (std::int32_t slot : filled) {
      work->skills.activeSkills[slot].id = kCharmBaseId + slot;
      work->skills.usesLeft[slot] = 9;
    }
    uses = new message::MessageSubscription(D2ACharmSkill::kCategory, [this](const message::messageData& m) {
      // Keeps the slot index a use message carries as its first integer. A message without one is
      // recorded as -1, which matches no expected list.
      if (m.code == D2ACharmSkill::kCodeUse) posted.push_back(m.data.intsB.size() > 0 ? m.data.intsB.at(0) : -1);
    });
    skill = D2ACharmSkill::createInstance(root);
    skill->setActive(true);
  }
  ~CharmWorld() {
    // The subscription goes first, while the message system created under the root still exists.
    delete uses;
    root->destroyNow();
    ovn::Controller::destroy();
  }
  ovn::Controller::PadSlot& pad() {
    ovn::Controller* c = ovn::Controller::getInstance();
    return c->slot(static_cast<std::int32_t>(c->getCurrentPad()));
  }
  void chord(std::uint64_t held) {
    // The keys are held for one unpaused frame only, so the paused frames that follow see no
    // chord.
    pad().held = held;
    skill->execute(kCharmFrame);
    pad().held = 0;
  }
  // One paused frame with these keys pressed; the messages are delivered.
  void press(std::uint64_t keys) {
    pad().pressed = keys;
    skill->executePaused(kCharmFrame);
    pad().pressed = 0;
    // Delivering after the step puts a use posted in this frame into posted before the caller
    // looks.
    messages->dispatchMain(0.0f);
  }

  ovn::RootTask* root = nullptr;
  message::MessageSystem* messages = nullptr;
  GameTask* game = nullptr;
  ovn::TaskBase* owner = nullptr;
  PauseTask* pause = nullptr;
  Hero* hero = nullptr;
  D2ACharmSkill* skill = nullptr;
  message::MessageSubscription* uses = nullptr;
  std::vector<std::int32_t> posted;
};

TEST(D2ACharmSkillTest, ChordUseCancelAndSlotSearches) {
  constexpr std::uint64_t kUse = 0x800, kCancel = 0x200, kDown = 0x2000000, kUp = 0x1000000;
  const struct {
    const char* name;
    std::initializer_list<std::int32_t> filled;
    std::uint64_t chord;
    std::vector<std::uint64_t> keys;  // pressed on the frames after "in"
    bool opens;
    // With 0 and 2 filled, the first down skips empty slot 1 and selects 2, and the second wraps
    // round to 0. With only slot 1 filled, down comes back to 1; with none filled the selection
    // stays 0.
    std::int32_t selected;
    std::vector<std::int32_t> posted;
    std::int32_t tag;  // the selected tag's state at the end
    // False for the rows that only move the selection: their menu must still be open and holding
    // the game at the end.
    bool closed;
  } cases[] = {
      {"L alone opens nothing", {0, 1, 2}, 0x40, {}, false, 0, {}, D2ACharmSkill::kTagActive, true},
      {"L with left, use slot 0", {0, 1, 2}, 0x40 | 0x10, {kUse}, true, 0, {0}, D2ACharmSkill::kTagActiveSet, true},
      {"L with right, down, use slot 1", {0, 1, 2}, 0x40 | 0x20, {kDown, kUse}, true, 1, {1},
       D2ACharmSkill::kTagActiveSet, true},
      {"down from 2 with 0 and 2 filled selects 0", {0, 2}, 0x50, {kDown, kDown}, true, 0, {}, D2ACharmSkill::kTagActive,
       false},
      {"up from 0 with 0 and 2 filled selects 2", {0, 2}, 0x50, {kUp}, true, 2, {}, D2ACharmSkill::kTagActive, false},
      {"first filled slot starts selected; cancel", {1}, 0x50, {kDown, kCancel}, true, 1, {}, D2ACharmSkill::kTagActive,
       true},
      {"no slots: use does nothing, cancel closes", {}, 0x50, {kDown, kUse, kCancel}, true, 0, {},
       D2ACharmSkill::kTagNone, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CharmWorld w(c.filled);
    w.chord(c.chord);
    EXPECT_EQ(w.pause->isPauseRequested(D2ACharmSkill::kPauseBit), c.opens);
    // L without a direction ends here, as there is no open menu to step.
    if (!c.opens) {
      EXPECT_EQ(w.skill->menuState(), D2ACharmSkill::kClosed);
      continue;
    }
    EXPECT_EQ(w.skill->menuState(), D2ACharmSkill::kOpening);
    w.press(0);  // the panel is set up; "in" (absent here) has played
    w.press(0);
    EXPECT_EQ(w.skill->menuState(), D2ACharmSkill::kLoop);
    for (std::uint64_t keys : c.keys) w.press(keys);
    EXPECT_EQ(w.skill->selected(), c.selected);
    EXPECT_EQ(w.posted, c.posted);
    EXPECT_EQ(w.skill->tagState(c.selected), c.tag);
    for (std::int32_t n = 0; n < D2ACharmSkill::kSlots; ++n) {
      if (n == c.selected) continue;
      bool filled = false;
      for (std::int32_t f : c.filled) filled = filled || f == n;
      EXPECT_EQ(w.skill->tagState(n), filled ? D2ACharmSkill::kTagPassive : D2ACharmSkill::kTagNone) << n;
    }
    // Even when the last key was use or cancel, the resume must wait for "out": it may appear only
    // after the next frame.
    EXPECT_FALSE(w.pause->isResumeRequested(D2ACharmSkill::kPauseBit));
    w.press(0);  // "out" has played
    EXPECT_EQ(w.skill->menuState() == D2ACharmSkill::kClosed, c.closed);
    EXPECT_EQ(w.pause->isResumeRequested(D2ACharmSkill::kPauseBit), c.closed);
  }
}

TEST(D2ACharmSkillTest, TheGameResumesWhenTheOpenMenuDiesOrLosesThePlayer) {
  {
    CharmWorld w({0});
    w.chord(0x50);
    w.press(0);
    // The hero task itself lives on; only the game's link to it is cut. One paused frame must be
    // enough for the menu to notice, close and let the game go.
    w.game->setPlayer(nullptr);
    w.game->clearPlayer(w.hero);
    w.press(0);
    EXPECT_EQ(w.skill->menuState(), D2ACharmSkill::kClosed);
    EXPECT_TRUE(w.pause->isResumeRequested(D2ACharmSkill::kPauseBit));
  }
  {
    CharmWorld w({0});
    w.chord(0x50);
    ASSERT_EQ(w.skill->menuState(), D2ACharmSkill::kOpening);
    // The menu dies while still opening, so no "out" can ask for the resume and its destruction
    // has to. The pause task hangs under another owner and can still be read, but w.skill is
    // dangling from here on.
    w.skill->destroyNow();
    EXPECT_EQ(D2ACharmSkill::getInstance(), nullptr);
    EXPECT_TRUE(w.pause->isResumeRequested(D2ACharmSkill::kPauseBit));
  }
  {
    CharmWorld w({0});  // a closed menu leaves the pause alone when it dies
    w.skill->destroyNow();
    EXPECT_FALSE(w.pause->isResumeRequested(D2ACharmSkill::kPauseBit));
  }
}

}  // namespace
}  // namespace vask
