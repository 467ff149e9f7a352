// The battle HUD in the booted game: the game started in this process over
// the sample tree, on the engine's manual clock and the virtual board's pad.
// - An online battle: a room of two members (this machine hosting, member 1
//   on the other team) simulated over the message bus, and the sequence
//   controller given the online battle of a sample stage. The battle loads,
//   spawns the other member's hero and starts; what the stage rules post at
//   the battle's start (the match clock's 220060 and the countdown's
//   220061) then shows the countdown, the member panels and the area gauge,
//   each from the tree's layouts, and a line the other member's machine
//   sends reaches the battle log.
// - The charm-skill overlay of a battle of the first sample stage: its
//   layouts and digits come from the tree; the chord L with left opens it
//   and holds the game with pause bit 8, and cancel closes it and lets the
//   game go on.
// - A support hero called in that battle (the support request to a hero
//   made as a support) shows the support cut-in with its icon and text,
//   which holds and goes out again.
// - A jump point out of the sector under the player (a path whose start
//   box holds the hero, running the way it faces) opens the sector-leave
//   prompt with its text, and the prompt closes once the path is gone.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/flow/action_part_task.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/network_action_part_task.h"
#include "game/flow/player_info_manager.h"
#include "game/flow/sequence_param.h"
#include "game/flow/team_point_manager.h"
#include "game/hud/battle_huds.h"
#include "game/hud/d2a_charm_skill.h"
#include "game/hud/panels/hud_sector_jump.h"
#include "game/hud/panels/support_cut_in_hud.h"
#include "game/hud/multi_huds.h"
#include "game/net/net_matching.h"
#include "game/net/online_battle_services.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/game_task.h"
#include "game/stage/pause_task.h"
#include "game/ui/d2a_battle_count_down.h"
#include "platform/clock/clock.h"
#include "platform/input/input.h"
#include "platform/input/virtual_board.h"
#include "tests/game/net/net_matching_fixture.h"
#include "tests/game/sample_boot.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/matching_stub.h"
#include "tests/support/sample_tree.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

namespace sample = ovn::test::sample;
namespace board = platform::input::board;

bool shownAndLoaded(const ovn::D2aTask* task) {
  return task && task->state() == ovn::D2aTask::kStateReady && (task->flags_ & ovn::D2aTask::kFlagDisplay) != 0;
}

class BattleHudProgram : public SampleTreeTest {
protected:
  void TearDown() override {
    if (pad_) board::unplug(pad_);
    SampleTreeTest::TearDown();
  }
  static void post(std::int32_t category, std::int32_t code, message::appendData data = {}) {
    message::sendMessage({category, code, -1}, message::ROUTE_LOCAL, false, data);
  }
  void hold(std::uint16_t buttons) {
    platform::input::XInputGamepad gamepad;
    gamepad.buttons = buttons;
    board::setGamepad(pad_, gamepad);
  }
  // The sequence controller once the boot has made the game task and the
  // actor manager; null when it never came.
  static GameSequenceController* waitForController(SampleBoot& boot) {
    GameSequenceController* controller = nullptr;
    const bool came = boot.runUntil(
        [&controller] {
          controller = GameSequenceController::getInstance();
          return controller && controller->isActive() && GameTask::getInstance() && ActorManager::getInstance();
        },
        3000);
    return came ? controller : nullptr;
  }
  // The first sample stage as param, played by the first sample hero.
  template <typename Param>
  static void startFirstStage(GameSequenceController& controller, Param& param) {
    param.stageName.assignCStr(sample::kStages[0].id);
    param.setName.assignCStr(sample::kStages[0].setName);
    param.setCharacter(sample::kHeroes[0].chara, 0);
    controller.nextInfo().setSingle(param);
    ovn::SequenceController::start();
  }

  // The first sample stage played offline until its player's hero is set
  // up and active, the actor containers on; null when it never came.
  static Hero* playFirstStage(SampleBoot& boot) {
    GameSequenceController* controller = waitForController(boot);
    if (!controller) return nullptr;
    ActionPartSequenceParam battle;
    startFirstStage(*controller, battle);
    Hero* player = nullptr;
    const bool ready = boot.runUntil(
        [&player] {
          const ActionPartTask* scene = ActionPartTask::getInstance();
          const GameTask* game = GameTask::getInstance();
          player = game ? dynamic_cast<Hero*>(static_cast<ActorBase*>(game->getPlayer())) : nullptr;
          return scene && scene->loadState() == 5 && player && player->getSetupStage() == ActorBase::kSetupReady &&
                 player->isActorActive();
        },
        3000);
    if (!ready) return nullptr;
    ActorManager::getInstance()->enableContainers();
    return player;
  }

  board::PadId pad_ = 0;
};

TEST_F(BattleHudProgram, AnOnlineBattleShowsTheCountdownPanelsAreaGaugeAndLog) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = waitForController(boot);
  ASSERT_NE(controller, nullptr);

  // The room: this machine is member 0 and hosts, member 1 plays the first
  // sample hero on team 1.
  ovn::test::PeerSimulator peers(0, 0, {0, 1});
  NetMatching* match = NetMatching::createInstance();
  for (std::int32_t m = 0; m < 2; ++m) {
    match->listMember(m, m);
    storeMemberRecord(*match, m, 0, 0, m == 0 ? "host" : "guest<b>");
    match->setMemberReady(m, true);
  }
  NetworkActionPartSequenceParam battle;
  battle.firstValue = 0;     // this machine's team
  battle.secondValue = 300;  // the time limit in seconds
  startFirstStage(*controller, battle);

  NetworkActionPartTask* scene = nullptr;
  ASSERT_TRUE(boot.runUntil(
      [&scene] {
        scene = NetworkActionPartTask::getInstance();
        return scene && scene->loadState() == 5;
      },
      3000))
      << "the online battle never started";
  OnlineHero player;
  ASSERT_TRUE(findPlayerHero(player));
  EXPECT_EQ(player.team, 0);
  ASSERT_TRUE(scene->getMemberActor(1).isAlive());
  // The scene made every slot's network player: this machine's sends, the
  // present member's receives with that member's hero, and the host runs
  // the empty slots.
  ASSERT_NE(match->getNetPlayer(1), nullptr);
  EXPECT_EQ(match->getNetPlayer(0)->syncMode(), NetObject::kModeSending);
  EXPECT_EQ(match->getNetPlayer(1)->syncMode(), NetObject::kModeReceiving);
  EXPECT_EQ(match->netActor(1).object(), scene->getMemberActor(1).object());
  EXPECT_EQ(match->getNetPlayer(5)->syncMode(), NetObject::kModeSending);

  // The stage rules start the match clock and the countdown.
  post(2048, 220060);
  message::appendData count;
  count.intsA.push(3);
  count.intsA.push(1);
  post(2048, 220061, count);

  D2aBattleCountDown* countDown = nullptr;
  for (ovn::TaskBase* child = scene->firstChild(); child && !countDown; child = child->nextSibling()) {
    countDown = dynamic_cast<D2aBattleCountDown*>(child);
  }
  ASSERT_NE(countDown, nullptr);
  ASSERT_TRUE(boot.runUntil([countDown] { return countDown->mode() == D2aBattleCountDown::kCounting; }, 30));
  EXPECT_TRUE(shownAndLoaded(countDown->layout()));

  HudMultiPlayerInfo* panel = HudMultiPlayerInfo::getInstance();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(boot.runUntil([panel] { return panel->isShown(); }, 30));
  EXPECT_TRUE(shownAndLoaded(&panel->layout()));
  ASSERT_NE(PlayerInfoManager::getInstance(), nullptr);
  EXPECT_EQ(PlayerInfoManager::getInstance()->entryCount(), 2);
  for (std::int32_t slot = 0; slot < 2; ++slot) EXPECT_TRUE(shownAndLoaded(panel->slot(slot).slotTask_)) << slot;
  EXPECT_FALSE(shownAndLoaded(panel->slot(2).slotTask_));
  // The opponent's slot in the other team's colours.
  EXPECT_EQ(panel->slot(0).classIcon_.team_, 0);
  EXPECT_EQ(panel->slot(1).classIcon_.team_, 1);

  HudMultiKohGauge* gauge = HudMultiKohGauge::getInstance();
  ASSERT_NE(gauge, nullptr);
  ASSERT_TRUE(boot.runUntil([] { return TeamPointManager::getInstance()->state() == TeamPointManager::kRunning; }, 30));
  EXPECT_TRUE(gauge->isShown());
  EXPECT_EQ(gauge->gaugeState(), HudMultiKohGauge::kLoopStop);  // nobody gains yet
  EXPECT_TRUE(shownAndLoaded(&gauge->layout()));
  ASSERT_NE(gauge->timer().layout_, nullptr);
  EXPECT_TRUE(shownAndLoaded(gauge->ownBar().layout_));

  HudMultiIconLog* log = HudMultiIconLog::getInstance();
  ASSERT_NE(log, nullptr);
  OnlineHero guest;
  ASSERT_TRUE(onlineBattleServices().heroOf(scene->getMemberActor(1), guest));
  // Member 1's machine tells that its hero defeated this machine's.
  message::appendData defeat;
  defeat.intsA.push(static_cast<std::int32_t>(guest.actorId));
  defeat.intsA.push(static_cast<std::int32_t>(player.actorId));
  defeat.intsB.push(0);
  peers.inject(1, {1, 72, 0}, defeat);
  ASSERT_TRUE(boot.runUntil([log] { return log->rowShown(0); }, 60));
  const std::u16string line = log->row(0).text;
  EXPECT_NE(line.find(u"Defeated by <$72>guest\uFF1Cb></>"), std::u16string::npos)
      << std::string(line.begin(), line.end());
  EXPECT_EQ(messageText(&gauge->layout(), "m_name_gauge_00"), u"Area point");

  // The count runs out: 220062 with the start message, and the countdown
  // closes.
  ASSERT_TRUE(boot.runUntil([countDown] { return countDown->mode() == D2aBattleCountDown::kIdle; }, 200));
  EXPECT_TRUE(boot.unexpectedNotices().empty()) << boot.unexpectedNotices().front();
}

TEST_F(BattleHudProgram, TheCharmChordOpensTheOverlayAndCancelResumesTheGame) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = waitForController(boot);
  ASSERT_NE(controller, nullptr);
  ActionPartSequenceParam battle;
  startFirstStage(*controller, battle);
  ASSERT_TRUE(boot.runUntil(
      [] {
        const ActionPartTask* scene = ActionPartTask::getInstance();
        return scene && scene->loadState() == 5;
      },
      3000))
      << "the battle never started";
  ActorManager::getInstance()->enableContainers();
  ASSERT_TRUE(boot.runUntil(
      [] {
        const GameTask* game = GameTask::getInstance();
        const auto* hero = game ? dynamic_cast<const Hero*>(static_cast<const ActorBase*>(game->getPlayer())) : nullptr;
        return hero && hero->getSetupStage() == ActorBase::kSetupReady && hero->isActorActive();
      },
      600));

  D2ACharmSkill* overlay = D2ACharmSkill::getInstance();
  ASSERT_NE(overlay, nullptr);
  ASSERT_TRUE(overlay->isScreenActive());
  for (std::int32_t n = 0; n < D2ACharmSkill::kSlots; ++n) {
    EXPECT_TRUE(overlay->digitTexture(n).isReady()) << n;
    ASSERT_NE(overlay->tagLayout(n), nullptr) << n;
  }
  EXPECT_EQ(overlay->menuState(), D2ACharmSkill::kClosed);

  pad_ = board::plugXInputPad();
  hold(platform::input::kXInputLeftShoulder | platform::input::kXInputDpadLeft);
  ASSERT_TRUE(boot.runUntil([overlay] { return overlay->menuState() == D2ACharmSkill::kLoop; }, 120))
      << "menu state " << overlay->menuState();
  hold(0);
  const PauseTask* pause = PauseTask::getInstance();
  ASSERT_NE(pause, nullptr);
  EXPECT_TRUE(pause->isPausedBy(D2ACharmSkill::kPauseBit));

  boot.runUntil([] { return false; }, 3);
  hold(platform::input::kXInputA);  // cancel
  ASSERT_TRUE(boot.runUntil([overlay] { return overlay->menuState() == D2ACharmSkill::kClosed; }, 120))
      << "menu state " << overlay->menuState();
  hold(0);
  ASSERT_TRUE(boot.runUntil([pause] { return !pause->isPausedBy(D2ACharmSkill::kPauseBit); }, 10));
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

TEST_F(BattleHudProgram, ASupportHeroCalledInShowsTheSupportCutIn) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  const Hero* player = playFirstStage(boot);
  ASSERT_NE(player, nullptr) << "the battle never started";
  ActorManager* actors = ActorManager::getInstance();
  const D2APlayerHUD* huds = D2APlayerHUD::getInstance();
  ASSERT_NE(huds, nullptr);
  SupportCutInHud* cutIn = nullptr;
  for (HudBase* hud : huds->huds()) {
    if (hud && hud->kind() == SupportCutInHud::kKind) cutIn = dynamic_cast<SupportCutInHud*>(hud);
  }
  ASSERT_NE(cutIn, nullptr);
  ASSERT_EQ(cutIn->layout().state(), ovn::D2aTask::kStateReady);
  EXPECT_EQ(cutIn->state(), SupportCutInHud::kIdle);

  const sample::Hero& helper = sample::kHeroes[1];
  // A support hero as the player's holder would take one (the sample stage
  // names no support character).
  ActorBase* support =
      actors->createHero(helper.chara, 0, 0, ActorManager::kHeroSupportFlags, 0, -1, SpawnDescription{});
  ASSERT_NE(support, nullptr);
  ASSERT_TRUE(boot.runUntil([support] { return support->getSetupStage() == ActorBase::kSetupReady; }, 600));
  // The support request: summoner, support record, the hero addressed.
  message::appendData request;
  request.pushInt(static_cast<std::int32_t>(player->getNameHash()));
  request.pushInt(helper.chara * 10 + 1);
  request.pushInt(static_cast<std::int32_t>(support->getNameHash()));
  request.intsB.push(0);
  request.pushVector(ovn::math::Vector4{});
  post(512, 180053, request);
  ASSERT_TRUE(boot.runUntil([cutIn] { return cutIn->state() == SupportCutInHud::kLoop; }, 120))
      << "state " << cutIn->state();
  char icon[64];
  std::snprintf(icon, sizeof icon, "ui_ch%03d_m01_charaicon_00_10.dds", helper.chara);
  const char* path = cutIn->icon().handle_.getPath();
  EXPECT_NE(std::string(path ? path : "").find(icon), std::string::npos) << (path ? path : "(none)");
  EXPECT_TRUE(cutIn->icon().isReady());
  EXPECT_TRUE(shownAndLoaded(&cutIn->layout()));
  EXPECT_EQ(messageText(&cutIn->layout(), "m_mission_00"), u"Support guard!");
  ASSERT_TRUE(boot.runUntil([cutIn] { return cutIn->state() == SupportCutInHud::kIdle; }, 120));
  EXPECT_FALSE(cutIn->isVisible());
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

TEST_F(BattleHudProgram, AJumpPointUnderThePlayerShowsTheSectorLeavePrompt) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  Hero* player = playFirstStage(boot);
  ASSERT_NE(player, nullptr) << "the battle never started";
  HudSectorJump* prompt = HudSectorJump::getInstance();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->loadStep(), 3);
  EXPECT_EQ(std::u16string(prompt->text().c_str()), u"Leave the sector");
  EXPECT_GT(prompt->textWidth(), 0.0f);
  EXPECT_EQ(prompt->state(), HudSectorJump::kHidden);

  // A path out of the sector whose start box holds the player, running the
  // way the player faces.
  AreaLoader* area = AreaLoader::instance();
  ASSERT_NE(area, nullptr);
  const ovn::math::Vector4 at = player->getPosition();
  const ovn::math::Vector4 forward = player->getForward();
  const auto point = [](float x, float y, float z) {
    return "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + ",\"z\":" + std::to_string(z) + "}";
  };
  const std::string path = "[{\"path_name\":\"LEAVE\",\"curve\":[" + point(at.x, at.y, at.z) + "," +
                           point(at.x + forward.x * 10.0f, at.y, at.z + forward.z * 10.0f) +
                           "],\"collision\":[{\"position\":" + point(at.x, at.y, at.z) +
                           ",\"rotation\":" + point(0, 0, 0) + ",\"size\":" + point(4, 4, 4) + ",\"end\":false}]}]";
  area->reloadPaths(path.c_str());
  ASSERT_TRUE(boot.runUntil([prompt] { return prompt->state() == HudSectorJump::kShown; }, 60))
      << "state " << prompt->state() << ", jump " << int(player->canAreaJump());
  EXPECT_TRUE(prompt->isVisible());
  EXPECT_EQ(prompt->alpha(), 1.0f);
  EXPECT_TRUE(std::isfinite(prompt->anchor()[0]) && std::isfinite(prompt->anchor()[1]));

  area->reloadPaths("[]");
  ASSERT_TRUE(boot.runUntil([prompt] { return prompt->state() == HudSectorJump::kHidden; }, 60));
  EXPECT_FALSE(prompt->isVisible());
  // The path reload notes itself.
  std::vector<std::string> notices = boot.unexpectedNotices();
  std::erase(notices, std::string("[path] reload path ok"));
  EXPECT_EQ(notices, std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
