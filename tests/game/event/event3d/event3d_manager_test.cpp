// The 3D event manager over the engine's loader: loaders shared by file
// name and released by count, failed and unknown documents, the scenes'
// play, stop and update order, the BGM override table, the subtitle
// exclusions of event_ex.bin (and the files whose table does not fit), and
// documents built on the loader's thread while the game thread polls.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/app/resource_path_resolver.h"
#include "engine/app/task_base.h"
#include "engine/app/thread_manager.h"
#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "game/event/event3d/event3d_loader.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/event3d/event3d_task.h"
#include "game/event/view/d2a_ultimate_subtitle_text.h"
#include "engine/text/d2a_message.h"
#include "tests/engine/core/load/loader_fixture.h"
#include "tests/support/event3d_document_writer.h"
#include "tests/support/event_config_writer.h"
#include "tests/support/event_view_layout_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask {
namespace {

// One frame at 30 per second, handed to update, advanceClocks and draw alike, so that a test frame
// moves the scene by one step.
constexpr float kEvent3dManagerTestDt = 1.0f / 30.0f;
constexpr const char* kEventFolder = "resource/common/event/";
constexpr const char* kEventExPath = "resource/common/database/event/event_ex.bin";

// One cut of 60 frames and one camera sequence: a scene that prepares
// without resources and plays for two seconds.
std::string event3dManagerTestDocument() {
  ovn::test::Event3dXmlDocument doc;
  ovn::test::Event3dXmlCut cut = ovn::test::event3dCut("c0", 0, 60);
  ovn::test::Event3dXmlSequence camera;
  camera.attributes = {{"name", "Camera"}};
  cut.sequences.push_back(camera);
  doc.cuts.push_back(cut);
  return ovn::test::event3dDocument(doc);
}

// Holds what the manager needs around it: the loader from the base class, a message system, a
// recorder of the messages sent and a root task that owns the manager. Tests drive it by hand
// through settle, frame and dispatch, so nothing moves between two checks except in the threaded
// test.
class Event3dManagerTest : public ovn::test::LoaderFixture {
protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    ovn::Loader::setPathResolver(&ovn::resolveResourcePath);
    messages_ = message::MessageSystem::create(nullptr);
    // Every message the subscription receives is copied into seen_ in order of arrival. The
    // message system has to exist before the subscription is made.
    recorder_ = std::make_unique<message::MessageSubscription>(
        -1, [this](const message::messageData& m) { seen_.push_back(m); });
  }
  void TearDown() override {
    // The order matters. The manager is a child of root_ and goes first, while the loader and the
    // message system it uses still exist. The recorder goes before the message system, and the
    // loader comes last. The thread manager is destroyed here too, in case a failing ASSERT left
    // the threaded test before its own call; tests that never made one pass through as well.
    root_.destroyChildren();
    ovn::ThreadManager::destroy();
    recorder_.reset();
    messages_->destroyNow();
    LoaderFixture::TearDown();
  }

  // ASSERT_TRUE leaves only this helper. A failed write is reported, but the calling test goes on.
  void writeEvent(const std::string& fileName, const std::string& bytes = event3dManagerTestDocument()) {
    ASSERT_TRUE(write(kEventFolder + fileName, bytes));
  }
  // The manager made and its two files read (event_ex.bin as given).
  Event3dManager* makeManager(const std::vector<std::uint8_t>& eventEx = ovn::test::eventExConfigFile({})) {
    // Both files are written before the manager exists, so they are there when it begins to read.
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value,
    // which is why tests check the result for null themselves. The manager belongs to root_.
    EXPECT_TRUE(write("resource/common/database/event/config_event_3d.bin", ovn::test::event3dConfigFile()));
    EXPECT_TRUE(write(kEventExPath, eventEx));
    Event3dManager* manager = Event3dManager::createInstance(&root_);
    // readEventConfig is polled and each failed try gives the loader another pass. The limit of 8
    // turns a read that never ends into a failed check instead of a hang.
    for (int i = 0; i < 8 && manager && !manager->readEventConfig(); ++i) settle();
    EXPECT_TRUE(manager && manager->readEventConfig());
    return manager;
  }
  // Loader passes, then one frame of the manager as the task tree and the
  // delayed update task run it, then the messages.
  void frame(Event3dManager& manager) {
    // The loader goes first so that a document finished in this pass is seen by the same frame's
    // update. The messages go last, so what the frame sent is already in seen_ when this returns.
    settle();
    manager.update(kEvent3dManagerTestDt);
    manager.advanceClocks(kEvent3dManagerTestDt);
    manager.draw(kEvent3dManagerTestDt);
    dispatch();
  }
  // Delivers messages without advancing a scene. Tests use it where a message has to come from the
  // call just made and not from a later update.
  void dispatch() {
    messages_->dispatchImmediate(0.0f);
    messages_->dispatchMain(0.0f);
  }
  bool prepared(Event3dManager& manager, const char* name) {
    // Asks before it runs a frame, so a scene that is ready costs none. The 20 tries bound the
    // wait.
    for (int i = 0; i < 20; ++i) {
      if (manager.prepare(name, 0)) return true;
      frame(manager);
    }
    return false;
  }
  // Keeps only the two codes asked for, in the order they arrived, so a test can check which came
  // first. Passing -1 as the second code asks for one code alone.
  std::vector<std::int32_t> codes(std::int32_t a, std::int32_t b) const {
    std::vector<std::int32_t> out;
    for (const message::messageData& m : seen_) {
      if (m.code == a || m.code == b) out.push_back(m.code);
    }
    return out;
  }
  static Event3dPlayParam playParam(const char* name) {
    Event3dPlayParam p;
    p.name.assignCStr(name);
    return p;
  }
  static const Event3dLoaderCore* coreOf(const Event3dLoader* loader) {
    // The cast is not checked at run time, so it is right only for loaders whose core is an
    // Event3dLoaderCore, as those of the manager are here. A null loader gives null.
    return loader ? static_cast<const Event3dLoaderCore*>(loader->core()) : nullptr;
  }

  message::MessageSystem* messages_ = nullptr;
  // The subscription writes into seen_, which is declared after it and therefore destroyed before
  // it. The reset in TearDown ends the subscription while the list still exists.
  std::unique_ptr<message::MessageSubscription> recorder_;
  std::vector<message::messageData> seen_;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

// A null or empty name makes no loader in any of these calls. prepare answers true for an empty
// name: there is nothing to wait for, and false would keep a polling caller waiting for good.
TEST_F(Event3dManagerTest, NamesThatNameNoFileLoadNothing) {
  Event3dManager* manager = makeManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->acquireLoader(nullptr, 3, 0, 0), nullptr);
  EXPECT_EQ(manager->loadEvent("", 3, 0), nullptr);
  EXPECT_EQ(manager->loaderCount(), 0u);
  manager->releaseLoader(nullptr);
  EXPECT_FALSE(manager->isLoading(nullptr));
  EXPECT_FALSE(manager->isStartingByName(nullptr));
  EXPECT_TRUE(manager->prepare("", 0));
  EXPECT_EQ(manager->loaderCount(), 0u);
}

TEST_F(Event3dManagerTest, ResourceNamesTakeTheSuffixOfTheirKind) {
  struct Case {
    std::int32_t kind;
    const char* in;
    const char* out;
  };
  // The extension is replaced by the one of the kind. Kinds 2 and 4 only take it off, the unlisted
  // kinds 9 and -1 give "xxx", and an empty name stays empty without a suffix.
  const Case cases[] = {{0, "walk.dat", "walk.mtb"}, {0, "walk", "walk.mtb"},  {1, "face.dat", "face.amtb"},
                        {2, "cam.dat", "cam"},       {3, "ch001.x", "ch001.mdl"}, {4, "fx.efp", "fx"},
                        {5, "look.bin", "look.sa"},  {6, "st01.la", "st01.map"}, {9, "a.b", "a.xxx"},
                        {-1, "a", "a.xxx"},          {3, "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in + std::string(" kind ") + std::to_string(c.kind));
    // Starts with a leftover text so that the empty case shows whether the output is really
    // overwritten.
    ovn::SimpleString out("stale");
    Event3dManager::makeResourceName(c.kind, out, ovn::SimpleString(c.in));
    EXPECT_STREQ(out.empty() ? "" : out.c_str(), c.out);
  }
  ovn::SimpleString same("motion.dat");
  // Input and output are the same string here. Clearing the output before the input has been read
  // would lose the name.
  Event3dManager::makeResourceName(0, same, same);
  EXPECT_STREQ(same.c_str(), "motion.mtb");
}

TEST_F(Event3dManagerTest, LoadsCarryTheirKindAndPreparation) {
  writeEvent("en_a.event");
  writeEvent("en_b.event");
  writeEvent("en_c.event");
  Event3dManager* manager = makeManager();
  ASSERT_NE(manager, nullptr);
  // The kind decides about preparation: a load of kind 1 waits for a prepare call, one of kind 2
  // prepares at once, and loadEventForced does so for kind 3. These values are in the core before
  // the loader has run.
  const Event3dLoaderCore* a = coreOf(manager->loadEvent("en_a.event", 1, 7));
  const Event3dLoaderCore* b = coreOf(manager->loadEvent("en_b.event", 2, 8));
  const Event3dLoaderCore* c = coreOf(manager->loadEventForced("en_c.event", 3, 9));
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->kind(), 1);
  EXPECT_EQ(a->prepareAtOnce(), 0);
  EXPECT_EQ(a->mainActorId(), 7);
  EXPECT_EQ(b->prepareAtOnce(), 1);
  EXPECT_EQ(c->prepareAtOnce(), 1);
  settle();
  // The task is built with what the request carried.
  ASSERT_NE(a->task(), nullptr);
  EXPECT_EQ(a->task()->getKind(), 1);
  EXPECT_EQ(a->task()->getMainActorId(), 7);
  // The effect of the flag on the built task: a stays idle, while b is already preparing without
  // any call from the test.
  EXPECT_EQ(a->task()->getState(), Event3dTask::kStateIdle);
  EXPECT_EQ(b->task()->getState(), Event3dTask::kStatePrepare);
  // The lookup takes the hash of the full file name. The hash of the name without ".event" is a
  // different id and finds nothing here.
  EXPECT_STREQ(manager->getEventName(ovn::crc32String("en_a.event")), "en_a.event");
  EXPECT_EQ(manager->getEventName(ovn::crc32String("en_a")), nullptr);
}

TEST_F(Event3dManagerTest, TwoLoadsShareOneLoaderAndTheLastReleaseStopsItsScene) {
  writeEvent("en_ch004_01.event");
  Event3dManager* manager = makeManager();
  ASSERT_NE(manager, nullptr);
  Event3dLoaderRefCounter* first = manager->loadEvent("en_ch004_01.event", 3, 0);
  Event3dLoaderRefCounter* second = manager->loadEvent("en_ch004_01.event", 3, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->refCount, 2);
  EXPECT_EQ(manager->loaderCount(), 1u);
  // isLoading takes the name without its extension, and null asks whether anything is loading at
  // all.
  EXPECT_TRUE(manager->isLoading("en_ch004_01"));
  EXPECT_TRUE(manager->isLoading(nullptr));
  EXPECT_EQ(first->getTask(), nullptr);  // queued: no task yet
  ASSERT_TRUE(prepared(*manager, "en_ch004_01"));
  EXPECT_FALSE(manager->isLoading(nullptr));
  ASSERT_TRUE(manager->play(playParam("en_ch004_01")));
  frame(*manager);
  EXPECT_TRUE(manager->isPlayingByName("en_ch004_01"));
  // The count goes from 2 to 1, so the loader stays listed and the scene plays on. Only the next
  // release takes it to 0.
  manager->releaseLoader("en_ch004_01.event");
  ASSERT_EQ(manager->loaderCount(), 1u);
  EXPECT_EQ(first->refCount, 1);
  EXPECT_TRUE(manager->isPlaying());
  seen_.clear();
  // Only messages are dispatched after this call and no frame is run, so the scene's end must be
  // sent by the release itself. The pointers first and second may not be used from here on.
  manager->releaseLoader("en_ch004_01.event");
  dispatch();
  EXPECT_EQ(manager->loaderCount(), 0u);
  EXPECT_FALSE(manager->isPlaying());
  EXPECT_EQ(codes(Event3dTask::kCodeSceneEnd, -1), std::vector<std::int32_t>{Event3dTask::kCodeSceneEnd});
}

TEST_F(Event3dManagerTest, ASecondNameOfOneDocumentSharesItsCoreWithANotice) {
  writeEvent("en_ch004_01.event");
  Event3dManager* manager = makeManager();
  ASSERT_NE(manager, nullptr);
  Event3dLoaderRefCounter* plain = manager->loadEvent("en_ch004_01.event", 3, 0);
  EXPECT_FALSE(hasNotice(Event3dManager::kReloadError));
  // The leading slash makes a different name, so a second counter is listed, but it leads to the
  // same document. Both then share one core and one file name id, and the notice reports the
  // second load.
  Event3dLoaderRefCounter* rooted = manager->loadEvent("/en_ch004_01.event", 3, 0);
  ASSERT_TRUE(plain && rooted);
  EXPECT_NE(plain, rooted);
  EXPECT_EQ(manager->loaderCount(), 2u);
  EXPECT_EQ(plain->core(), rooted->core());
  EXPECT_EQ(plain->fileNameId(), rooted->fileNameId());
  EXPECT_TRUE(hasNotice(Event3dManager::kReloadError));
  settle();
  EXPECT_EQ(plain->getTask(), rooted->getTask());
  // Both loaders answer to the plain file name.
  manager->releaseLoader("en_ch004_01.event");
  EXPECT_EQ(manager->loaderCount(), 0u);
}

TEST_F(Event3dManagerTest, AMissingDocumentFailsItsLoadAndStopsNobodyWaiting) {
  Event3dManager* manager = makeManager();
  ASSERT_NE(manager, nullptr);
  Event3dLoaderRefCounter* loader = manager->loadEvent("en_gone.event", 3, 0);
  ASSERT_NE(loader, nullptr);
  settle();
  EXPECT_TRUE(hasNotice(std::string("LoadError: ") + kEventFolder + "en_gone.event"));
  EXPECT_TRUE(loader->hasFailed());
  EXPECT_FALSE(loader->isBusy());
  EXPECT_EQ(loader->getTask(), nullptr);
  // A failed load counts as prepared and as no longer loading. A caller that polls either one
  // moves on instead of waiting for a scene that cannot come.
  EXPECT_TRUE(manager->prepare("en_gone", 0));
  EXPECT_FALSE(manager->isLoading("en_gone"));
  EXPECT_EQ(manager->loaderCount(), 1u);  // listed until released
  frame(*manager);
  // Its play has nothing to play: the caller waiting for the scene's wait
  // hears it at once.
  seen_.clear();
  EXPECT_FALSE(manager->play(playParam("en_gone")));
  dispatch();
  EXPECT_EQ(codes(Event3dManager::kCodeWaitMarker, -1), std::vector<std::int32_t>{Event3dManager::kCodeWaitMarker});
}

TEST_F(Event3dManagerTest, PrepareLoadsAnUnknownBaseNameAsAPlacedScene) {
  writeEvent("en_new.event");
  Event3dManager* manager = makeManager();
  ASSERT_NE(manager, nullptr);
  // The first call returns false because it has only just started the load. It adds ".event" to
  // the name and passes 42 on as the main actor.
  EXPECT_FALSE(manager->prepare("en_new", 42));
  ASSERT_EQ(manager->loaderCount(), 1u);
  const Event3dLoaderRefCounter* loader = manager->loaderAt(0);
  EXPECT_EQ(loader->fileNameId(), ovn::crc32String("en_new.event"));
  EXPECT_EQ(loader->baseNameId(), ovn::crc32String("en_new"));
  ASSERT_NE(coreOf(loader), nullptr);
  EXPECT_EQ(coreOf(loader)->kind(), Event3dTask::kKindAbsolute);
  EXPECT_EQ(coreOf(loader)->prepareAtOnce(), 0);
  EXPECT_EQ(coreOf(loader)->mainActorId(), 42);
  // The helper calls prepare again with actor 0. The loader already listed is found by its base
  // name, so the count stays at 1.
  EXPECT_TRUE(prepared(*manager, "en_new"));
  EXPECT_EQ(manager->loaderCount(), 1u);
  // A play of a scene loading or not yet prepared changes nothing.
  EXPECT_FALSE(manager->play(playParam("en_other")));
}

TEST_F(Event3dManagerTest, PlayingOneSceneStopsTheOtherWhichUpdatesFirstNextFrame) {
  writeEvent("en_b.event");
  writeEvent("en_a.event");
  Event3dManager* manager = makeManager();
  ASSERT_NE(manager, nullptr);
  // b is listed first, so only the stopping pass puts a first.
  manager->loadEvent("en_b.event", 3, 0);
  manager->loadEvent("en_a.event", 3, 0);
  ASSERT_TRUE(prepared(*manager, "en_b"));
  ASSERT_TRUE(prepared(*manager, "en_a"));
  ASSERT_TRUE(manager->play(playParam("en_a")));
  frame(*manager);
  ASSERT_TRUE(manager->isPlayingByName("en_a"));
  seen_.clear();
  // The running scene is set to stopping within this call, but its end message waits for the next
  // frame. There it must come before the start message of en_b, so that a listener never sees two
  // scenes running.
  ASSERT_TRUE(manager->play(playParam("en_b")));
  Event3dTask* a = manager->findEventById(ovn::crc32String("en_a"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getState(), Event3dTask::kStateStopping);
  frame(*manager);
  EXPECT_EQ(codes(Event3dTask::kCodeSceneEnd, Event3dTask::kCodeSceneStart),
            (std::vector<std::int32_t>{Event3dTask::kCodeSceneEnd, Event3dTask::kCodeSceneStart}));
  EXPECT_FALSE(manager->isPlayingByName("en_a"));
  EXPECT_TRUE(manager->isPlayingByName("en_b"));
  EXPECT_EQ(manager->firstPlayingEvent(), manager->findEventById(ovn::crc32String("en_b")));
  // With true the scenes stop within the call: isPlaying is false without another frame.
  manager->stopAll(true);
  EXPECT_FALSE(manager->isPlaying());
}

TEST_F(Event3dManagerTest, ASceneStartOfAnOverriddenEventEmptiesTheBgmTable) {
  Event3dManager* manager = makeManager();
  ASSERT_NE(manager, nullptr);
  // Entries are added without a look at what is there, so the repeated id 11 and the id 0 both
  // count and the table holds three.
  manager->setEventBgm(11, 5);
  manager->setEventBgm(0, 6);
  manager->setEventBgm(11, 7);
  EXPECT_EQ(manager->bgmOverrideCount(), 3u);
  ASSERT_NE(manager->findBgmOverride(11), nullptr);
  // 12 is not in the table. 0 is in it and still does not count as a match, so neither start
  // touches the entries.
  for (std::int32_t id : {12, 0}) {
    message::sendMessageWithInt({32, Event3dManager::kCodeSceneStart, 0}, message::ROUTE_LOCAL, false, id);
    dispatch();
    EXPECT_EQ(manager->bgmOverrideCount(), 3u) << id;
  }
  // One match empties the whole table, including the entry for the other id.
  message::sendMessageWithInt({32, Event3dManager::kCodeSceneStart, 0}, message::ROUTE_LOCAL, false, 11);
  dispatch();
  EXPECT_EQ(manager->bgmOverrideCount(), 0u);
}

TEST_F(Event3dManagerTest, SubtitlesFollowTheOptionTheLanguageAndTheExclusions) {
  Event3dManager* manager = makeManager(
      ovn::test::eventExConfigFile({{"en_quiet.event", 0}, {"en_kept.event", 1}, {"en_quiet.event", 0}}));
  ASSERT_NE(manager, nullptr);
  // Three records, of which the two for en_quiet.event have flag 0 and are listed, and
  // en_kept.event has flag 1 and is not.
  EXPECT_EQ(manager->subtitleExcludedIds().count(), 2u);  // duplicates kept, flagged records skipped
  const std::uint32_t quiet = ovn::crc32String("en_quiet.event");
  const std::uint32_t kept = ovn::crc32String("en_kept.event");
  // The conditions are changed one at a time: first the option, then the exclusion, then the
  // language. An event has subtitles only when all three allow it. The language index is global
  // and is left at 0.
  ovn::setLanguageIndex(1);
  EXPECT_FALSE(manager->isSubtitleTarget(kept));  // the option is off
  manager->setSubtitleOptionEnabled(true);
  EXPECT_TRUE(manager->isSubtitleTarget(kept));
  EXPECT_FALSE(manager->isSubtitleTarget(quiet));
  ovn::setLanguageIndex(0);
  EXPECT_FALSE(manager->isSubtitleTarget(kept));
}

// The voices' subtitle view is the manager's child: shown with its text,
// hidden again; without its layout the calls only set flags.
TEST_F(Event3dManagerTest, TheSubtitleViewShowsAVoicesTextAndHidesIt) {
  // The layout has to be on disk before the manager is made, because the manager creates the view.
  ASSERT_TRUE(write("resource/common/d2anime/ultimate_l_subtitle.d2b",
                    ovn::test::writeMessageWindowLayout(D2aUltimateSubtitleText::kTextObject)));
  Event3dManager* manager = makeManager();
  ASSERT_NE(manager, nullptr);
  D2aUltimateSubtitleText* view = manager->subtitleView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->parent(), manager);
  // The layout loads in the background, so the view is polled until it is ready. Being ready does
  // not show it: it stays hidden until a text is given.
  for (int i = 0; i < 20 && !view->query(); ++i) settle();
  ASSERT_TRUE(view->query());
  EXPECT_FALSE(view->isShown());
  manager->showSubtitle(u"Hold the line");
  EXPECT_TRUE(view->isShown());
  const auto* text = static_cast<const ovn::D2aMessage*>(
      view->layout().data().findObjectByHash(ovn::crc32String(D2aUltimateSubtitleText::kTextObject)));
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->currentText().equals(u"Hold the line"));
  manager->hideSubtitle();
  EXPECT_FALSE(view->isShown());
}

// A table that does not hold what its header counts, or whose names point
// outside the file, leaves every event with its subtitles.
TEST_F(Event3dManagerTest, AnEventExTableThatDoesNotFitExcludesNothing) {
  using ovn::test::KeyedField;
  // The file of 40 records shows the size check in numbers: 40 records of 8 bytes take 320 bytes,
  // but counted as 16 each they would need 640. In each case the manager must still finish
  // reading, since makeManager waits for that.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
  };
  const std::vector<Case> cases = {
      {"the cell layout of version 9",
       ovn::test::writeKeyedCellFile(9, {{"AEventConfig", {"name"}, {"r0"}, {ovn::test::KeyedCell::string("en_a")}}})
           .bytes},
      {"names that are plain numbers",
       ovn::test::writeKeyedRecordFile(10, {{"AEventConfig", {8, 8}, {{KeyedField::number(64), KeyedField::number(0)}}}})
           .bytes},
      {"records of 8 bytes counted as 16",
       ovn::test::writeKeyedRecordFile(
           10, {{"AEventConfig", {ovn::kDbStringFieldCode}, std::vector<std::vector<KeyedField>>(40, {KeyedField::string("e")})}})
           .bytes},
      {"no table of that name", ovn::test::writeKeyedRecordFile(10, {{"OtherConfig", {-8, 8}, {}}}).bytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Event3dManager* manager = makeManager(c.file);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->subtitleExcludedIds().count(), 0u);
    // Only one manager can exist at a time, so it is destroyed before the next round makes its
    // own.
    root_.destroyChildren();
    ASSERT_EQ(Event3dManager::getInstance(), nullptr);
  }
}

// The documents are built on the loader's thread while this thread polls
// the manager's loaders (under ThreadSanitizer: the task published before
// the state word and read after it).
TEST_F(Event3dManagerTest, DocumentsBuiltOnTheLoaderThreadReachTheGameThreadWhole) {
  constexpr int kDocuments = 20;
  for (int i = 0; i < kDocuments; ++i) writeEvent("en_t" + std::to_string(i) + ".event");
  Event3dManager* manager = makeManager();
  ASSERT_NE(manager, nullptr);
  // From here on the loader runs on its own threads. The files were written and the configuration
  // read before the start, while this thread was still the only one at work.
  ovn::ThreadManager* threads = ovn::ThreadManager::create();
  ASSERT_NE(threads, nullptr);
  ASSERT_NE(threads->addLoaderThread("LoaderThread", &ovn::Loader::step), nullptr);
  ASSERT_NE(threads->addIoThread("LoaderIO", &ovn::Loader::ioStep), nullptr);
  threads->start();
  for (int i = 0; i < kDocuments; ++i) manager->loadEvent(("en_t" + std::to_string(i) + ".event").c_str(), 3, i);
  bool busy = true;
  // The number of passes is bounded, so a lost document ends in the ASSERT below instead of a
  // hang.
  for (int pass = 0; pass < 30000 && busy; ++pass) {
    busy = manager->isLoading(nullptr);
    for (std::uint32_t i = 0; i < manager->loaderCount(); ++i) {
      // A task may be read as soon as getTask returns it, even while other documents are loading.
      // One that does not yet show its single cut keeps the loop going, so the loop ends only when
      // each visible task is complete.
      if (const Event3dTask* task = manager->loaderAt(i)->getTask()) busy = busy || task->getCutCount() != 1;
    }
    loader_->updateFrame();
    loader_->waitForProgress(1000);
  }
  ASSERT_FALSE(busy);
  for (int i = 0; i < kDocuments; ++i) {
    const std::string name = "en_t" + std::to_string(i);
    const Event3dTask* task = manager->findEventById(ovn::crc32String(name.c_str()));
    ASSERT_NE(task, nullptr) << name;
    // The task carries the hash of the full file name, although it was found through the hash of
    // the name without ".event". The actor id equals i, which shows that no two requests were
    // mixed up.
    EXPECT_EQ(task->getNameId(), ovn::crc32String((name + ".event").c_str()));
    EXPECT_EQ(task->getMainActorId(), i);
    EXPECT_EQ(task->getCutCount(), 1u);
  }
  // The threads end before TearDown destroys the manager and its loaders, which they might
  // otherwise still be using.
  ovn::ThreadManager::destroy();
}

}  // namespace
}  // namespace vask
