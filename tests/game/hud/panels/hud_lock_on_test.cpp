// The lock-on badge over a player whose lock-on answers the test sets: its
// load steps and resting layout, the opening, the prompt's loop (frame,
// icon swing, glow), the locked look, the release with and without a
// candidate, closing from either look, the refused changes while opening,
// the hide and end messages and what it draws. Frames of 1/30 s over the
// renderer and the real loader; the texture is a small memory file.

#include "game/hud/panels/hud_lock_on.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/render/draw/draw_commands.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_major.h"
#include "game/camera/camera_controller.h"
#include "game/stage/game_task.h"
#include "game/ui/pack_color.h"
#include "tests/engine/render/draw/draw_fixture.h"
#include "tests/game/hud/minimap/minimap_fixture.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

constexpr float kBadgeFrame = 1.0f / 30.0f;

// A player whose lock-on the test drives. Like the hero, its
// getLockOnTarget names only the locked target.
class Locker final : public ActorMajor {
public:
  explicit Locker(ovn::TaskBase* parent) : ActorMajor(parent, "LOCKER", 0, kCategoryHero, 0, nullptr) {}
  void registerStates() override {}
  CharaStatus* getStatus() override { return &status; }
  bool hasLockOnTarget() const override { return locked != nullptr; }
  ActorBase* getLockOnTarget() const override { return locked; }
  const std::vector<ActorBase*>& getLockOnCandidates() const override { return candidates; }
  void setClassBits(std::uint32_t bits) { classBits_ = bits; }
  CharaStatus status{this};
  ActorBase* locked = nullptr;
  std::vector<ActorBase*> candidates;
};

class HudLockOnTest : public ovn::test::DrawTest {
protected:
  void SetUp() override {
    DrawTest::SetUp();
    loader_.addTexture(HudLockOn::kTexture);
    messages_ = message::MessageSystem::create(nullptr);
    game_ = GameTask::createInstance(&root_);
    CameraController::createInstance(&root_, 1);
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file =
        ovn::test::writeTextDatabase({{.key = HudLockOn::kTextKey, .text = u"LOCK ON"}});
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    player_ = new ("Locker") Locker(&root_);
    enemy_ = new ("Locker") Locker(&root_);
    game_->setPlayer(player_);

    hud_ = HudLockOn::createInstance(&root_);
    ASSERT_NE(hud_, nullptr);
    EXPECT_EQ(HudLockOn::createInstance(&root_), hud_);
    EXPECT_EQ(HudLockOn::createInstance(nullptr), hud_);
    EXPECT_FALSE(hud_->query());
    EXPECT_EQ(hud_->loadStep(), 1);
    EXPECT_GE(loader_.pollUntilLoaded([this] { return !hud_->query(); }), 0);
    EXPECT_EQ(hud_->loadStep(), 3);
    messages_->dispatchMain(0.0f);
  }
  void TearDown() override {
    game_->setPlayer(nullptr);
    root_.destroyChildren();
    EXPECT_EQ(HudLockOn::getInstance(), nullptr);
    messages_->destroyNow();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Loader::getInstance()->collect(true);
    DrawTest::TearDown();
  }
  void frames(int count) {
    for (int n = 0; n < count; ++n) hud_->collisionParallelUpdate(kBadgeFrame);
  }
  void post(std::int32_t code) {
    message::sendMessage({code < 20000 ? 1 : 0x20, code, -1}, message::ROUTE_LOCAL, false, message::appendData{});
    messages_->dispatchMain(0.0f);
  }
  void candidate(bool on) { player_->candidates = on ? std::vector<ActorBase*>{enemy_} : std::vector<ActorBase*>{}; }
  void lock(bool on) { player_->locked = on ? enemy_ : nullptr; }
  // Width of the frame: its top-left cell's left edge to its bottom-right
  // cell's right edge.
  float frameWidth() const {
    const HudLockOn::Badge& b = hud_->badge();
    return b.positions[9 * 6 + 4][0] - b.positions[1 * 6][0];
  }
  // The icon's angle from its top edge (vertices 0 and 1).
  float iconAngle() const {
    const HudLockOn::Badge& b = hud_->badge();
    return std::atan2(b.positions[1][1] - b.positions[0][1], b.positions[1][0] - b.positions[0][0]);
  }
  std::vector<const ovn::DrawHelper::ComDrawTriangles*> drawn() {
    hud_->collisionParallelPostUpdate(kBadgeFrame);
    helper_->flush(-1);
    std::vector<const ovn::DrawHelper::ComDrawTriangles*> out;
    for (const auto* command : commands<ovn::DrawHelper::DrawCommand>()) {
      if (const auto* t = dynamic_cast<const ovn::DrawHelper::ComDrawTriangles*>(command)) out.push_back(t);
    }
    nextLists();
    return out;
  }

  MinimapLoaderFixture loader_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  message::MessageSystem* messages_ = nullptr;
  GameTask* game_ = nullptr;
  Locker* player_ = nullptr;
  Locker* enemy_ = nullptr;
  HudLockOn* hud_ = nullptr;
};

const std::uint32_t kYellow = packColorRgba8(1.0f, 0.862745f, 0.196078f, 0.752941f);
const std::uint32_t kGrey = packColorRgba8(0.752941f, 0.752941f, 0.752941f, 0.752941f);
const std::uint32_t kWhite = 0xFFFFFFFFu;

// Without the camera controller, a player or a character player the badge
// follows nothing; the resting layout is transparent, the frame 142 wide at
// the base point and the icon 128 wide at its pivot.
TEST_F(HudLockOnTest, WithoutCameraOrCharacterPlayerNothingOpensAndTheRestIsTransparent) {
  EXPECT_EQ(std::u16string(hud_->text().c_str()), u"LOCK ON");
  EXPECT_FLOAT_EQ(frameWidth(), 142.0f);
  EXPECT_FLOAT_EQ(hud_->badge().positions[4][0] - hud_->badge().positions[0][0], 128.0f);
  EXPECT_FLOAT_EQ(hud_->badge().positions[0][0], 1874.0f - 64.0f);
  EXPECT_EQ(hud_->banner().colors[0], 0u);
  EXPECT_EQ(hud_->textColour()[3], 0.0f);
  candidate(true);
  player_->setClassBits(0);
  frames(1);
  EXPECT_EQ(hud_->state(), HudLockOn::kHidden);
  player_->setClassBits(ActorBase::kClassMajor);
  game_->setPlayer(nullptr);
  frames(1);
  EXPECT_EQ(hud_->state(), HudLockOn::kHidden);
  game_->setPlayer(player_);
  CameraController::getInstance()->destroyNow();
  frames(1);
  EXPECT_EQ(hud_->state(), HudLockOn::kHidden);
  EXPECT_TRUE(drawn().empty());
}

// A candidate opens the badge over 1/6 s with the text and its shadow
// fading in; the prompt then loops every 0.5 s: the frame 142 -> 130 -> 142,
// the icon 8 degrees -> 0 -> 8, the glow's alpha 192 -> 128 -> 192; the
// text is dark and its shadow gone.
TEST_F(HudLockOnTest, ACandidateOpensTheBadgeAndThePromptLoops) {
  candidate(true);
  frames(1);
  ASSERT_EQ(hud_->state(), HudLockOn::kOpening);
  EXPECT_FLOAT_EQ(hud_->timer().duration, HudLockOn::kFadeSeconds);
  EXPECT_NEAR(hud_->textColour()[3], 0.2f, 1e-5f);
  EXPECT_NEAR(hud_->shadowColour()[3], 0.2f, 1e-5f);
  EXPECT_EQ(hud_->banner().colors[5], kYellow);
  EXPECT_EQ(hud_->badge().colors[0], kWhite);
  EXPECT_EQ(hud_->glow().colors[0], 0u);
  frames(4);
  ASSERT_EQ(hud_->state(), HudLockOn::kPrompt);
  EXPECT_FLOAT_EQ(hud_->timer().duration, HudLockOn::kLoopSeconds);
  EXPECT_EQ(hud_->shadowColour()[3], 0.0f);
  EXPECT_EQ(hud_->textColour()[3], 1.0f);
  EXPECT_NEAR(frameWidth(), 142.0f, 1e-3f);
  EXPECT_NEAR(iconAngle(), HudLockOn::kSwingRadians, 1e-5f);
  EXPECT_EQ(hud_->glow().colors[0] >> 24, 192u);

  frames(5);  // 1/6 s into the loop
  EXPECT_NEAR(frameWidth(), 130.0f, 1e-2f);
  EXPECT_NEAR(iconAngle(), 0.0f, 1e-4f);
  EXPECT_EQ(hud_->glow().colors[0] >> 24, 128u);
  EXPECT_NEAR(hud_->glow().positions[4][0] - hud_->glow().positions[0][0], 512.0f, 1e-2f);
  frames(10);  // the loop's end restarts it
  EXPECT_LT(hud_->timer().elapsed, 1e-4f);
  EXPECT_NEAR(frameWidth(), 142.0f, 1e-2f);
  EXPECT_NEAR(iconAngle(), HudLockOn::kSwingRadians, 1e-4f);
  EXPECT_NEAR(hud_->glow().positions[4][0] - hud_->glow().positions[0][0], 512.0f * 1.05f, 1e-2f);
  frames(2);
  EXPECT_GT(frameWidth(), 130.0f);
  EXPECT_LT(frameWidth(), 142.0f);
}

// Locked: the second frame image at 128 x 128, no icon, the grey banner,
// light text over an opaque shadow. A release without a candidate keeps
// that look; one with a candidate returns to the prompt.
TEST_F(HudLockOnTest, TheLockedLookStaysUntilAReleaseLeavesACandidate) {
  candidate(true);
  frames(6);
  ASSERT_EQ(hud_->state(), HudLockOn::kPrompt);
  lock(true);
  frames(1);
  ASSERT_EQ(hud_->state(), HudLockOn::kLocked);
  EXPECT_FLOAT_EQ(frameWidth(), 128.0f);
  EXPECT_FLOAT_EQ(hud_->badge().uvs[6][0], 0.25f);  // the top-left cell starts at the locked image
  EXPECT_EQ(hud_->badge().colors[0], 0u);
  EXPECT_EQ(hud_->badge().colors[6], kWhite);
  EXPECT_EQ(hud_->banner().colors[0], kGrey);
  EXPECT_EQ(hud_->glow().colors[0], 0u);
  EXPECT_FLOAT_EQ(hud_->textColour()[0], 0.862745f);
  EXPECT_EQ(hud_->shadowColour()[3], 1.0f);

  lock(false);
  candidate(false);
  frames(20);
  EXPECT_EQ(hud_->state(), HudLockOn::kLocked);
  EXPECT_EQ(hud_->banner().colors[0], kGrey);

  candidate(true);
  frames(1);
  EXPECT_EQ(hud_->state(), HudLockOn::kPrompt);
  EXPECT_EQ(hud_->banner().colors[0], kYellow);
  EXPECT_NEAR(frameWidth(), 142.0f - 12.0f * 0.2f, 1e-2f);  // a frame into the loop
}

// Opening always plays out: a lock during it locks on the frame after the
// prompt starts; a candidate lost during it closes the badge on that frame.
// Closing from the prompt keeps the icon and the yellow banner while the
// text and its now visible shadow fade out over 1/6 s.
TEST_F(HudLockOnTest, OpeningPlaysOutAndClosingFromThePromptKeepsItsLook) {
  candidate(true);
  frames(1);
  lock(true);
  frames(4);
  EXPECT_EQ(hud_->state(), HudLockOn::kPrompt);
  frames(1);
  EXPECT_EQ(hud_->state(), HudLockOn::kLocked);
  lock(false);
  frames(1);
  ASSERT_EQ(hud_->state(), HudLockOn::kPrompt);

  candidate(false);
  frames(1);
  ASSERT_EQ(hud_->state(), HudLockOn::kClosing);
  EXPECT_TRUE(hud_->closingFromPrompt());
  EXPECT_EQ(hud_->badge().colors[0], kWhite);
  EXPECT_EQ(hud_->banner().colors[0], kYellow);
  EXPECT_NEAR(hud_->textColour()[3], 0.8f, 1e-5f);
  EXPECT_NEAR(hud_->shadowColour()[3], 0.8f, 1e-5f);
  EXPECT_FLOAT_EQ(hud_->textColour()[0], 0.392157f);
  frames(4);
  EXPECT_EQ(hud_->state(), HudLockOn::kHidden);
  EXPECT_TRUE(drawn().empty());

  candidate(true);
  frames(1);
  ASSERT_EQ(hud_->state(), HudLockOn::kOpening);
  candidate(false);
  frames(4);
  EXPECT_EQ(hud_->state(), HudLockOn::kPrompt);
  frames(1);
  EXPECT_EQ(hud_->state(), HudLockOn::kClosing);
}

// The banner, the additive glow and the ten badge quads are three batches
// with the lock-on texture; 1 and 100001 hide the badge while the state
// goes on following the lock-on, 3 to 100006 show it, 5 ends its drawing.
TEST_F(HudLockOnTest, ItDrawsThreeBatchesAndTheMessagesHideAndEndIt) {
  candidate(true);
  frames(6);
  ASSERT_EQ(hud_->state(), HudLockOn::kPrompt);
  std::vector<const ovn::DrawHelper::ComDrawTriangles*> batches = drawn();
  ASSERT_EQ(batches.size(), 3u);
  EXPECT_EQ(batches[0]->vertexCount_, 6u);
  EXPECT_EQ(batches[1]->vertexCount_, 6u);
  EXPECT_EQ(batches[2]->vertexCount_, 60u);
  EXPECT_EQ(batches[0]->blendKind_, 0u);
  EXPECT_EQ(batches[1]->blendKind_, 1u);
  EXPECT_EQ(batches[2]->blendKind_, 0u);

  struct Case {
    std::int32_t hide, show;
  };
  for (const Case c : {Case{1, 3}, Case{100001, 4}, Case{1, 100005}, Case{100001, 100006}}) {
    SCOPED_TRACE(c.hide);
    post(c.hide);
    EXPECT_FALSE(hud_->isVisible());
    EXPECT_TRUE(drawn().empty());
    post(c.show);
    EXPECT_TRUE(hud_->isVisible());
  }
  post(1);
  lock(true);
  frames(1);
  EXPECT_EQ(hud_->state(), HudLockOn::kLocked);  // followed while hidden
  frames(3);
  EXPECT_EQ(hud_->timer().elapsed, 0.0f);  // the look stands still
  post(3);
  post(5);
  post(3);
  post(100005);
  EXPECT_FALSE(hud_->isVisible());
  lock(false);
  frames(1);
  EXPECT_EQ(hud_->state(), HudLockOn::kPrompt);
  EXPECT_TRUE(drawn().empty());
}

}  // namespace
}  // namespace vask::test
