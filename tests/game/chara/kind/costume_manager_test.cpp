// The costume registry: ids from the id text, duplicates ignored, lookups by
// id, index and character, the model-name scan over character definitions,
// the model-name map, the event pictures the 2D event scenes read, and the
// additional-content packages' registration and texts.

#include "game/chara/kind/costume_manager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_tag_helper.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/resource/add_content_manager.h"
#include "platform/file/file.h"
#include "tests/support/chr_writer.h"
#include "tests/support/error_notice.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

// Both texts go through snprintf, which cuts a text too long for its field and still ends it. The
// entry is born unlocked, so a test that wants a locked costume has to assign the flags anew
// rather than add to them. The numeric id is left alone here; the tests look entries up by the
// crc32 of the id text.
CostumeEntry costume(const char* idText, const char* chrFile) {
  CostumeEntry entry;
  std::snprintf(entry.idText, sizeof(entry.idText), "%s", idText);
  std::snprintf(entry.chrPath, sizeof(entry.chrPath), "resource/common/character/%s", chrFile);
  entry.flags = CostumeManager::kFlagUnlocked;
  return entry;
}

// Gives each test an empty registry along with the loader and the error notices it works with.
// Character files live in memory: addChr writes them, scan drives the manager and the loader by
// turns, and TearDown removes them again.
class CostumeManagerTest : public ::testing::Test {
protected:
  // The error messages and the loader come up before the manager, and TearDown takes the three
  // down in the opposite order, so the manager never outlives the loader.
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    manager_ = CostumeManager::createInstance();
  }
  void TearDown() override {
    CostumeManager::destroyInstance();
    // The source is set through a static call and does not go away with the instance. Left in
    // place, it would give the next test voice cues where it expects none.
    CostumeManager::setVoiceCueSource(nullptr);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // A character definition with a main model and attached models {id, path}.
  static void addChr(const char* file, const char* model, std::vector<std::pair<int, std::string>> attached) {
    // The MODEL row comes first, then one row for each attached model with its id, its path and
    // the fixed text hand_R. An empty path is written as it stands, which lets a test define an
    // attached model without a file.
    std::vector<std::vector<std::string>> lines = {{"MODEL", model}};
    for (const auto& [id, path] : attached) {
      lines.push_back({ovn::test::keywordWithId(0x16FECCFF), std::to_string(id), path, "hand_R"});
    }
    const std::string text = ovn::test::writeTabLines(lines);
    const std::string path = std::string("resource/common/character/") + file;
    platform::file::addMemoryFile(path.c_str(), text.data(), text.size());
  }
  // Runs the scan to its end, the loader stepping between frames; the
  // number of frames it took (-1 when it did not end).
  int scan() {
    manager_->beginModelScan();
    ovn::Loader* loader = ovn::Loader::getInstance();
    // The frame that answers false is counted too, so the smallest result is 1. The bound turns a
    // scan that never ends into -1 instead of a hanging test.
    for (int frame = 1; frame < 1000; ++frame) {
      if (!manager_->stepModelScan()) return frame;
      // The loader is drained between two steps, so a file asked for in one frame has loaded or
      // failed by the next. That makes the frame counts the tests compare exact.
      for (int pass = 0; pass < 100 && loader->activeCount() > 0; ++pass) loader->update();
    }
    return -1;
  }
  CostumeManager* manager_ = nullptr;
};

TEST_F(CostumeManagerTest, RegistersByIdTextAndIgnoresDuplicates) {
  ASSERT_NE(manager_, nullptr);
  // A second create hands back the living instance and does not replace it, so entries already
  // registered are kept.
  EXPECT_EQ(CostumeManager::createInstance(), manager_);
  manager_->addEntry(1, costume("ch001_c00", "ch001.chr"));
  manager_->addEntry(1, costume("ch001_c01", "ch001_01.chr"));
  manager_->addEntry(5, costume("ch001_c00", "other.chr"));  // same id text: ignored
  manager_->addEntry(5, costume("", "none.chr"));            // no id text: the id 0 is never found
  // Four calls leave two entries: neither the repeated id text nor the empty one takes up an
  // index.
  ASSERT_EQ(manager_->getCostumeCount(), 2u);

  const std::uint32_t second = ovn::crc32String("ch001_c01");
  // Indices count from 0 in the order of registration, so 1 is the second costume and 2 is already
  // one past the end. Outside the range the answer is 0, the id that no costume has.
  EXPECT_EQ(manager_->getCostumeIdAt(1), second);
  EXPECT_EQ(manager_->getCostumeIdAt(2), 0u);
  EXPECT_EQ(manager_->getCostumeIdAt(-1), 0u);
  // The ignored entry named character 5 and other.chr. Owner 1 and the path ch001.chr show that
  // the first registration stays untouched, not merged or overwritten.
  EXPECT_EQ(manager_->getCostumeCharaId(ovn::crc32String("ch001_c00")), 1);
  EXPECT_STREQ(manager_->findEntry(ovn::crc32String("ch001_c00"))->chrPath, "resource/common/character/ch001.chr");
  EXPECT_STREQ(manager_->getCostumeIdText(second), "ch001_c01");
  // The id 0 and unknown ids miss.
  EXPECT_EQ(manager_->findEntry(0), nullptr);
  EXPECT_EQ(manager_->getCostumeCharaId(12345), -1);
  EXPECT_EQ(manager_->getCostumeIdText(0), nullptr);

  // A text that fills its field is cut, never read past, with a notice.
  CostumeEntry full = costume("", "x.chr");
  // Every byte of the field is overwritten, the terminating zero included, so only the size of the
  // field can stop a reader of this text.
  for (char& c : full.idText) c = 'k';
  manager_->addEntry(2, full);
  EXPECT_EQ(ovn::test::countErrorNotices("[CostumeManager]idText cut: kkk", true), 1);
  const std::uint32_t cut = manager_->getCostumeIdAt(2);
  // The id is the crc32 of the 31 characters that were kept, not of the full field. Two overlong
  // texts that agree in those 31 characters therefore get the same id, and the second counts as a
  // duplicate.
  EXPECT_EQ(cut, ovn::crc32String(std::string(31, 'k').c_str()));
  EXPECT_STREQ(manager_->getCostumeIdText(cut), std::string(31, 'k').c_str());
}

TEST_F(CostumeManagerTest, EventPicturesNeedTheirFlag) {
  CostumeEntry withPictures = costume("ch002_c01", "ch002_01.chr");
  // The picture of type 0 is the body. The two after it are the faces, counted from 0 without the
  // body: face 0 has type 3 and face 1 type 4, so three pictures give a face count of 2.
  withPictures.eventPictures.push({ovn::SimpleString("ev_body"), 0});
  withPictures.eventPictures.push({ovn::SimpleString("ev_face_a"), 3});
  withPictures.eventPictures.push({ovn::SimpleString("ev_face_b"), 4});
  // The copy is made before the picture flag is set, so both entries hold the same three pictures
  // and differ only in id text and flag. Setting the flag earlier would take the point out of the
  // second half.
  CostumeEntry unflagged = withPictures;
  std::snprintf(unflagged.idText, sizeof(unflagged.idText), "ch002_c02");
  withPictures.flags |= CostumeManager::kFlagEventPictures;
  manager_->addEntry(2, withPictures);
  manager_->addEntry(2, unflagged);

  const std::uint32_t id = ovn::crc32String("ch002_c01");
  EXPECT_STREQ(manager_->getEventBodyTexture(id), "ev_body");
  EXPECT_EQ(manager_->getEventFaceCount(id), 2);
  EXPECT_EQ(manager_->getEventFaceType(id, 1), 4);
  EXPECT_STREQ(manager_->getEventFaceTexture(id, 0), "ev_face_a");
  EXPECT_EQ(manager_->getEventFaceType(id, 2), -1);
  EXPECT_EQ(manager_->getEventFaceTexture(id, -1), nullptr);

  const std::uint32_t off = ovn::crc32String("ch002_c02");
  EXPECT_EQ(manager_->getEventBodyTexture(off), nullptr);
  // Without the flag the count is -1, not 0, so a caller has to test for a count above 0 and not
  // merely for one that differs from 0.
  EXPECT_EQ(manager_->getEventFaceCount(off), -1);
  EXPECT_EQ(manager_->getEventFaceType(off, 0), -1);
  EXPECT_EQ(manager_->getEventFaceTexture(off, 0), nullptr);
}

TEST_F(CostumeManagerTest, DefaultAndValidCostumesOfACharacter) {
  CostumeEntry plain = costume("ch003_c01", "ch003_01.chr");
  CostumeEntry preferred = costume("ch003_c00", "ch003.chr");
  preferred.flags |= CostumeManager::kFlagDefault;
  CostumeEntry secondDefault = costume("ch003_c02", "ch003_02.chr");
  secondDefault.flags |= CostumeManager::kFlagDefault;
  // The costume without the bit is registered first and two with it follow. An answer that took
  // the first costume of the character, or the last one with the bit, would fail here.
  manager_->addEntry(3, plain);
  manager_->addEntry(3, preferred);
  manager_->addEntry(3, secondDefault);
  manager_->addEntry(4, costume("ch004_c00", "ch004.chr"));

  const std::uint32_t first = ovn::crc32String("ch003_c00");
  EXPECT_EQ(manager_->getDefaultCostume(3), first);  // the first with the bit, in registry order
  EXPECT_EQ(manager_->getDefaultCostume(4), 0u);     // none with the bit
  EXPECT_EQ(manager_->getDefaultCostume(99), 0u);    // no costume at all
  EXPECT_TRUE(manager_->isDefaultCostume(first));
  EXPECT_FALSE(manager_->isDefaultCostume(ovn::crc32String("ch003_c01")));
  // 0 is also what getDefaultCostume gives when there is no default, so that answer can be passed
  // on to isDefaultCostume without being taken for a costume.
  EXPECT_FALSE(manager_->isDefaultCostume(0));

  EXPECT_TRUE(manager_->hasCostume(3, ovn::crc32String("ch003_c01")));
  EXPECT_FALSE(manager_->hasCostume(4, ovn::crc32String("ch003_c01")));  // another character's
  EXPECT_FALSE(manager_->hasCostume(3, 0));
  EXPECT_FALSE(manager_->hasCostume(3, 12345));
}

TEST_F(CostumeManagerTest, ScanRecordsModelNamesOnceAndMapsThem) {
  CostumeEntry base = costume("ch005_c00", "ch005.chr");
  base.flags |= CostumeManager::kFlagDefault;
  manager_->addEntry(5, base);
  manager_->addEntry(5, costume("ch005_c01", "ch005_01.chr"));
  manager_->addEntry(5, costume("ch005_c02", "missing.chr"));
  // The attached model 4 has an empty path and gets no record. The path of model 7 mixes both
  // separators: everything up to the last one is dropped, so a\b/ch005_cape.mdl is recorded as
  // ch005_cape.mdl.
  addChr("ch005.chr", "model/ch005.mdl", {{3, "model/ch005_sword.mdl"}, {4, ""}, {7, "a\\b/ch005_cape.mdl"}});
  // The attached models stand in the opposite order to those of the default costume, so a mapping
  // by position would pair the sword with the cape. The sword's path has no folder and is taken
  // whole.
  addChr("ch005_01.chr", "model/ch005_01.mdl", {{7, "model/ch005_01_cape.mdl"}, {3, "ch005_01_sword.mdl"}});
  const std::uint32_t c00 = ovn::crc32String("ch005_c00");
  const std::uint32_t c01 = ovn::crc32String("ch005_c01");
  const std::uint32_t c02 = ovn::crc32String("ch005_c02");

  EXPECT_EQ(scan(), 6);  // two frames a costume
  const CostumeEntry* entry = manager_->findEntry(c00);
  ASSERT_EQ(entry->modelNames.count(), 3u);  // the main model, then the attached ones in file order
  struct Name {
    std::int32_t id;
    const char* name;
  };
  // The main model is recorded under the id -1, which keeps it apart from the attached models and
  // their ids from the file.
  const Name expected[] = {{-1, "ch005.mdl"}, {3, "ch005_sword.mdl"}, {7, "ch005_cape.mdl"}};
  for (std::uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(entry->modelNames[i].id, expected[i].id);
    EXPECT_STREQ(entry->modelNames[i].name, expected[i].name);
    // The hash is taken from the bare file name, so the same model file name in another folder
    // gives the same hash.
    EXPECT_EQ(entry->modelNames[i].nameHash, ovn::crc32String(expected[i].name));
  }
  EXPECT_EQ(manager_->findEntry(c02)->modelNames.count(), 0u);  // its file did not load

  // The main model maps to the other costume's main model, an attached one
  // to the attached one of the same id.
  EXPECT_STREQ(manager_->mapModelName("ch005.mdl", 5, c01), "ch005_01.mdl");
  EXPECT_STREQ(manager_->mapModelName("ch005_sword.mdl", 5, c01), "ch005_01_sword.mdl");
  EXPECT_EQ(manager_->mapModelName("other.mdl", 5, c01), nullptr);
  EXPECT_EQ(manager_->mapModelName("ch005.mdl", 5, 0), nullptr);
  EXPECT_EQ(manager_->mapModelName("ch005.mdl", 5, c02), nullptr);  // no model of that id
  EXPECT_EQ(manager_->mapModelName("ch005.mdl", 6, c01), nullptr);  // no default costume

  // A second scan loads nothing but the costume whose file failed.
  platform::file::clearMemoryFiles();
  // Only the file that failed before exists now. The definitions of the other two costumes are
  // gone, so their names can only come from the first scan.
  addChr("missing.chr", "model/late.mdl", {});
  // The count of 4 fits one frame for each of the two costumes that already have names and two for
  // the one that loads.
  EXPECT_EQ(scan(), 4);
  // Still three names: scanning again does not append a costume's models a second time.
  EXPECT_EQ(manager_->findEntry(c00)->modelNames.count(), 3u);
  ASSERT_EQ(manager_->findEntry(c02)->modelNames.count(), 1u);
  EXPECT_STREQ(manager_->findEntry(c02)->modelNames[0].name, "late.mdl");
}

TEST_F(CostumeManagerTest, ScanEdges) {
  // An empty registry loads nothing.
  manager_->beginModelScan();
  // The very first step answers false, so a caller that loops on the step needs no special case
  // for an empty registry.
  EXPECT_FALSE(manager_->stepModelScan());
  EXPECT_EQ(ovn::Loader::getInstance()->activeCount(), 0u);
  EXPECT_EQ(ovn::test::countErrorNotices("LoadError", true), 0);

  // A model name of more than 63 characters is cut, with a notice; names
  // for unknown costumes or null names are not taken.
  manager_->addEntry(8, costume("ch008_c00", "ch008.chr"));
  const std::string stem(70, 'm');
  const std::string longName = stem + ".mdl";
  addChr("ch008.chr", ("model/" + longName).c_str(), {});
  EXPECT_EQ(scan(), 2);
  const CostumeEntry* entry = manager_->findEntry(ovn::crc32String("ch008_c00"));
  ASSERT_EQ(entry->modelNames.count(), 1u);
  // The full name has 70 + 4 = 74 characters. The first 63 are all m, so the extension is lost
  // along with the rest of the stem.
  EXPECT_EQ(std::string(entry->modelNames[0].name), longName.substr(0, 63));
  EXPECT_EQ(ovn::test::countErrorNotices("[CostumeManager]model name cut: mmm", true), 1);
  manager_->addModelName(0, 1, "a.mdl");
  manager_->addModelName(12345, 1, "a.mdl");
  manager_->addModelName(entry->id, 1, nullptr);
  EXPECT_EQ(entry->modelNames.count(), 1u);
}

TEST_F(CostumeManagerTest, LookupsByCharacterAndId) {
  CostumeEntry base = costume("ch009_c00", "ch009.chr");
  base.flags |= CostumeManager::kFlagDefault;
  std::snprintf(base.nameTextId, sizeof base.nameTextId, "NAME_C00");
  std::snprintf(base.descTextId, sizeof base.descTextId, "DESC_C00");
  base.seType = 4;
  base.voiceNumbers.push(2);
  CostumeEntry locked = costume("ch009_c01", "ch009_01.chr");
  // Assigned, not added, so the unlocked bit that the helper set is dropped and this costume is
  // both additional and locked.
  locked.flags = CostumeManager::kFlagAdditional;
  std::snprintf(locked.unlockKind, sizeof locked.unlockKind, "STAGE");
  std::snprintf(locked.unlockParam, sizeof locked.unlockParam, "st_020");
  CostumeEntry bond = costume("ch009_c02", "ch009_02.chr");
  std::snprintf(bond.unlockKind, sizeof bond.unlockKind, "KIZUNA");
  bond.voiceNumbers.push(1);
  bond.voiceNumbers.push(3);
  // The default costume is registered last of the three, so its first place in the list below
  // comes from its flag and not from the registry order.
  manager_->addEntry(9, bond);
  manager_->addEntry(9, locked);
  manager_->addEntry(9, base);
  manager_->addEntry(10, costume("ch010_c01", "ch010_01.chr"));
  const std::uint32_t c00 = ovn::crc32String("ch009_c00");
  const std::uint32_t c01 = ovn::crc32String("ch009_c01");
  const std::uint32_t c02 = ovn::crc32String("ch009_c02");

  EXPECT_EQ(manager_->countCostumes(9), 3);
  EXPECT_EQ(manager_->countCostumes(11), 0);
  ovn::SimpleVector<CostumeManager::CostumeItem> list;
  manager_->listCostumes(9, list, false);  // the default first, then the unlocked ones
  ASSERT_EQ(list.count(), 2u);
  EXPECT_EQ(list[0].id, c00);
  EXPECT_EQ(list[1].id, c02);
  // The list still holds the two items of the call before and ends with three, not five: the call
  // replaces the contents. The locked costume comes after the default and the unlocked ones.
  manager_->listCostumes(9, list, true);
  ASSERT_EQ(list.count(), 3u);
  EXPECT_EQ(list[2].id, c01);
  EXPECT_EQ(list[2].flags, CostumeManager::kFlagAdditional);
  manager_->listCostumes(10, list, false);  // no default: only the unlocked ones
  ASSERT_EQ(list.count(), 1u);

  EXPECT_EQ(manager_->findCostumeByUnlock(9, CostumeManager::kUnlockStage, "st_020"), c01);
  EXPECT_EQ(manager_->findCostumeByUnlock(9, CostumeManager::kUnlockStage, "st_021"), 0u);
  // With a null parameter the kind alone finds ch009_c02, whose own unlock parameter this test
  // never fills in.
  EXPECT_EQ(manager_->findCostumeByUnlock(9, CostumeManager::kUnlockKizuna, nullptr), c02);
  EXPECT_STREQ(manager_->getCostumeName(c00), "NAME_C00");
  EXPECT_STREQ(manager_->getCostumeDescription(c00), "DESC_C00");
  EXPECT_STREQ(manager_->getUnlockParam(c01), "st_020");
  EXPECT_EQ(manager_->getSeType(c00), 4);
  EXPECT_EQ(manager_->getSeType(0), 0);
  EXPECT_EQ(manager_->getCostumeName(0), nullptr);
  EXPECT_TRUE(manager_->isAdditionalCostume(c01));
  EXPECT_FALSE(manager_->isCostumeUnlocked(c01));
  EXPECT_TRUE(manager_->isCostumeUnlocked(c02));

  // Voice cues: none without the voice tables; one number always that one.
  EXPECT_EQ(manager_->getCostumeVoiceCue(c00, 0), nullptr);
  // The tables are static because the returned pointers are used after the call has ended. The
  // number is checked before it indexes a row. For example, ch009_c00 has the voice number 2, and
  // variant 1 reads cues[1][2], which is V2F.
  CostumeManager::setVoiceCueSource([](std::int32_t chara, std::int32_t variant, std::int32_t number) -> const char* {
    static const char* cues[2][4] = {{"", "V1", "V2", "V3"}, {"", "V1F", "V2F", "V3F"}};
    return chara == 9 && number >= 1 && number <= 3 ? cues[variant & 1][number] : nullptr;
  });
  for (int i = 0; i < 8; ++i) EXPECT_STREQ(manager_->getCostumeVoiceCue(c00, 1), "V2F");
  // This costume has the voice numbers 1 and 3, and either may come up on a call. The loop accepts
  // both each time, but V2 or a null would fail; it does not demand that both turn up.
  for (int i = 0; i < 8; ++i) {
    const char* cue = manager_->getCostumeVoiceCue(c02, 0);
    ASSERT_NE(cue, nullptr);
    EXPECT_TRUE(std::strcmp(cue, "V1") == 0 || std::strcmp(cue, "V3") == 0) << cue;
  }
  EXPECT_EQ(manager_->getCostumeVoiceCue(c01, 0), nullptr);  // no voice numbers
}

// The additional content: the boot's registration of the content list's
// packages and the loader that reads each package's table and hands it to
// the text database, whose texts then hold the package's.
class CostumePackageTest : public CostumeManagerTest {
protected:
  void SetUp() override {
    CostumeManagerTest::SetUp();
    ovn::UnicodeHelper::create();
    // The system tags are registered before the text database is created, and TearDown destroys
    // the database before the tag helper.
    ovn::TextTagHelper::createInstance()->registerSystemSupportTag();
    texts_ = ovn::TextDatabaseSystem::createInstance();
  }
  void TearDown() override {
    // In the test that drops the text database early, the destroy call for it below runs a second
    // time, with no instance left.
    AddContentManager::destroyInstance();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::TextTagHelper::destroyInstance();
    ovn::UnicodeHelper::destroy();
    CostumeManagerTest::TearDown();
  }
  void addFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The fixture keeps its own copy of the bytes until it is destroyed. When held_ grows, the
    // inner vectors are moved and keep their buffers, so pointers handed out earlier stay valid.
    held_.push_back(bytes);
    platform::file::addMemoryFile(path.c_str(), held_.back().data(), held_.back().size());
  }
  static void pump() {
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
  }
  // Calls step once a frame until it answers false; the frames it took.
  template <class Step>
  static int run(Step step) {
    // A step that is finished at once gives 1, and one that is not done after 499 calls gives -1.
    // Callers therefore check for a result above 0.
    for (int frame = 1; frame < 500; ++frame) {
      if (!step()) return frame;
      pump();
    }
    return -1;
  }
  std::u16string text(const char* key) const {
    ovn::SimpleStringWide out;
    texts_->getString(ovn::crc32String(key), out, true);
    return std::u16string(out.c_str(), out.length());
  }
  static std::vector<std::uint8_t> packageTable(const char* exist) {
    return ovn::test::writeKeyedCellFile(
               9, {{"DATA", {"PARAMETER"}, {"TEXT_EXIST"}, {ovn::test::KeyedCell::string(exist)}}})
        .bytes;
  }
  ovn::TextDatabaseSystem* texts_ = nullptr;
  std::vector<std::vector<std::uint8_t>> held_;
};

TEST_F(CostumePackageTest, TheContentListRegistersItsPackagesAndTheirTextsLoad) {
  const std::string texts = "resource/common/database/text/jp/";
  addFile(texts + "TarvisTextDB.bin", ovn::test::writeTextDatabase({{.key = "SHARED", .text = u"main"}}));
  texts_->requestLoad();
  // The main text file has to be in before any package is registered, since the package's texts
  // are expected to replace its entries. The assertion ends the test here if the file never loads.
  ASSERT_GT(run([&] {
              texts_->updateLoading();
              return !texts_->isLoaded();
            }),
            0);
  // Content 0 has texts, content 1 a table that says it has none, content
  // 2 no table at all, content 3 a value that is no number.
  using Cell = ovn::test::KeyedCell;
  // The cells run row by row, a folder and then its value: a with 7, b with 8, c with 9 and d with
  // the text x.
  addFile(AddContentManager::kConfigPath,
          ovn::test::writeKeyedCellFile(9, {{"DLCConfig",
                                             {"folder", "value"},
                                             {"a", "b", "c", "d"},
                                             {Cell::string("a"), Cell::integer(7), Cell::string("b"), Cell::integer(8),
                                              Cell::string("c"), Cell::integer(9), Cell::string("d"),
                                              Cell::string("x")}}})
              .bytes);
  addFile("resource/common/dlc/a/chara_table.bin", packageTable("1"));
  addFile("resource/common/dlc/b/chara_table.bin", packageTable("0"));
  // The package number, padded to four digits, makes the file name: content a has the value 7 and
  // so reads dlc0007_text.bin.
  addFile(texts + "dlc0007_text.bin",
          ovn::test::writeTextDatabase({{.key = "SHARED", .text = u"package"}, {.key = "NEW", .text = u"new"}}));
  // This file exists although the table of content b says 0. Were it read all the same, the file
  // count would rise to 3.
  addFile(texts + "dlc0008_text.bin", ovn::test::writeTextDatabase({{.key = "NEW", .text = u"never"}}));
  ASSERT_NE(AddContentManager::createInstance(), nullptr);
  EXPECT_GT(run([&] { return manager_->registerContents(); }), 0);
  // Once registration has ended, a further call answers false at once and adds no package, as the
  // count of 3 below confirms.
  EXPECT_FALSE(manager_->registerContents());
  // Contents a, b and c count. A missing table costs c its texts but not its registration, while d
  // is left out because its value gives no number.
  ASSERT_EQ(manager_->getPackageCount(), 3);
  EXPECT_EQ(manager_->getPackageNumberAt(0), 7);
  EXPECT_EQ(manager_->getPackageNumberAt(2), 9);
  EXPECT_TRUE(ovn::test::hasErrorNotice("[CostumeManager]content 3 (resource/common/dlc/d): its value is no package number"));
  EXPECT_TRUE(ovn::test::hasErrorNotice("LoadError: resource/common/dlc/c/chara_table.bin"));
  EXPECT_EQ(texts_->fileCount(), 2u);
  // Both files hold the key SHARED, and the package's text wins over the main one loaded before
  // it.
  EXPECT_EQ(text("SHARED"), u"package");
  EXPECT_EQ(text("NEW"), u"new");
}

// Contents from the first of kind 1 on register their index less it; a
// package whose table path does not fit, or a negative number, is refused.
TEST_F(CostumePackageTest, LaterContentsTakeTheirIndexAndBadPackagesAreRefused) {
  std::vector<std::string> rows;
  std::vector<ovn::test::KeyedCell> cells;
  // 82 contents reach just past the point where the numbering changes. The values start at 1000,
  // so a number taken from the value cannot be confused with one taken from the index.
  for (int i = 0; i < 82; ++i) {
    rows.push_back("r" + std::to_string(i));
    cells.push_back(ovn::test::KeyedCell::string("p" + std::to_string(i)));
    cells.push_back(ovn::test::KeyedCell::integer(1000 + i));
  }
  addFile(AddContentManager::kConfigPath,
          ovn::test::writeKeyedCellFile(9, {{"DLCConfig", {"folder", "value"}, rows, cells}}).bytes);
  ASSERT_NE(AddContentManager::createInstance(), nullptr);
  // No text database: a package's texts are not asked for.
  ovn::TextDatabaseSystem::destroyInstance();
  // Cleared together with the instance, so the fixture keeps no pointer to a destroyed database.
  texts_ = nullptr;
  EXPECT_GT(run([&] { return manager_->registerContents(); }), 0);
  ASSERT_EQ(manager_->getPackageCount(), 82);
  EXPECT_EQ(manager_->getPackageNumberAt(79), 1079);
  // Index 79 still takes its value, 1000 + 79 = 1079. The first content of kind 1 sits at index
  // 80, so it registers 80 - 80 = 0 and the next one 81 - 80 = 1; their values 1080 and 1081 are
  // not used.
  EXPECT_EQ(manager_->getPackageNumberAt(80), 0);
  EXPECT_EQ(manager_->getPackageNumberAt(81), 1);
  EXPECT_EQ(manager_->getPackageNumberAt(82), -1);
  EXPECT_FALSE(manager_->registerPackage("folder", -1));
  // With resource/common/dlc/ before it and /chara_table.bin after it, this folder makes a path of
  // 20 + 250 + 16 = 286 characters. The package is refused outright, not registered under a cut
  // path.
  EXPECT_FALSE(manager_->registerPackage(std::string(250, 'f').c_str(), 1));
  EXPECT_FALSE(manager_->registerPackage(nullptr, 1));
  EXPECT_EQ(manager_->getPackageCount(), 82);
}

// An id without a name gives the text NULL and not a null pointer, so the result can be compared
// or printed without a check. Such ids also lie between named ones: 18 follows 17, and 290 comes
// before 294.
TEST(CharaKindIds, InternalNames) {
  struct Case {
    std::int32_t id;
    const char* name;
  };
  const Case cases[] = {{1, "CORVIA"},       {16, "SELWYN"},         {17, "BRANNOC LARVA"}, {21, "ch021_TOVRIN"},
                        {294, "ch294_BERSER"}, {601, "ENEMY_B2"},    {602, "ENEMY_B1"},     {701, "BOSS_ROBO"},
                        {302, "MASTER_FEMALE"}, {18, "NULL"},        {290, "NULL"},         {-1, "NULL"},
                        {0, "NULL"}};
  for (const Case& c : cases) EXPECT_STREQ(charaIdName(c.id), c.name) << c.id;
}

}  // namespace
}  // namespace vask
