// The minimap's message handler: what each code does to the icons, the
// sector records and the warnings, short lists reading 0, unknown sectors
// and modes changing nothing, the state batch held to its records, and the
// anchor reply through the message system.

#include "game/hud/minimap/minimap_hud.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/app/task_base.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/actor/send_state_manager.h"
#include "game/database/stage_data.h"
#include "game/hud/minimap/icon_chara.h"
#include "tests/game/hud/minimap/minimap_fixture.h"
#include "tests/game/hud/minimap/minimap_hud_fixture.h"
#include "tests/support/minimap_data_writer.h"

namespace vask::test::minimap_messages {
namespace {

using message::appendData;
using message::messageData;

// The tests feed message codes to a MinimapHud built over three sectors and read the result from
// its icons, sector records and warnings. Most go through send(), which calls the handler
// directly, so an effect can be checked on the next line; the anchor test uses the message system
// and has to dispatch it. Icons are made by hero() and aggressor() and handed to the HUD, while
// the tests keep plain pointers to them. The state batch test also needs an actor manager and a
// state manager holding posted records.
std::uint32_t sectorId(int i) { return minimapSectorId(i); }
std::int32_t idArg(int i) { return minimapSectorArg(i); }

// The message's lists in order: first ints, second ints, floats, bools. The members only refer to
// arrays made where the braces stand, so a Payload is meant to be used up within the call it is
// written in, not copied for later.
struct Payload {
  std::initializer_list<std::int32_t> a = {};
  std::initializer_list<std::int32_t> b = {};
  std::initializer_list<float> f = {};
  std::initializer_list<bool> y = {};
};

messageData make(std::int32_t code, const Payload& p = {}) { return minimapMessage(code, p.a, p.b, p.f, p.y); }

class MinimapMessagesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The icon rows must be in place before the minimap is created, as the loader finds only files
    // that were added.
    loader_.addFile(MinimapData::kPath, ovn::test::writeMinimapDataFile(9, ovn::test::sampleMinimapRows()));
    stage_ = minimapSectorStage(3);
    for (std::uint32_t i = 0; i < 3; ++i) {
      // Centres at x 0, 40 and 80 keep the sectors apart, so a value taken from the wrong sector
      // shows.
      stage_.maps[i].centerX_ = 40.0f * static_cast<float>(i);
      stage_.maps[i].centerY_ = 30.0f;
    }
    // Created before the minimap, which subscribes to it, and in TearDown destroyed only after the
    // minimap is gone.
    system_ = message::MessageSystem::create(nullptr);
    hud_ = MinimapHud::createInstance(&root_, false);
    hud_->buildMap(stage_, 0);
    hud_->createIcons();
  }
  void TearDown() override {
    root_.destroyChildren();
    system_->destroyNow();
  }
  void send(std::int32_t code, const Payload& p = {}) { hud_->handleMessage(make(code, p)); }
  // Adds a hidden hero icon for a unit; a negative sector leaves it without one. Starting hidden
  // lets a test see that a message made it visible. The pointer is good until TearDown destroys
  // the minimap.
  IconCharaHero* hero(std::int32_t unit, bool ally, int sector = 0) {
    auto* icon = new IconCharaHero(IconCharaSource{nullptr, unit}, 10, ally, false);
    icon->setVisible(false);
    if (sector >= 0) icon->setSectorId(idArg(sector));
    EXPECT_TRUE(hud_->addIcon(0, icon));
    return icon;
  }
  IconCharaAggressor* aggressor(std::int32_t unit, int sector) {
    auto* icon = new IconCharaAggressor(IconCharaSource{nullptr, unit});
    icon->setSectorId(idArg(sector));
    EXPECT_TRUE(hud_->addIcon(0, icon));
    return icon;
  }

  MinimapLoaderFixture loader_;
  StageData stage_;
  message::MessageSystem* system_ = nullptr;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  MinimapHud* hud_ = nullptr;
};

TEST_F(MinimapMessagesTest, SectorAlertsSetAggressorCellsAndAnUnknownSectorChangesNothing) {
  IconCharaAggressor* plain = aggressor(5, 0);
  IconCharaAggressor* alt = aggressor(6, 0);
  alt->setAltCell(true);
  IconCharaAggressor* elsewhere = aggressor(7, 1);
  float before[4];
  for (int i = 0; i < 4; ++i) before[i] = plain->getUvRect()[i];
  // One past the third sector's id, which matches none of the three names.
  send(80025, {{idArg(2) + 1, 1}});
  for (int i = 0; i < 4; ++i) EXPECT_EQ(plain->getUvRect()[i], before[i]);

  float cell[4];
  send(80025, {{idArg(0), 2}});
  EXPECT_TRUE(hud_->findSector(sectorId(0)).alertOn);
  // Only the aggressors in the named sector change: the plain one takes cell 4 during the alert
  // and cell 3 after it, while the one in sector 1 keeps its rectangle. With the alternative cell
  // set, the icon ends on cell 6 instead of 3.
  minimapIconAtlasRect(4, cell);
  EXPECT_EQ(plain->getUvRect()[0], cell[0]);
  EXPECT_EQ(plain->getUvRect()[1], cell[1]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(elsewhere->getUvRect()[i], before[i]);
  send(80025, {{idArg(0), 0}});
  EXPECT_FALSE(hud_->findSector(sectorId(0)).alertOn);
  minimapIconAtlasRect(3, cell);
  EXPECT_EQ(plain->getUvRect()[1], cell[1]);
  EXPECT_EQ(plain->getUvRect()[0], cell[0]);
  minimapIconAtlasRect(6, cell);
  EXPECT_EQ(alt->getUvRect()[0], cell[0]);
  EXPECT_EQ(alt->getUvRect()[1], cell[1]);
}

TEST_F(MinimapMessagesTest, SectorEventsWriteTheRecordAndTheWarnings) {
  // Set by hand, so that finding it still true after event 1 proves the event left it alone.
  hud_->findSector(sectorId(0)).alertOn = true;
  // Event 1, side 1, without a player: only the owner changes.
  send(200094, {{1, idArg(0)}, {1}});
  EXPECT_EQ(hud_->getSectorOwner(sectorId(0)), 1);
  EXPECT_TRUE(hud_->findSector(sectorId(0)).alertOn);
  send(200094, {{11, idArg(1)}, {}, {0.4f, 0.2f}});
  send(200094, {{12, idArg(1)}, {}, {0.9f, 0.3f}});
  // Event 11 writes the rate from the first float and event 12 the sub rate from the second: the
  // 0.9 sent with event 12 must not replace the 0.4.
  EXPECT_EQ(hud_->getSectorRate(sectorId(1)), 0.4f);
  EXPECT_EQ(hud_->getSectorSubRate(sectorId(1)), 0.3f);
  send(200094, {{7, idArg(2)}});
  EXPECT_TRUE(hud_->findSector(sectorId(2)).outerInfoOn);
  send(200094, {{8, idArg(2)}});
  EXPECT_FALSE(hud_->findSector(sectorId(2)).outerInfoOn);

  MinimapSectorWarnings& warnings = hud_->getSectorWarnings();
  send(200094, {{14, idArg(1)}});
  EXPECT_FALSE(warnings.isWarned(sectorId(1)));
  // The event names sector 2, yet sector 1 is the one read as warned: this warning is not confined
  // to the named sector. Event 15 ends it, and events 23 and 24 of code 200097 do the same for a
  // unit without naming a sector.
  send(200094, {{13, idArg(2)}});
  EXPECT_TRUE(warnings.isWarned(sectorId(1)));
  send(200094, {{15, idArg(2)}});
  EXPECT_FALSE(warnings.isWarned(sectorId(1)));
  send(200097, {{23, 0, 0, 44}});
  EXPECT_TRUE(warnings.isWarned(sectorId(1)));
  send(200097, {{24, 0, 0, 44}});
  EXPECT_FALSE(warnings.isWarned(sectorId(1)));

  send(200129, {{idArg(0)}});
  send(200129, {{idArg(0)}});
  // The second message for the same sector takes no second entry.
  EXPECT_EQ(warnings.timedCount, 1u);
  // The limit is inclusive: after exactly 60 seconds the sector is still warned, and the next
  // 0.001 ends it. Steps of 1.0 add up without rounding, so the edge is hit exactly.
  for (int i = 0; i < 60; ++i) warnings.tick(1.0f);
  EXPECT_TRUE(warnings.isWarned(sectorId(0)));
  warnings.tick(0.001f);
  EXPECT_FALSE(warnings.isWarned(sectorId(0)));

  // The level is the second number of the second list; the 0 before it is not the level.
  send(200104, {{idArg(2)}, {0, 2}});
  EXPECT_EQ(hud_->getSectorLevel(sectorId(2)), 2);
  // Short or empty lists read 0: sector 0 is nobody's.
  for (std::int32_t code : {80025, 200094, 200097, 200098, 200104, 200129, 220005, 220054}) send(code);
  // Looking up id 0 for the empty messages must not have added a record.
  EXPECT_EQ(hud_->getSectorCount(), 3u);
}

TEST_F(MinimapMessagesTest, UnitEventsMoveHeroesAndPlantsIntoSectors) {
  IconCharaHero* ally = hero(21, true, -1);
  // The first list holds event, sector, an unused 0 here and the unit; the second number of the
  // second list selects the kind of unit, and the float is the rate. Placing the icon also shows
  // it and moves it to the sector's map position.
  send(200097, {{7, idArg(1), 0, 21}, {0, 10}, {0.6f}});
  EXPECT_TRUE(ally->isVisible());
  EXPECT_EQ(static_cast<std::uint32_t>(ally->getSectorId()), sectorId(1));
  EXPECT_EQ(ally->getPosition()[0], hud_->getSectors()[1].mapPosition[0]);
  EXPECT_EQ(ally->getRate(), 0.6f);
  EXPECT_TRUE(ally->isOuterInfoShown());
  // Event 22 carries no sector and changes the rate alone, from 0.6 to 0.25.
  send(200097, {{22, 0, 0, 21}, {}, {0.25f}});
  EXPECT_EQ(ally->getRate(), 0.25f);
  send(200097, {{12, 0, 0, 21}});
  EXPECT_FALSE(ally->isVisible());

  // A plant takes the first free plant icon; an unknown sector none.
  send(200097, {{7, idArg(2) + 1, 0, 31}, {0, 605}});
  EXPECT_EQ(hud_->findCharaIcon(31), nullptr);
  send(200097, {{8, idArg(2), 0, 31}, {0, 605}});
  // The test adds no icon for unit 31; the one found comes from those createIcons made, bound to
  // the unit by the message.
  IconCharaBase* plant = hud_->findCharaIconOfState(31, IconCharaBase::kStatePlant);
  ASSERT_NE(plant, nullptr);
  EXPECT_TRUE(plant->isVisible());
  EXPECT_EQ(static_cast<std::uint32_t>(plant->getSectorId()), sectorId(2));

  IconCharaHero* master = hero(41, true, -1);
  // Kind 302 is placed like a hero, and the sector's record also remembers the visit.
  send(200097, {{8, idArg(0), 0, 41}, {0, 302}});
  EXPECT_TRUE(master->isVisible());
  EXPECT_TRUE(hud_->findSector(sectorId(0)).masterVisited);
  send(200097, {{21, 0, 0, 41}});
  EXPECT_TRUE(master->isDimmed());
  // The same event number under another code means something else: 21 dims the icon under 200097,
  // but under 200098 it lifts the dimming and hides the icon.
  send(200098, {{21, 0, 0, 41}});
  EXPECT_FALSE(master->isDimmed());
  EXPECT_FALSE(master->isVisible());
}

TEST_F(MinimapMessagesTest, MarkerCodesReachTheirSlots) {
  IconCharaHero* ally = hero(1, true);
  IconCharaHero* foe = hero(2, false);
  send(220038, {{1, 1}, {}, {}, {true}});
  EXPECT_TRUE(ally->isMarkerActive(IconCharaBase::kMarkerTarget));
  EXPECT_TRUE(ally->marker(IconCharaBase::kMarkerTarget)->isLooping());
  send(220039, {{1}});
  EXPECT_FALSE(ally->isMarkerActive(IconCharaBase::kMarkerTarget));
  send(220040, {{2}});
  EXPECT_TRUE(foe->isMarkerActive(IconCharaBase::kMarkerGeneral));
  // The foe's general marker has colour 3, while the ally's, raised by code 200098 below, has
  // colour 2.
  EXPECT_EQ(foe->marker(IconCharaBase::kMarkerGeneral)->getColorIndex(), 3u);
  send(200098, {{1, 0, 0, 1}});
  EXPECT_EQ(ally->marker(IconCharaBase::kMarkerGeneral)->getColorIndex(), 2u);
  EXPECT_TRUE(ally->isMarkerActive(IconCharaBase::kMarkerGeneral));
  send(220038, {{2, 0}});
  // Carries no unit and ends target markers by itself; the foe's was switched on just before,
  // since the ally's had already ended.
  send(220052);
  EXPECT_FALSE(foe->isMarkerActive(IconCharaBase::kMarkerTarget));

  send(220041, {{1}});
  EXPECT_TRUE(ally->isShrunk());
  EXPECT_EQ(ally->getBaseIconScale(), 0.8f);
  send(220042, {{1}});
  EXPECT_FALSE(ally->isShrunk());
  EXPECT_EQ(ally->getBaseIconScale(), 1.0f);
  send(220046, {{2}});
  EXPECT_TRUE(foe->isHidden());
  // The unit is the second number here, not the first as in 220046, which hid the icon.
  send(180027, {{0, 2}});
  EXPECT_FALSE(foe->isHidden());
  send(220024, {{2}, {}, {}, {true}});
  EXPECT_TRUE(foe->isForcedVisible());
}

TEST_F(MinimapMessagesTest, MapModesAndTheEventGate) {
  // Mode 2 is not accepted and the map stays in mode 0, while mode 1 is taken even without the
  // bool.
  send(220028, {{2}, {}, {}, {true}});
  EXPECT_EQ(hud_->getMapMode(), 0);
  send(220028, {{1}});
  EXPECT_EQ(hud_->getMapMode(), 1);
  send(220029, {{}, {}, {}, {true}});
  EXPECT_TRUE(hud_->isEventHudIgnored());
  EXPECT_TRUE(hud_->isAllowedByEvent());
  send(5);
  EXPECT_FALSE(hud_->getEnabled());
}

TEST_F(MinimapMessagesTest, TheAnchorReplyCarriesTheSectorsScreenAnchor) {
  std::vector<messageData> seen;
  message::MessageSubscription listener(2048, [&](const messageData& m) {
    // The listener hears the whole category, the request included, so only the reply is kept.
    if (m.code == MinimapHud::kAnchorReplyCode) seen.push_back(m);
  });
  // Through the bus: the minimap is subscribed.
  message::sendMessage(message::MessageHeader{2048, 220054, -1}, message::ROUTE_LOCAL, false, make(0, {{idArg(1)}}).data);
  // One pass delivers the request to the minimap, the next the reply it sends while handling it.
  for (int i = 0; i < 2; ++i) system_->dispatchMain(0.0f);
  ASSERT_EQ(seen.size(), 1u);
  const ovn::math::Vector4 v = seen[0].data.vectors.at(0);
  EXPECT_EQ(v.x, hud_->getSectors()[1].screenAnchor[0]);
  EXPECT_EQ(v.y, hud_->getSectors()[1].screenAnchor[1]);
  EXPECT_EQ(v.z, 0.0f);
  EXPECT_EQ(v.w, 0.0f);
  EXPECT_EQ(seen[0].extra, 0);
}

TEST_F(MinimapMessagesTest, TheStateBatchIsHeldToItsRecords) {
  ActorManager::createInstance(&root_);
  sendStateManager* states = sendStateManager::create(&root_);
  ASSERT_NE(states, nullptr);
  IconCharaHero* ally = hero(71, true);
  ActorStateRecord player;
  player.nameHash = 70;
  player.charaId = 10;
  player.position = {100.0f, 0.0f, 50.0f, 1.0f};
  player.playerFlag = 1;
  states->postState(player);
  ActorStateRecord other;
  other.nameHash = 71;
  other.charaId = 12;
  other.position = {-40.0f, 0.0f, 20.0f, 1.0f};
  states->postState(other);
  // The batch claims 100000 records while two were posted, so the count has to be cut to what the
  // buffer holds. The player's record becomes a marker; the other one moves the icon of its unit,
  // 71, to the same place worldToMap gives.
  send(180118, {{}, {states->getCurrentBuffer(), 100000}});
  EXPECT_EQ(hud_->getPlayerMarkerCount(), 1u);
  EXPECT_EQ(hud_->getPlayerMarker(0).unitId, 70);
  float at[2];
  hud_->worldToMap(-40.0f, 0.0f, 20.0f, at);
  EXPECT_FLOAT_EQ(ally->getPosition()[0], at[0]);
  // Neither a buffer number of 7 nor a count of -5 may read records or touch the marker kept from
  // the valid batch.
  send(180118, {{}, {7, 2}});
  send(180118, {{}, {0, -5}});
  EXPECT_EQ(hud_->getPlayerMarkerCount(), 1u);
  ActorManager::getInstance()->releaseAll(true);
}

}  // namespace
}  // namespace vask::test::minimap_messages
