// The battle pause pages over any stage set data and any battle messages.
// The input is read as a byte stream (missing bytes read 0): the stage's
// extents (two floats), its map-part count and area-record count as the
// set data claims them (the set reader keeps at most 16 and 20), per map
// part its rotation, position, centre and size (floats, any bits) and a
// texture choice, per area record its side, rank and 20 neighbour indices
// (any byte, so lists run past the records and past their counts), then
// the player's team; the rest are messages: (selector, three ints, a
// float, a byte) into the top page (time, level, mission, counters,
// conditions) and unit events into the pause menu (units and special
// units of any kind and sector).
//
// The stage goes through a menu minimap's set-up and loading and through
// the HUD minimap's map, whose sectors the battle details gather and the
// zone of control joins. Checked: a menu minimap holds at most 16 sectors,
// never more than the stage's area records; every gathered sector has an
// index inside the records; every line joins two records, lower first;
// a sector index past the records is refused; the gauges' frames stay in
// 25..30 and the clock in 00:00..59:59.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/app/root_task.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/text/text_database_system.h"
#include "fuzz/check.h"
#include "fuzz/settle.h"
#include "game/database/running_stage.h"
#include "game/database/stage_data.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/menu/pause/battle/ingame_pause_pages.h"
#include "game/menu/pause/battle/menu_minimap_base.h"
#include "game/menu/pause/battle/pause_battle_data.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/stage/pause_task.h"
#include "game/ui/hud_utility.h"
#include "platform/file/file.h"
#include "tests/support/dds_writer.h"
#include "tests/support/minimap_data_writer.h"
#include "tests/support/pause_layout_writer.h"
#include "tests/support/text_database_writer.h"

namespace {

using ovn::fuzz::require;

constexpr std::uint32_t kMaxMessages = 64;
const char* const kNames[16] = {"area_a", "area_b", "area_c", "area_d", "area_e", "area_f", "area_g", "area_h",
                                "area_i", "area_j", "area_k", "area_l", "area_m", "area_n", "area_o", "area_p"};
const char* const kTextures[4] = {"", "s_a_00", "s_large_00", "map_a_00_b"};

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  std::uint8_t byte() { return at < size ? data[at++] : 0; }
  float f32() {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(byte()) << (8 * i);
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  std::int32_t i32() {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(byte()) << (8 * i);
    return static_cast<std::int32_t>(bits);
  }
  bool more() const { return at < size; }
};

vask::StageData gStage;
bool stageQuery(vask::RunningStage& out) {
  out.stageId = 1;
  out.set = &gStage;
  return true;
}

void addFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  platform::file::addMemoryFile(path.c_str(), bytes.data(), bytes.size());
}

const char* const kTextureFiles[7] = {"ui_com_square_00_00.dds", "ui_com_square_line_00_00.dds", "map.dds", "s_a_00.dds",
                                      "s_large_00.dds", "map_a_00_b.dds", "map_a_01.dds"};
// The variants the maps ask for beside a "_00" texture that no file has.
const char* const kAbsentFiles[5] = {"s_a_01.dds", "s_a_02.dds", "s_large_01.dds", "s_large_02.dds", "map_a_02.dds"};

struct World {
  ovn::TaskBase root{nullptr, "root", 0, 0};
  // Every texture an input's maps can name, present or absent, held for the
  // process as the battle's HUD holds its own all through a battle: the
  // maps share them, as in the game, instead of reading, decoding or
  // failing the same files again.
  ovn::Texture held[7];
  ovn::Texture absent[5];
  vask::message::MessageSystem* messages = nullptr;
  vask::MinimapHud* hud = nullptr;
  vask::IngamePauseMenuTask* pause = nullptr;
};

World& world() {
  static World* w = [] {
    // Every file the pages ask for is a memory file or absent whatever the
    // input: the absent ones fail without reaching the disk.
    platform::file::setDiskEnabled(false);
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    auto* made = new World();
    made->messages = vask::message::MessageSystem::create(&made->root);
    for (auto& [name, bytes] : ovn::test::pauseLayoutFiles()) addFile("resource/common/d2anime/" + name, bytes);
    addFile(vask::MinimapData::kPath, ovn::test::writeMinimapDataFile(9, ovn::test::sampleMinimapRows()));
    for (const char* t : kTextureFiles) addFile(t, ovn::test::makeDds2D(4, 4, 1, 28).bytes());
    for (int i = 0; i < 7; ++i) vask::hudUtility::loadTexture(kTextureFiles[i], made->held[i]);
    for (int i = 0; i < 5; ++i) vask::hudUtility::loadTexture(kAbsentFiles[i], made->absent[i]);
    ovn::fuzz::settle(*ovn::Loader::getInstance());
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(
        {{.key = "SYS_COMMON_index_sector_num_a", .text = u"A"}, {.key = "SYS_COMMON_unknown_1", .text = u"?"}});
    texts->addLoadedFile(file.data(), file.size());
    made->root.setFlags(ovn::TaskBase::kFlagActive);
    ovn::RootTask::create();
    vask::PauseTask::createInstance(&made->root);
    made->hud = vask::MinimapHud::createInstance(&made->root, false);
    vask::setRunningStageQuery(&stageQuery);
    return made;
  }();
  return *w;
}

void readStage(Reader& in, vask::StageData& stage) {
  stage = vask::StageData();
  stage.meterWidth_ = in.f32();
  stage.meterHeight_ = in.f32();
  stage.minimapTextureName_ = in.byte() & 1 ? "map" : "";
  stage.mapCount_ = in.byte() % (vask::StageData::kMaxMaps + 1);
  stage.areaCount_ = in.byte() % 21;
  for (std::uint32_t i = 0; i < stage.mapCount_; ++i) {
    vask::StageMapData& part = stage.maps[i];
    part.resourceName_ = kNames[i % 16];
    part.textureName_ = kTextures[in.byte() % 4];
    part.rot_ = in.f32();
    part.posX_ = in.f32();
    part.posY_ = in.f32();
    part.centerX_ = in.f32();
    part.centerY_ = in.f32();
    part.width = in.f32();
    part.height = in.f32();
  }
  for (std::uint32_t i = 0; i < stage.areaCount_; ++i) {
    vask::AreaData& area = stage.areas[i];
    area.areaSide_ = static_cast<std::int8_t>(in.byte());
    area.areaRank_ = static_cast<std::int8_t>(in.byte());
    for (std::int32_t& n : area.neighbors) n = static_cast<std::int8_t>(in.byte());
  }
}

void sendMessages(Reader& in, World& w, vask::IngamePauseTop& top) {
  for (std::uint32_t n = 0; n < kMaxMessages && in.more(); ++n) {
    const std::uint8_t selector = in.byte();
    vask::message::messageData m;
    m.category = 2048;
    const std::int32_t a = in.i32();
    const std::int32_t b = in.i32();
    const std::int32_t c = in.i32();
    const float f = in.f32();
    const std::uint8_t flag = in.byte();
    static const std::int32_t kTopCodes[10] = {160018, 160019, 220056, 220057, 220070,
                                               220071, 220072, 220076, 220081, 220082};
    if (selector < 200) {
      m.code = kTopCodes[selector % 10];
      if (selector & 0x10) m.data.pushInt(a);
      if (selector & 0x20) m.data.pushInt(b);
      if (selector & 0x40) m.data.intsB.push(c);
      if (selector & 0x80) m.data.pushFloat(f);
      if (flag & 1) m.data.pushBool(flag & 2);
      top.onMessage(m);
    } else {
      // A unit event (7 spawns, 22 a ratio, 9 a removal) of any kind.
      m.category = 0x10;
      m.code = 200097;
      const std::int32_t events[3] = {7, 22, 9};
      m.data.pushInt(events[selector % 3]);
      // Mostly a sector of the map, sometimes none.
      m.data.pushInt(a & 0x100 ? a : vask::message::idToInt(w.hud->getSectorIdAt(a & 15)));
      m.data.pushInt(0);
      m.data.pushInt(b & 0xFF);
      m.data.intsB.push(0);
      m.data.intsB.push(c % 800);
      m.data.intsB.push(flag & 1);
      m.data.pushFloat(f);
      vask::message::sendMessage({m.category, m.code, -1}, vask::message::ROUTE_LOCAL, false, m.data);
    }
  }
  w.messages->dispatchImmediate(0.0f);
  w.messages->dispatchMain(0.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World& w = world();
  ovn::Loader& loader = *ovn::Loader::getInstance();
  Reader in{data, size};
  readStage(in, gStage);
  const bool swapped = in.byte() & 1;

  // A menu minimap's set-up and loading.
  {
    vask::StageIntroMinimap map;
    map.setActive(true);
    for (int i = 0; i < 8 && map.loadStep(1.0f / 30.0f); ++i) ovn::fuzz::settle(loader);
    require(map.sectors().count() <= vask::MenuMinimapBase::kMaxMapParts);
    require(map.sectors().count() <= gStage.areaCount_);
    require(map.icons().count() <= map.sectors().count());
    float at[2];
    const float origin[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    map.worldToMap(origin, at);
    map.update(1.0f / 30.0f);
    map.draw(1.0f / 30.0f);
  }

  // The HUD minimap's map, gathered and joined; a pause menu of this
  // input's units.
  w.hud->buildMap(gStage, swapped ? 1 : 0);
  w.pause = vask::IngamePauseMenuTask::createInstance(&w.root, 0);
  const std::uint32_t count = w.hud->getSectorCount();
  auto* top = new ("IngamePauseTop") vask::IngamePauseTop(&w.root, 0, 0, 0);
  sendMessages(in, w, *top);
  top->onOpen();
  require(top->view().shownMinutes() >= 0 && top->view().shownMinutes() <= 59);
  require(top->view().shownSeconds() >= 0 && top->view().shownSeconds() <= 59);

  ovn::SimpleVector<vask::SectorDetailEntry> entries;
  vask::pauseBattle::gatherSectors(w.hud, w.pause, entries);
  require(entries.count() == count);
  for (const vask::SectorDetailEntry& e : entries) {
    require(e.sectorIndex >= 0 && static_cast<std::uint32_t>(e.sectorIndex) < count);
    const vask::pauseBattle::SectorRowLook look = vask::pauseBattle::rowLook(e);
    for (float frame : look.gaugeFrame) require(frame >= 25.0f && frame <= 30.0f);
    require(e.statusA >= 0 && e.statusA <= 4 && e.statusB >= 0 && e.statusB <= 4);
  }
  vask::SectorDetailEntry outside;
  vask::pauseBattle::CharacterSources sources;
  sources.pause = w.pause;
  require(!vask::pauseBattle::readSector(*w.hud, static_cast<std::int32_t>(count) + (in.byte() & 7), sources, outside));

  ovn::SimpleVector<vask::pauseBattle::ZocSectorRecord> records;
  for (std::uint32_t i = 0; i < count; ++i) {
    vask::pauseBattle::ZocSectorRecord r;
    vask::pauseBattle::readZocRecord(*w.hud, static_cast<std::int32_t>(i), r);
    records.push(r);
  }
  ovn::SimpleVector<vask::pauseBattle::ZocLinePair> pairs;
  vask::pauseBattle::buildZocPairs(*w.hud, records, pairs);
  for (const vask::pauseBattle::ZocLinePair& p : pairs) {
    require(p.first >= 0 && p.first < p.second && static_cast<std::uint32_t>(p.second) < count);
  }
  ovn::SimpleVector<vask::pauseBattle::IconLegendEntry> legend;
  vask::pauseBattle::buildLegend(w.hud, legend);

  top->destroyNow();
  w.pause->destroyNow();
  w.pause = nullptr;
  // The HUD lets this input's map and its textures go: the input ends with
  // the blocks it began with, and libFuzzer does not run it again to look
  // for a leak.
  static const vask::StageData kNoStage;
  w.hud->buildMap(kNoStage, 0);
  ovn::fuzz::release(loader);
  return 0;
}
