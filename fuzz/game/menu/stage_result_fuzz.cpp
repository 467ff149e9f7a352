// The stage result over any records its creator could hand it: the input
// is taken bytes for bytes as the hero kind, the scores, the gains, the
// view parameters, the clear time, the reward, costume and side-mission
// lists (their counts anything, past their arrays too) and the install
// skills of both lists (any ids), then one byte a frame for at most 240
// frames: bit 0 holds decide down that frame, bit 1 starts the result, bits
// 2 to 4 give the frame's time step (one to eight thirtieths of a second, as
// a frame that took longer gives); past the bytes decide is pressed every
// other frame, in the longest steps, until the result ends. The result is
// made through create over the sample result layouts and a small result
// table, becomes ready and runs; its phase and ranks stay in range, its
// copied counts within their lists, and a finished result answers finished.
//
// Decide reaches the result through the controller's slot, as the keyboard's
// Enter does when there is no pad layer: the pad layer's keyboard poll has
// targets of its own and took a quarter of every frame. Each frame settles
// the loader, so the result is ready within a few frames of its making.
//
// Heavy input: every input makes the whole result anew (the result screen's
// layouts, those of its five dialogs and the filter, loaded and freed) and
// plays it through its phases, up to 240 frames.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/app/cpad.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/text/text_database_system.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/database/result_db.h"
#include "game/menu/result/stage_result.h"
#include "platform/file/file.h"
#include "engine/input/controller.h"
#include "game/ui/menu_input.h"
#include "tests/support/database_cell_writer.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/support/result_layout_writer.h"

namespace {

using ovn::fuzz::require;
using ovn::test::KeyedCell;

constexpr int kFrameLimit = 240;
constexpr std::uint32_t kMaxSkills = 64;
// The frame byte's step bits for the longest step (eight frames' time).
constexpr std::uint8_t kLongStep = 7 << 2;

template <class T>
T readRaw(ovn::fuzz::ByteReader& in) {
  return in.padded<T>();
}

struct World {
  World() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::Controller::create();
    for (const auto& file : ovn::test::resultLayoutFiles()) {
      platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
    }
    for (const auto& file : ovn::test::resultRankTextures()) {
      platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
    }
    // One stage, "field_a", with ko and suppression rows.
    const std::vector<std::string> columns = {"stage_id", "ko_lower_ps4", "ko_upper_ps4", "suppression_lower",
                                              "suppression_upper"};
    std::vector<std::vector<KeyedCell>> rows;
    const char* const bounds[4][4] = {{"300", "", "0", ""}, {"200", "299", "-1", "-1"}, {"100", "199", "-3", "-2"},
                                      {"0", "99", "", "-4"}};
    for (int rank = 0; rank < 4; ++rank) {
      std::vector<KeyedCell> row = {rank == 0 ? KeyedCell::string("field_a") : KeyedCell{}};
      for (const char* bound : bounds[rank]) row.push_back(*bound ? KeyedCell::string(bound) : KeyedCell{});
      rows.push_back(row);
    }
    const std::vector<std::uint8_t> table =
        ovn::test::writeKeyedCellFile(9, {ovn::test::dbCellTable("EvaluationTable", columns, rows, {"a", "b", "c", "d"})})
            .bytes;
    platform::file::addMemoryFile(vask::ResultDB::kPath, table.data(), table.size());
    vask::ResultDB* results = vask::ResultDB::createInstance();
    for (int i = 0; i < 1000 && results->updateLoading(); ++i) ovn::fuzz::settle(*ovn::Loader::getInstance());
  }
};

// The decide key's bits in the current pad's slot: pressed on the frame it
// goes down, held while down, released on the frame it goes up.
void setDecide(bool down) {
  static const std::uint64_t bits =
      ovn::CPAD::getKeyboardMask(static_cast<std::uint32_t>(vask::MENU_KEY_CODES[vask::kMenuKeyDecide]));
  ovn::Controller* input = ovn::Controller::getInstance();
  ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
  const bool was = (pad.held & bits) != 0;
  pad.pressed = down && !was ? bits : 0;
  pad.released = !down && was ? bits : 0;
  pad.held = down ? bits : 0;
  pad.repeat = 0;
}

void frame(ovn::TaskBase* root, float dt) {
  ovn::fuzz::settle(*ovn::Loader::getInstance());
  root->queryChildren();
  root->updatePauseFlags(false);
  ovn::TaskBase::runPhase(root, ovn::TaskBase::kPhaseExecute, dt);
  root->deleteDeadChildren();
}

void readSkills(ovn::fuzz::ByteReader& in, vask::InstallSkillGainList& list) {
  const std::uint32_t count = readRaw<std::uint8_t>(in) % (kMaxSkills + 1);
  for (std::uint32_t i = 0; i < count; ++i) {
    list.pairs.push(vask::ItemSlotTable::Pair{readRaw<std::int32_t>(in), 0});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World* world = new World();
  (void)world;
  ovn::fuzz::ByteReader in(data, size);
  const auto heroKind = readRaw<std::int32_t>(in);
  const auto scores = readRaw<vask::StageResultScores>(in);
  const auto gains = readRaw<vask::StageResultGains>(in);
  const std::int32_t viewParams[2] = {readRaw<std::int32_t>(in), readRaw<std::int32_t>(in)};
  const auto clearTime = readRaw<float>(in);
  vask::StageRewardList rewards;
  rewards.count = readRaw<std::uint64_t>(in);
  for (vask::StageReward& reward : rewards.entries) reward = readRaw<vask::StageReward>(in);
  vask::CostumeUnlockList costumes;
  costumes.count = readRaw<std::uint64_t>(in);
  for (std::uint32_t& id : costumes.ids) id = readRaw<std::uint32_t>(in);
  vask::SideMissionResultList missions;
  missions.count = readRaw<std::uint64_t>(in);
  for (vask::SideMissionResult& row : missions.rows) {
    row.heroKind = readRaw<std::int32_t>(in);
    row.sideMissionId = readRaw<std::int32_t>(in);
    row.success = readRaw<std::uint8_t>(in);
    row.bondLevelBefore = readRaw<std::int32_t>(in);
    row.bondLevelAfter = readRaw<std::int32_t>(in);
    row.doubled = readRaw<std::uint8_t>(in);
  }
  vask::InstallSkillGainList pickups;
  vask::InstallSkillGainList challenges;
  readSkills(in, pickups);
  readSkills(in, challenges);

  auto* root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
  vask::StageResult* result =
      vask::StageResult::create(root, heroKind, scores, gains, pickups, challenges, missions, rewards, costumes,
                                viewParams, clearTime, (scores.totalKill & 1) ? "field_a" : "other", viewParams[0]);
  require(result != nullptr);
  require(result->rewards().count <= vask::StageRewardList::kCapacity);
  require(result->costumes().count <= vask::CostumeUnlockList::kCapacity);
  require(result->sideMissions().count <= vask::SideMissionResultList::kCapacity);
  bool started = false;
  for (int f = 0; f < kFrameLimit; ++f) {
    const std::uint8_t op = in.more() ? in.byte() : static_cast<std::uint8_t>((f & 1) | kLongStep);
    if ((op & 2) != 0 && !started) {
      result->start();
      started = true;
    }
    setDecide((op & 1) != 0);
    frame(root, static_cast<float>(1 + ((op >> 2) & 7)) / 30.0f);
    require(result->phase() >= 0 && result->phase() <= vask::StageResult::kFinishedPhase);
    for (std::int32_t k = 0; k < 4; ++k) require(result->rank(k) >= -1 && result->rank(k) <= 3);
    require(result->getOverallRank() >= -1 && result->getOverallRank() <= 3);
    require(result->view().viewState() >= 0 && result->view().viewState() <= 3);
    if (result->readyState() == 4) require(result->getOverallRank() >= 0);
    // Past the bytes decide goes on being pressed, and frames go on only while they can
    // change something: to the end of a started result, else until it is
    // ready (nothing starts it later).
    if (!in.more() && (started ? result->phase() == vask::StageResult::kFinishedPhase : result->readyState() == 4)) break;
  }
  setDecide(false);
  require(!started || result->phase() != 0 || result->readyState() != 4);
  root->destroyNow();
  require(vask::StageResult::getInstance() == nullptr);
  ovn::fuzz::release(*ovn::Loader::getInstance());
  return 0;
}
