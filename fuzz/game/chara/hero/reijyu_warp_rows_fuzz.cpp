// Bytes as the stage's set file, whose area table the command-spell menu
// copies into its warp rows (room for 20) when the warp menu opens: the set
// database reads it, a battle of that set starts, the player's hero stands
// in the first area and may warp to every other second area, and the menu
// opens, steps and is driven through every row. Whatever the bytes, the rows
// stay within their room, each row has its permission, the hero's own area
// and the rows past the list are refused, and the menu closes again.
//
// The battle scene (with its pause menu and what it makes at its start),
// the loader and the error log live for the process; an input makes the
// set database, the fade and the hero, and takes them away again: the
// scene looks its set record up in each new database and, once it is gone,
// holds none. An input whose length is a multiple of kRemakeEvery ends the
// scene and makes a new one over its database, as the next stage would, so
// the scene's end and start (which no other input runs) stay covered.
// Everything the target reads is a memory file or absent.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/check.h"
#include "fuzz/game/battle_base.h"
#include "fuzz/settle.h"
#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/reijyu.h"
#include "game/database/stage_set.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/hud/hero_hud_side.h"
#include "platform/file/file.h"

namespace {

using ovn::fuzz::require;

using ovn::fuzz::settle;

constexpr std::size_t kRemakeEvery = 16;

// The parent of the scene the inputs' heroes stand in.
ovn::TaskBase* stage() {
  static ovn::TaskBase* made = [] {
    platform::file::setDiskEnabled(false);
    // The command spells drive the HUD's views, as the game's start-up installs them.
    vask::Reijyu::setViewMaker(&vask::makeReijuViews);
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    return new ("FuzzStage") ovn::TaskBase(vask::fuzz::BattleBase::get().root(), "FuzzStage", 0, 0);
  }();
  return made;
}

// A new scene under the stage task; it finds its set record itself.
vask::ActionPartTask* makeScene() {
  vask::ActionPartSequenceParam param;
  param.setName.assignCStr(vask::Set::kEventMapName);
  return vask::ActionPartTask::createInstance(stage(), param);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::TaskBase* kept = stage();
  const std::string path = std::string("resource/common/database/set/") + vask::Set::kEventMapName + ".bin";
  platform::file::addMemoryFile(path.c_str(), data, size);
  ovn::Loader* loader = ovn::Loader::getInstance();
  vask::fuzz::BattleBase& base = vask::fuzz::BattleBase::get();
  ovn::TaskBase* root = base.input();
  ovn::ColorFadeTask::create(root);

  vask::Set* set = vask::Set::createInstance();
  bool loading = true;
  for (int frame = 0; loading && frame < 2000; ++frame) {
    loading = set->updateLoading();
    settle(*loader);
  }
  require(!loading);
  vask::ActionPartTask* battle = vask::ActionPartTask::getInstance();
  if (battle && size % kRemakeEvery == 0) {
    battle->destroyNow();
    battle = nullptr;
  }
  if (battle) {
    battle->refreshSetRecord();
  } else {
    battle = makeScene();
  }
  require(battle != nullptr && battle->parent() == kept);
  require(battle->getSetRecord() == set->findStageData(vask::Set::kEventMapName));

  auto* hero = new ("Hero") vask::Hero(root, "WARP", 0, vask::Hero::kSpawnPlayer, 1, vask::SpawnDescription{});
  hero->setActive(true);
  hero->changeController(vask::CON_PAD);
  hero->getController()->setPadIndex(0);
  vask::Reijyu* reijyu = hero->getReijyu();
  require(reijyu != nullptr);
  const vask::StageData* record = battle->getSetRecord();
  if (record) {
    if (const vask::AreaData* first = record->areaAt(0)) hero->setArea(static_cast<std::int32_t>(first->resourceId), 1);
    for (std::int32_t i = 1; i < static_cast<std::int32_t>(vask::StageData::kMaxAreas); i += 2) {
      if (const vask::AreaData* area = record->areaAt(i)) reijyu->setHeroFlag(static_cast<std::int32_t>(area->resourceId), 1);
    }
  }

  reijyu->open(vask::Reijyu::kOpenWarp);
  const vask::AreaDataList& rows = reijyu->getWarpRows();
  require(rows.count <= 20);
  const std::uint64_t stored = record ? std::min<std::uint64_t>(record->areaCount(), vask::StageData::kMaxAreas) : 0;
  require(rows.count == stored);
  require(reijyu->getMenuFlags().count() == 0 || reijyu->getMenuFlags().count() == rows.count);
  for (std::int32_t row = -1; row <= static_cast<std::int32_t>(rows.count) + 1; ++row) {
    const bool past = row < 0 || static_cast<std::uint64_t>(row) >= rows.count;
    const bool own = !past && rows.entries[row].resourceId == static_cast<std::uint32_t>(hero->getAreaId());
    const std::int32_t before = reijyu->getMenuState();
    const bool chosen = reijyu->chooseDestination(row);
    require(!chosen || (!past && !own));
    if (!chosen) require(reijyu->getMenuState() == before);
  }
  for (int frame = 0; frame < 20; ++frame) reijyu->update(1.0f / 30.0f);
  reijyu->close();
  for (int frame = 0; frame < 4; ++frame) reijyu->update(1.0f / 30.0f);
  require(reijyu->getMenuState() == 0 || reijyu->getMenuState() == 15 || reijyu->getMenuState() == 16);

  base.endInput();
  vask::Set::destroyInstance();
  battle->refreshSetRecord();
  require(battle->getSetRecord() == nullptr);
  ovn::fuzz::release(*loader);
  // From the back: no later notice moves up.
  if (ovn::ErrorMessage* log = ovn::ErrorMessage::instance_) {
    while (log->count() > 0) log->removeAt(log->count() - 1);
  }
  platform::file::clearMemoryFiles();
  return 0;
}
