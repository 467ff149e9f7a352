// The minimap's message handler from random messages: a minimap of 16
// sectors (their icons in both sets), its player, plant and a few hero and
// aggressor icons takes rounds of one message (a code from the handler's
// list or any value, short int, float, byte and vector lists with NaN,
// infinities and unknown ids), interleaved with updates (random dt), the
// icons' draws and map-mode switches. Sets keep at most what they were
// given plus what the messages may add, the warning lists hold at most 8,
// the player markers 16, and the current set is never a third one.
// Heavy input: every input makes its own minimap, whose texture pool asks
// the loader for 45 textures and whose two sets get some 80 icons.
#include <cstdint>
#include <cstring>

#include "engine/app/message/message_data.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/render/draw/draw_helper.h"
#include "fuzz/check.h"
#include "fuzz/game/message_bus.h"
#include "fuzz/settle.h"
#include "game/database/stage_data.h"
#include "game/hud/minimap/icon_chara.h"
#include "game/hud/minimap/icon_sector_color.h"
#include "game/hud/minimap/minimap_hud.h"

namespace {

using ovn::fuzz::require;
using vask::IconCharaAggressor;
using vask::IconCharaHero;
using vask::IconCharaSource;
using vask::IconSectorColor;
using vask::IconSectorColorSetup;
using vask::MinimapHud;
using vask::MinimapIcon;
using vask::MinimapSectorWarnings;

// The codes the handler knows; a code byte above the list's length is
// taken as a raw value.
constexpr std::int32_t kCodes[] = {
    5,      80025,  180026, 180027, 180118, 200058, 200061, 200094, 200095, 200096, 200097, 200098, 200099,
    200103, 200104, 200105, 200106, 200107, 200129, 220005, 220006, 220007, 220008, 220009, 220010, 220011,
    220012, 220013, 220014, 220015, 220016, 220017, 220020, 220021, 220022, 220023, 220024, 220025, 220026,
    220027, 220028, 220029, 220036, 220037, 220038, 220039, 220040, 220041, 220042, 220043, 220044, 220045,
    220046, 220047, 220050, 220051, 220052, 220054, 220113, 220114};
constexpr std::uint32_t kCodeCount = sizeof(kCodes) / sizeof(kCodes[0]);
constexpr std::uint32_t kSectors = 16;

struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t offset = 0;
  bool more() const { return offset < size; }
  std::uint8_t u8() { return offset < size ? data[offset++] : 0; }
  std::uint32_t u32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(u8()) << (8 * i);
    return v;
  }
  float f32() {
    const std::uint32_t bits = u32();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
};

const char* const kSectorNames[kSectors] = {"s00", "s01", "s02", "s03", "s04", "s05", "s06", "s07",
                                            "s08", "s09", "s10", "s11", "s12", "s13", "s14", "s15"};

// An int argument: mostly a sector id, a unit id or a small value, else raw.
std::int32_t argument(Input& in) {
  const std::uint8_t pick = in.u8();
  switch (pick % 4) {
    case 0:
      return static_cast<std::int32_t>(ovn::crc32String(kSectorNames[(pick / 4) % kSectors]));
    case 1:
      return (pick / 4) % 12;
    case 2:
      return static_cast<std::int32_t>(pick / 4) - 8;
    default:
      return static_cast<std::int32_t>(in.u32());
  }
}

vask::message::messageData message(Input& in) {
  vask::message::messageData m;
  const std::uint8_t code = in.u8();
  m.code = code < kCodeCount ? kCodes[code] : static_cast<std::int32_t>(in.u32());
  m.category = 2048;
  const std::uint8_t lengths = in.u8();
  for (int i = 0; i < (lengths & 7); ++i) m.data.pushInt(argument(in));
  for (int i = 0; i < ((lengths >> 3) & 3); ++i) m.data.intsB.push(argument(in));
  for (int i = 0; i < ((lengths >> 5) & 3); ++i) m.data.pushFloat(in.f32());
  if (lengths & 0x80) {
    m.data.pushBool(in.u8() & 1);
    m.data.pushVector(ovn::math::Vector4{in.f32(), in.f32(), in.f32(), in.f32()});
  }
  return m;
}

ovn::DrawHelper* drawHelper() {
  static ovn::DrawHelper* helper = [] {
    ovn::DrawHelper::create();
    ovn::DrawHelper* made = ovn::DrawHelper::getInstance();
    if (made) made->init(256 * 1024, 4 * 1024 * 1024);
    return made;
  }();
  return helper;
}

void addSectorIcons(MinimapHud& hud) {
  for (std::int32_t set = 0; set < MinimapHud::kIconSetCount; ++set) {
    for (const vask::MinimapSector& sector : hud.getSectors()) {
      IconSectorColorSetup setup;
      for (int i = 0; i < 2; ++i) {
        setup.mapPosition[i] = sector.mapPosition[i];
        setup.screenAnchor[i] = sector.screenAnchor[i];
        setup.sectorSize[i] = sector.size[i];
      }
      setup.sectorId = static_cast<std::int32_t>(sector.id);
      setup.owner = sector.owner;
      hud.addIcon(set, new IconSectorColor(setup));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    vask::fuzz::sharedMessages();
    return true;
  }();
  (void)ready;
  ovn::DrawHelper* helper = drawHelper();
  Input in{data, size};
  {
    ovn::TaskBase root(nullptr, "root", 0, 0);
    MinimapHud* hud = MinimapHud::createInstance(&root, in.u8() & 1);
    require(hud != nullptr);
    vask::StageData stage;
    stage.meterWidth_ = 800.0f;
    stage.meterHeight_ = 480.0f;
    stage.minimapTextureName_ = "map";
    for (std::uint32_t i = 0; i < kSectors; ++i) {
      vask::StageMapData& map = stage.maps[i];
      map.resourceName_ = kSectorNames[i];
      map.textureName_ = "";
      map.posX_ = static_cast<float>(i * 20);
      map.posY_ = static_cast<float>(i * 10);
      map.width = 30.0f;
      map.height = 20.0f;
      vask::AreaData& area = stage.areas[i];
      area.areaSide_ = static_cast<std::int32_t>(i % 3);
      for (std::int32_t& n : area.neighbors) n = -1;
      area.neighbors[0] = static_cast<std::int32_t>((i + 1) % kSectors);
      area.neighbors[1] = static_cast<std::int32_t>(in.u8()) - 8;
    }
    stage.mapCount_ = kSectors;
    stage.areaCount_ = kSectors;
    hud->buildMap(stage, 0);
    hud->createIcons();
    addSectorIcons(*hud);
    for (std::int32_t unit = 1; unit <= 6; ++unit) {
      for (std::int32_t set = 0; set < MinimapHud::kIconSetCount; ++set) {
        auto* hero = new IconCharaHero(IconCharaSource{nullptr, unit}, unit < 4 ? 10 : 301, unit % 2 == 1, unit == 2);
        hero->setVisible(false);
        hud->addIcon(set, hero);
      }
    }
    hud->appendIcon(new IconCharaAggressor(IconCharaSource{nullptr, 9}));

    for (int round = 0; round < 64 && in.more(); ++round) {
      const std::uint8_t op = in.u8();
      switch (op % 8) {
        case 0:
          hud->updateObjects(in.f32());
          break;
        case 1:
          hud->update(static_cast<float>(in.u8()) / 30.0f);
          break;
        case 2:
          for (MinimapIcon* icon : hud->currentIconSet().objects) {
            if (hud->isDrawnInDisplayMode(icon)) icon->draw(1.0f / 30.0f);
          }
          if (helper) {
            helper->flush(-1);
            helper->swap();
          }
          break;
        case 3:
          hud->setMapMode(static_cast<std::int32_t>(in.u8() % 4) - 1, in.u8() & 1);
          hud->setDisplayMode(1 + (op >> 7));
          break;
        default:
          hud->handleMessage(message(in));
          break;
      }
      MinimapSectorWarnings& warnings = hud->getSectorWarnings();
      require(warnings.warnedSectors.count <= MinimapSectorWarnings::kCapacity);
      require(warnings.warnedUnits.count <= MinimapSectorWarnings::kCapacity);
      require(warnings.bombedSectors.count <= MinimapSectorWarnings::kCapacity);
      require(warnings.timedCount <= MinimapSectorWarnings::kCapacity);
      require(hud->getPlayerMarkerCount() <= MinimapHud::kMaxPlayerMarkers);
      require(hud->getSectorCount() == kSectors);
      const std::int32_t mode = hud->getMapMode();
      if (mode != 0 && mode != 1) require(hud->currentIconSet().objects.count() == 0);
    }
    root.destroyChildren();
  }
  require(MinimapHud::getInstance() == nullptr);
  vask::fuzz::drainMessages();
  ovn::fuzz::settle(*ovn::Loader::getInstance());
  ovn::Loader::getInstance()->collect(true);
  return 0;
}
