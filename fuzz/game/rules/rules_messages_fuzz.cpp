// The stage rules under a stream of messages: the bytes are a script of
// messages (tests/support/rules_message_writer.h) with the codes of the
// rules, of the battle scene and of the territory, lists of any length, any
// tag, senders 0 to 7 and any routing, posted between frames into a world
// of works, commands, channels, a player-status mirror, an online
// stage-rule manager with its event-stack, information, capture-point,
// magic-base and relay works, the online battle's managers (points, symbol
// chat, clock, player panel, battle log), the
// offline player information work, a running battle scene (whose player's
// status the sender publishes) with its territory of four areas and its
// mission observer and challenge missions (one of each row type, begun),
// side-mission conditions of every kind, and a text database whose lines the
// reports find, which then runs a few frames more.
// The bytes of each player report also make a script's player line (its key
// suffix). A fresh world per input keeps runs repeatable.
//
// Heavy input: one input builds the stage rules' world (the battle scene,
// the territory, the missions) and runs up to 15 frames before each of up to
// 512 messages.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include <string>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/app/timer.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "fuzz/byte_reader.h"
#include "fuzz/game/message_bus.h"
#include "game/database/stage_data.h"
#include "game/flow/action_part_task.h"
#include "game/flow/battle_log_manager.h"
#include "game/flow/battle_services.h"
#include "game/flow/player_info_manager.h"
#include "game/flow/sequence_param.h"
#include "game/flow/symbol_chat_manager.h"
#include "game/flow/team_point_manager.h"
#include "game/net/point_mamager.h"
#include "game/rules/control_command_triggers.h"
#include "game/rules/message_control_manager.h"
#include "game/rules/message_control_work.h"
#include "game/rules/mission/challenge_mission_manager.h"
#include "game/rules/mission/side_mission_work.h"
#include "game/rules/module_mutex_manager.h"
#include "game/rules/situation_information.h"
#include "game/rules/situation_rules.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_area_blow_work.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_manager.h"
#include "game/rules/values/message_observable.h"
#include "game/save/trophy_task.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/stage/game_task.h"
#include "tests/support/matching_stub.h"
#include "tests/support/rules_message_writer.h"
#include "tests/support/text_database_writer.h"

namespace {

using vask::MessageQuery;
using vask::message::appendData;
using vask::message::messageData;

constexpr float kFrame = 1.0f / 30.0f;
constexpr std::uint32_t kMaxMessages = 512;
constexpr std::int32_t kCooldownFrames = 12;
constexpr std::size_t kMaxTalks = 8;

std::int32_t categoryOf(std::int32_t code) { return 1 << (code / 20000); }

// Asks code and waits for code + 1 on the code's category.
class AskTrigger : public vask::MessageControlTrigger {
public:
  explicit AskTrigger(std::int32_t code) : MessageControlTrigger(categoryOf(code), 0), code_(code) {
    setTimeLimit(0.5f);
  }
  void arm(MessageQuery& query) override { query.setQuery(code_, code_ + 1, appendData()); }

private:
  std::int32_t code_;
};

// Verdicts and phase choices taken from what the messages carry.
class DrivenCommand : public vask::ModuleMutexCommand {
public:
  DrivenCommand() : ModuleMutexCommand(512, 180003, 180004, 0, 12, 2, 0, 0.0f, 0, 3) {}
  void onStart(const messageData& request) override { choice_ = request.data.intsA.at(0); }
  std::int32_t onTriggerAnswered(std::int32_t, MessageQuery& query) override {
    return query.answers().count() > 0 ? query.answers()[0].data.intsA.at(0) & 3 : 0;
  }
  std::int32_t onTriggerTimedOut(std::int32_t index) override { return (choice_ >> index) & 3; }
  std::int32_t enterPhase(std::uint32_t phaseBit) override { return (choice_ & phaseBit) != 0 ? (choice_ >> 8) & 3 : 0; }

private:
  std::int32_t choice_ = 0;
};

vask::ControlCommandBase* noticeCommand(std::int32_t tag) {
  auto* command = new ("MessageControlClass") vask::ControlCommandBase(4, 40017, 40018, tag);
  command->addTriggerInNewPhase(new ("ControlCommandSystemInfomation") vask::SystemInformationQueryTrigger(2, 11));
  command->addTriggerInSamePhase(new ("ControlCommandSystemInfomation") vask::SystemInformationShowTrigger(12));
  command->addTriggerInNewPhase(new ("ControlCommandTimeWait") vask::TimeWaitTrigger(0.1f, 0));
  return command;
}

// The battle's player: the status record's key.
constexpr std::int32_t kPlayer = 7;

vask::BattleServices battleServices() {
  vask::BattleServices services;
  services.spawnPlayer = [](std::int32_t, std::int32_t, const vask::StageCharaRecord&, bool) {
    return static_cast<std::uint32_t>(kPlayer);
  };
  services.isUltimateIdle = &vask::MessageControlManager::isUltimateIdle;
  services.interruptUltimate = &vask::MessageControlManager::interruptUltimate;
  services.playReadyStageStartingEvents = &vask::MessageControlManager::playReadyStageStartingEvents;
  return services;
}
const vask::BattleServices kBattleServices = battleServices();

// The lines the reports may find: fixed keys, numbered variants with a gap,
// pair keys and their speakers, player lines.
std::vector<std::uint8_t> lineTexts() {
  std::vector<ovn::test::TextDbEntry> entries;
  for (const char* key :
       {"SYS_MES_info_lose_area", "SYS_MES_info_suppression", "SYS_MES_info_atk_failure_fri_svt",
        "SYS_MES_info_attacked_friend_svt", "SYS_MES_info_defeat_fri_chara", "SYS_MES_info_defeat_enm_chara",
        "SYS_MES_info_defeat_chara_by_npc", "SYS_MES_info_reach_kill_count_border", "BTP_CH003_downarea",
        "BTP_CH003_getarea", "BTP_CH003_alerthp", "BTP_CH003_cheer", "BTS_CH005_fri_defeated_0",
        "BTS_CH005_fri_defeated_2", "BTS_CH006_praise_kcountS", "BTS_CH009_enm_bosschase"}) {
    entries.push_back({.key = key});
  }
  entries.push_back({.key = "BTS_CH003_CH009_meetA", .charaId = 9});
  entries.push_back({.key = "BTS_CH003_CH009_meetB", .charaId = 3});
  entries.push_back({.key = "BTS_CH005_CH009_meetB", .charaId = 5});
  entries.push_back({.key = "CUSTOM", .charaId = 6});
  return ovn::test::writeTextDatabase(entries);
}

struct World {
  World() {
    system = vask::fuzz::sharedMessages();
    ovn::ErrorMessage::create();
    const std::vector<std::uint8_t> texts = lineTexts();
    ovn::TextDatabaseSystem::createInstance()->addLoadedFile(texts.data(), texts.size());
    vask::GameTask::createInstance(&root)->setPlayerCharaKind(3);
    ovn::Timer::create(30);
    vask::ModuleMutexManager::create(&root);
    vask::ModuleMutexManager::setEnabled(7, true);
    new ("MessageControlTerritoryAreaBlowWork") vask::MessageControlTerritoryAreaBlowWork(&root);

    auto* driven = new ("MessageControlClass") DrivenCommand();
    driven->addTriggerInNewPhase(new ("MessageControlClass") AskTrigger(180010));
    driven->addTriggerInSamePhase(new ("ControlCommandSystemInfomation")
                                      vask::SystemInformationSideQueryTrigger(2, 13, 5));
    driven->addTriggerInNewPhase(new ("ControlCommandTransition") vask::FadeQueryTrigger(0.1f, 0.1f, 0));
    driven->addTriggerInSamePhase(new ("ControlCommandTransition") vask::LocalFadeTrigger(0.1f, 0.1f, -1));
    driven->addTriggerInNewPhase(new ("MessageControlClass") vask::ScriptStartTrigger("a", "b"));
    driven->trigger(driven->triggerCount() - 1)->setTimeLimit(0.0f);
    new ("MessageControlSingletonWork<Driven>") vask::MessageControlSingletonWork(&root, "driven", 512, 180003, driven);

    auto* queued = new ("MessageControlSingletonWork<Notice>")
        vask::MessageControlQueuedSingletonWork(&root, "queued", 4, 40032, noticeCommand(0));
    queued->setReplyCode(40033);
    auto* multi = new ("MessageControlDestoryItemBox")
        vask::MessageControlMultiCommandWork(&root, "MessageControlDestoryItemBox", 4, 40017);
    multi->addCommand(noticeCommand(0));
    multi->addCommand(noticeCommand(1));

    sender = std::make_unique<vask::GameScoreSender>(kPlayer, 10, 2);
    mirror = std::make_unique<vask::GameScoreReciever>(kPlayer, 0, 0);

    // The stage-rule manager of an online stage with a script and a few
    // characters and areas, the offline player work, and a battle that has
    // loaded and started.
    std::snprintf(set.scriptFileName, sizeof set.scriptFileName, "mission");
    const std::int32_t placements[][2] = {{0, 3}, {1, 5}, {21, 9}, {35, 6}, {12, 301}};
    for (const auto& placement : placements) {
      vask::CharaData& chara = set.charas[set.charaCount_++];
      chara.charaListIndex_ = placement[0];
      chara.charaId_ = placement[1];
      std::snprintf(chara.charaName, sizeof chara.charaName, "chara_ch%03d_idx%03d", placement[1], placement[0]);
    }
    set.areas[set.areaCount_++].resourceId = 1234;
    vask::StageCharaInfo info;
    set.appendCharaData(info.charas, 3, false);
    set.copyAreaData(info.areas, false);
    new ("MessageControlPlayerSituationInfomationWork") vask::MessageControlPlayerSituationInfomationWork(&root, info);
    vask::MessageControlManager::create(&root, "st001", &set, true, 3, nullptr, 0, false, nullptr);
    vask::PointMamager::create(&root)->setTarget(50.0f);
    vask::SymbolChatManager::create(&root);
    vask::TeamPointManager::create(&root, 60);
    vask::PlayerInfoManager::create(&root);
    vask::BattleLogManager::create(&root);
    vask::setBattleServices(&kBattleServices);
    vask::TrophyTask::createInstance(&root);
    vask::ActionPartSequenceParam param;
    param.characterFixed = true;
    param.characterKind = 3;
    battle = vask::ActionPartTask::createInstance(&root, param);
    vask::UserOptions options;
    vask::UserSlotData record;
    battle->applyUserData(options, record);
    battle->onLaunched();
    for (std::int32_t f = 0; f < 20 && battle->loadState() != 5; ++f) frame();

    // The battle's territory: four areas in a ring, two characters each (the
    // area invasion effect serves the blows).
    for (std::uint32_t a = 0; a < kAreas; ++a) {
      std::snprintf(areaNames[a], sizeof areaNames[a], "area%u", a);
      vask::AreaData& area = set.areas[a];
      area.resourceName_ = areaNames[a];
      area.resourceId = ovn::crc32String(areaNames[a]);
      area.areaSide_ = a % 2 + 1;
      area.areaRank_ = static_cast<std::int32_t>(a % 3);
      area.areaChangeableSideFlag_ = a != 3;
      std::fill(std::begin(area.neighbors), std::end(area.neighbors), -1);
      area.neighbors[0] = static_cast<std::int32_t>((a + 1) % kAreas);
      area.neighbors[1] = static_cast<std::int32_t>((a + kAreas - 1) % kAreas);
    }
    set.areaCount_ = kAreas;
    // One condition of every kind, counting from the start (the battle's
    // mission observer and challenge manager exist with the battle), and a
    // challenge of each row type begun.
    for (std::int32_t kind = 1; kind <= vask::SideMissionWork::kKindTimeLimit; ++kind) {
      vask::SideMissionParams params;
      params.key = kind & 3;
      params.target = kind;
      params.timeLimit = kind % 3;
      params.hpBorder = kind % 2 ? 0.5f : -1.0f;
      params.trackedChara = kind % 4 == 0 ? kPlayer : 0;
      vask::SideMissionWork* work = vask::createSideMissionWork(nullptr, kind, params);
      work->activate();
      work->arm();
      conditions.push_back(work);
    }
    for (std::int32_t type = 1; type <= 6; ++type) {
      vask::ChallengeMission row;
      row.missionType_ = type;
      row.targetCharIndices.push(0);
      row.targetCharIndices.push(21);
      row.escortCharIndices.push(1);
      row.hpRate_ = 0.5f;
      row.timeLimit_ = type % 2 ? 1.0f : 0.0f;
      set.challengeMissions.push(row);
    }
    challenges = vask::ChallengeMissionManager::create();
    challenges->setup(ovn::crc32String("st001"), &set);
    challenges->begin(0);
    territory = vask::TerritoryManager::create(&root, &set, "st001", 0, true, true, 0, 1, 1, 0);
    for (std::uint32_t c = 0; c < kCharas; ++c) {
      char name[16];
      std::snprintf(name, sizeof name, "chara%u", c);
      auto* chara = new ("SpCharaInfo") vask::SpCharaInfo(name);
      chara->setup(name, static_cast<std::int32_t>(c % 3 == 2 ? 291 : c + 1), c % 2 + 1, c == 5, 0.0f);
      chara->aliveCount = 1;
      territory->areaAt(c % kAreas)->addCharacter(chara);
      charaIds[c] = chara->charaId;
    }
  }
  ~World() {
    for (vask::SideMissionWork*& work : conditions) vask::destroySideMissionWork(work);
    vask::ChallengeMissionManager::destroy(challenges);
    sender.reset();
    mirror.reset();
    talks.clear();
    root.destroyChildren();
    ovn::TextDatabaseSystem::destroyInstance();
    vask::setBattleServices(nullptr);
    vask::fuzz::drainMessages();
    ovn::Timer::destroy();
    ovn::ErrorMessage::destroy();
  }

  // The territory's codes name its areas and characters by small numbers.
  void nameTerritoryIds(appendData& payload) const {
    if (payload.tag >= 0 && static_cast<std::uint32_t>(payload.tag) < kAreas) {
      payload.tag = static_cast<std::int32_t>(set.areas[payload.tag].resourceId);
    }
    appendData named = payload;
    named.intsA = {};
    for (std::uint32_t i = 0; i < payload.intsA.size(); ++i) {
      const std::int32_t value = payload.intsA.at(i);
      if (value >= 0 && value < 32) {
        named.pushInt(static_cast<std::int32_t>(set.areas[value % kAreas].resourceId));
      } else if (value >= 32 && value < 64) {
        named.pushInt(static_cast<std::int32_t>(charaIds[(value - 32) % kCharas]));
      } else {
        named.pushInt(value);
      }
    }
    payload = named;
  }

  void frame() {
    vask::fuzz::profilerFrame();
    ovn::Timer::getInstance()->scaledDelta_ = kFrame;
    system->dispatchImmediate(kFrame);
    system->dispatchMain(kFrame);
    root.queryChildren();
    root.updatePauseFlags(false);
    ovn::TaskBase::runPhase(&root, ovn::TaskBase::kPhaseExecute, kFrame);
    ovn::TaskBase::runPhase(&root, ovn::TaskBase::kPhasePostExecute, kFrame);
    root.deleteDeadChildren();
    for (auto& talk : talks) talk->update(kFrame);
    for (vask::SideMissionWork* work : conditions) work->update(kFrame);
    if (challenges) challenges->update(kFrame);
    sender->money.set(sender->money.get() + mirror->maxCombo.get() % 3);
    sender->publish();
    mirror->takeReceived();
    ovn::ErrorMessage::instance_->update(kFrame);
  }

  // This machine hosts a room of four; forwards are recorded, not sent.
  ovn::test::PeerSimulator peers{0, 0, {0, 1, 2, 3}};
  ovn::TaskBase root{nullptr, "root", 0, 0};
  vask::message::MessageSystem* system = nullptr;
  std::unique_ptr<vask::GameScoreSender> sender;
  std::unique_ptr<vask::GameScoreReciever> mirror;
  // A script's player line with the key suffix bytes; the oldest idle one
  // goes when there are too many.
  void addTalk(const std::string& suffix) {
    if (talks.size() >= kMaxTalks) talks.erase(talks.begin());
    std::unique_ptr<vask::ControlCommandBase> command(new ("MessageControlClass")
                                                          vask::ControlCommandBase(2048, 0, -1, 0));
    command->addTriggerInNewPhase(new ("ControlCommandGeneralCharaTalkPlayer")
                                      vask::ControlCommandGeneralCharaTalkPlayer(suffix.c_str(), 1));
    command->start(messageData());
    talks.push_back(std::move(command));
  }

  vask::StageData set;
  vask::ActionPartTask* battle = nullptr;
  std::vector<std::unique_ptr<vask::ControlCommandBase>> talks;
  static constexpr std::uint32_t kAreas = 4;
  static constexpr std::uint32_t kCharas = 8;
  char areaNames[kAreas][16] = {};
  std::uint32_t charaIds[kCharas] = {};
  vask::TerritoryManager* territory = nullptr;
  std::vector<vask::SideMissionWork*> conditions;
  vask::ChallengeMissionManager* challenges = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World world;
  ovn::fuzz::ByteReader in(data, size);
  for (std::uint32_t n = 0; n < kMaxMessages && in.has(ovn::test::kRulesMessageHeaderBytes); ++n) {
    const std::int32_t frames = in.byte() & 15;
    const std::uint32_t codeIndex = in.byte() % ovn::test::kRulesMessageCodeCount;
    const std::int32_t code = ovn::test::kRulesMessageCodes[codeIndex];
    const auto tag = static_cast<std::int8_t>(in.byte());
    const std::int32_t sender = in.byte() % 8;
    const std::int32_t routing = in.byte() & 7;
    std::uint8_t counts[5];
    for (std::uint8_t& count : counts) count = in.byte();
    const std::uint64_t bytes = std::uint64_t{counts[0]} * 4 + std::uint64_t{counts[1]} * 4 +
                                std::uint64_t{counts[2]} * 4 + std::uint64_t{counts[3]} * 16 + counts[4];
    if (!in.has(bytes)) break;
    appendData payload;
    for (std::uint8_t i = 0; i < counts[0]; ++i) payload.pushInt(in.value<std::int32_t>());
    for (std::uint8_t i = 0; i < counts[1]; ++i) payload.intsB.push(in.value<std::int32_t>());
    for (std::uint8_t i = 0; i < counts[2]; ++i) payload.pushFloat(in.value<float>());
    for (std::uint8_t i = 0; i < counts[3]; ++i) {
      ovn::math::Vector4 v;
      v.x = in.value<float>();
      v.y = in.value<float>();
      v.z = in.value<float>();
      v.w = in.value<float>();
      payload.pushVector(v);
    }
    for (std::uint8_t i = 0; i < counts[4]; ++i) payload.bools.push(in.byte());
    for (std::int32_t f = 0; f < frames; ++f) world.frame();
    if (code == 200100) {
      std::string suffix;
      for (std::uint8_t i = 0; i < counts[4]; ++i) suffix.push_back(static_cast<char>(payload.bools.at(i)));
      world.addTalk(suffix);  // taken to its first NUL, as a script's text would be
    }
    payload.routing = routing;
    payload.tag = tag;
    payload.sender = sender;
    if (codeIndex - ovn::test::kRulesTerritoryFirstCode < ovn::test::kRulesTerritoryCodes) {
      world.nameTerritoryIds(payload);
    }
    world.system->post(categoryOf(code), code, &payload, 0, -1);
  }
  for (std::int32_t f = 0; f < kCooldownFrames; ++f) world.frame();
  world.peers.takeForwards();
  return 0;
}
