// The battle HUD under a stream of messages: the bytes are a script of
// messages (tests/support/hud_message_writer.h) of categories 1, 4, 0x10,
// 0x20, 0x100, 0x200, 0x400 and 0x800 with lists of any length, posted between frames
// into a stand-in battle: a game task (with its network task, online or not,
// and its override id), the enemy manager (over no minion files, which
// shows the boss part gauges on 80030), the in-game HUD root and the HUD
// manager with the stage's elements, whose two parallel passes the collision-parallel and
// HUD-parallel tasks run every frame. The player's panel loads its own
// layouts (memory files) and its gauges read the status of a player hero
// that records may set to any values (NaN and infinities too). Fifty HP
// gauges over models stand in the root's list; each record also feeds the
// gauge its code picks: its floats are the position, the values and the
// distance, its ints the flag word, the category, the text mode, the label
// and the mark, its bools the full mark, the lock-on cursor and the second
// record (any values, NaN and infinities too). The rush HUD takes the rush
// manager's codes, and a 220126 record's floats also run its needle as
// frame times with the record's counts. Three simple D2a tasks
// (target and sub-target 0, mask bits -1, 5 and 32) take 220002 and 220003
// with pairs of any values. A command-spell warp list asked for 3 to 10
// destinations (bits 2 to 4 of the first byte) takes floods of 220055,
// opens at frame 30 and never keeps more positions or rows than it asked
// for. In network play a session exists, and a 220036
// (the war-situation alert) first names its member: the bytes of its intsB
// after the first value (any bytes, UTF-8 or not, '<' too) become the name
// of member intsB[0] (any index). A magic-base buff bar takes 180085 and
// 180086 (its passes run after each frame), and so does the lock-on
// badge, which takes the event mode's and the end message. The online
// battle's countdown takes 220061 as the scene gives it (a count of 0 or
// less: the message and its answer), and with a set first bool straight
// into startCount (any count and kind); the battle log and the player
// panel take every 0x800 record's second list, read as UTF-8 bytes
// (invalid forms and '<' too), as a log line and a slot's name. The battle
// runs 60 frames (the support cut-in takes 220129 with any lists, its
// banner loaded from a memory file)
// whatever the script holds, and the manager and the root keep their lists
// throughout.
//
// The battle stands across inputs: it is made on the first input and made
// again (the old one torn down under the checks that none of it is left)
// every kRebuildInputs inputs. The player HUD is made again when an input's
// first byte asks for the other kind of battle (online or not: the two
// hold different elements); the special mode is set, the warp list closed
// and given the input's destinations, a new player hero made, the HUD shown
// again (its resume message) and, in network play, a new session made for
// each input. At the end of an input the gauges its records fed get back
// what feedGauge writes (values, position, flags, kind, records). What
// carries over to the next input: the elements' animations and phases,
// the gauges' fades and scales, the timer's count, the countdown, the
// battle log's lines and the panel's names, the buff bar, the simple D2a
// tasks and the enemy manager's state. A finding that needs the inputs
// before it replays with them (libFuzzer keeps the crashing input only).
//
// Heavy input: every input runs 60 frames of the whole battle HUD (some
// seventy tasks, both HUD passes, fifty gauges), which alone costs several
// milliseconds under the fuzz preset's instrumentation.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/app/parallel_tasks.h"
#include "engine/app/task_base.h"
#include "engine/core/unicode_helper.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "fuzz/settle.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/actor/actor_base.h"
#include "game/chara/status/hero_status.h"
#include "game/flow/battle_services.h"
#include "game/hud/battle_huds.h"
#include "game/hud/d2a_ingame_hud.h"
#include "game/hud/multi_huds.h"
#include "game/hud/chain_combo_counter.h"
#include "game/hud/panels/chain_combo_hud.h"
#include "game/hud/panels/charm_skill_hud.h"
#include "game/hud/panels/d2a_game_over.h"
#include "game/hud/panels/hud_lock_on.h"
#include "game/hud/panels/rush_hud.h"
#include "game/chara/hero/rush_manager.h"
#include "game/hud/d2a_mission_time.h"
#include "game/hud/d2a_reiju_warp.h"
#include "game/hud/magic_base_buff_info_hud.h"
#include "game/database/stage_data.h"
#include "game/hud/player_gauges.h"
#include "game/hud/player_info_hud.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"
#include "game/ui/d2a_battle_count_down.h"
#include "game/ui/mdl_enemy_hp.h"
#include "game/ui/simple_d2a.h"
#include "platform/file/file.h"
#include "tests/support/counter_layout_writer.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/hud_message_writer.h"
#include "tests/support/lockon_cursor_layout_writer.h"
#include "tests/support/multi_hud_layout_writer.h"
#include "tests/support/mission_time_layout_writer.h"
#include "tests/support/player_panel_layout_writer.h"
#include "tests/support/principal_info_layout_writer.h"
#include "tests/support/rush_layout_writer.h"
#include "tests/support/support_cutin_layout_writer.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr std::int32_t kFrames = 60;
constexpr std::int32_t kGauges = 50;

// The player's hero: an actor with a hero status and nothing else.
class FuzzHero final : public vask::ActorBase {
public:
  explicit FuzzHero(ovn::TaskBase* parent) : ActorBase(parent, "FUZZ_HERO", kCategoryHero) {}
  void registerStates() override {}
  std::int32_t getType() const override { return 0; }
  vask::CharaStatus* getStatus() override { return &status; }
  // Values as given: hit points, maximum, drive, maximum, ultimate, maximum.
  void set(const float values[6]) {
    status.setMaxHp(values[1]);
    status.setHp(values[0], 0);
    status.setGaugeMax(vask::HeroStatus::kGaugeDrive, values[3]);
    status.setGauge(vask::HeroStatus::kGaugeDrive, values[2]);
    status.setGaugeMax(vask::HeroStatus::kGaugeUltimate, values[5]);
    status.setGauge(vask::HeroStatus::kGaugeUltimate, values[4]);
  }
  vask::HeroStatus status{nullptr};
};

// A simple D2a task that plays its "loop" label once the layout is ready.
class FuzzSimpleD2a final : public vask::SimpleD2a {
public:
  FuzzSimpleD2a(ovn::TaskBase* parent, std::int32_t maskBit)
      : SimpleD2a(parent, kSimpleD2aFile, 0, maskBit, 0) {}
  static constexpr const char* kSimpleD2aFile = "fuzz_simple.d2b";

protected:
  void onLayoutReady() override { play("loop", nullptr, true, false, false, 0); }
};

// A record's values for the gauge its code picks.
void feedGauge(vask::MdlEnemyHP& gauge, const vask::message::appendData& in) {
  const auto f = [&in](std::uint32_t i) { return i < in.floats.size() ? in.floats.at(i) : 0.0f; };
  if (in.floats.size() >= 3) gauge.setPosition(ovn::math::Vector4{f(0), f(1), f(2), 1.0f});
  if (in.floats.size() >= 4) gauge.setValue(f(3));
  if (in.floats.size() >= 5) gauge.setMaxHp(f(4));
  if (in.floats.size() >= 6) gauge.setDistanceToPlayerSq(f(5));
  if (in.floats.size() >= 7) gauge.setValueImmediate(f(6));
  if (in.intsA.size() >= 1) {
    gauge.setDisplayFlags(0xFFFFFFFFu, false);
    gauge.setDisplayFlags(static_cast<std::uint32_t>(in.intsA.at(0)), true);
  }
  vask::MdlEnemyHP::GaugeEntry& entry = gauge.getGaugeEntry();
  if (in.intsA.size() >= 2) entry.category = in.intsA.at(1);
  if (in.intsA.size() >= 3) entry.textMode = in.intsA.at(2);
  if (in.intsA.size() >= 4) gauge.setKind(in.intsA.at(3));
  if (in.intsB.size() >= 1) entry.label = in.intsB.at(0);
  if (in.intsB.size() >= 2) entry.bossMark = in.intsB.at(1);
  if (in.intsB.size() >= 3) entry.frameStyle = in.intsB.at(2);
  if (in.intsB.size() >= 4) gauge.setJobName(in.intsB.at(3));
  if (in.bools.size() >= 1) gauge.setFull(in.bools.at(0) != 0);
  if (in.bools.size() >= 2) {
    if (in.bools.at(1) != 0) {
      gauge.showLockOn();
    } else {
      gauge.hideLockOn();
    }
  }
  if (in.bools.size() >= 3) {
    if (in.bools.at(2) != 0) {
      gauge.showSecondRecord(true, true, u"<olfont>Second</olfont>", u"Line", in.intsA.at(0));
    } else {
      gauge.showFirstRecord();
    }
  }
}

// The gauges stay in the root's list with a scale and fade in their ranges.
void checkGauges(const std::vector<vask::MdlEnemyHP*>& gauges) {
  const vask::D2AIngameHUD* root = vask::D2AIngameHUD::getInstance();
  ovn::fuzz::require(root != nullptr && root->huds().count() == gauges.size());
  for (const vask::MdlEnemyHP* gauge : gauges) {
    ovn::fuzz::require(gauge->getScale() >= 0.75f && gauge->getScale() <= 1.0f);
    ovn::fuzz::require(gauge->getAlpha() >= 0.0f && gauge->getAlpha() <= 1.0f);
  }
}

// The timer's count stays finite and its digits single.
void checkTimer() {
  const vask::D2AMissionTime* timer = vask::D2AMissionTime::getInstance();
  ovn::fuzz::require(timer != nullptr && std::isfinite(timer->remaining()) && timer->remaining() >= 0.0f);
  for (std::int32_t slot = 0; slot < 4; ++slot) {
    ovn::fuzz::require(timer->shownDigit(slot) >= -1 && timer->shownDigit(slot) <= 9);
  }
}

// The counters, the master's panel and the game-over screen stay in their
// ranges.
void checkPanels() {
  if (const vask::ChainComboHud* combo = vask::ChainComboHud::getInstance()) {
    const vask::SkillKillCounter* kills = combo->skillKillCounter();
    ovn::fuzz::require(!kills || (kills->count() >= 0 && kills->count() <= vask::SkillKillCounter::kMaxCount));
  }
  const vask::D2APlayerHUD* hud = vask::D2APlayerHUD::getInstance();
  const auto* panel = hud && hud->huds().count() > 1 ? dynamic_cast<const vask::CharmSkillHud*>(hud->huds()[1]) : nullptr;
  ovn::fuzz::require(panel != nullptr);
  ovn::fuzz::require(panel->marks().count >= 0 && panel->marks().count <= 3);
  ovn::fuzz::require(panel->commands().count() == 0 || panel->commands().count() == 4);
  ovn::fuzz::require(panel->transitionAlpha() >= 0.0f && panel->transitionAlpha() <= 1.0f);
  if (const vask::D2AGameOver* over = vask::D2AGameOver::getInstance()) {
    ovn::fuzz::require(over->step() >= -1 && over->step() <= 6);
  }
  // The rush HUD's needle stays on its gauge (the result's slide ends at
  // +-256, the live needle within the lead's range plus the jitter).
  if (const vask::RushHud* rush = vask::RushHud::getInstance()) {
    const vask::ShowdownGaugePart& gauge = rush->gauge();
    ovn::fuzz::require(std::isfinite(gauge.needle()) &&
                       std::fabs(gauge.needle()) <= vask::ShowdownGaugePart::kResultX + vask::ShowdownGaugePart::kJitter);
    ovn::fuzz::require(gauge.state() >= -1 && gauge.state() <= 4);
    ovn::fuzz::require(rush->cyberCount() <= vask::RushHud::kCyberCapacity);
  }
}

// The gauges' ratios stay finite whatever the status holds.
void checkPanel() {
  const vask::PlayerInfoHud* panel = vask::PlayerInfoHud::getInstance();
  if (!panel) return;
  for (const vask::HudGaugeD2a* gauge : {static_cast<const vask::HudGaugeD2a*>(panel->hpGauge()),
                                         static_cast<const vask::HudGaugeD2a*>(panel->driveGauge()),
                                         static_cast<const vask::HudGaugeD2a*>(panel->ultimateGauge())}) {
    if (gauge) ovn::fuzz::require(std::isfinite(gauge->ratio()));
  }
}

struct Battle {
  ovn::TaskBase* root = nullptr;
  std::int32_t frames = 0;
  std::uint32_t listSize = 0;
  std::vector<vask::MdlEnemyHP*> gauges;

  void frame() {
    if (frames >= kFrames) return;
    ++frames;
    vask::fuzz::runFrame(*root, kFrame);
    ovn::fuzz::settle(*ovn::Loader::getInstance());
    if (vask::D2AGameOver* over = vask::D2AGameOver::getInstance()) over->executePaused(kFrame);
    checkPanel();
    checkPanels();
    checkTimer();
    const vask::D2APlayerHUD* hud = vask::D2APlayerHUD::getInstance();
    ovn::fuzz::require(hud != nullptr && hud->huds().count() == listSize);
    checkGauges(gauges);
  }
};

// Writes the alert's member name from intsB[1..] as raw bytes (at most the
// record's online id).
void nameAlertMember(const vask::message::appendData& payload) {
  vask::NetMatching* matching = vask::NetMatching::getInstance();
  if (!matching || payload.intsB.size() == 0) return;
  vask::MemberRecord record;
  record.version = vask::MemberRecord::kVersion;
  char* name = record.onlineId;
  constexpr std::size_t kNameField = sizeof record.onlineId;
  std::size_t length = 0;
  for (std::uint32_t i = 1; i < payload.intsB.size(); ++i) {
    const auto word = static_cast<std::uint32_t>(payload.intsB.at(i));
    for (int b = 0; b < 4 && length + 1 < kNameField; ++b) name[length++] = static_cast<char>(word >> (8 * b));
  }
  matching->storeRecord(payload.intsB.at(0), record);
}

// Made once: the writer's layouts do not change between runs.
const std::vector<ovn::test::PlayerPanelFile>& playerPanelFiles() {
  static const std::vector<ovn::test::PlayerPanelFile> files = ovn::test::playerPanelLayoutFiles();
  return files;
}

const std::vector<ovn::test::RushLayoutFile>& rushFiles() {
  static const std::vector<ovn::test::RushLayoutFile> files = ovn::test::rushLayoutFiles();
  return files;
}

const std::vector<ovn::test::CounterLayoutFile>& counterFiles() {
  static const std::vector<ovn::test::CounterLayoutFile> files = ovn::test::counterLayoutFiles();
  return files;
}

// The game-over screen's layout is among the banners'.
const std::vector<ovn::test::BannerLayoutFile>& bannerFiles() {
  static const std::vector<ovn::test::BannerLayoutFile> files = ovn::test::principalInfoLayoutFiles();
  return files;
}

const std::vector<ovn::test::MultiHudLayoutFile>& multiHudFiles() {
  static const std::vector<ovn::test::MultiHudLayoutFile> files = ovn::test::multiHudLayoutFiles();
  return files;
}

// The rush HUD's live needle: a 220126 record's floats are frame times
// (any, NaN and infinities too) run through the gauge with its counts.
void driveNeedle(const vask::message::appendData& in) {
  vask::RushHud* rush = vask::RushHud::getInstance();
  if (!rush) return;
  vask::ShowdownGaugePart& gauge = rush->gauge();
  gauge.setCounts(in.intsA.size() >= 1 ? in.intsA.at(0) : 0, in.intsA.size() >= 2 ? in.intsA.at(1) : 0);
  for (std::uint32_t i = 0; i < in.floats.size(); ++i) {
    gauge.updateNeedle(in.floats.at(i));
    const float bound = vask::ShowdownGaugePart::kResultX + vask::ShowdownGaugePart::kJitter;
    ovn::fuzz::require(std::isfinite(gauge.position()) && std::fabs(gauge.needle()) <= bound);
  }
}

// The online battle's views under a 0x800 record: the countdown request,
// and the second list's bytes as UTF-8 into a log line and a slot's name.
void feedOnlineViews(vask::D2aBattleCountDown& countDown, std::int32_t code, const vask::message::appendData& in) {
  if (code == vask::D2aBattleCountDown::kCodeCountOver - 1) {
    const std::int32_t count = in.intsA.at(0);
    const std::int32_t kind = in.intsA.at(1);
    if (in.bools.size() >= 1 && in.bools.at(0) != 0) {
      countDown.startCount(count, kind);
    } else if (count > 0) {
      countDown.startCount(count, kind);
    } else {
      countDown.startMessage(kind);
      countDown.setAnswerValue(in.intsB.at(0));
    }
  }
  if (in.intsB.size() == 0) return;
  std::vector<char> bytes;
  for (std::uint32_t i = 0; i < in.intsB.size(); ++i) {
    const auto word = static_cast<std::uint32_t>(in.intsB.at(i));
    for (std::uint32_t b = 0; b < 4; ++b) bytes.push_back(static_cast<char>((word >> (8 * b)) & 0xFF));
  }
  bytes.push_back('\0');
  std::u16string text;
  if (!ovn::UnicodeHelper::instance_) ovn::UnicodeHelper::create();
  if (const ovn::UnicodeHelper* unicode = ovn::UnicodeHelper::instance_) unicode->utf8ToWideStd(text, bytes.data());
  if (vask::HudMultiIconLog* log = vask::HudMultiIconLog::getInstance()) log->addEntry(in.intsA.at(0), text.c_str());
  if (vask::HudMultiPlayerInfo* panel = vask::HudMultiPlayerInfo::getInstance()) {
    panel->setName(in.intsA.at(0) & 7, text.c_str());
    const std::u16string name = vask::HudMultiPlayerInfo::formatName(text.c_str());
    ovn::fuzz::require(name.size() < static_cast<std::size_t>(vask::HudMultiPlayerInfo::kNameBuffer));
    ovn::fuzz::require(name.find(u'<', 8) == name.size() - 9);  // only the closing tag's
  }
}

const std::vector<std::uint8_t>& simpleLayout() {
  static const std::vector<std::uint8_t> bytes = ovn::test::writeD2bTimeline({{"in", 0, 5}, {"loop", 5, 10}});
  return bytes;
}

const std::vector<ovn::test::MissionTimeLayoutFile>& timerFiles() {
  static const std::vector<ovn::test::MissionTimeLayoutFile> files = ovn::test::missionTimeLayoutFiles();
  return files;
}

const std::vector<std::uint8_t>& cursorLayout() {
  static const std::vector<std::uint8_t> bytes = ovn::test::writeLockonCursorLayout();
  return bytes;
}

vask::MdlEnemyHP* makeGauge(ovn::TaskBase* scene, std::int32_t i) {
  vask::MdlEnemyHP* gauge = vask::MdlEnemyHP::create(scene, (i * 37) % 720, i % 6, i % 4, u"Job", u"Name", i % 3 == 0,
                                                     i % 2 == 0);
  ovn::fuzz::require(gauge != nullptr);
  return gauge;
}

// What feedGauge writes of a gauge, as it was made: a fed gauge gets it
// back at the end of the input (remaking the gauge would leave the loader
// blocks to collect in a later input, which sets libFuzzer's leak check on).
struct GaugeStart {
  ovn::math::Vector4 position;
  float shown = 0.0f;
  float target = 0.0f;
  float maximum = 0.0f;
  float distanceSq = 0.0f;
  std::uint32_t flags = 0;
  std::int32_t kind = 0;
  std::int32_t jobName = 0;
  bool full = false;
  vask::MdlEnemyHP::GaugeEntry records[2];

  explicit GaugeStart(vask::MdlEnemyHP& gauge)
      : position(gauge.getPosition()), shown(gauge.getPreviousHp()), target(gauge.getHp()),
        maximum(gauge.getMaxHp()), distanceSq(gauge.getDistanceToPlayerSq()), flags(gauge.getDisplayFlags()),
        kind(gauge.getKind()), jobName(gauge.getJobName()), full(gauge.isFull()),
        records{*gauge.getGaugeEntry(0), *gauge.getGaugeEntry(1)} {
    ovn::fuzz::require(gauge.isFirstEntry());
  }

  void restore(vask::MdlEnemyHP& gauge) const {
    gauge.showFirstRecord();
    gauge.setJobName(jobName);
    *gauge.getGaugeEntry(0) = records[0];
    *gauge.getGaugeEntry(1) = records[1];
    if ((flags & vask::MdlEnemyHP::kLockOn) == 0) gauge.hideLockOn();
    gauge.setDisplayFlags(0xFFFFFFFFu, false);
    gauge.setDisplayFlags(flags, true);
    gauge.setPosition(position);
    gauge.setValueImmediate(shown);
    gauge.setValue(target);
    gauge.setMaxHp(maximum);
    gauge.setDistanceToPlayerSq(distanceSq);
    gauge.setKind(kind);
    gauge.setFull(full);
  }
};

// The battle that stands across inputs (see the head comment): made on the
// first input and again every kRebuildInputs inputs, when the old one is
// torn down under the checks that nothing of it is left.
constexpr std::int32_t kRebuildInputs = 512;

struct LiveBattle {
  ovn::TaskBase* root = nullptr;
  ovn::TaskBase* scene = nullptr;
  vask::GameTask* game = nullptr;
  vask::D2APlayerHUD* hud = nullptr;
  bool hudOnline = false;
  std::uint32_t listSize = 0;
  vask::D2aReijuWarp* warp = nullptr;
  vask::MagicBaseBuffInfoHud* buff = nullptr;
  vask::HudLockOn* badge = nullptr;
  vask::D2aBattleCountDown* countDown = nullptr;
  std::vector<vask::MdlEnemyHP*> gauges;
  std::vector<GaugeStart> gaugeStarts;
  std::int32_t inputs = 0;
};

LiveBattle& live() {
  static LiveBattle* battle = [] {
    // Every file the battle reads is a memory file, and the minion files it
    // asks for are absent whatever the input: their opens fail without
    // reaching the disk.
    platform::file::setDiskEnabled(false);
    return new LiveBattle();
  }();
  return *battle;
}

// The player HUD of the shape's team: offline and online battles hold
// different element lists.
void makePlayerHud(LiveBattle& battle, bool online) {
  vask::PlayerHudSetup setup;
  setup.team = online ? 1 : 0;
  battle.hud = vask::D2APlayerHUD::createInstance(battle.scene, setup);
  ovn::fuzz::require(battle.hud != nullptr);
  battle.hud->isAllReady();
  battle.hudOnline = online;
  battle.listSize = online ? 17u : 19u;
  ovn::fuzz::require(battle.hud->huds().count() == battle.listSize);
}

void buildBattle(LiveBattle& battle, bool online) {
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  for (const ovn::test::PlayerPanelFile& file : playerPanelFiles()) {
    platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
  }
  platform::file::addMemoryFile("resource/common/d2anime/hud_p_battle_lockon_cursor.d2b", cursorLayout().data(),
                                cursorLayout().size());
  for (const ovn::test::MissionTimeLayoutFile& file : timerFiles()) {
    platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
  }
  for (const ovn::test::MultiHudLayoutFile& file : multiHudFiles()) {
    platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
  }
  for (const ovn::test::CounterLayoutFile& file : counterFiles()) {
    platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
  }
  for (const ovn::test::RushLayoutFile& file : rushFiles()) {
    platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
  }
  for (const ovn::test::BannerLayoutFile& file : bannerFiles()) {
    platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
  }
  platform::file::addMemoryFile(FuzzSimpleD2a::kSimpleD2aFile, simpleLayout().data(), simpleLayout().size());
  static const std::vector<std::uint8_t> cutIn = ovn::test::writeSupportCutInLayout();
  platform::file::addMemoryFile("hud_p_support_cutin_00.d2b", cutIn.data(), cutIn.size());
  static const char kUnitParams[] = "{}";
  platform::file::addMemoryFile(vask::EnemyManager::kUnitParamPath, kUnitParams, sizeof kUnitParams - 1);
  battle.root = new ("FuzzRoot") ovn::TaskBase(nullptr, "FuzzRoot", 0, 0);
  battle.game = vask::GameTask::createInstance(battle.root);
  ovn::fuzz::require(battle.game != nullptr && vask::NetTask::getInstance() != nullptr);
  vask::NetTask::getInstance()->setOnlineFlag(0, online);
  vask::EnemyManager* enemies = vask::EnemyManager::create(battle.root);
  ovn::fuzz::require(enemies != nullptr);
  for (int i = 0; i < 100000 && !enemies->query(); ++i) ovn::fuzz::settle(*ovn::Loader::getInstance());
  ovn::fuzz::require(enemies->query());
  // The top-priority task's children: their post-execute is the
  // distributed phase (here on this thread).
  auto* top = new ("FuzzTop") ovn::TaskBase(battle.root, "FuzzTop", 0, 1u << ovn::TaskBase::kPhasePostExecute);
  ovn::CollisionParallelTask::create(top);
  ovn::HudParallelTask::create(top);
  battle.scene = new ("FuzzScene") ovn::TaskBase(battle.root, "FuzzScene", 0, 0);
  vask::D2AIngameHUD::createInstance(battle.scene);
  ovn::fuzz::require(vask::D2AMissionTime::createInstance(battle.scene) != nullptr);
  makePlayerHud(battle, online);
  ovn::fuzz::require(vask::D2APlayerInfoHUD::createInstance(battle.scene) != nullptr);
  for (std::int32_t maskBit : {-1, 5, 32}) new ("FuzzSimpleD2a") FuzzSimpleD2a(battle.scene, maskBit);
  battle.warp = new ("FuzzReijuWarp") vask::D2aReijuWarp(battle.scene, 0);
  // The magic-base buff bar, which no HUD list holds: its passes run here.
  battle.buff = vask::MagicBaseBuffInfoHud::create(battle.scene);
  ovn::fuzz::require(battle.buff != nullptr);
  battle.buff->isReady();
  // The lock-on badge, which no HUD list holds either.
  battle.badge = vask::HudLockOn::createInstance(battle.scene);
  ovn::fuzz::require(battle.badge != nullptr);
  battle.countDown = vask::D2aBattleCountDown::setTask(battle.scene);
  vask::HudMultiIconLog::create(battle.scene);
  vask::HudMultiPlayerInfo::create(battle.scene);
  for (std::int32_t i = 0; i < kGauges; ++i) {
    battle.gauges.push_back(makeGauge(battle.scene, i));
    battle.gaugeStarts.emplace_back(*battle.gauges.back());
  }
  battle.inputs = 0;
}

void tearDownBattle(LiveBattle& battle) {
  battle.root->destroyNow();
  battle = LiveBattle{};
  ovn::fuzz::require(vask::D2APlayerHUD::getInstance() == nullptr && vask::D2AIngameHUD::getInstance() == nullptr);
  ovn::fuzz::require(vask::D2APlayerInfoHUD::getInstance() == nullptr && vask::D2AGameOver::getInstance() == nullptr);
  ovn::fuzz::require(vask::PlayerInfoHud::getInstance() == nullptr);
  ovn::fuzz::require(vask::D2AMissionTime::getInstance() == nullptr);
  ovn::fuzz::require(vask::HudLockOn::getInstance() == nullptr);
  ovn::fuzz::require(vask::EnemyManager::getInstance() == nullptr);
  ovn::fuzz::require(vask::HudMultiIconLog::getInstance() == nullptr && vask::HudMultiPlayerInfo::getInstance() == nullptr);
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
  vask::fuzz::drainMessages();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vask::message::MessageSystem* messages = vask::fuzz::sharedMessages();
  ovn::fuzz::ByteReader in(data, size);
  if (!in.has(1)) return 0;
  const std::uint8_t kind = in.byte();
  const bool online = (kind & 1) != 0;

  LiveBattle& live = ::live();
  if (live.root && live.inputs >= kRebuildInputs) tearDownBattle(live);
  if (!live.root) buildBattle(live, online);
  ++live.inputs;
  vask::GameTask* game = live.game;
  vask::NetTask::getInstance()->setOnlineFlag(0, online);
  if (live.hudOnline != online) {
    live.hud->destroyNow();
    ovn::fuzz::require(vask::D2APlayerHUD::getInstance() == nullptr && vask::PlayerInfoHud::getInstance() == nullptr);
    makePlayerHud(live, online);
  }
  if (online) vask::NetMatching::createInstance();
  game->setSpecialModeIndex((kind & 2) != 0 ? 3 : -1);
  // The game-over screen may run again; the skill-kill counter takes
  // counts.
  if ((kind & 0x20) != 0) {
    if (vask::D2AGameOver* over = vask::D2AGameOver::getInstance()) over->cancel();
  }
  if (vask::ChainComboHud* combo = vask::ChainComboHud::getInstance()) combo->setSkillKillEnabled((kind & 0x40) != 0);
  auto* hero = new ("FuzzHero") FuzzHero(live.root);
  game->setPlayer(hero);
  // The HUD shown again, as a battle's start leaves it.
  messages->post(vask::D2APlayerHUD::kCategory, vask::D2APlayerHUD::kCodeResume, 0, -1);
  vask::D2aReijuWarp* warp = live.warp;
  warp->close();
  const std::int32_t destinations = 3 + ((kind >> 2) & 7);
  std::vector<vask::AreaData> areas(static_cast<std::size_t>(destinations));
  for (std::int32_t i = 0; i < destinations; ++i) areas[static_cast<std::size_t>(i)].resourceId = 100u + static_cast<std::uint32_t>(i);
  warp->setDestinations(areas.data(), destinations);
  Battle battle;
  battle.root = live.root;
  battle.listSize = live.listSize;
  battle.gauges = live.gauges;
  vask::MagicBaseBuffInfoHud* buff = live.buff;
  vask::HudLockOn* badge = live.badge;
  auto frame = [&battle, warp, buff, badge, opened = false]() mutable {
    battle.frame();
    buff->hudParallelUpdate(kFrame);
    buff->hudParallelPostUpdate(kFrame);
    badge->collisionParallelUpdate(kFrame);
    badge->collisionParallelPostUpdate(kFrame);
    ovn::fuzz::require(badge->state() >= vask::HudLockOn::kHidden && badge->state() <= vask::HudLockOn::kClosing);
    if (!opened && battle.frames >= kFrames / 2) {
      warp->open();
      opened = true;
    }
  };
  vask::D2aBattleCountDown* countDown = live.countDown;
  std::uint64_t fed = 0;  // the gauges this input's records fed
  static_assert(kGauges <= 64);
  while (battle.frames < kFrames && in.has(ovn::test::kHudMessageHeaderBytes)) {
    const std::uint8_t frames = in.byte() & 7;
    const std::uint8_t categoryByte = in.byte();
    const std::uint8_t category = (categoryByte & ovn::test::kHudMessageEighthCategoryBit) != 0     ? 7
                                  : (categoryByte & ovn::test::kHudMessageSeventhCategoryBit) != 0 ? 6
                                  : (categoryByte & ovn::test::kHudMessageSixthCategoryBit) != 0 ? 5
                                  : (categoryByte & ovn::test::kHudMessageFifthCategoryBit) != 0 ? 4
                                                                                                 : categoryByte & 3;
    const auto offset = in.value<std::uint16_t>();
    const std::uint8_t lists = in.byte();
    const std::uint8_t small = in.byte();
    const std::uint32_t bools = small & 15;
    const std::uint32_t floats = small >> 4;
    const std::uint32_t countA = lists & 15;
    const std::uint32_t countB = lists >> 4;
    if (!in.has(std::uint64_t{4} * (countA + countB + floats) + bools)) break;
    vask::message::appendData payload;
    for (std::uint32_t i = 0; i < countA; ++i) payload.pushInt(in.value<std::int32_t>());
    for (std::uint32_t i = 0; i < countB; ++i) payload.intsB.push(in.value<std::int32_t>());
    for (std::uint32_t i = 0; i < bools; ++i) payload.pushBool(in.byte() != 0);
    for (std::uint32_t i = 0; i < floats; ++i) payload.pushFloat(in.value<float>());
    if ((categoryByte & ovn::test::kHudMessageStatusBit) != 0) {
      if (!in.has(4 * ovn::test::kHudMessageStatusValues)) break;
      float status[ovn::test::kHudMessageStatusValues];
      for (float& value : status) value = in.value<float>();
      hero->set(status);
    }
    for (std::uint8_t i = 0; i < frames; ++i) frame();
    const std::int32_t code = ovn::test::kHudMessageFirstCodes[category] + offset % 20000;
    feedGauge(*battle.gauges[static_cast<std::size_t>(code % kGauges)], payload);
    fed |= std::uint64_t{1} << (code % kGauges);
    if (code == 220036) nameAlertMember(payload);
    if (category == 3) feedOnlineViews(*countDown, code, payload);
    if (code == vask::RushManager::kMessageClashProgress) driveNeedle(payload);
    messages->post(ovn::test::kHudMessageCategories[category], code, &payload, 0, -1);
  }
  while (battle.frames < kFrames) frame();
  ovn::fuzz::require(warp->positions().count() <= static_cast<std::uint32_t>(destinations));
  ovn::fuzz::require(warp->items().count() <= static_cast<std::uint32_t>(destinations));

  game->clearPlayer(hero);
  hero->destroyNow();
  vask::NetMatching::destroyInstance();
  for (std::int32_t i = 0; i < kGauges; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if ((fed >> i & 1) != 0) live.gaugeStarts[at].restore(*live.gauges[at]);
  }
  ovn::fuzz::require(vask::D2AIngameHUD::getInstance()->huds().count() == live.gauges.size());
  vask::fuzz::drainMessages();
  vask::fuzz::profilerFrame();
  // The files the input let go (a player HUD of the other kind drops all of
  // its own) are destroyed now: left uncollected they pile up from input to
  // input, every request walks them, and an input that ends with more blocks
  // than it began with has libFuzzer run it again and scan the heap for
  // leaks.
  ovn::fuzz::release(*ovn::Loader::getInstance());
  return 0;
}
