// Gadget groups and their placement files: prefix stripping and data ids,
// one holder per stripped path, the load states (an empty bundle goes from
// 0 to 3 without the effect pool), the numbering counters, the raw and
// handle queries, and the removal of a file's or a group's gadgets
// (suspended ones too, before their bundle goes).
#include <cstdio>
#include <cstring>

#include "game/resource/effect_pool.h"
#include "game/stage/gadget/gadget_binary_data.h"
#include "tests/game/stage/gadget/gadget_fixture.h"

namespace vask::test {
namespace {

TEST(StripGadgetPrefixes, RemovesTheFourLettersOfEachPrefixsLastOccurrence) {
  struct Case {
    const char *path;
    const char *stripped;
  };
  // Each prefix is looked for once, from the end: "/ACS_p/ACS_q" loses only its second ACS_ and
  // becomes "/ACS_p/q", while four different prefixes in one path all go. The slash before the
  // letters is part of the match and stays.
  const Case cases[] = {
      {"a/ACS_b", "a/b"},
      {"a/b", "a/b"},
      {"x/GIM_y/SND_z", "x/y/z"},
      {"/ACS_p/ACS_q", "/ACS_p/q"},
      {"a/PRM_b/ACS_c/GIM_d/SND_e", "a/b/c/d/e"},
      {"ACS_x", "ACS_x"}, // no slash before the letters
      {"/ACS_", "/"},
      {"", ""},
  };
  for (const Case &c : cases) {
    // Stripping edits the text in place, so each literal is copied to a writable buffer first. The
    // longest case has 25 characters.
    char path[64];
    std::snprintf(path, sizeof path, "%s", c.path);
    stripGadgetPrefixes(path);
    EXPECT_STREQ(path, c.stripped) << c.path;
  }
  stripGadgetPrefixes(nullptr); // nothing to do
}

class GadgetGroupTest : public GadgetFixture {
protected:
  // Asking twice for one name gives the same group, so tests may mix this helper with manager
  // calls that name "AREA_1".
  GadgetGroup *group(const char *name = "AREA_1") {
    return manager_->addGroup(name);
  }
};

TEST_F(GadgetGroupTest, APrefixedAndAPlainPathShareOneHolderAndDataId) {
  GadgetGroup *g = group();
  addEmptyBundle("a/b");
  const std::uint32_t id = g->addDataFile("resource/common/gadget/a/ACS_b");
  // The data id is the hash of the stripped path, not of the path as passed. That is why the plain
  // spelling below finds the holder already made instead of adding a second.
  EXPECT_EQ(id, ovn::crc32String("resource/common/gadget/a/b"));
  EXPECT_EQ(g->addDataFile("resource/common/gadget/a/b"), id);
  EXPECT_EQ(g->dataFileCount(), 1u);
  EXPECT_STREQ(g->dataFile(0)->path(), "resource/common/gadget/a/b");
  EXPECT_EQ(g->dataFile(0)->getDataId(),
            id); // the loader's path id is the same number
  // A path the loader could not take loads nothing.
  const std::string tooLong(300, 'x');
  // Id 0 stands for "not added", and the holder count stays at 1.
  EXPECT_EQ(g->addDataFile(tooLong.c_str()), 0u);
  EXPECT_EQ(g->dataFileCount(), 1u);
}

TEST_F(GadgetGroupTest,
       AnEmptyBundleTakesItsGroupFromLoadingToReadyWithoutEffects) {
  GadgetGroup *g = group();
  // A group without files has nothing to wait for and is ready from the start. Adding a file takes
  // it back to loading at once, before any frame runs.
  EXPECT_EQ(g->loadState(), GadgetGroup::kReady);
  addEmptyBundle("empty.gdt");
  const std::uint32_t id = manager_->loadGadgetFile("AREA_1", "empty.gdt");
  EXPECT_EQ(g->loadState(), GadgetGroup::kDataLoading);
  EXPECT_TRUE(g->isDataPending(id));
  std::vector<std::int32_t> states;
  // The bound keeps a group that never gets ready from hanging the test. The loader works at the
  // end of frame(), so the group can see a finished load in the next frame at the earliest.
  for (int i = 0; i < 10 && !g->isActive(); ++i) {
    frame();
    states.push_back(g->loadState());
  }
  EXPECT_TRUE(g->isActive());
  // States are sampled between frames only. With no effect pool, the group must not be found
  // waiting in an effect state there.
  for (std::int32_t state : states)
    EXPECT_TRUE(state == GadgetGroup::kDataLoading ||
                state == GadgetGroup::kReady);
  EXPECT_EQ(g->effectSetCount(), 0u);
  EXPECT_TRUE(g->dataFile(0)->gadgetsCreated());
  EXPECT_FALSE(g->isDataPending(id));
  EXPECT_FALSE(g->hasDataGadgets(id));
}

TEST_F(GadgetGroupTest, AFileThatFailsStopsLoadingAndTheGroupGoesOn) {
  GadgetGroup *g = group();
  // Two ways to fail: this path has no file behind it, and the next file exists but its four bytes
  // are no bundle. Neither may hold the group back.
  const std::uint32_t id = manager_->loadGadgetFile("AREA_1", "missing.gdt");
  addFile("resource/common/gadget/bad.gdt", {'n', 'o', 'p', 'e'});
  manager_->loadGadgetFile("AREA_1", "bad.gdt");
  for (int i = 0; i < 10 && !g->isActive(); ++i)
    frame();
  EXPECT_TRUE(g->isActive());
  // Failed files keep their holders; they only stop being pending.
  EXPECT_EQ(g->dataFileCount(), 2u);
  EXPECT_FALSE(g->isDataPending(id));
}

TEST_F(GadgetGroupTest, EachGadgetRegistersItsFilesEffectsUnderTheUnsignedIds) {
  EffectPool::createInstance();
  EffectPool *pool = EffectPool::getInstance();
  ASSERT_NE(pool, nullptr);
  // The counts below are relative to this, so sets already resident in the pool do not matter.
  const std::uint32_t residents = pool->residentCount();
  GadgetGroup *g = group();
  // The bundle has no entries. Loading it takes the group out of ready, so that it passes through
  // the effect step with the gadgets made below.
  addEmptyBundle("fx.gdt");
  manager_->loadGadgetFile("AREA_1", "fx.gdt");
  // As unsigned this is 2147483649, as std::int32_t it is -2147483647. The set name must print the
  // first, while the set's dataId field holds the second.
  const std::uint32_t dataId = 0x80000001u; // the top bit set
  GadgetBase *a = addGadget(g, dataId);
  a->effects_.push(GadgetEffectEntry{ovn::SimpleString("ef_a"),
                                     ovn::crc32String("ef_a"), 1});
  GadgetBase *b = addGadget(g, dataId);
  b->effects_.push(GadgetEffectEntry{ovn::SimpleString("ef_b"),
                                     ovn::crc32String("ef_b"), 0});
  b->effects_.push(GadgetEffectEntry{ovn::SimpleString("ef_a"),
                                     ovn::crc32String("ef_a"), 1});
  for (int i = 0; i < 20 && !g->isActive(); ++i)
    frame();
  ASSERT_TRUE(g->isActive());

  // One request per gadget, each its own entry of one resident set.
  ASSERT_EQ(g->effectSetCount(), 2u);
  char name[32];
  std::snprintf(name, sizeof name, "%u::2147483649", g->id());
  for (std::uint32_t i = 0; i < 2; ++i) {
    const GadgetEffectSet *set = g->effectSet(i);
    EXPECT_STREQ(set->setName.c_str(), name);
    EXPECT_EQ(set->dataId, static_cast<std::int32_t>(dataId));
    // Both requests list the files of both gadgets with this data id. The three entries give two
    // files, because the second "ef_a" is merged with the first.
    ASSERT_EQ(set->files.count(), 2);
    EXPECT_STREQ(set->files.itemName(0), "ef_a");
    EXPECT_TRUE(set->files.isSlow(0)); // the attached flag
    EXPECT_STREQ(set->files.itemName(1), "ef_b");
  }
  // Two requests with one set name share a single resident, counted twice.
  EXPECT_EQ(pool->residentCount(), residents + 1);
  EXPECT_EQ(pool->resident(residents).refCount, 2);

  // One call releases both requests of the data id, so the resident goes too and a second call
  // finds nothing.
  EXPECT_TRUE(g->releaseDataEffects(dataId));
  EXPECT_FALSE(g->releaseDataEffects(dataId));
  EXPECT_EQ(g->effectSetCount(), 0u);
  EXPECT_EQ(pool->residentCount(), residents);
  root_->destroyChildren(); // the gadgets' effect owners go before the pool
  EffectPool::destroyInstance();
}

TEST_F(GadgetGroupTest, CountersNumberInstancesPerKeyAndDataId) {
  GadgetGroup *g = group();
  // The value returned is the one before the increment, so numbering starts at 0. Key and data id
  // together pick the counter: (7, 2) and (8, 1) start afresh although (7, 1) has reached 3.
  EXPECT_EQ(g->nextCounter(7, 1), 0);
  EXPECT_EQ(g->nextCounter(7, 1), 1);
  EXPECT_EQ(g->nextCounter(7, 1), 2);
  EXPECT_EQ(g->nextCounter(7, 2), 0);
  EXPECT_EQ(g->nextCounter(8, 1), 0);
  // Unloading the data id drops its first counter.
  g->unloadData(1);
  EXPECT_EQ(g->nextCounter(8, 1), 1);
  EXPECT_EQ(g->nextCounter(7, 1), 0);
}

TEST_F(GadgetGroupTest,
       RawQueriesMissSuspendedGadgetsAndHandleQueriesKeepThem) {
  GadgetGroup *g = group();
  GadgetGroup *other = group("AREA_2");
  // Gadgets keep a pointer to their record, so these locals must stay in scope while the queries
  // read them.
  const GadgetData marker =
      gadgetRecord(GadgetGroup::kTypeParmanent, GadgetGroup::kKindMarker);
  const GadgetData box =
      gadgetRecord(GadgetGroup::kTypeGimmick, GadgetGroup::kKindItemFolder);
  GadgetBase *a = addGadget(g, 1, &marker, "7");
  GadgetBase *b = addGadget(g, 2, &box, "door");
  GadgetBase *c = addGadget(g, 1); // no record: type and kind -1
  // Same data id, record and label as a, but in another group: any query that forgot to filter by
  // group would count one too many.
  addGadget(other, 1, &marker, "7");
  b->suspend();

  EXPECT_EQ(g->getGadgets().count(), 2u);
  EXPECT_EQ(g->getGadgetHandles().count(), 3u);
  EXPECT_EQ(g->collectGadgetsOfType(GadgetGroup::kTypeGimmick).count(), 0u);
  EXPECT_EQ(g->getTypeGadgetHandles(GadgetGroup::kTypeGimmick).count(), 1u);
  ASSERT_EQ(g->collectGadgetsOfType(-1).count(), 1u);
  EXPECT_EQ(g->collectGadgetsOfType(-1)[0], c);
  EXPECT_EQ(g->getKindGadgetHandles(-1).count(), 1u);
  EXPECT_EQ(g->findGadgetById(ovn::crc32String("7")), a);
  EXPECT_EQ(g->findGadgetByName("7"), a);
  // The number is matched against the label "7", not against an index or a data id.
  EXPECT_EQ(g->findGadgetByNumber(7), a);
  EXPECT_EQ(g->findGadgetByName("door"), nullptr); // suspended
  EXPECT_EQ(g->getLabelGadgetHandles(ovn::crc32String("door")).count(), 1u);
  EXPECT_EQ(g->getDataGadgetHandles(1).count(), 2u);
  EXPECT_TRUE(g->hasDataGadgets(2)); // suspended ones count
  EXPECT_FALSE(g->hasDataGadgets(3));

  // False wakes the gadgets of data id 2, so b is back in the raw query and the count goes from 2
  // to 3.
  g->suspendDataGadgets(2, false);
  EXPECT_EQ(g->getGadgets().count(), 3u);
  // The first argument is the data id, the second the value: a and c have data id 1 and change, b
  // has 2 and does not.
  g->setDataEnabled(1, 1);
  EXPECT_EQ(a->enabled_, 1);
  EXPECT_EQ(c->enabled_, 1);
  EXPECT_EQ(b->enabled_, 0);
  g->setAreaActive(0);
  EXPECT_EQ(b->areaActive_, 0);
  g->transform_.row[3] = ovn::math::Vector4{1.0f, 2.0f, 3.0f, 1.0f};
  // Only gadgets of data id 2 take over the group's transform, so b gets y = 2 and a keeps 0.
  g->applyTransform(2);
  EXPECT_EQ(b->parentTransform_.row[3].y, 2.0f);
  EXPECT_EQ(a->parentTransform_.row[3].y, 0.0f);
}

TEST_F(GadgetGroupTest, NoActorManagerGivesEmptyQueries) {
  GadgetGroup *g = group();
  addGadget(g, 1);
  // The actor manager has to be really gone, not just dead, so the passes after the kill carry out
  // its deletion and the assert confirms it before the queries run.
  ActorManager::getInstance()->kill();
  root_->deleteDeadChildren();
  root_->deleteDeadChildren();
  root_->deleteDeadChildren();
  root_->deleteDeadChildren();
  ASSERT_EQ(ActorManager::getInstance(), nullptr);
  EXPECT_EQ(g->getGadgets().count(), 0u);
  EXPECT_EQ(g->getGadgetHandles().count(), 0u);
  // 0 is the label id of the unlabelled gadget added above, so the null answer is not for want of
  // a gadget with that id.
  EXPECT_EQ(g->findGadgetById(0), nullptr);
}

TEST_F(GadgetGroupTest,
       UnloadingAFileRemovesItsSuspendedGadgetsBeforeItsBundle) {
  GadgetGroup *g = group();
  addEmptyBundle("f.gdt");
  const std::uint32_t id = manager_->loadGadgetFile("AREA_1", "f.gdt");
  // A data id other than the file's, to show that unloading leaves the rest of the group alone.
  GadgetBase *kept = addGadget(g, 99);
  // Weak handles can still be asked after the gadget is deleted, when a plain pointer would
  // dangle.
  ovn::WeakHandle running = addGadget(g, id)->getSelfHandle();
  GadgetBase *suspended = addGadget(g, id);
  ovn::WeakHandle asleep = suspended->getSelfHandle();
  suspended->suspend();
  // No frame has run since the file was added, so it is unloaded while its load is still pending.
  // The gadgets must be gone when the call returns, not at some later frame.
  g->unloadData(id);
  EXPECT_FALSE(running.isAlive());
  EXPECT_FALSE(asleep.isAlive());
  EXPECT_TRUE(kept->getSelfHandle().isAlive());
  EXPECT_EQ(g->dataFileCount(), 0u);
  g->unloadData(12345); // unknown: nothing changes
  EXPECT_TRUE(kept->getSelfHandle().isAlive());

  // Clearing takes every gadget of the group, suspended or not.
  kept->suspend();
  ovn::WeakHandle last = kept->getSelfHandle();
  g->clear();
  EXPECT_FALSE(last.isAlive());
}

TEST_F(GadgetGroupTest, TheGroupKeepsItsOwnCopyOfItsName) {
  // An array rather than a literal, so that the caller's text can be overwritten after the call;
  // the replacement has the same length and fits.
  char name[] = "AREA_9";
  GadgetGroup *g = manager_->addGroup(name);
  std::strcpy(name, "XXXXXX");
  EXPECT_STREQ(g->getName(), "AREA_9");
  EXPECT_EQ(g->id(), ovn::crc32String("AREA_9"));
  // Finding the group again by its old name shows that the lookup does not depend on the caller's
  // buffer either.
  EXPECT_EQ(manager_->addGroup("AREA_9"), g);
}

} // namespace
} // namespace vask::test
