// The command spells as the hero's messages and its down state reach them:
// 180094 locks and unlocks the menu, code 5 closes it with its closing mark,
// 180093 records a warp permission, and a down player's hero with a charged
// spell asks for its revival after 1 s and again after the menu closed.
#include "game/chara/hero/state/hero_down_states.h"
#include "tests/game/chara/hero/reijyu_fixture.h"

namespace vask::test {
namespace hero_spell_messages_test {

class HeroSpellMessagesTest : public ReijyuFixture {
protected:
  void send(std::int32_t code, const message::appendData& data = {}) {
    messages_->post(0x200, code, &data, 0, -1);
    deliver();
  }
  static message::appendData withByte(std::uint8_t value) {
    message::appendData data;
    data.bools.push(value);
    return data;
  }
  void knockDown() {
    hero_->setActionMode(12);
    hero_->addActorFlags(ActorBase::kActorDefeated);
  }
};

TEST_F(HeroSpellMessagesTest, MessagesLockCloseAndPermitTheCommandSpells) {
  send(180094, withByte(0));
  EXPECT_EQ(reijyu_->getLockBits() & Reijyu::kLockMessage, Reijyu::kLockMessage);
  EXPECT_FALSE(reijyu_->canOpen());
  send(180094, withByte(1));
  EXPECT_TRUE(reijyu_->canOpen());

  message::appendData permit;
  permit.pushInt(17);
  permit.pushBool(true);
  send(180093, permit);
  EXPECT_EQ(reijyu_->getHeroFlag(17), 1);

  knockDown();
  reijyu_->open(Reijyu::kOpenDown);
  ASSERT_TRUE(hero_->isMenuOpen());
  send(5);
  EXPECT_TRUE(reijyu_->isClosing());
  EXPECT_EQ(hero_->getFlags4() & 0x2u, 0x2u);  // held as by an event
  frames(60);
  EXPECT_FALSE(hero_->isMenuOpen());
}

TEST_F(HeroSpellMessagesTest, ADownPlayersHeroWithAChargedSpellAsksForItsRevival) {
  knockDown();
  hero_->getStatus()->setHp(0.0f, 0);
  hero_->changeState(hero::State_DOWN::kId, true, 0);
  auto* down = static_cast<hero::State_DOWN*>(hero_->getCurrentState());
  ASSERT_EQ(down->getMode(), hero::State_DOWN::kCommandSpell);
  const auto run = [&](float seconds) {
    for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) down->update(0.1f);
  };
  run(0.9f);
  EXPECT_FALSE(hero_->isMenuOpen());
  run(0.2f);
  EXPECT_TRUE(hero_->isMenuOpen());
  // While the menu is up nothing more is asked; 0.5 s after it closed the
  // revival is asked again.
  reijyu_->close();
  frames(60);
  ASSERT_FALSE(hero_->isMenuOpen());
  run(0.3f);
  EXPECT_FALSE(hero_->isMenuOpen());
  run(0.4f);
  EXPECT_TRUE(hero_->isMenuOpen());
}

}  // namespace hero_spell_messages_test
}  // namespace vask::test
