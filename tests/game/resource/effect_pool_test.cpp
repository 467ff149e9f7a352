// The effect pool: table-driven resident containers over the real loader
// (memory files placed by the resource path resolver), their shared files,
// the boot groups, and the pool as the colour fade's effect source.

#include "game/resource/effect_pool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/app/resource_path_resolver.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_load.h"
#include "engine/effect/effect_package.h"
#include "engine/effect/effect_manager.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_actor.h"
#include "game/resource/effect_file_list.h"
#include "platform/file/file.h"
#include "tests/engine/render/device/render_device_fixture.h"
#include "tests/support/dds_writer.h"
#include "tests/support/efp_package_writer.h"
#include "tests/game/resource/effect_pool_fixture.h"
#include "tests/support/error_notice.h"
#include "tests/support/keyed_table_writer.h"

namespace vask {
namespace {

using ovn::test::KeyedCell;
using ovn::test::KeyedCellTable;

// What plays queued as sounds, through recordSound.
struct QueuedSound {
  const void* owner;
  std::int32_t id;
  std::int32_t serial;
  float delay;
  std::uint32_t flags;
  float z;  // NaN without a position
  std::int32_t cueSheet;
  std::string cueName;
};
std::vector<QueuedSound> queuedSounds;

void recordSound(const void* owner, std::int32_t id, std::int32_t serial, float delay, std::uint32_t flags,
                 const float position[4], std::int32_t cueSheet, const char* cueName) {
  queuedSounds.push_back(
      {owner, id, serial, delay, flags, position ? position[2] : std::nanf(""), cueSheet, cueName});
}

class EffectPoolTest : public ::testing::Test, protected EffectPoolFixture {
protected:
  void SetUp() override { setUpPool(); }
  void TearDown() override {
    tearDownPool();
    queuedSounds.clear();
  }
};

// ---- invalid input ----

TEST_F(EffectPoolTest, UnknownIdsAndMissingTablesAreHarmless) {
  EffectPool* pool = boot();  // no table file at all: eight empty groups
  ASSERT_NE(pool, nullptr);
  EXPECT_TRUE(pool->isBootDone());
  ASSERT_EQ(pool->residentCount(), 8u);
  EXPECT_EQ(pool->resident(7).container->state(), EffectFileContainer::kStateLoaded);
  EXPECT_EQ(pool->resident(7).container->count(), 0u);

  EffectPool::Found found{reinterpret_cast<EffectFileContainer*>(pool), 3};
  EXPECT_FALSE(pool->find(ovn::crc32String("nothing"), found));
  EXPECT_EQ(found.container, nullptr);
  EXPECT_EQ(found.index, -1);
  EXPECT_FALSE(pool->isLoading(ovn::crc32String("nothing")));
  pool->releaseResident(ovn::crc32String("nothing"));
  EXPECT_EQ(pool->residentCount(), 8u);
  EXPECT_EQ(pool->findTable(nullptr), nullptr);
  EXPECT_EQ(pool->getEffectName(nullptr, 0), nullptr);
  // An index outside the entries plays nothing.
  const float zero[4] = {};
  EXPECT_EQ(pool->resident(0).container->playWithOffset(0, this, nullptr, zero, zero, 1.0f, 5, 0, 1.0f, 0, 0), -1);
}

TEST_F(EffectPoolTest, TableWithoutEffectColumnLoadsNothingWhateverItsRowCount) {
  // A record-layout table of empty records: its row count is bounded by
  // nothing in the file, and it must not size the entries.
  ovn::test::KeyedTableFile file = ovn::test::writeKeyedRecordFile(10, {{"System", {0}, {{}}}});
  file.setI32(file.tables[0] + 12, 4 * 1024 * 1024);
  addMemoryFile(EffectPool::kTablePath, file.bytes);
  EffectPool* pool = boot();
  ASSERT_TRUE(pool->isBootDone());
  EXPECT_EQ(pool->resident(0).container->count(), 0u);
  EXPECT_EQ(pool->resident(0).container->state(), EffectFileContainer::kStateLoaded);
}

// ---- stated values ----

TEST_F(EffectPoolTest, TableRowsFillEntriesFromTheFrontByKind) {
  writeTables({effectTable("Menu", {KeyedCell::string("/off.efp"), KeyedCell::string("a.eff"),
                                    KeyedCell::string("b.efp"), KeyedCell{}, KeyedCell::string("c"),
                                    KeyedCell::string("d.x.eff"), KeyedCell::string("e.eff.bak")})});
  EffectPool* pool = boot();
  const std::uint32_t id = addLoaded(*pool, "Menu");
  EXPECT_EQ(id, ovn::crc32String("Menu"));
  const EffectFileContainer& menu = *pool->resident(8).container;
  EXPECT_STREQ(menu.name(), "Menu");
  EXPECT_EQ(menu.state(), EffectFileContainer::kStateLoaded);
  ASSERT_EQ(menu.count(), 7u);  // one entry per row; the skipped rows leave the last ones unused
  struct Case {
    const char* name;
    bool package;
    const char* path;
  };
  const Case cases[] = {{"a", false, "resource/common/eff/a.eff"},
                        {"b", true, "resource/common/efp/b.efp"},
                        {"c", true, "resource/common/efp/c.efp"},
                        {"d", false, "resource/common/eff/d.eff"},
                        {"e", true, "resource/common/efp/e.efp"}};
  for (std::uint32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(cases[i].name);
    const EffectFileContainer::Entry& entry = menu.entry(i);
    EXPECT_STREQ(entry.name, cases[i].name);
    EXPECT_EQ(entry.nameId, ovn::crc32String(cases[i].name));
    EXPECT_EQ(entry.isPackage, cases[i].package ? 1 : 0);
    ASSERT_NE(entry.file, nullptr);
    const ovn::LoadHandle& handle = cases[i].package ? static_cast<const ovn::LoadHandle&>(entry.file->package().handle())
                                                     : entry.file->effect().handle();
    EXPECT_STREQ(handle.getPath(), cases[i].path);
    EXPECT_EQ(menu.findIndex(entry.nameId), static_cast<std::int32_t>(i));
  }
  EXPECT_EQ(menu.entry(5).file, nullptr);
  EXPECT_EQ(menu.entry(6).file, nullptr);
  EXPECT_EQ(menu.findIndex(ovn::crc32String("off")), -1);
  EXPECT_STREQ(menu.findName(ovn::crc32String("b")), "b");
  EXPECT_EQ(menu.findName(ovn::crc32String("off")), nullptr);
  // The files named were found and loaded.
  EXPECT_NE(menu.entry(1).file->package().data(), nullptr);
  EXPECT_NE(menu.entry(0).file->effect().data(), nullptr);
}

// ---- scenarios ----

TEST_F(EffectPoolTest, BootWaitsForEachGroupAndEndsAfterTheEighth) {
  writeTables({effectTable("System", {KeyedCell::string("sys_a.efp")}),
               effectTable("SoulSword", {KeyedCell::string("sword.efp"), KeyedCell::string("sword_hit.eff")})});
  EffectPool::createInstance();
  EffectPool* pool = EffectPool::getInstance();
  ASSERT_NE(pool, nullptr);
  // Without loader passes the table never arrives: the boot keeps waiting.
  for (int frame = 0; frame < 20; ++frame) EXPECT_TRUE(pool->updateLoading());
  EXPECT_EQ(pool->residentCount(), 0u);
  settle();  // the table
  for (int frame = 0; frame < 20; ++frame) EXPECT_TRUE(pool->updateLoading());
  // Stuck on "System", whose file is queued.
  ASSERT_EQ(pool->residentCount(), 1u);
  EXPECT_STREQ(pool->resident(0).name, "System");
  EXPECT_EQ(pool->resident(0).boot, 1);
  EXPECT_FALSE(pool->isBootDone());

  int frames = 0;
  while (pool->updateLoading()) {
    settle();
    ASSERT_LT(++frames, 1000);
  }
  EXPECT_TRUE(pool->isBootDone());
  EXPECT_FALSE(pool->updateLoading());
  ASSERT_EQ(pool->residentCount(), 8u);
  for (std::int32_t i = 0; i < EffectPool::kBootGroupCount; ++i) {
    EXPECT_STREQ(pool->resident(static_cast<std::uint32_t>(i)).name, EffectPool::kBootGroups[i]);
  }
  const EffectFileContainer& sword = *pool->resident(7).container;
  EXPECT_EQ(sword.state(), EffectFileContainer::kStateLoaded);
  EXPECT_NE(sword.entry(0).file->package().data(), nullptr);
  EXPECT_NE(sword.entry(1).file->effect().data(), nullptr);
  EXPECT_EQ(sword.entry(0).file->package().data()->state, ovn::EfpPackage::kStateComplete);

  pool->releaseBootGroups();
  EXPECT_EQ(pool->residentCount(), 0u);
  EXPECT_EQ(pool->files().count(), 0u);
}

TEST_F(EffectPoolTest, ContainersShareFilesAndTheLastReleaseLetsThemGo) {
  writeTables({effectTable("GroupA", {KeyedCell::string("shared.efp"), KeyedCell::string("only_a.efp")}),
               effectTable("GroupB", {KeyedCell::string("shared.efp")})});
  EffectPool* pool = boot();
  const std::uint32_t a = addLoaded(*pool, "GroupA");
  EXPECT_EQ(pool->addResident("GroupA", false), a);  // a second reference, no second container
  const std::uint32_t b = addLoaded(*pool, "GroupB");
  ASSERT_EQ(pool->residentCount(), 10u);
  EXPECT_EQ(pool->resident(8).refCount, 2);
  ASSERT_EQ(pool->files().count(), 2u);
  EffectFile* shared = pool->files()[0];
  EXPECT_STREQ(shared->name(), "shared");
  EXPECT_EQ(shared->refCount(), 2);
  EXPECT_EQ(pool->resident(9).container->entry(0).file, shared);

  // find answers the first container in resident order.
  EffectPool::Found found;
  ASSERT_TRUE(pool->findByName("shared", found));
  EXPECT_EQ(found.container, pool->resident(8).container);
  EXPECT_EQ(found.index, 0);

  pool->releaseResident(a);
  EXPECT_EQ(pool->residentCount(), 10u);
  pool->releaseResident(a);
  ASSERT_EQ(pool->residentCount(), 9u);
  ASSERT_EQ(pool->files().count(), 1u);  // only_a went with its container
  EXPECT_EQ(shared->refCount(), 1);
  EXPECT_NE(shared->package().data(), nullptr);
  ASSERT_TRUE(pool->findByName("shared", found));
  EXPECT_EQ(found.container, pool->resident(8).container);

  pool->releaseResident(b);
  EXPECT_EQ(pool->files().count(), 0u);
}

TEST_F(EffectPoolTest, FileAskedForTheOtherKindIsRefusedButCountsItsUser) {
  writeTables({effectTable("GroupA", {KeyedCell::string("flash.efp")}),
               effectTable("GroupB", {KeyedCell::string("flash.eff")})});
  EffectPool* pool = boot();
  const std::uint32_t a = pool->addResident("GroupA", false);  // still loading when B asks
  const std::uint32_t b = addLoaded(*pool, "GroupB");
  EXPECT_TRUE(ovn::test::hasErrorNotice("[EffectFileContainer]flash.eff can't add to container."));
  ASSERT_EQ(pool->files().count(), 1u);
  EffectFile* flash = pool->files()[0];
  EXPECT_EQ(flash->refCount(), 2);
  EXPECT_EQ(flash->effect().handle().core(), nullptr);  // nothing loaded for B
  while (pool->isLoading(a)) settle();
  EXPECT_NE(flash->package().data(), nullptr);

  pool->releaseResident(b);
  ASSERT_EQ(pool->files().count(), 1u);
  EXPECT_NE(flash->package().data(), nullptr);
  pool->releaseResident(a);
  EXPECT_EQ(pool->files().count(), 0u);
}

TEST_F(EffectPoolTest, EntryWhoseFileFailedBeforeStillCountsSoTheFileOutlivesIt) {
  // GroupA asks for "mixed" as a plain effect, whose file does not exist
  // (its load fails); GroupB then asks for it as a package, which loads.
  addMemoryFile(EffectPool::kTablePath,
                ovn::test::writeKeyedCellFile(6, {effectTable("GroupA", {KeyedCell::string("mixed.eff")}),
                                                  effectTable("GroupB", {KeyedCell::string("mixed.efp")})})
                    .bytes);
  addMemoryFile(effectPath("mixed", "efp"), {'E', 'F', 'P'});
  EffectPool* pool = boot();
  const std::uint32_t a = addLoaded(*pool, "GroupA");
  const std::uint32_t b = addLoaded(*pool, "GroupB");
  ASSERT_EQ(pool->files().count(), 1u);
  EffectFile* mixed = pool->files()[0];
  EXPECT_EQ(mixed->refCount(), 2);  // one per entry that points at it
  EXPECT_NE(mixed->package().data(), nullptr);

  // GroupB's entry keeps the file when GroupA goes first.
  pool->releaseResident(a);
  ASSERT_EQ(pool->files().count(), 1u);
  EXPECT_EQ(pool->resident(8).container->entry(0).file, mixed);
  EXPECT_NE(mixed->package().data(), nullptr);
  pool->releaseResident(b);
  EXPECT_EQ(pool->files().count(), 0u);
}

TEST_F(EffectPoolTest, PlayWithOffsetQueuesTheEntrysPackageWithItsFlagsAndLayers) {
  writeTables({effectTable("Hit", {KeyedCell::string("spark.efp"), KeyedCell::string("dust.eff")})});
  EffectPool* pool = boot();
  addLoaded(*pool, "Hit");
  EffectFileContainer& hit = *pool->resident(8).container;
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  const float position[4] = {1.0f, 2.0f, 3.0f, 0.0f};
  const float rotation[4] = {0.0f, 0.5f, 0.0f, 0.0f};

  struct Case {
    std::uint32_t flags;
    std::int16_t layer;
    std::uint32_t categories;
  };
  const Case cases[] = {
      {0, 0, 8},
      {EffectFileContainer::kPlayNoRequestBit8 | EffectFileContainer::kPlayRequestBit4, 0, 4},
      {EffectFileContainer::kPlayRequestBit16, 0, 24},
      {EffectFileContainer::kPlayLayer16 | EffectFileContainer::kPlayLayer21, 21, 8},
      {EffectFileContainer::kPlayLayer16 | EffectFileContainer::kPlayLayer22, 22, 8},
      {EffectFileContainer::kPlayLayer16, 16, 8},
      {EffectFileContainer::kPlaySound, 0, 8},  // plays; its sound is queued after the play
  };
  std::int32_t id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    ++id;
    EXPECT_EQ(hit.playWithOffset(0, this, nullptr, position, rotation, 2.0f, id, c.flags, 0.5f, 0, 0), id);
    const ovn::EffectPlayRequest* request = effects->findRequest(this, id);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->package, &hit.entry(0).file->package());
    EXPECT_EQ(request->position[2], 3.0f);
    EXPECT_EQ(request->rotation[1], 0.5f);
    EXPECT_EQ(request->scale, 2.0f);
    EXPECT_EQ(request->speed, 0.5f);
    EXPECT_EQ(request->drawLayer, c.layer);
    EXPECT_EQ(request->categories, c.categories);
  }
  // The serial instead of the id; ids made from the container's serial.
  const std::int32_t serial =
      hit.playWithOffset(0, this, nullptr, position, rotation, 1.0f, 7, EffectFileContainer::kPlayReturnSerial, 1.0f, 0, 0);
  EXPECT_EQ(effects->getRequestTimer(static_cast<std::uint32_t>(serial)), -1.0f);  // queued, not started
  EXPECT_EQ(hit.playWithOffset(0, this, nullptr, position, rotation, 1.0f, 0, 0, 1.0f, 0, 0), 65536);
  EXPECT_EQ(hit.playWithOffset(0, this, nullptr, position, rotation, 1.0f, -4, 0, 1.0f, 0, 0), 131072);
  // A plain effect is not played here; it answers its id (0 for a serial).
  const std::uint32_t before = effects->requestCount();
  EXPECT_EQ(hit.playWithOffset(1, this, nullptr, position, rotation, 1.0f, 9, 0, 1.0f, 0, 0), 9);
  EXPECT_EQ(hit.playWithOffset(1, this, nullptr, position, rotation, 1.0f, 9, EffectFileContainer::kPlayReturnSerial,
                               1.0f, 0, 0),
            0);
  EXPECT_EQ(effects->requestCount(), before);

  // Letting the package go removes every request made from it.
  pool->releaseResident(ovn::crc32String("Hit"));
  EXPECT_EQ(effects->requestCount(), 0u);
}

TEST_F(EffectPoolTest, PlayWithSoundQueuesTheCueTheTableGivesTheEffect) {
  using C = KeyedCell;
  // effect, sound, bank, delay
  const std::vector<KeyedCell> cells = {
      C::string("spark"), C::string("SE_SPARK"), C::string("BANK_STAGE"), C::number(0.25f),
      C::string("slash"), C::string("SE_SLASH"), C::string("ACTSE"), C{},
      C::string("shout"), C::string("VO_SHOUT"), C::string("BANK_ACTVOICE"), C::string("0.5"),
      C::string("odd"), C::string("SE_ODD"), C::string("NO_SUCH_BANK"), C{},
      C::string("flat"), C::string("SE_FLAT"), C::string("BANK_SYSTEM/2d"), C{},
      C::string("mute"), C{}, C::string("BANK_STAGE"), C{},
      // The row is found by the id stored with the whole text, "dot.efp",
      // never by the entry's name "dot": this effect has no sound.
      C::string("dot.efp"), C::string("SE_DOT"), C::string("BANK_STAGE"), C{},
  };
  writeTables({KeyedCellTable{"Hit", {"effect", "sound", "bank", "delay"},
                              {"r0", "r1", "r2", "r3", "r4", "r5", "r6"}, cells}});
  EffectPool* pool = boot();
  addLoaded(*pool, "Hit");
  EffectFileContainer& hit = *pool->resident(8).container;
  const float position[4] = {1.0f, 2.0f, 3.0f, 0.0f};
  const float rotation[4] = {};
  constexpr std::int32_t kBankA = 14;
  constexpr std::int32_t kBankB = 15;

  // Without the effect sequencer the sound has nowhere to go: said once.
  const std::uint32_t play = EffectFileContainer::kPlaySound;
  EXPECT_EQ(hit.playWithOffset(0, this, nullptr, position, rotation, 1.0f, 1, play, 1.0f, kBankA, kBankB), 1);
  EXPECT_TRUE(ovn::test::hasErrorNotice("[EffectFileContainer]sound SE_SPARK not queued: no effect sequencer"));

  EffectFileContainer::setSoundQueue(&recordSound);
  struct Case {
    std::uint32_t index;
    std::uint32_t flags;
    bool queued;
    std::int32_t cueSheet;
    float delay;
    std::uint32_t soundFlags;
  };
  const std::uint32_t flat = play | EffectFileContainer::kSoundNoPosition;
  const Case cases[] = {
      {0, play, true, 2, 0.25f, play},
      {0, play | EffectFileContainer::kPlayLayer21, true, 2, 0.25f, flat | EffectFileContainer::kPlayLayer21},
      {0, play | EffectFileContainer::kPlayLayer16, true, 2, 0.25f, flat | EffectFileContainer::kPlayLayer16},
      {0, 0, false, 0, 0.0f, 0},      // no sound asked for
      {1, play, true, kBankA, 0.0f, play},  // the actor's sound-effect bank
      {2, play, true, kBankB, 0.0f, play},  // its voice bank; a delay that is not a number is 0
      {3, play, true, kBankA, 0.0f, play},  // an unknown bank counts as the sound-effect bank
      {4, play, true, 0, 0.0f, flat},       // "bank/...": that bank, no position
      {5, play, false, 0, 0.0f, 0},   // no cue
      {6, play, false, 0, 0.0f, 0},   // no row
  };
  std::int32_t id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index * 1000 + c.flags);
    queuedSounds.clear();
    ++id;
    EXPECT_EQ(hit.playWithOffset(c.index, this, nullptr, position, rotation, 1.0f, id, c.flags, 1.0f, kBankA, kBankB),
              id);
    EXPECT_NE(ovn::EffectManager::getInstance()->findRequest(this, id), nullptr);
    if (!c.queued) {
      EXPECT_TRUE(queuedSounds.empty());
      continue;
    }
    ASSERT_EQ(queuedSounds.size(), 1u);
    const QueuedSound& sound = queuedSounds[0];
    EXPECT_EQ(sound.owner, this);
    EXPECT_EQ(sound.id, id);
    EXPECT_NE(sound.serial, 0);
    EXPECT_EQ(sound.delay, c.delay);
    EXPECT_EQ(sound.flags, c.soundFlags);
    EXPECT_EQ(sound.z, 3.0f);  // the sequencer drops the position of a sound flagged without one
    EXPECT_EQ(sound.cueSheet, c.cueSheet);
    EXPECT_EQ(sound.cueName, std::string(pool->getSoundName(pool->findTable("Hit"), static_cast<std::int32_t>(c.index))));
  }

  // The sound carries the play's request serial.
  queuedSounds.clear();
  const std::int32_t serial = hit.playWithOffset(0, this, nullptr, position, rotation, 1.0f, 0,
                                                 play | EffectFileContainer::kPlayReturnSerial, 1.0f, kBankA, kBankB);
  ASSERT_EQ(queuedSounds.size(), 1u);
  EXPECT_EQ(queuedSounds[0].serial, serial);
  EXPECT_EQ(queuedSounds[0].id, 65536);
  // An actor bank that is no sheet queues nothing.
  queuedSounds.clear();
  hit.playWithOffset(1, this, nullptr, position, rotation, 1.0f, 5, play, 1.0f, -1, kBankB);
  hit.playWithOffset(2, this, nullptr, position, rotation, 1.0f, 5, play, 1.0f, kBankA, -2);
  EXPECT_TRUE(queuedSounds.empty());
}

TEST_F(EffectPoolTest, ConcurrentPlaysGetDistinctIdsAndTheSerialWrapsPastZero) {
  writeTables({effectTable("Hit", {KeyedCell::string("spark.efp")})});
  EffectPool* pool = boot();
  addLoaded(*pool, "Hit");
  EffectFileContainer& hit = *pool->resident(8).container;
  const float zero[4] = {};

  // Plays from several task threads at once: each made id is used once.
  constexpr int kThreads = 4;
  constexpr int kPlays = 256;
  std::vector<std::vector<std::int32_t>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&hit, &zero, &ids, t] {
      for (int i = 0; i < kPlays; ++i) {
        ids[t].push_back(hit.playWithOffset(0, &ids[t], nullptr, zero, zero, 1.0f, 0, 0, 1.0f, 0, 0));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::int32_t> distinct;
  for (const std::vector<std::int32_t>& made : ids) distinct.insert(made.begin(), made.end());
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kPlays));
  EXPECT_EQ(distinct.count(0), 0u);

  // The serial runs on to 65535 (ids from 32768 on are negative), then
  // starts again at 1, never 0. Without the effect manager a play only
  // makes its id.
  ovn::EffectManager::destroyInstance();
  std::int32_t id = 0;
  for (int serial = kThreads * kPlays + 1; serial <= 65535; ++serial) {
    id = hit.playWithOffset(0, this, nullptr, zero, zero, 1.0f, 0, 0, 1.0f, 0, 0);
    if (serial == 32768) {
      EXPECT_EQ(id, std::numeric_limits<std::int32_t>::min());
    }
  }
  EXPECT_EQ(id, static_cast<std::int32_t>(0xFFFF0000u));
  // A negative id handed back is not reused: a new one is made.
  EXPECT_EQ(hit.playWithOffset(0, this, nullptr, zero, zero, 1.0f, id, 0, 1.0f, 0, 0), 65536);
}

// ---- the colour fade's effect source ----

// The colour fade over a started graphics device (its fade textures load
// through the loader) with the pool beside it.
class ColorFadeEffectPoolTest : public ovn::RenderDeviceTest, protected EffectPoolFixture {
protected:
  void SetUp() override {
    RenderDeviceTest::SetUp();
    setUpPool();
    const std::vector<std::uint8_t> white = ovn::test::makeDds2D(4, 4, 1, 87).bytes();
    addMemoryFile("resource/target/win/texture/sys_white.dds", white);
    addMemoryFile("resource/target/win/texture/haze.dds", white);
    fade_ = ovn::ColorFadeTask::create(&parent_);
    ASSERT_NE(fade_, nullptr);
    settle();
  }
  void TearDown() override {
    parent_.destroyChildren();
    tearDownPool();
    RenderDeviceTest::TearDown();
  }

  ovn::TaskBase parent_{nullptr, "parent", 0, 0};
  ovn::ColorFadeTask* fade_ = nullptr;
};

TEST_F(ColorFadeEffectPoolTest, FadeBecomesReadyOnceThePoolHasLoaded) {
  writeTables({effectTable("System", {KeyedCell::string("xu_transition_000_00.efp"),
                                      KeyedCell::string("xu_transition_000_02.efp")})});
  EXPECT_FALSE(fade_->query());  // textures loaded, no pool
  EffectPool::createInstance();
  EffectPool* pool = EffectPool::getInstance();
  int frames = 0;
  while (pool->updateLoading()) {
    EXPECT_FALSE(fade_->query());
    settle();
    ASSERT_LT(++frames, 1000);
  }
  EXPECT_TRUE(fade_->query());

  EffectPool::destroyInstance();
  EXPECT_FALSE(fade_->query());  // the pool took its source with it
}

TEST_F(ColorFadeEffectPoolTest, EffectTransitionPlaysTheTransitionEffectOfThePool) {
  writeTables({effectTable("System", {KeyedCell::string("xu_transition_000_00.efp"),
                                      KeyedCell::string("xu_transition_000_02.efp")})});
  EffectPool* pool = boot();
  ASSERT_TRUE(fade_->query());
  EffectPool::Found in;
  ASSERT_TRUE(pool->findByName(ovn::ColorFadeTask::kEffectInName, in));

  const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
  fade_->startEffectTransition(0.5f, true, color, false);
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  const ovn::EffectPlayRequest* request = effects->findRequest(fade_, ovn::ColorFadeTask::kEffectInId);
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->package, &in.container->entry(static_cast<std::uint32_t>(in.index)).file->package());
  EXPECT_EQ(request->position[0], 480.0f);
  EXPECT_EQ(request->position[1], 272.0f);
  EXPECT_EQ(request->scale, ovn::ColorFadeTask::kEffectScale);
  EXPECT_EQ(request->speed, 2.0f);
  EXPECT_EQ(request->drawLayer, ovn::ColorFadeTask::kEffectDrawLayer);
  EXPECT_EQ(request->color[2], 0.75f);
  EXPECT_EQ(request->flags & ovn::ColorFadeTask::kEffectFlags, ovn::ColorFadeTask::kEffectFlags);

  // Out: the other effect, by its own id.
  fade_->startEffectTransition(0.5f, false, color, true);
  EXPECT_NE(effects->findRequest(fade_, ovn::ColorFadeTask::kEffectOutId), nullptr);

  // The pool's shutdown lets the packages go and their requests with them.
  EffectPool::destroyInstance();
  EXPECT_EQ(effects->requestCount(), 0u);
}

TEST_F(EffectPoolTest, PlayFormsAtTheOriginBySerialAndById) {
  writeTables({effectTable("Hit", {KeyedCell::string("spark"), KeyedCell::string("dust.eff")})});
  EffectPool* pool = boot();
  addLoaded(*pool, "Hit");
  EffectFileContainer& hit = *pool->resident(8).container;
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  EffectFileContainer::setSoundQueue(&recordSound);

  // At the origin with start value 1.0; 0x004 counts even beside 0x400,
  // which this form does not read.
  const struct {
    std::uint32_t flags;
    std::int16_t layer;
  } cases[] = {{EffectFileContainer::kPlayLayer16 | EffectFileContainer::kPlayLayer22, 16},
               {EffectFileContainer::kPlayLayer22, 0},
               {EffectFileContainer::kPlayLayer16 | EffectFileContainer::kPlayLayer21, 21}};
  std::int32_t id = 200;
  for (const auto& c : cases) {
    ++id;
    EXPECT_EQ(hit.play(0, this, nullptr, id, c.flags, 2.0f, 0, 0), id);
    const ovn::EffectPlayRequest* request = effects->findRequest(this, id);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->drawLayer, c.layer) << c.flags;
    EXPECT_EQ(request->position[0], 0.0f);
    EXPECT_EQ(request->scale, 1.0f);
    EXPECT_EQ(request->speed, 2.0f);
  }
  // Its sound has no position without a model, the model's with one (plus
  // the offset of a play with an offset).
  hit.play(0, this, nullptr, 300, EffectFileContainer::kPlaySound, 1.0f, 0, 0);
  ASSERT_EQ(queuedSounds.size(), 1u);
  EXPECT_TRUE(std::isnan(queuedSounds[0].z));
  AnimatedModel model(AnimatedModel::kFlagNoDebugItems);
  const float modelZ = model.worldMatrix().row[3].z;
  const float offset[4] = {0.0f, 0.0f, 4.0f, 0.0f};
  hit.play(0, this, &model, 309, EffectFileContainer::kPlaySound, 1.0f, 0, 0);
  hit.playWithOffset(0, this, &model, offset, offset, 1.0f, 310, EffectFileContainer::kPlaySound, 1.0f, 0, 0);
  ASSERT_EQ(queuedSounds.size(), 3u);
  // The effect follows the model it was played on.
  EXPECT_EQ(effects->findRequest(this, 300)->target, nullptr);
  EXPECT_EQ(effects->findRequest(this, 309)->target, &model);
  EXPECT_EQ(effects->findRequest(this, 310)->target, &model);
  EXPECT_EQ(effects->findRequest(this, 310)->cameraMask, 1);
  EXPECT_EQ(queuedSounds[1].z, modelZ);
  EXPECT_EQ(queuedSounds[2].z, modelZ + 4.0f);
  queuedSounds.resize(1);

  // Serial forms answer the effect manager's serial.
  const std::int32_t serial = hit.playSerial(0, this, nullptr, 301, 0, 1.0f, 0, 0);
  EXPECT_GT(serial, 0);
  EXPECT_EQ(effects->findRequest(this, 301)->serialBase >> 16, serial);
  const float position[4] = {1.0f, 2.0f, 3.0f, 0.0f};
  EXPECT_GT(hit.playWithOffsetSerial(0, this, nullptr, position, position, 1.0f, 302, 0, 1.0f, 0, 0), serial);

  // By id: the first entry with the name id; -1 for none.
  EXPECT_EQ(hit.playById(ovn::crc32String("spark"), this, nullptr, 303, 0, 1.0f, 0, 0), 303);
  EXPECT_EQ(hit.playWithOffsetById(ovn::crc32String("spark"), this, nullptr, position, position, 1.0f, 304, 0, 1.0f, 0,
                                   0),
            304);
  EXPECT_EQ(effects->findRequest(this, 304)->position[2], 3.0f);
  EXPECT_EQ(hit.playById(ovn::crc32String("none"), this, nullptr, 305, 0, 1.0f, 0, 0), -1);
  EXPECT_EQ(hit.playWithOffsetById(ovn::crc32String("none"), this, nullptr, position, position, 1.0f, 306, 0, 1.0f,
                                   0, 0),
            -1);
  {
    EffectFileContainer empty(&pool->files());
    EXPECT_EQ(empty.playById(ovn::crc32String("spark"), this, nullptr, 307, 0, 1.0f, 0, 0), -1);
  }
  // An index outside the entries plays nothing.
  EXPECT_EQ(hit.play(2, this, nullptr, 308, 0, 1.0f, 0, 0), -1);
  EXPECT_EQ(hit.playSerial(2, this, nullptr, 308, 0, 1.0f, 0, 0), 0);

}

// An actor as the for-actor plays see it.
class BankedActor final : public EffectActor {
public:
  BankedActor(std::int32_t effectBank, std::int32_t voiceBank) : effectBank_(effectBank), voiceBank_(voiceBank) {}
  const void* effectOwner() const override { return &key_; }
  std::int32_t soundEffectBank() const override { return effectBank_; }
  std::int32_t voiceBank() const override { return voiceBank_; }

private:
  int key_ = 0;  // an owner key that is not the view's address
  std::int32_t effectBank_;
  std::int32_t voiceBank_;
};

TEST_F(EffectPoolTest, ForActorFormsPlayUnderTheActorWithItsSoundBanks) {
  using C = KeyedCell;
  writeTables({KeyedCellTable{"Hit", {"effect", "sound", "bank"}, {"r0", "r1", "r2"},
                              {C::string("slash"), C::string("SE_SLASH"), C::string("ACTSE"),  //
                               C::string("shout"), C::string("VO_SHOUT"), C::string("BANK_ACTVOICE"),
                               C::string("dust.eff"), C{}, C{}}}});
  EffectPool* pool = boot();
  addLoaded(*pool, "Hit");
  EffectFileContainer& hit = *pool->resident(8).container;
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  EffectFileContainer::setSoundQueue(&recordSound);
  const BankedActor actor(14, 15);
  const void* key = actor.effectOwner();
  const std::uint32_t sound = EffectFileContainer::kPlaySound;
  const float position[4] = {1.0f, 2.0f, 3.0f, 0.0f};
  const float rotation[4] = {};

  // Owner and banks come from the actor: -1 is its sound-effect bank, -2
  // its voice bank.
  EXPECT_EQ(hit.playForActor(0, &actor, nullptr, 0, sound, 2.0f), 65536);
  EXPECT_EQ(hit.playWithOffsetForActor(1, &actor, nullptr, position, rotation, 1.5f, 7, sound, 1.0f), 7);
  ASSERT_NE(effects->findRequest(key, 65536), nullptr);
  EXPECT_EQ(effects->findRequest(key, 65536)->speed, 2.0f);
  ASSERT_NE(effects->findRequest(key, 7), nullptr);
  EXPECT_EQ(effects->findRequest(key, 7)->scale, 1.5f);
  ASSERT_EQ(queuedSounds.size(), 2u);
  EXPECT_EQ(queuedSounds[0].owner, key);
  EXPECT_EQ(queuedSounds[0].cueSheet, 14);
  EXPECT_EQ(queuedSounds[1].cueSheet, 15);
  EXPECT_EQ(queuedSounds[1].z, 3.0f);

  // Serial forms; the sound actor lends its banks to another owner.
  queuedSounds.clear();
  const std::int32_t serial = hit.playWithOffsetForActorSerial(0, &actor, nullptr, position, rotation, 1.0f, 8, 0, 1.0f);
  EXPECT_EQ(effects->findRequest(key, 8)->serialBase >> 16, serial);
  const std::int32_t lent =
      hit.playWithOffsetForSoundActor(1, &actor, this, nullptr, position, rotation, 1.0f, 9, sound, 1.0f);
  ASSERT_NE(effects->findRequest(this, 9), nullptr);
  EXPECT_EQ(effects->findRequest(this, 9)->serialBase >> 16, lent);
  EXPECT_EQ(effects->findRequest(key, 9), nullptr);
  ASSERT_EQ(queuedSounds.size(), 1u);
  EXPECT_EQ(queuedSounds[0].owner, this);
  EXPECT_EQ(queuedSounds[0].serial, lent);
  EXPECT_EQ(queuedSounds[0].cueSheet, 15);

  // A plain effect for the actor.
  const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
  EXPECT_NE(hit.playEffectFileForActor(2, &actor, matrix, 10, 0, 1.0f), 0u);
  EXPECT_EQ(hit.playEffectFileForActor(0, &actor, matrix, 10, 0, 1.0f), 0u);

  // An actor without banks, or none at all, plays but queues no actor sound.
  queuedSounds.clear();
  const BankedActor silent(-1, -1);
  EXPECT_EQ(hit.playForActor(0, &silent, nullptr, 11, sound, 1.0f), 11);
  EXPECT_EQ(hit.playForActor(1, nullptr, nullptr, 12, sound, 1.0f), 12);
  EXPECT_NE(effects->findRequest(nullptr, 12), nullptr);
  EXPECT_TRUE(queuedSounds.empty());
}

TEST_F(EffectPoolTest, PlainEffectsStartEmittersAtAMatrixWithSelectionSwitchesAndNoSound) {
  writeTables({effectTable("Hit", {KeyedCell::string("spark.efp"), KeyedCell::string("dust.eff")})});
  EffectPool* pool = boot();
  addLoaded(*pool, "Hit");
  EffectFileContainer& hit = *pool->resident(8).container;
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  ovn::EffectEmitterSystem& emitters = effects->emitterSystem();
  EffectFileContainer::setSoundQueue(&recordSound);
  const float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};

  const struct {
    std::uint32_t flags;
    bool switch2, switch3, switch4;
  } cases[] = {
      {0, false, true, false},
      {EffectFileContainer::kPlayRequestBit4 | EffectFileContainer::kPlayNoRequestBit8 |
           EffectFileContainer::kPlayRequestBit16 | EffectFileContainer::kPlaySound | EffectFileContainer::kPlayLayer21,
       true, false, true},
  };
  std::uint32_t started = 0;
  for (const auto& c : cases) {
    const std::uint32_t serial = hit.playEffectFile(1, this, matrix, 400, c.flags, 0.5f, 0, 0);
    EXPECT_NE(serial, 0u) << c.flags;
    // The switches stay as the play set them.
    EXPECT_EQ(emitters.selectionSwitch(2), c.switch2);
    EXPECT_EQ(emitters.selectionSwitch(3), c.switch3);
    EXPECT_EQ(emitters.selectionSwitch(4), c.switch4);
    EXPECT_TRUE(emitters.isSerialAlive(static_cast<std::int32_t>(serial)));
    ++started;
  }
  EXPECT_EQ(emitters.liveEmitterCount(), started);
  // The emitters follow the matrix, carry the play's key, layer and speed.
  const ovn::EffectEmitter& last = *emitters.liveEmitters()->next;
  EXPECT_EQ(last.owner, this);
  EXPECT_EQ(last.id, 400);
  EXPECT_EQ(last.attachment.attachKind, 6);
  EXPECT_EQ(last.drawLayer, 21);
  EXPECT_EQ(last.speed, 0.5f);
  EXPECT_EQ(last.worldPosition.z, 7.0f);
  EXPECT_TRUE(effects->emitterSystem().hasEmitters(this, 400));
  EXPECT_TRUE(queuedSounds.empty());
  // A package entry, an index outside and a missing matrix start nothing.
  EXPECT_EQ(hit.playEffectFile(0, this, matrix, 401, 0, 1.0f, 0, 0), 0u);
  EXPECT_EQ(hit.playEffectFile(2, this, matrix, 402, 0, 1.0f, 0, 0), 0u);
  EXPECT_EQ(hit.playEffectFile(1, this, nullptr, 403, 0, 1.0f, 0, 0), 0u);
  EXPECT_EQ(emitters.liveEmitterCount(), started);
}

// ---- residents from lists, names and JSON effect lists ----

// Places an effect file where the resolver looks for it.
void addEffectFile(const std::string& name, const char* extension) {
  const bool plain = std::string(extension) == "eff";
  addMemoryFile(effectPath(name, extension), plain ? ovn::test::playableEffect().bytes() : std::vector<std::uint8_t>{'E', 'F', 'X'});
}

// Polls a resident to the end of its loading, the loader working between.
void loadToEnd(EffectPool& pool, std::uint32_t id, ovn::Loader& loader) {
  for (int frame = 0; frame < 1000 && pool.isLoading(id); ++frame) {
    for (int pass = 0; pass < 10000 && loader.activeCount() > 0; ++pass) loader.update();
  }
}

const EffectFileContainer* containerOf(const EffectPool& pool, std::uint32_t id) {
  for (std::uint32_t i = 0; i < pool.residentCount(); ++i) {
    if (pool.resident(i).nameId == id) return pool.resident(i).container;
  }
  return nullptr;
}

TEST_F(EffectPoolTest, ListFillKeepsItemOrderKindsAndSlowFlags) {
  writeTables({});
  addEffectFile("spark", "efp");
  addEffectFile("smoke", "eff");
  EffectPool::createInstance();
  EffectPool* pool = EffectPool::getInstance();

  EffectFileList list;
  EXPECT_TRUE(list.setName("ListName"));
  EXPECT_FALSE(list.setName(std::string(64, 'n').c_str()));  // refused, old name kept
  EXPECT_STREQ(list.name(), "ListName");
  list.add("spark", true, true);
  list.add("spark", false, false);  // listed already
  list.add(nullptr, true, false);
  list.add(std::string(256, 'l').c_str(), true, false);
  list.add("smoke", false, false);
  ASSERT_EQ(list.count(), 3);
  for (const std::int32_t outside : {-1, 3}) {
    EXPECT_STREQ(list.itemName(outside), "");
    EXPECT_EQ(list.itemNameLength(outside), 0u);
    EXPECT_FALSE(list.isPackage(outside) || list.isSlow(outside));
  }

  const std::uint32_t id = pool->addResidentFromList("group", list);
  EXPECT_EQ(id, ovn::crc32String("group"));
  EXPECT_EQ(pool->addResidentFromList("group", list), id);  // one more reference, same container
  loadToEnd(*pool, id, *loader_);
  const EffectFileContainer* container = containerOf(*pool, id);
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->state(), EffectFileContainer::kStateLoaded);
  EXPECT_STREQ(container->name(), "ListName");
  ASSERT_EQ(container->count(), 3u);
  EXPECT_STREQ(container->entry(0).name, "spark");
  EXPECT_EQ(container->entry(0).isPackage, 1);
  EXPECT_EQ(container->entry(0).slow, 1);
  EXPECT_EQ(container->entry(1).file, nullptr);  // the name that does not fit: skipped
  EXPECT_TRUE(ovn::test::hasErrorNotice("[EffectFileContainer]name too long: " + std::string(48, 'l')));
  EXPECT_STREQ(container->entry(2).name, "smoke");
  EXPECT_EQ(container->entry(2).isPackage, 0);
  EXPECT_NE(container->entry(2).file->effect().data(), nullptr);
  EXPECT_NE(container->entry(0).file->package().data(), nullptr);

  pool->releaseResident(id);
  EXPECT_EQ(pool->residentCount(), 1u);
  pool->releaseResident(id);
  EXPECT_EQ(pool->residentCount(), 0u);
  EXPECT_EQ(pool->files().count(), 0u);

  // An empty list makes an empty resident that is released like any other.
  EffectFileList empty;
  const std::uint32_t emptyId = pool->addResidentFromList("empty", empty);
  EXPECT_FALSE(pool->isLoading(emptyId));
  EXPECT_EQ(containerOf(*pool, emptyId)->count(), 0u);
  pool->releaseResident(emptyId);
  EXPECT_EQ(pool->residentCount(), 0u);
}

TEST_F(EffectPoolTest, JsonListLoadsThenFillsOneEntryPerElement) {
  writeTables({});
  addEffectFile("burst", "eff");
  addEffectFile("ring", "efp");
  char listPath[ovn::Loader::kPathCapacity];
  ASSERT_EQ(ovn::resolveResourcePath(listPath, "effect/list.json"), 0);
  const std::string json =
      "{\"effectlist\": [{\"effname\": \"burst\", \"efpname\": \"ring\", \"slow\": true},"
      " 7, {\"other\": 1}, {\"efpname\": \"ring\"}]}";
  platform::file::addMemoryFile(listPath, json.data(), json.size());
  EffectPool::createInstance();
  EffectPool* pool = EffectPool::getInstance();

  const std::uint32_t id = pool->addResidentFromJson("effect/list.json");
  EXPECT_EQ(id, ovn::crc32String("effect/list.json"));
  EXPECT_EQ(containerOf(*pool, id)->state(), EffectFileContainer::kStateListLoading);
  EXPECT_TRUE(pool->isLoading(id));
  loadToEnd(*pool, id, *loader_);
  const EffectFileContainer* container = containerOf(*pool, id);
  ASSERT_EQ(container->state(), EffectFileContainer::kStateLoaded);
  ASSERT_EQ(container->count(), 4u);
  EXPECT_STREQ(container->entry(0).name, "burst");  // "effname" wins
  EXPECT_EQ(container->entry(0).isPackage, 0);
  EXPECT_EQ(container->entry(0).slow, 0);  // read but not kept
  EXPECT_EQ(container->entry(1).file, nullptr);
  EXPECT_EQ(container->entry(2).file, nullptr);
  EXPECT_STREQ(container->entry(3).name, "ring");
  EXPECT_EQ(container->entry(3).isPackage, 1);
  EXPECT_NE(container->entry(3).file->package().data(), nullptr);

  // A missing file, or one without a usable "effectlist", loads nothing.
  for (const char* text : {"", "{\"effectlist\": []}", "{\"effectlist\": 3}", "[1, 2]"}) {
    const std::string path = std::string("effect/other") + std::to_string(std::strlen(text)) + ".json";
    char resolved[ovn::Loader::kPathCapacity];
    ASSERT_EQ(ovn::resolveResourcePath(resolved, path.c_str()), 0);
    if (text[0]) platform::file::addMemoryFile(resolved, text, std::strlen(text));
    const std::uint32_t other = pool->addResidentFromJson(path.c_str());
    loadToEnd(*pool, other, *loader_);
    EXPECT_EQ(containerOf(*pool, other)->state(), EffectFileContainer::kStateLoaded) << text;
    EXPECT_EQ(containerOf(*pool, other)->count(), 0u) << text;
  }
}

TEST_F(EffectPoolTest, NamesFillAndReleasingOneFileByName) {
  writeTables({});
  addEffectFile("a", "efp");
  addEffectFile("b", "eff");
  EffectPool::createInstance();
  EffectPool* pool = EffectPool::getInstance();
  EffectFileContainer container(&pool->files());
  const char* names[] = {"a.efp", nullptr, "b.eff", "/a"};
  container.loadFromNames(4, names);
  ASSERT_EQ(container.count(), 4u);
  EXPECT_STREQ(container.entry(0).name, "a");
  EXPECT_EQ(container.entry(1).file, nullptr);
  EXPECT_EQ(container.entry(2).isPackage, 0);
  EXPECT_STREQ(container.entry(3).name, "/a");  // no '/' rule here
  for (int frames = 0; container.update(); ++frames) {
    ASSERT_LT(frames, 10000);
    settle();
  }
  EXPECT_EQ(pool->files().count(), 3u);

  // "/a" has one user: releasing it by name lets it go, unlists it and
  // empties the entry that held it; a file shared with another container
  // stays for that one.
  EffectFileContainer other(&pool->files());
  other.loadFromNames(1, names);
  EXPECT_EQ(container.entry(0).file->refCount(), 2);
  EXPECT_TRUE(container.releaseFile("/a"));
  EXPECT_EQ(container.entry(3).file, nullptr);
  EXPECT_FALSE(container.releaseFile("/a"));
  EXPECT_TRUE(container.releaseFile("a"));
  EXPECT_EQ(other.entry(0).file->refCount(), 1);
  EXPECT_FALSE(container.releaseFile("missing"));
  EXPECT_FALSE(container.releaseFile(nullptr));
  EXPECT_EQ(pool->files().count(), 2u);

  EffectFileContainer none(&pool->files());
  none.loadFromNames(0, names);
  EXPECT_EQ(none.state(), EffectFileContainer::kStateLoaded);
  // The container's own destruction releases what stays listed.
}

TEST_F(EffectPoolTest, ResidentNamesThatDoNotFitAreRefused) {
  const std::string tableName(70, 't');
  writeTables({effectTable(tableName, {KeyedCell::string("x.eff")})});
  EffectPool* pool = boot();
  ASSERT_NE(pool, nullptr);
  // A table name too long for the container keeps its entries but no name
  // (a cut one would look up another table's sounds).
  const std::uint32_t tableId = addLoaded(*pool, tableName.c_str());
  ASSERT_NE(containerOf(*pool, tableId), nullptr);
  EXPECT_EQ(containerOf(*pool, tableId)->count(), 1u);
  EXPECT_STREQ(containerOf(*pool, tableId)->name(), "");
  EXPECT_TRUE(ovn::test::hasErrorNotice("[EffectFileContainer]name too long: " + std::string(48, 't')));
  pool->releaseResident(tableId);
  const std::string longName(256, 'r');
  const std::uint32_t id = pool->addResident(longName.c_str(), false);
  EXPECT_EQ(id, ovn::crc32String(longName.c_str()));
  EXPECT_EQ(containerOf(*pool, id), nullptr);
  EXPECT_FALSE(pool->isLoading(id));
  EXPECT_TRUE(ovn::test::hasErrorNotice("[EffectFileContainer]name too long: " + std::string(48, 'r')));
}

TEST_F(EffectPoolTest, SoundByTableAndEffectName) {
  KeyedCellTable table{"Stage", {"effect", "sound", "bank"}, {"r0", "r1"},
                       {KeyedCell::string("spark.efp"), KeyedCell::string("SE_SPARK"), KeyedCell::string("STAGE"),
                        KeyedCell::string("mist"), {}, {}}};
  writeTables({table});
  EffectPool* pool = boot();
  ASSERT_NE(pool, nullptr);
  // Rows are found by the id of the whole "effect" text.
  EXPECT_EQ(pool->getSoundNameByName("Stage", "spark.efp"), std::string("SE_SPARK"));
  EXPECT_EQ(pool->getSoundBankByName("Stage", "spark.efp"), 2);
  EXPECT_EQ(pool->getSoundNameByName("Stage", "mist"), nullptr);
  EXPECT_EQ(pool->getSoundBankByName("Stage", "mist"), -1);
  EXPECT_EQ(pool->getSoundBankByName("Stage", "spark"), -1);
  EXPECT_EQ(pool->getSoundBankByName("None", "spark.efp"), -1);
  EXPECT_EQ(pool->getSoundNameByName("Stage", nullptr), nullptr);
}

TEST_F(EffectPoolTest, LoopQueriesReadTheLoadedPackage) {
  writeTables({});
  addEffectFile("e", "eff");
  struct Case {
    int loopStart, loopEnd;
    std::vector<int> endFrames;
    bool looping, endless;
  } cases[] = {
      {0, 0, {5, 5}, false, false}, {-3, 0, {5, 5}, false, false}, {0, 2, {5, 5}, true, true},
      {1, -1, {}, true, true},      {0, 0, {5, 0}, false, true},   {0, 0, {5}, false, false},
  };
  std::vector<std::string> names;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ovn::test::EfpPackageWriter writer;
    writer.loop = true;
    writer.loopStart = cases[i].loopStart;
    writer.loopEnd = cases[i].loopEnd;
    for (const int end : cases[i].endFrames) {
      ovn::test::EfpNodeSpec node;
      node.file = "e.eff";
      node.endFrame = end;
      writer.nodes.push_back(node);
    }
    names.push_back("p" + std::to_string(i));
    const std::string text = writer.text();
    addMemoryFile(effectPath(names.back(), "efp"), std::vector<std::uint8_t>(text.begin(), text.end()));
  }
  names.push_back("e.eff");
  EffectPool::createInstance();
  EffectPool* pool = EffectPool::getInstance();
  EffectFileContainer container(&pool->files());
  std::vector<const char*> list;
  for (const std::string& name : names) list.push_back(name.c_str());
  container.loadFromNames(static_cast<std::int32_t>(list.size()), list.data());
  for (int frames = 0; container.update(); ++frames) {
    ASSERT_LT(frames, 10000);
    settle();
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_NE(container.entry(static_cast<std::uint32_t>(i)).file->package().data(), nullptr) << i;
    EXPECT_EQ(container.isLooping(static_cast<std::int32_t>(i)), cases[i].looping) << i;
    EXPECT_EQ(container.isEndless(static_cast<std::int32_t>(i)), cases[i].endless) << i;
  }
  // A plain effect and indices outside never loop.
  for (const std::int32_t index : {6, -1, 7}) {
    EXPECT_FALSE(container.isLooping(index)) << index;
    EXPECT_FALSE(container.isEndless(index)) << index;
  }
}

}  // namespace
}  // namespace vask
