// The major actor's HP bar: the texts and the widget resetHpBar makes or
// reuses, the display rule's bits, job icons from the manager's tag tables,
// the lock-on marker and the marker suppression. The widget is the least
// one: the test reads the state the actor left in it.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/error_message.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_major.h"
#include "game/event/runtime/event_manager.h"
#include "game/stage/game_task.h"
#include "game/ui/mdl_enemy_hp.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// Opens the protected fields the bar's display rule reads, and answers lock-on queries from a
// handle the test fills in by hand.
class BarMajor final : public ActorMajor {
public:
  BarMajor(ovn::TaskBase* parent, const char* name, std::int32_t team)
      : ActorMajor(parent, name, team, kCategoryEnemy, 0, nullptr) {}
  void registerStates() override {}
  CharaStatus* getStatus() override { return &status; }
  void setCharaId(std::int32_t id) { charaId_ = id; }
  // Replaces the whole mask instead of adding to it, so a caller has to pass kClassMajor along
  // with the class it wants.
  void setClassBits(std::uint32_t bits) { classBits_ = bits; }
  // The value is squared: the fixture's 4 means 2 units from the player, and the 300000 used for
  // "far away" about 548.
  void setDistance(float distanceSq) { distanceToPlayerSq_ = distanceSq; }
  bool hasLockOnTarget() const override { return target.isAlive(); }
  // The handle is weak, so it is asked whether the target still lives before it is resolved; a
  // target that is gone reads as no target.
  ActorBase* getLockOnTarget() const override { return target.isAlive() ? target.get<ActorBase>() : nullptr; }
  void copyLockOnTarget(ovn::WeakHandle& out) const override { out = target; }
  CharaStatus status{this};
  ovn::WeakHandle target;
};

// An empty string is answered without calling c_str(), so the comparison does not depend on what
// that returns when there is no text.
std::u16string text(const ovn::SimpleStringWide& s) { return s.empty() ? u"" : std::u16string(s.c_str()); }

class HpBarTest : public test::ActorFixture {
protected:
  // The notice log and the text database have to exist before an actor resets its bar, since that
  // looks up texts and reports missing ones. The player comes last because it needs both the task
  // tree and game_.
  void SetUp() override {
    ActorFixture::SetUp();
    ovn::ErrorMessage::create();
    texts_ = ovn::TextDatabaseSystem::createInstance();
    // Only these three keys resolve. A key outside the list takes the path that leaves a notice.
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "SYS_PN_jobname_agressor", .text = u"Agressor"},
        {.key = "SYS_PN_jobname_master", .text = u"Master"},
        {.key = "NAME_KEY", .text = u"Name"},
    });
    ASSERT_TRUE(texts_->addLoadedFile(file.data(), file.size()));
    game_ = GameTask::createInstance(root_);
    EventManager::createInstance(root_);
    // The player is on team 1, which makes the team 2 actors of the tests its enemies and a team 1
    // actor its ally.
    player_ = major("PLAYER", 1);
    game_->setPlayer(player_);
  }
  void TearDown() override {
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::ErrorMessage::destroy();
    ActorFixture::TearDown();
  }
  // A major actor in play: present, controllable, on an AI controller, near
  // the player.
  BarMajor* major(const char* name, std::int32_t team) {
    // The actor becomes a task under root_, and no test deletes it.
    auto* actor = new ("BarMajor") BarMajor(root_, name, team);
    actor->addController(new ("RecordingController") test::RecordingController(actor, 2, log_));
    // The controller of kind 2 has to be added first, or there would be nothing of that kind to
    // select.
    actor->changeController(2);
    actor->setPresent(true);
    actor->setControllable(true);
    actor->setDistance(4.0f);
    actor->status.setMaxHp(200.0f);
    actor->status.setHp(150.0f, 0);
    return actor;
  }

  ovn::TextDatabaseSystem* texts_ = nullptr;
  GameTask* game_ = nullptr;
  BarMajor* player_ = nullptr;
};

// The three draw bits are checked together: a masked value equal to kBars means that all of them
// are set, 0 that none is. Other bits, such as the lock-on marker's, do not disturb the check.
constexpr std::uint32_t kBars = MdlEnemyHP::kDrawFrameBar | MdlEnemyHP::kDrawTexts | MdlEnemyHP::kDrawIcons;

TEST_F(HpBarTest, AnEnemyNamedUnitWithoutAJobKeyShowsTheAgressorText) {
  BarMajor* enemy = major("ENEMY", 2);
  // The flag is set before resetHpBar because the reset itself picks the default job key: the key
  // is read right after it, with no refresh between.
  enemy->addFlags2(ActorMajor::kNamedUnitA);
  enemy->resetHpBar(4);
  EXPECT_STREQ(enemy->getJobTextKey(), "SYS_PN_jobname_agressor");
  MdlEnemyHP* bar = enemy->getHpBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->parent(), enemy);
  EXPECT_EQ(text(bar->getGaugeEntry().jobLine), u"Agressor");
  EXPECT_EQ(bar->getGaugeEntry().textMode, 1);
  EXPECT_EQ(bar->getGaugeEntry().category, 4);
  EXPECT_TRUE(enemy->isHpBarAreaOnly());
  // A named unit gets a new widget each time.
  enemy->resetHpBar(4);
  // The old pointer is only compared here. It is fetched again below before anything is read
  // through it, because the reset replaced the widget.
  EXPECT_NE(enemy->getHpBar(), bar);

  // In a tick frame near the player the bar, gauge and job line show.
  enemy->refreshHpBar(0.0f, true);
  bar = enemy->getHpBar();
  EXPECT_EQ(bar->getDisplayFlags() & kBars, kBars);
  EXPECT_EQ(bar->getHp(), 150.0f);
  EXPECT_EQ(bar->getMaxHp(), 200.0f);

  // Far away, outside a tick nothing changes; in one the bar hides.
  enemy->setDistance(300000.0f);
  enemy->refreshHpBar(0.0f, false);
  EXPECT_EQ(bar->getDisplayFlags() & kBars, kBars);
  enemy->refreshHpBar(0.0f, true);
  EXPECT_EQ(bar->getDisplayFlags() & kBars, 0u);
}

TEST_F(HpBarTest, AnotherGaugeIsPlacedAndShowsItsValuesUnlessItHasNoMaximum) {
  BarMajor* enemy = major("ENEMY", 2);
  enemy->resetHpBar(4);
  MdlEnemyHP* gauge = enemy->getHpBar();
  ASSERT_NE(gauge, nullptr);
  // The function is static and takes the values as arguments, so the actor's own 150 of 200 plays
  // no part: the gauge shows 30 of 120.
  ActorMajor::updateHpGauge(*gauge, ovn::math::Vector4{1.0f, 2.0f, 3.0f, 0.0f}, 30.0f, 120.0f);
  EXPECT_EQ(gauge->getPosition().y, 2.0f);
  EXPECT_EQ(gauge->getMaxHp(), 120.0f);
  EXPECT_EQ(gauge->getHp(), 30.0f);
  // With a maximum of 0 the gauge still moves to the new place, but it keeps 30 of 120 from the
  // call before; the 10 is dropped.
  ActorMajor::updateHpGauge(*gauge, ovn::math::Vector4{4.0f, 5.0f, 6.0f, 0.0f}, 10.0f, 0.0f);
  EXPECT_EQ(gauge->getPosition().x, 4.0f);
  EXPECT_EQ(gauge->getMaxHp(), 120.0f);
  EXPECT_EQ(gauge->getHp(), 30.0f);
}

TEST_F(HpBarTest, JobIconsFollowTheManagersTagValue) {
  BarMajor* enemy = major("ENEMY", 2);
  enemy->addFlags2(ActorMajor::kNamedUnitA);
  enemy->resetHpBar(4);
  MdlEnemyHP* bar = enemy->getHpBar();
  message::messageData m;
  m.code = 200042;
  // The tag reaches the bar in two steps: the manager files the value 3 under the actor's serial,
  // and the actor's next tick refresh carries it into the widget.
  m.data.pushInt(static_cast<std::int32_t>(enemy->getSerial()));
  m.data.intsB.push(3);
  manager_->onMessage(m);
  enemy->refreshHpBar(0.0f, true);
  EXPECT_EQ(bar->getJobName(), 3);
  EXPECT_EQ(enemy->getLastJobIcon(), 3);
  // Back to -1: the key's text again.
  m.data = message::appendData();
  // The payload was replaced by an empty one first; pushing onto the old one would leave the
  // earlier 3 in front of the -1.
  m.data.pushInt(static_cast<std::int32_t>(enemy->getSerial()));
  m.data.intsB.push(-1);
  manager_->onMessage(m);
  // A wrong text is planted so that the check below can pass only if the refresh writes the line
  // again, not because the text from the reset is still there.
  bar->setJobLine(u"stale");
  enemy->refreshHpBar(0.0f, true);
  EXPECT_EQ(text(bar->getGaugeEntry().jobLine), u"Agressor");
  EXPECT_EQ(enemy->getLastJobIcon(), -1);
}

TEST_F(HpBarTest, AnAlliedMasterNamedUnitShowsTheMasterJobWithIconTwo) {
  BarMajor* master = major("MASTER", 1);
  master->setCharaId(301);
  master->resetHpBar(1);
  // Here the flag comes after the reset, so the master key and icon 2 have to come from the
  // refresh.
  master->addFlags2(ActorMajor::kNamedUnitA);
  master->refreshHpBar(0.0f, true);
  EXPECT_STREQ(master->getJobTextKey(), "SYS_PN_jobname_master");
  EXPECT_EQ(master->getHpBar()->getJobName(), 2);
}

TEST_F(HpBarTest, HeroesShowAndThePlayersOwnBarHides) {
  BarMajor* hero = major("HERO", 2);
  // The hero class is enough to show the bar; this actor is no named unit.
  hero->setClassBits(ActorBase::kClassHero | ActorBase::kClassMajor);
  hero->resetHpBar(4);
  hero->refreshHpBar(0.0f, true);
  EXPECT_EQ(hero->getHpBar()->getDisplayFlags() & kBars, kBars);
  // The player's own characters: shown only to another player character.
  player_->resetHpBar(1);
  player_->refreshHpBar(0.0f, true);
  EXPECT_EQ(player_->getHpBar()->getDisplayFlags() & kBars, 0u);
}

TEST_F(HpBarTest, TheLockOnMarkerFollowsThePlayersTarget) {
  BarMajor* enemy = major("ENEMY", 2);
  enemy->resetHpBar(4);
  MdlEnemyHP* bar = enemy->getHpBar();
  enemy->updateLockOnMarker();
  EXPECT_FALSE(bar->hasDisplayFlags(MdlEnemyHP::kLockOn));
  // The marker is driven from the player's side: the enemy finds the game's player and compares
  // that actor's lock-on target with itself.
  player_->target.assign(enemy->getSelfHandle());
  enemy->updateLockOnMarker();
  enemy->updateLockOnMarker();
  EXPECT_TRUE(bar->hasDisplayFlags(MdlEnemyHP::kLockOn));
  EXPECT_EQ(bar->markerShowCount(), 1u);  // shown once, not every frame
  // A defeated target is suppressed: the marker goes.
  enemy->addActorFlags(ActorBase::kActorDefeated);
  EXPECT_TRUE(enemy->isMarkerSuppressed());
  // The player's target is still this enemy, so only the suppression can take the marker away.
  enemy->updateLockOnMarker();
  EXPECT_FALSE(bar->hasDisplayFlags(MdlEnemyHP::kLockOn));
  // Without a player everything is suppressed.
  enemy->removeActorFlags(ActorBase::kActorDefeated);
  // With the defeat undone the actor is no longer suppressed, which leaves the missing player as
  // the only cause in the next check.
  EXPECT_FALSE(enemy->isMarkerSuppressed());
  game_->clearPlayer(player_);
  EXPECT_TRUE(enemy->isMarkerSuppressed());
}

TEST_F(HpBarTest, MissingTextKeysLeaveNotices) {
  BarMajor* enemy = major("ENEMY", 2);
  // Both keys are set before the reset, which is where they are looked up.
  enemy->setJobTextKey("NO_SUCH_JOB");
  enemy->setHpBarTextKey("NAME_KEY");
  enemy->resetHpBar(4);
  MdlEnemyHP* bar = enemy->getHpBar();
  EXPECT_EQ(bar->getGaugeEntry().textMode, 2);
  EXPECT_EQ(text(bar->getGaugeEntry().name), u"Name");
  bool noticed = false;
  // All notices are searched, as the wanted one need not be the first. The text holds the actor's
  // name and the key, so it has to match to the letter.
  for (std::uint64_t i = 0; i < ovn::ErrorMessage::instance_->count(); ++i) {
    noticed = noticed || std::string(ovn::ErrorMessage::instance_->entry(i)->text) ==
                             "[ActorMajor::resetHpBar] ENEMY Could not find data for hp_bar text NO_SUCH_JOB";
  }
  EXPECT_TRUE(noticed);
  // A reused widget keeps its task.
  enemy->resetHpBar(4);
  // This enemy is no named unit, and so the second reset keeps the widget that a named unit would
  // have replaced.
  EXPECT_EQ(enemy->getHpBar(), bar);
}

}  // namespace
}  // namespace vask
