// Floating texts: damage numbers and notices, their fade in, stay, rise
// and fade out, the hand-over to a character's new text, the UTF-8 cut,
// hiding, the loss of the character, the draw through the font manager
// and the notice packet to and from the peers.

#include "game/chara/status/word_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/core/unicode_helper.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "engine/text/font.h"
#include "game/chara/status/effects_hidden.h"
#include "game/net/onetime_packet_manager.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/engine/text/glyph_font_fixture.h"
#include "tests/support/matching_stub.h"
#include "tests/support/queued_packets.h"

namespace vask {
namespace {

bool hiddenForTest = false;

// One actor per handle; node "Head" at y 2 over the actor, no other node.
struct Actors {
  static bool anchor(const ovn::WeakHandle& actor, std::uint32_t node, ovn::math::Vector4& out) {
    if (!actor.isAlive()) return false;
    out = ovn::math::Vector4{1.0f, node == ovn::crc32String("Head") ? 2.0f : 0.0f, 3.0f, 0.0f};
    return true;
  }
  static bool member(std::int32_t member, ovn::WeakHandle& out) {
    if (member != 1 || !memberHandle) return false;
    out = *memberHandle;
    return true;
  }
  static inline const ovn::WeakHandle* memberHandle = nullptr;
};
constexpr wordEffect::ActorHooks kHooks{&Actors::anchor, &Actors::member};

struct Character {
  Character() {
    ovn::makeShared(ref, new int(0));
    ref.weakHandle(handle);
  }
  ovn::SharedRef ref;
  ovn::WeakHandle handle;
};

// Over the renderer: the texts draw through the font manager into the
// DrawHelper's commands, font 7 holding the digits.
class WordEffectTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    ovn::Font::create();
    ASSERT_TRUE(ovn::test::makeGlyphFont(wordEffect::kFont, u"0123456789"));
    ovn::UnicodeHelper::create();
    wordEffect::setActorHooks(&kHooks);
    hiddenForTest = false;
    setEffectsHiddenQuery([] { return hiddenForTest; });
    words_ = wordEffect::create(&root_);
    ASSERT_NE(words_, nullptr);
  }
  void TearDown() override {
    root_.destroyChildren();
    setEffectsHiddenQuery(nullptr);
    wordEffect::setActorHooks(nullptr);
    Actors::memberHandle = nullptr;
    ovn::UnicodeHelper::destroy();
    ovn::Font::destroy();
    DrawTest::TearDown();
  }
  const std::vector<FloatingText>& damage() const { return words_->texts(wordEffect::kListDamage); }
  const std::vector<FloatingText>& notices() const { return words_->texts(wordEffect::kListNotice); }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  wordEffect* words_ = nullptr;
  Character hero_;
};

TEST_F(WordEffectTest, DamageNumbersTakeTheirTextAndColourFromTheRate) {
  struct Case {
    float damage;
    float rate;
    const char* text;
    std::uint32_t colour;
  };
  const Case cases[] = {
      {1234.9f, 1.25f, "1234 (125%)", 0xFFC040u}, {80.0f, 0.5f, "80 (50%)", 0x40C0FFu},
      {499.0f, 1.0f, "499", 0x123456u},           {500.0f, 1.005f, "500", 0xFFFF40u},
      {1000.0f, 0.995f, "1000", 0xFFC040u},       {3.0e9f, 1.0f, "2147483647", 0xFFC040u},
  };
  for (const Case& c : cases) {
    words_->showDamage(hero_.handle, c.damage, c.rate, 0xFF123456u);
    ASSERT_FALSE(damage().empty());
    const FloatingText& text = damage().back();
    EXPECT_STREQ(text.text, c.text);
    EXPECT_EQ(text.colour, c.colour) << c.text;
    EXPECT_EQ(text.size, 24.0f);
    EXPECT_EQ(text.state, wordEffect::kShowing);
  }
  // Each new number sent the one before into its leaving phase.
  ASSERT_EQ(damage().size(), 6u);
  for (std::size_t i = 0; i + 1 < damage().size(); ++i) EXPECT_EQ(damage()[i].state, wordEffect::kLeaving);
  // Digits advance half the size: "2147483647" is 10 x 12 wide.
  EXPECT_FLOAT_EQ(damage().back().width, 120.0f);

  // No actor, no font manager: nothing.
  words_->showDamage(ovn::WeakHandle{}, 5.0f, 1.0f, 0);
  ovn::Font::destroy();
  words_->showDamage(hero_.handle, 5.0f, 1.0f, 0);
  ovn::Font::create();
  EXPECT_EQ(damage().size(), 6u);
}

TEST_F(WordEffectTest, NoticesOnlyByTheirIndexAndToThePeersAsPacketEleven) {
  words_->showNotice(hero_.handle, 2, true);
  words_->showNotice(hero_.handle, -1, false);
  EXPECT_TRUE(notices().empty());
  words_->showNotice(hero_.handle, 1, false);
  ASSERT_EQ(notices().size(), 1u);
  EXPECT_STREQ(notices()[0].text, "矢避けの加護発動！");
  EXPECT_EQ(notices()[0].colour, 0x80FFFFu);
  EXPECT_EQ(notices()[0].size, 40.0f);
  // Nine characters, all above U+00FF: 40 each.
  EXPECT_FLOAT_EQ(notices()[0].width, 9 * 40.0f);

  // The receiver shows the sender's notice over its hero; short or
  // unknown payloads and members without a hero show nothing.
  Character peer;
  Actors::memberHandle = &peer.handle;
  const std::int32_t zero = 0;
  const std::int32_t five = 5;
  wordEffect::receiveNoticePacket(1, &zero, 3);
  wordEffect::receiveNoticePacket(1, &five, 4);
  wordEffect::receiveNoticePacket(2, &zero, 4);
  wordEffect::receiveNoticePacket(1, nullptr, 4);
  EXPECT_EQ(notices().size(), 1u);
  wordEffect::receiveNoticePacket(1, &zero, 4);
  ASSERT_EQ(notices().size(), 2u);
  EXPECT_STREQ(notices()[1].text, "ダミー");
  EXPECT_EQ(notices()[1].actor.block(), peer.handle.block());
  EXPECT_EQ(notices()[0].state, wordEffect::kShowing);  // another character's
}

TEST_F(WordEffectTest, ASentNoticeQueuesOneTimePacketElevenOfItsIndex) {
  ASSERT_NE(ovn::PacketManager::createInstance(1024, false), nullptr);
  {
    ovn::test::MatchingStub session(0, 0, {0, 1});
    ASSERT_NE(OnetimePacketManager::createInstance(), nullptr);
    words_->showNotice(hero_.handle, 2, true);  // no such notice: nothing sent
    words_->showNotice(hero_.handle, 1, true);
    const std::vector<ovn::test::QueuedPacket> queued = ovn::test::queuedPackets();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].type, wordEffect::kPacketNotice);
    EXPECT_EQ(queued[0].payload, (std::vector<std::uint8_t>{1, 0, 0, 0}));
    OnetimePacketManager::destroyInstance();
  }
  ovn::PacketManager::destroyInstance();
}

TEST_F(WordEffectTest, LongTextsAreCutOnACharacterBoundary) {
  // 254 bytes of "a" and a three-byte character: the character does not fit.
  std::string text(254, 'a');
  text += "矢";
  words_->addText(hero_.handle, 0.0f, text.c_str(), wordEffect::kListDamage, 10.0f, 0xFFFFFFFFu, 1.0f);
  EXPECT_EQ(std::strlen(damage().back().text), 254u);
  text = std::string(300, 'b');
  words_->addText(hero_.handle, 0.0f, text.c_str(), wordEffect::kListDamage, 10.0f, 0xFFFFFFFFu, 1.0f);
  EXPECT_EQ(std::strlen(damage().back().text), wordEffect::kTextBytes);
}

TEST_F(WordEffectTest, TextsFadeInStayThenRiseAndFadeOutButStandStillWhileHidden) {
  words_->showDamage(hero_.handle, 10.0f, 1.0f, 0);
  words_->postExecute(0.1f);
  EXPECT_NEAR(damage()[0].alpha, 0.6f, 1e-6f);
  EXPECT_NEAR(damage()[0].timeLeft, 0.9f, 1e-6f);

  hiddenForTest = true;
  words_->postExecute(5.0f);
  EXPECT_EQ(damage()[0].hidden, 1);
  EXPECT_NEAR(damage()[0].timeLeft, 0.9f, 1e-6f);
  hiddenForTest = false;

  words_->postExecute(0.9f);  // its time is up: leaving, one second to live
  EXPECT_EQ(damage()[0].state, wordEffect::kLeaving);
  EXPECT_FLOAT_EQ(damage()[0].timeLeft, 1.0f);
  EXPECT_FLOAT_EQ(damage()[0].alpha, 1.0f);
  words_->postExecute(0.1f);
  EXPECT_NEAR(damage()[0].riseOffset, -20.0f, 1e-4f);
  EXPECT_NEAR(damage()[0].alpha, 0.6f, 1e-6f);
  words_->postExecute(0.9f);
  EXPECT_TRUE(damage().empty());
}

TEST_F(WordEffectTest, TheDrawQueuesEachTextWithItsShadowAndDropsTextsOfLostCharacters) {
  ovn::Screen screen;
  ovn::RenderManager::setCurrentScreen(&screen);
  Character gone;
  words_->showDamage(hero_.handle, 10.0f, 1.0f, 0xFF102030u);
  words_->showNotice(gone.handle, 0, false);
  words_->postExecute(0.1f);  // alpha 0.6
  gone.ref.release();
  words_->draw(0.0f);
  EXPECT_TRUE(notices().empty());
  // "10" outlined four ways (two pixels; a pass runs character by character,
  // each at its four positions), then the text.
  const std::vector<ovn::test::DrawnGlyph> glyphs = ovn::test::drawnGlyphs(wordEffect::kFont);
  ASSERT_EQ(ovn::test::textOf(glyphs), u"1111000010");
  ovn::math::Vector4 expected;
  ASSERT_TRUE(ovn::RenderManager::getInstance()->worldToScreen(expected, {1.0f, 2.5f, 3.0f, 0.0f}, false, -1));
  const ovn::test::DrawnGlyph& text = glyphs[8];
  // The run starts at the anchor less half its width; a glyph sits (1 - 0.8)
  // x 24 x 0.25 right of the pen, rounded up as the font rounds.
  EXPECT_FLOAT_EQ(text.x, std::ceil(expected.x - damage()[0].width * 0.5f + 1.2f));
  EXPECT_FLOAT_EQ(text.y, std::ceil(expected.y));
  EXPECT_EQ(glyphs[9].x - glyphs[8].x, 12.0f);  // 24 / 2 a digit
  EXPECT_EQ(text.argb, 0x99102030u);            // 0.6 x 255 = 153
  EXPECT_FLOAT_EQ(glyphs[0].x - text.x, 2.0f);
  EXPECT_EQ(glyphs[0].argb, 0x73000000u);  // 0.6 x 192 = 115
  nextLists();

  hiddenForTest = true;
  words_->postExecute(0.0f);
  words_->draw(0.0f);
  EXPECT_TRUE(ovn::test::drawnGlyphs(wordEffect::kFont).empty());
  ovn::RenderManager::setCurrentScreen(nullptr);
}

}  // namespace
}  // namespace vask
