// The saving indicator over the sample layouts: "in", at least 41 updates
// of "loop" and "out" for a save that ends at once; the save sound only
// for a save the player asked for that succeeded; an end while hidden,
// a start during the loop; the dots placed after the measured word.
#include "game/menu/overlay/d2a_saving.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "game/sound/sound_manager.h"
#include "platform/file/file.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/engine/text/glyph_font_fixture.h"
#include "tests/support/overlay_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

constexpr float kSavingFrame = 1.0f / 30.0f;

// Runs the indicator on messages alone: the tests post start, end and request codes, which the
// message system delivers, and then advance the indicator by calling execute() themselves.
class D2ASavingTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::Font::create();
    ASSERT_TRUE(ovn::test::makeGlyphFont(1, u"SavingOK."));
    system_ = message::MessageSystem::create(nullptr);
    sound_ = SoundManager::createInstance(&root_);
    for (const auto& [name, bytes] : ovn::test::savingLayoutFiles()) {
      platform::file::addMemoryFile(name.c_str(), bytes.data(), bytes.size());
    }
  }
  void TearDown() override {
    // The indicator and the sound manager go first, while the message system, the font and the
    // loader they were created with still exist.
    root_.destroyChildren();
    EXPECT_EQ(D2ASaving::getInstance(), nullptr);
    system_->destroyNow();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Font::destroy();
    // The loader collects what is left before it is destroyed itself.
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    DrawTest::TearDown();
  }
  // Creates the indicator with the given word as its text. The database is filled first because
  // the dots are placed by the width of that word. It returns void so that the ASSERT macros can
  // be used.
  void make(const char16_t* word) {
    ovn::TextDatabaseSystem* database = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(
        {{"SYS_MENU_0-9_preview_mes_1", word}, {"SYS_COMMON_word_period_1", u"."}});
    ASSERT_TRUE(database->addLoadedFile(file.data(), file.size()));
    saving_ = D2ASaving::createInstance(&root_);
    ASSERT_NE(saving_, nullptr);
    // There is one instance: a second call returns the existing one.
    EXPECT_EQ(D2ASaving::createInstance(&root_), saving_);
    bool ready = false;
    // Loading needs the loader's updates, and the limit of 50 turns a load that never finishes
    // into a failure.
    for (int i = 0; i < 50 && !ready; ++i) {
      ovn::Loader::getInstance()->update();
      ready = saving_->query();
    }
    ASSERT_TRUE(ready);
    system_->dispatchMain(0.0f);  // the subscription takes effect
  }
  // Sends one message in the indicator's category and dispatches it at once, so its effect can be
  // checked as soon as the call returns. The bytes become the message's bool values.
  void post(std::int32_t code, std::initializer_list<std::uint8_t> bytes = {}) {
    message::appendData data;
    for (std::uint8_t b : bytes) data.bools.push(b);
    message::sendMessage({D2ASaving::kCategory, code, -1}, message::ROUTE_LOCAL, false, data);
    system_->dispatchMain(0.0f);
  }
  std::string lastSound() const { return sound_->requestCount() ? sound_->lastRequest().name : ""; }
  // Reads the first x key of "n_saving" from the layout itself, so it shows where the dots really
  // are.
  float dotsX() const {
    return saving_->layout()->data().findObjectByHash(ovn::crc32String("n_saving"))->varPos.channels[0].keyAt(0)->value;
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* system_ = nullptr;
  SoundManager* sound_ = nullptr;
  D2ASaving* saving_ = nullptr;
};

TEST_F(D2ASavingTest, ASaveThatEndsAtOnceStillShowsInALongLoopAndOut) {
  make(u"Saving");
  EXPECT_FALSE(saving_->isShowing());
  post(D2ASaving::kCodeSaveStarted);
  // The end arrives before the first update, so it has to be remembered while "in" and the minimum
  // loop still play.
  post(D2ASaving::kCodeSaveEnded, {1});
  ASSERT_TRUE(saving_->isShowing());
  EXPECT_EQ(saving_->state(), D2ASaving::kIn);
  int inUpdates = 0, loopUpdates = 0, outUpdates = 0;
  for (int i = 0; i < 400 && saving_->isShowing(); ++i) {
    // The state is read before the update, so each update is counted under the state it began in.
    // The one that switches from "loop" to "out" therefore counts as a loop update.
    const std::int32_t state = saving_->state();
    saving_->execute(kSavingFrame);
    (state == D2ASaving::kIn ? inUpdates : state == D2ASaving::kLoop ? loopUpdates : outUpdates) += 1;
  }
  EXPECT_FALSE(saving_->isShowing());
  EXPECT_EQ(inUpdates, 10);
  // 41 updates counted in "loop", then the one that starts "out".
  EXPECT_EQ(loopUpdates, D2ASaving::kMinLoopUpdates + 2);
  EXPECT_EQ(outUpdates, 10);
  // After hiding, the state stays at kOut, so isShowing() and not state() tells whether the
  // indicator is visible.
  EXPECT_EQ(saving_->state(), D2ASaving::kOut);
  EXPECT_FALSE(saving_->isSaveEnded());
  // Without an ended save the loop goes on.
  post(D2ASaving::kCodeSaveStarted);
  // The save above was over after 62 updates (10 in, 42 loop, 10 out), so 200 are enough to show
  // that this one is waiting.
  for (int i = 0; i < 200; ++i) saving_->execute(kSavingFrame);
  EXPECT_EQ(saving_->state(), D2ASaving::kLoop);
  EXPECT_TRUE(saving_->isShowing());
}

TEST_F(D2ASavingTest, TheSaveSoundPlaysOnlyForARequestedSaveThatSucceeded) {
  make(u"Saving");
  // The sound needs both a request and a first byte that is not zero. {2, 0} plays it because only
  // the first byte counts, while {0} and an empty list do not.
  struct Case {
    bool requested;
    std::vector<std::uint8_t> bytes;
    bool sound;
  } cases[] = {{false, {1}, false}, {true, {0}, false}, {true, {}, false}, {true, {1}, true}, {true, {2, 0}, true}};
  for (const Case& c : cases) {
    const std::uint32_t before = sound_->requestCount();
    if (c.requested) post(D2ASaving::kCodeSaveRequested);
    post(D2ASaving::kCodeSaveStarted);
    // Built by hand because post() takes an initializer list, which cannot be made from a vector.
    message::appendData data;
    for (std::uint8_t b : c.bytes) data.bools.push(b);
    message::sendMessage({D2ASaving::kCategory, D2ASaving::kCodeSaveEnded, -1}, message::ROUTE_LOCAL, false, data);
    system_->dispatchMain(0.0f);
    EXPECT_EQ(sound_->requestCount() > before, c.sound) << c.requested << " " << c.bytes.size();
    if (c.sound) {
      EXPECT_EQ(lastSound(), "SYS_SAVE");
    }
    // The request is used up either way.
    EXPECT_FALSE(saving_->isSoundRequested());
  }
}

TEST_F(D2ASavingTest, AnEndWhileHiddenOnlyMarksItAndAStartDuringTheLoopKeepsTheLoop) {
  make(u"Saving");
  post(D2ASaving::kCodeSaveEnded, {1});
  EXPECT_TRUE(saving_->isSaveEnded());
  EXPECT_FALSE(saving_->isShowing());
  post(D2ASaving::kCodeSaveStarted);
  // A new start discards the end that was noted while hidden, so that end cannot finish this save.
  EXPECT_FALSE(saving_->isSaveEnded());
  // Ten updates finish "in", and the other five are well inside the loop.
  for (int i = 0; i < 15; ++i) saving_->execute(kSavingFrame);
  ASSERT_EQ(saving_->state(), D2ASaving::kLoop);
  const std::int32_t count = saving_->loopCount();
  const float frame = saving_->layout()->frame();
  post(D2ASaving::kCodeSaveStarted);
  EXPECT_EQ(saving_->state(), D2ASaving::kLoop);
  // The same count and the same layout frame show that the second start did not restart the loop.
  EXPECT_EQ(saving_->loopCount(), count);
  EXPECT_FLOAT_EQ(saving_->layout()->frame(), frame);
  // The earlier end does not count: the loop waits for the next one.
  post(D2ASaving::kCodeSaveEnded, {1});
  post(D2ASaving::kCodeSaveStarted);
  // 100 updates exceed the minimum loop, so the indicator would have left it if the end before the
  // last start still counted.
  for (int i = 0; i < 100; ++i) saving_->execute(kSavingFrame);
  EXPECT_EQ(saving_->state(), D2ASaving::kLoop);
}

// The font advances 32 units a character at the word's size 32: "Saving"
// is 192 wide, 72 more than the authored 120; "OK" 64, 56 less.
TEST_F(D2ASavingTest, TheDotsFollowTheMeasuredWord) {
  make(u"Saving");
  // No save is started here: the dots are already in place when make() returns.
  EXPECT_FLOAT_EQ(dotsX(), ovn::test::kSavingDotsX + 72.0f);
}

TEST_F(D2ASavingTest, ANarrowWordMovesTheDotsLeft) {
  make(u"OK");
  EXPECT_FLOAT_EQ(dotsX(), ovn::test::kSavingDotsX - 56.0f);
}

}  // namespace
}  // namespace vask
