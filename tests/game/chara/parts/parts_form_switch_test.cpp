// The two-form weapon of characters 6 and 293 on written models: the parts
// its forms show, the aura and switch effects on the owner, the owner's
// action event 118, a peer's copy, and the glow part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/actor/effect_request.h"
#include "game/chara/parts/kinds/parts_form_switch.h"
#include "tests/game/chara/parts/parts_world.h"

namespace vask::test::parts_form_switch_test {
namespace {

// Checks the form switch and glow parts by driving them through visibility calls, owner flags and
// updates, then comparing the effects left in the effect manager with the pool's packages. A form
// is chosen by state on the owner and taken up at the part's next update, so most steps set a
// flag, update once and look. The aura and switch effects are listed under the owner's effect
// owner, the glow under the glow part itself, and lookups must use the matching key. Reading an
// effect through take() also stops it, so the next check sees what was played since.
class FormSwitchTest : public PartsWorldTest {
protected:
  // The pool must hold these names for package() to find them; the form tests compare against both
  // forms' effects.
  std::vector<std::string> moreEffects() const override {
    std::vector<std::string> names;
    for (const std::uint8_t form : {0, 1}) {
      names.push_back(PartsFormSwitch::auraEffect(form));
      names.push_back(PartsFormSwitch::switchEffect(form));
    }
    names.push_back(PartsGlow::glowEffect());
    return names;
  }
  // A hero of kind with parts 0 to 7 (no models) and the glow part 8 (a
  // model), in play.
  Hero* edgeHero(std::int32_t kind = 6) {
    Hero* hero = heroWithPart(kind, 8, ovn::math::Vector4{}, 8);
    // These flags put the owner in play; the out-of-play test takes the controllable one away to
    // show the parts without effects.
    if (hero) hero->addActorFlags(ActorBase::kActorActive | ActorBase::kActorPresent | ActorBase::kActorControllable);
    return hero;
  }
  // The cast gives null when part 0 is of another kind, so tests assert the result before using
  // it.
  static PartsFormSwitch* edge(Hero* hero) { return dynamic_cast<PartsFormSwitch*>(hero->getPart(0, -1)); }
  static PartsGlow* glow(Hero* hero) { return dynamic_cast<PartsGlow*>(hero->getPart(8, -1)); }
  // Parts 0 to 3 own visible bits.
  static std::vector<bool> shown(Hero* hero) {
    // Reads bit 0 of the flags on the four parts themselves, so {true, true, false, false} means
    // the first form is out and {false, false, true, true} the second.
    std::vector<bool> out;
    for (std::int32_t id = 0; id < 4; ++id) out.push_back((hero->getPart(id, -1)->flags() & 1u) != 0);
    return out;
  }
  const void* package(const char* name) const {
    // The package's address serves as the effect's identity: a test compares it with the one a
    // play request carries.
    EffectPool::Found found;
    if (!pool_->findByName(name, found)) return nullptr;
    return &found.container->entry(static_cast<std::uint32_t>(found.index)).file->package();
  }
  // The owner's effect of id, then it is dropped (a faded one stays listed
  // until it ends).
  const void* take(Hero* hero, std::int32_t id) const {
    // The package must be read before the stop, which ends the play it is read from.
    const void* played = playing(hero->effectOwner(), id);
    stopEffects(hero->effectOwner(), id);
    return played;
  }
  // Changes the owner alone; the part keeps its old form until its next update.
  static void secondForm(Hero* hero, bool on) {
    if (on) {
      hero->addFlags5(0x40);
    } else {
      hero->removeFlags5(0x40);
    }
  }
};

TEST_F(FormSwitchTest, AFormChangeWhileShownSwapsTheWeaponPartsAtOnceWithTheAuraAndTheSwitchEffect) {
  for (const std::int32_t kind : {6, 293}) {
    SCOPED_TRACE(kind);
    Hero* hero = edgeHero(kind);
    PartsFormSwitch* part = edge(hero);
    ASSERT_NE(part, nullptr);
    ASSERT_NE(glow(hero), nullptr);
    EXPECT_FALSE(part->isVisible());

    part->setVisible(true, false, 0);
    EXPECT_EQ(shown(hero), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(take(hero, PartsFormSwitch::kAuraId), package(PartsFormSwitch::auraEffect(0)));
    // Showing the weapon is not a form change, so it brings the aura without a switch effect.
    EXPECT_EQ(take(hero, PartsFormSwitch::kSwitchId), nullptr);

    // The second form by the owner's flag: one update swaps everything.
    secondForm(hero, true);
    part->update(kFrameSeconds);
    EXPECT_EQ(part->form(), 1);
    EXPECT_EQ(shown(hero), (std::vector<bool>{false, false, true, true}));
    EXPECT_TRUE(part->isVisible());
    EXPECT_EQ(take(hero, PartsFormSwitch::kAuraId), package(PartsFormSwitch::auraEffect(1)));
    // The switch effect belongs to the form that goes away: 0 to 1 plays effect 0, and the way
    // back further down plays effect 1.
    EXPECT_EQ(take(hero, PartsFormSwitch::kSwitchId), package(PartsFormSwitch::switchEffect(0)));
    part->update(kFrameSeconds);
    // A second update in the same form must not play the effect again.
    EXPECT_EQ(take(hero, PartsFormSwitch::kSwitchId), nullptr);

    // The skill of slot 18 keeps the second form without the flag.
    StatusEffectBlock* block = hero->getStatusEffectBlock();
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->applySimple(PartsFormSwitch::kFormSlot, 10.0f, nullptr, nullptr, 0, 0));
    // The slot is filled before the flag is dropped, with no update between, so the part never
    // sees both causes missing. The first form returns only once the slot is cleared as well.
    secondForm(hero, false);
    part->update(kFrameSeconds);
    EXPECT_EQ(part->form(), 1);
    block->clear(PartsFormSwitch::kFormSlot, false);
    part->update(kFrameSeconds);
    EXPECT_EQ(part->form(), 0);
    EXPECT_EQ(shown(hero), (std::vector<bool>{true, true, false, false}));
    EXPECT_EQ(take(hero, PartsFormSwitch::kSwitchId), package(PartsFormSwitch::switchEffect(1)));

    // Hiding plays the switch effect of the form shown and hides all four.
    part->setVisible(false, false, 0);
    EXPECT_EQ(shown(hero), (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(part->isVisible());
    EXPECT_EQ(take(hero, PartsFormSwitch::kSwitchId), package(PartsFormSwitch::switchEffect(0)));
    // Hidden: the aura fades out at the next update.
    EXPECT_TRUE(part->isAuraOn());
    part->update(kFrameSeconds);
    EXPECT_FALSE(part->isAuraOn());
  }
}

TEST_F(FormSwitchTest, EventOneEighteenWithZeroMutesSwitchEffectsUntilTheOwnersNextMotion) {
  Hero* hero = edgeHero();
  PartsFormSwitch* part = edge(hero);
  ASSERT_NE(part, nullptr);
  part->setVisible(true, false, 0);
  // Drops the first form's aura so that the later check can find only one started by the switch.
  take(hero, PartsFormSwitch::kAuraId);
  // Without a running command the event's integer is 0.
  hero->onActorEvent(118);
  EXPECT_FALSE(part->isSwitchEnabled());
  secondForm(hero, true);
  part->update(kFrameSeconds);
  EXPECT_EQ(shown(hero), (std::vector<bool>{false, false, true, true}));
  // The mute covers switch effects alone; the parts and the aura still follow the form.
  EXPECT_EQ(take(hero, PartsFormSwitch::kAuraId), package(PartsFormSwitch::auraEffect(1)));
  EXPECT_EQ(take(hero, PartsFormSwitch::kSwitchId), nullptr);
  part->setVisible(false, false, 0);
  EXPECT_EQ(take(hero, PartsFormSwitch::kSwitchId), nullptr);

  hero->onMotionCommandEnd(ovn::crc32String("AS_1"));
  EXPECT_TRUE(part->isSwitchEnabled());
  part->setVisible(true, false, 0);
  // The part was shown again still in the second form, so clearing the flag makes a real change
  // from 1 to 0 and plays effect 1.
  secondForm(hero, false);
  part->update(kFrameSeconds);
  EXPECT_EQ(take(hero, PartsFormSwitch::kSwitchId), package(PartsFormSwitch::switchEffect(1)));
}

TEST_F(FormSwitchTest, AnOwnerOutOfPlayGetsNoEffectsAndItsAuraStops) {
  Hero* hero = edgeHero();
  PartsFormSwitch* part = edge(hero);
  ASSERT_NE(part, nullptr);
  // Hidden (not visible): the parts still swap, without effects.
  hero->removeActorFlags(ActorBase::kActorControllable);
  part->setVisible(true, false, 0);
  EXPECT_EQ(shown(hero), (std::vector<bool>{true, true, false, false}));
  EXPECT_FALSE(part->isAuraOn());
  EXPECT_EQ(take(hero, PartsFormSwitch::kAuraId), nullptr);

  hero->addActorFlags(ActorBase::kActorControllable);
  // Hiding and showing again gives the returned owner a fresh show, which starts the aura that was
  // held back before.
  part->setVisible(false, false, 0);
  part->setVisible(true, false, 0);
  ASSERT_TRUE(part->isAuraOn());
  ASSERT_NE(playing(hero->effectOwner(), PartsFormSwitch::kAuraId), nullptr);
  hero->setActive(false);
  part->update(kFrameSeconds);
  EXPECT_FALSE(part->isAuraOn());
  // Looks up the request itself because a stopped aura fades: it is still listed, with its frame
  // set to the expiring mark.
  const ovn::EffectPlayRequest* aura =
      ovn::EffectManager::getInstance()->findRequest(hero->effectOwner(), PartsFormSwitch::kAuraId);
  ASSERT_NE(aura, nullptr);
  EXPECT_EQ(aura->currentFrame, ovn::EffectPlayRequest::kExpiring);
}

TEST_F(FormSwitchTest, APeersCopyFollowsTheVisibilityBitOfTheSnapshot) {
  goOnline();
  Hero* hero = edgeHero();
  // Makes the hero member 1, driven by the network, so the part takes its visibility from the
  // argument of draw and no setVisible call is needed.
  member(hero, 1, true);
  ASSERT_TRUE(hero->isNetworkDriven());
  PartsFormSwitch* part = edge(hero);
  ASSERT_NE(part, nullptr);
  part->draw(kFrameSeconds, true);
  EXPECT_TRUE(part->isVisible());
  part->draw(kFrameSeconds, false);
  EXPECT_FALSE(part->isVisible());
  // Parts 1 to 3 are the peer's to show.
  EXPECT_EQ(shown(hero), (std::vector<bool>{false, false, false, false}));
}

TEST_F(FormSwitchTest, TheGlowPlaysInItsLoopWhileShownAndStopsTheFrameTheOwnersMotionHidesIt) {
  Hero* hero = edgeHero();
  PartsGlow* part = glow(hero);
  ASSERT_NE(part, nullptr);
  part->update(kFrameSeconds);
  EXPECT_FALSE(part->isGlowOn());
  part->setVisible(true, false, 0);
  // Showing the part does not start the glow by itself; the update does, as the hidden update
  // above started nothing.
  part->update(kFrameSeconds);
  ASSERT_TRUE(part->isGlowOn());
  const ovn::EffectPlayRequest* played = ovn::EffectManager::getInstance()->findRequest(part, PartsGlow::kGlowId);
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(played->package, package(PartsGlow::glowEffect()));
  // The glow begins moved ahead by its lead steps instead of at frame 0; the bound leaves one step
  // of slack.
  EXPECT_GE(played->currentFrame, PartsGlow::kLeadSteps - 1.0f);
  const std::uint32_t requests = ovn::EffectManager::getInstance()->requestCount();
  part->update(kFrameSeconds);
  // An unchanged request count shows that a running glow is not started anew by each update.
  EXPECT_EQ(ovn::EffectManager::getInstance()->requestCount(), requests);

  // The end of the motion hides the part at once, and the glow goes at the update that follows.
  hero->onMotionCommandEnd(ovn::crc32String("AS_1"));
  EXPECT_FALSE(part->isVisible());
  part->update(kFrameSeconds);
  EXPECT_FALSE(part->isGlowOn());
  EXPECT_EQ(playing(part, PartsGlow::kGlowId), nullptr);

  // The owner's flags2 0x4000 quiets it; cancel stops it.
  part->setVisible(true, false, 0);
  hero->addFlags2(0x4000);
  part->update(kFrameSeconds);
  EXPECT_FALSE(part->isGlowOn());
  hero->removeFlags2(0x4000);
  // The flag had not hidden the part, so the glow comes back without another setVisible.
  part->update(kFrameSeconds);
  ASSERT_TRUE(part->isGlowOn());
  // Unlike hiding, cancel ends the glow without waiting for an update.
  part->cancel();
  EXPECT_FALSE(part->isGlowOn());
  EXPECT_EQ(playing(part, PartsGlow::kGlowId), nullptr);
}

TEST_F(FormSwitchTest, TheWeaponPartGoingAwayTakesItsAuraAndLeavesTheOwnersOtherEffects) {
  Hero* hero = edgeHero();
  // The test builds its own part from the same row so that it can delete it while the hero keeps
  // its part 0.
  auto* part = new ("SM_PARTS_EDGE") PartsFormSwitch(edge(hero)->descriptor());
  part->attach(hero->getSelfHandle(), hero, 0, 0);
  part->setVisible(true, false, 0);
  ASSERT_NE(playing(hero->effectOwner(), PartsFormSwitch::kAuraId), nullptr);
  constexpr std::int32_t kOtherId = 55;
  EffectRequest other;
  other.effect = ovn::crc32String(PartsGlow::glowEffect());
  // The other effect shares the aura's owner and differs by id, so a destructor that stopped
  // everything on that owner would fail the last check.
  other.key = kOtherId;
  other.attach = EffectRequest::kAttachModel;
  other.effectFlags = EffectRequest::kEffectReplayed;
  hero->playAttachedEffect(other);
  ASSERT_NE(playing(hero->effectOwner(), kOtherId), nullptr);

  delete part;
  // No update runs after the delete, so the destructor itself has to end the aura.
  EXPECT_EQ(playing(hero->effectOwner(), PartsFormSwitch::kAuraId), nullptr);
  EXPECT_NE(playing(hero->effectOwner(), kOtherId), nullptr);
}

TEST_F(FormSwitchTest, AGlowPartGoingAwayTakesItsGlowWithIt) {
  Hero* hero = edgeHero();
  PartsDescriptor row = hero->getPart(8, -1)->descriptor();
  auto* part = new ("SM_PARTS_PT") PartsGlow(row);
  part->attach(hero->getSelfHandle(), hero, 0, 0);
  part->setVisible(true, false, 0);
  part->update(kFrameSeconds);
  ASSERT_NE(playing(part, PartsGlow::kGlowId), nullptr);
  // Glow requests are listed by the part's address. It is kept here purely as a lookup key, and
  // nothing is read through it after the delete.
  const void* key = part;
  delete part;
  EXPECT_EQ(playing(key, PartsGlow::kGlowId), nullptr);
}

}  // namespace
}  // namespace vask::test::parts_form_switch_test
