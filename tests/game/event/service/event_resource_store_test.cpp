// The event resource store: references and uses, the five-update grace
// before an entry goes, the portraits of the characters and their
// textures from the event texture database.
#include "game/event/service/event_resource_store.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/script/script_system.h"
#include "engine/core/name_id.h"
#include "game/database/event_texture_database.h"
#include "game/event/service/event_resource.h"
#include "tests/game/event/event_files_fixture.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/dds_writer.h"
#include "tests/support/event_texture_script_writer.h"

namespace vask::test {
namespace {

class EventResourceStoreTest : public EventFilesTest {
protected:
  void SetUp() override {
    EventFilesTest::SetUp();
    store_ = EventResourceStore::createInstance();
    ASSERT_NE(store_, nullptr);
    addFile("ch01.dds", ovn::test::makeDds2D(8, 8, 1, 28).bytes());
  }
  void TearDown() override {
    EventResourceStore::destroyInstance();
    EventTextureDatabase::destroyInstance();
    ovn::ScriptSystem::destroy();
    EventFilesTest::TearDown();
  }
  // Store updates with the loader's passes until nothing loads.
  void settle() {
    for (int frame = 0; frame < 100; ++frame) {
      loaderPasses();
      store_->update();
      if (!store_->isAnyLoading()) return;
    }
  }
  // Updates until the entry at 0 has gone; how many it took.
  int updatesUntilEmpty() {
    for (int n = 1; n <= 20; ++n) {
      store_->update();
      if (store_->count() == 0) return n;
    }
    return -1;
  }
  // The texture database with character 5's body "b05" (type 1) and its
  // faces "f05" (type 0) and "g05" (type 3); only "f05.dds" is on disk.
  void loadCharacter5sTextures() {
    ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
    const std::string script = eventTextureScript(
        {{5, {eventPicture("0", 1, "b05")}, {eventPicture("0", 0, "f05"), eventPicture("0", 3, "g05")}}});
    platform::file::addMemoryFile(EventTextureDatabase::kPath, script.data(), script.size());
    EventTextureDatabase* database = EventTextureDatabase::createInstance();
    ASSERT_NE(database, nullptr);
    for (int frame = 0; frame < 1000 && !database->updateLoading(); ++frame) loaderPasses();
    ASSERT_EQ(database->state(), EventTextureDatabase::kStateReady);
    addFile("f05.dds", ovn::test::makeDds2D(8, 8, 1, 28).bytes());
  }
  static std::string portrait(std::int32_t chara, std::uint32_t body) {
    char name[EventResourceStore::kPortraitNameCapacity];
    EventResourceStore::portraitName(chara, body, name);
    return name;
  }

  EventResourceStore* store_ = nullptr;
};

TEST_F(EventResourceStoreTest, ATextureAddedTwiceNeedsTwoReleasesAndGoesInTheFifthUpdate) {
  store_->addTexture(".dds", 3);  // an entry's name without a file
  store_->addTexture("", 3);
  EXPECT_EQ(store_->count(), 0u);
  store_->addTexture("ch01.dds", 3);
  store_->addTexture("ch01.dds", 3);
  ASSERT_EQ(store_->count(), 1u);
  EXPECT_EQ(store_->entry(0).refCount, 2);
  EXPECT_EQ(store_->entry(0).holder->group(), 3);
  settle();
  store_->releaseTexture("ch01.dds");
  for (int i = 0; i < 8; ++i) store_->update();
  EXPECT_EQ(store_->count(), 1u);  // one reference left
  store_->releaseTexture("ch01.dds");
  EXPECT_EQ(updatesUntilEmpty(), 5);
  store_->releaseTexture("ch01.dds");  // no entry any more: nothing
  store_->releaseTexture("other.dds");
  EXPECT_EQ(store_->count(), 0u);
}

TEST_F(EventResourceStoreTest, CountsStopAtZeroWithANotice) {
  store_->addTexture("ch01.dds", 1);
  store_->releaseTexture("ch01.dds");
  const std::uint64_t notices = ovn::ErrorMessage::instance_->count();
  store_->releaseTexture("ch01.dds");
  EXPECT_EQ(store_->entry(0).refCount, 0);
  EXPECT_EQ(ovn::ErrorMessage::instance_->count(), notices + 1);
  // A re-add during the grace keeps the entry and its load.
  const EventResource* holder = store_->entry(0).holder;
  store_->update();
  store_->addTexture("ch01.dds", 1);
  EXPECT_EQ(store_->entry(0).holder, holder);
  EXPECT_EQ(store_->entry(0).refCount, 1);
  EXPECT_EQ(store_->entry(0).keepCount, EventResourceStore::kKeepUpdates);
}

TEST_F(EventResourceStoreTest, LayoutsMatchByVariantAndTexturesMatchAnyKind) {
  addFile("lay.d2b", ovn::test::writeD2bLayout({{"in", 0, 10}}));
  store_->addD2a("lay.d2b", 1, 0);
  store_->addD2a("lay.d2b", 1, 2);
  EXPECT_EQ(store_->count(), 2u);
  EXPECT_EQ(store_->findIndex("lay.d2b", 2), 1);
  EXPECT_EQ(store_->findIndex("lay.d2b", 5), -1);
  store_->addTexture("lay.d2b", 1);  // a texture add takes the layout's entry
  EXPECT_EQ(store_->count(), 2u);
  EXPECT_EQ(store_->entry(0).refCount, 2);
  store_->addEffect("fx.efp");
  store_->addEffect("fx.efp");
  EXPECT_EQ(store_->count(), 3u);
  EXPECT_EQ(store_->entry(2).refCount, 2);
}

TEST_F(EventResourceStoreTest, PortraitNamesByCharacter) {
  EXPECT_EQ(portrait(930, 0), "charapic_g_stand_ch030_m00_00.d2b");
  EXPECT_EQ(portrait(601, 0), "charapic_g_stand_ch601_m00_01.d2b");
  EXPECT_EQ(portrait(293, 7), "charapic_g_stand_ch293_m00_00.d2b");
  EXPECT_EQ(portrait(5, 7), "charapic_g_stand_ch005_m01_00.d2b");  // no database: model 1
  for (std::int32_t chara = 602; chara <= 605; ++chara) store_->addCharaPortrait(chara, 0, 0);
  store_->addCharaPortrait(18, 0, 0);  // no event character
  EXPECT_EQ(store_->count(), 0u);
  store_->addCharaPortrait(930, 0, 1);
  EXPECT_EQ(store_->findIndex("charapic_g_stand_ch030_m00_00.d2b", 1), 0);
}

TEST_F(EventResourceStoreTest, AnAcquireWhileLoadingCountsNoUseAndAFailedPortraitIsCollected) {
  addFile(portrait(5, 0), ovn::test::writeD2bLayout({{"in", 0, 10}}));
  store_->addCharaPortrait(5, 0, 0);  // loads
  store_->addCharaPortrait(6, 0, 0);  // its file is missing: fails
  EXPECT_EQ(store_->acquirePortrait(5, 0, 0), nullptr);
  EXPECT_EQ(store_->entry(0).useCount, 0);
  settle();
  EXPECT_NE(store_->acquirePortrait(5, 0, 0), nullptr);
  EXPECT_EQ(store_->entry(0).useCount, 1);
  EXPECT_EQ(store_->acquirePortrait(6, 0, 0), nullptr);  // failed, still counted
  EXPECT_EQ(store_->entry(1).useCount, 1);
  store_->releasePortrait(5, 0, 0);
  store_->releasePortrait(6, 0, 0);
  EXPECT_EQ(store_->entry(1).useCount, 0);
  store_->releaseCharaPortrait(5, 0, 0);
  store_->releaseCharaPortrait(6, 0, 0);
  EXPECT_EQ(updatesUntilEmpty(), 5);
}

TEST_F(EventResourceStoreTest, ACharactersTexturesComeFromTheDatabase) {
  ASSERT_NO_FATAL_FAILURE(loadCharacter5sTextures());

  store_->addCharaKindTextures(5, 1);  // the two faces and their eyes and lips
  EXPECT_EQ(store_->count(), 14u);
  EXPECT_GE(store_->findIndex("f05.dds", 0), 0);
  EXPECT_TRUE(store_->hasTypeTextures(5, 0, 1003));  // a type of 1000 or more counts as type - 1000
  EXPECT_TRUE(store_->hasTypeTextures(5, 0, 2));     // type 2 counts as 0
  EXPECT_FALSE(store_->hasTypeTextures(5, 0, 4));
  settle();
  // The full key of face type 2 asks for the picture of type 0.
  EXPECT_NE(store_->acquireTexture(5, 0, 2, 255, 0), nullptr);
  const std::int32_t face = store_->findIndex("f05.dds", 0);
  EXPECT_EQ(store_->entry(static_cast<std::uint32_t>(face)).useCount, 1);
  store_->releaseTexture(5, 0, 2, 255, 0);
  EXPECT_EQ(store_->entry(static_cast<std::uint32_t>(face)).useCount, 0);
  store_->releaseCharaKindTextures(5, 1);
  EXPECT_EQ(updatesUntilEmpty(), 5);
}

TEST_F(EventResourceStoreTest, TheMessagePicturesAreTheCharactersFaces) {
  ASSERT_NO_FATAL_FAILURE(loadCharacter5sTextures());

  // The seamless message's pictures (kind 4): the same textures as the
  // faces, and its face 0 is the face of type 0.
  store_->addCharaKindTextures(5, EventResourceStore::kMessageKind);
  EXPECT_EQ(store_->count(), 14u);
  settle();
  EXPECT_NE(store_->acquireTexture(5, 0), nullptr);
  const std::int32_t face = store_->findIndex("f05.dds", 0);
  ASSERT_GE(face, 0);
  EXPECT_EQ(store_->entry(static_cast<std::uint32_t>(face)).useCount, 1);
  EXPECT_EQ(store_->acquireTexture(5, 1), nullptr);  // no face of type 1
  store_->releaseTexture(5, 0);
  EXPECT_EQ(store_->entry(static_cast<std::uint32_t>(face)).useCount, 0);
  store_->releaseCharaKindTextures(5, EventResourceStore::kMessageKind);
  EXPECT_EQ(updatesUntilEmpty(), 5);
}

}  // namespace
}  // namespace vask::test
