// save_record: writes a save file into a user data folder, as the game's
// program finds it at its start-up load (platform/store/remote_storage.h).
//
//   save_record [--event-road] [--camp] [--hero CHARA] [--free-heroes] [--open STAGE]... FOLDER
//
// The image holds one played record, in slot 0 and as the current record:
// a new game's record with its profile entered (the game's default names,
// the sample tree's), a
// minute of play, the gallery and another-battle flags (extra kinds 0 and
// 5, as the first stage's clear sets them by the sample tree's unlock
// rules), the sample tree's first hero playable, its another-battle stage
// unlocked and its first dress open (as the game's new game opens it).
// With --event-road the record has also chosen that hero (the story's
// first stages are then its) and opened its first bond talk
// (the gallery lists it). Each --open STAGE (a stage id such as "st201")
// unlocks that stage too, and the first play's stages count as done, so
// that the main menu's story goes to the stage select. With --hero CHARA
// (a character id of the sample tree's heroes, offered or equipped) that
// hero is playable too
// and the record has chosen it (its battles are that hero's). With
// --free-heroes the record's free hero selection is open (flag 6) and its
// heroes permitted: the home base sends any hero the record owns into any
// stage, as main hero or as a support (the first hero too, when --hero
// chose another). With --camp the
// home base's crafting is open (the record's flags 3 and 9: the item craft
// and its install-skill craft, the residents of the dormitory), the
// record holds 20,000 QP and materials, every install-skill and dress
// recipe of the sample tree is open (new), and the record owns two install
// skills at their maximum level, the materials of two of those recipes,
// and one dress (not worn) carrying the first of them as its bonus skill. The options are the constructed ones. Exit code
// 0 on success, 1 on a failure (with a message on standard error), 2 on a
// bad command line.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "game/save/user_data_hooks.h"
#include "game/save/vask_user_data.h"
#include "platform/store/remote_storage.h"
#include "tests/support/sample_screen_texts.h"
#include "tests/support/sample_tree.h"

namespace {

constexpr const char* kSaveFile = "savedata/VASKSAVEDATA.bin";
constexpr std::int32_t kGalleryFlag = 0;
constexpr std::int32_t kAnotherBattleFlag = 5;
constexpr std::int32_t kInstallSkillCraftFlag = 3;
constexpr std::int32_t kItemCraftFlag = 9;
constexpr std::int32_t kFreeHeroesFlag = 6;
constexpr std::int32_t kCampMoney = 20000;
constexpr std::int32_t kCampMaterials[3] = {3, 2, 0};
// The owned install skills: the tree's first (id 1) and its first base
// skill (Guard up), each at its maximum level of 3.
constexpr std::int32_t kCampOwnedSkills[2] = {1, ovn::test::sample::kCampSkills[0].id};
constexpr std::int32_t kCampOwnedLevel = 3;
// The owned dress: the tree's second.
constexpr std::size_t kCampOwnedDressIndex = 1;

// A stage's index in the sample tree's stage list, which the record's stage
// table follows: the story stages in their order, then the another-battle
// stage (stageListFile, sample_tree_stages.cpp).
std::int32_t sampleStageIndex(std::uint32_t stageId) {
  std::int32_t index = 0;
  for (const ovn::test::sample::Stage& stage : ovn::test::sample::kStages) {
    if (ovn::crc32String(stage.id) == stageId) return index;
    ++index;
  }
  return ovn::crc32String(ovn::test::sample::kAnotherBattleStage) == stageId ? index : -1;
}

// The sample tree's text of key among the master's names, empty when it
// has none.
const char16_t* sampleNameText(const char* key) {
  for (const ovn::test::sample::StartupText& text : ovn::test::sample::kNameInputTexts) {
    if (std::strcmp(text.key, key) == 0) return text.stored;
  }
  for (const ovn::test::sample::StartupText& text : ovn::test::sample::kCommonScreenTexts) {
    if (std::strcmp(text.key, key) == 0) return text.stored;
  }
  return u"";
}

void prepareRecord(vask::UserSlotData& record, bool eventRoad, bool camp, std::int32_t chosenHero, bool freeHeroes,
                   const std::vector<std::string>& stages) {
  record.resetForNewGame();
  record.setDefaultNames();
  record.setProfileRegistered(true);
  vask::PlayTime time;
  time.minutes = 1;
  record.setPlayTime(time);
  record.setFlagAt(kGalleryFlag, 1);
  record.setFlagAt(kAnotherBattleFlag, 1);
  record.hero(ovn::test::sample::kHeroes[0].chara).playable.unlock();
  record.unlockStage(ovn::crc32String(ovn::test::sample::kAnotherBattleStage));
  // The item database's first dress, which the game's new game opens (the
  // record is made here without the database).
  record.dressFlag(ovn::test::sample::kCraftDresses[0].index, 0).unlock();
  if (eventRoad) {
    record.selectHero(ovn::test::sample::kHeroes[0].chara);
    record.talkFlag(ovn::test::sample::kHeroes[0].chara, 0).unlock();
  }
  if (camp) {
    record.setFlagAt(kInstallSkillCraftFlag, 1);
    record.setFlagAt(kItemCraftFlag, 1);
    record.setMoney(kCampMoney);
    for (std::int32_t m = 0; m < 3; ++m) record.setStockCounter(m, kCampMaterials[m]);
    // An install skill's recipe by its place in the install-skill list.
    const std::int32_t skills = 1 + static_cast<std::int32_t>(std::size(ovn::test::sample::kCampSkills));
    for (std::int32_t s = 0; s < skills; ++s) record.installSkillRecipe(s).flag = 1;
    // Each dress's base recipe by its place in the dress list.
    for (const ovn::test::sample::CraftDress& dress : ovn::test::sample::kCraftDresses) {
      record.dressRecipe(dress.index, 0).flag = 1;
    }
    vask::UserSlotData::ItemTable& owned = record.itemSlotTable(0);
    for (std::int32_t i = 0; i < 2; ++i) {
      owned.entries[i].id = kCampOwnedSkills[i];
      owned.entries[i].level = kCampOwnedLevel;
      owned.entries[i].serial = owned.serialCounter++;
    }
    // An owned dress in the offline table's first entry as the item
    // database makes it (its made flag, id and charm skills: one use each,
    // its fixed level and the skill's one level more), not worn: no entry is
    // selected.
    const ovn::test::sample::CraftDress& made = ovn::test::sample::kCraftDresses[kCampOwnedDressIndex];
    vask::UserSlotData::DressBytes dress;
    auto put32 = [&dress](std::int32_t at, std::int32_t value) {
      for (std::int32_t b = 0; b < 4; ++b) {
        dress.bytes[at + b] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * b));
      }
    };
    put32(0, 1);
    put32(4, made.id);
    for (std::int32_t c = 0; c < 2; ++c) {
      if (made.charmSkills[c] == 0) continue;
      put32(20 + 12 * c, made.charmSkills[c]);
      put32(24 + 12 * c, 1);
      dress.bytes[28 + 12 * c] = static_cast<std::uint8_t>(made.charmLevels[c] + 1);
    }
    // Its first bonus slot holds the first owned install skill at its level.
    put32(68, kCampOwnedSkills[0]);
    dress.bytes[74] = static_cast<std::uint8_t>(kCampOwnedLevel);
    record.storeDress(0, 0, dress);
  }
  if (chosenHero > 0) {
    record.hero(chosenHero).playable.unlock();
    record.selectHero(chosenHero);
  }
  if (freeHeroes) {
    record.setFlagAt(kFreeHeroesFlag, 1);
    // Each owned hero's permission byte, which the free choice asks of a
    // hero it sends out.
    record.hero(ovn::test::sample::kHeroes[0].chara).reserved601 = 1;
    if (chosenHero > 0) record.hero(chosenHero).reserved601 = 1;
  }
  for (const std::string& stage : stages) record.unlockStage(ovn::crc32String(stage.c_str()));
  if (!stages.empty()) record.setFlagAt(vask::UserSlotData::kFlagFirstStageDone, 1);
  record.stampTime();
}

// Whether text is the character id of one of the sample tree's heroes.
bool isSampleHero(const char* text) {
  for (const ovn::test::sample::Hero& hero : ovn::test::sample::kHeroes) {
    if (std::to_string(hero.chara) == text) return true;
  }
  for (const ovn::test::sample::Hero& hero : ovn::test::sample::kEquippedHeroes) {
    if (std::to_string(hero.chara) == text) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  bool eventRoad = false;
  bool camp = false;
  std::int32_t chosenHero = 0;
  bool freeHeroes = false;
  std::vector<std::string> stages;
  bool bad = argc < 2 || !*argv[argc - 1];
  for (int i = 1; i + 1 < argc && !bad; ++i) {
    const std::string option = argv[i];
    if (option == "--event-road") {
      eventRoad = true;
    } else if (option == "--camp") {
      camp = true;
    } else if (option == "--hero" && i + 2 < argc && isSampleHero(argv[i + 1])) {
      chosenHero = std::atoi(argv[++i]);
    } else if (option == "--free-heroes") {
      freeHeroes = true;
    } else if (option == "--open" && i + 2 < argc && *argv[i + 1]) {
      stages.emplace_back(argv[++i]);
    } else {
      bad = true;
    }
  }
  if (bad) {
    std::fprintf(stderr, "usage: %s [--event-road] [--camp] [--hero CHARA] [--free-heroes] [--open STAGE]... FOLDER\n", argv[0]);
    return 2;
  }
  const char* folder = argv[argc - 1];
  vask::UserDataHooks hooks;
  hooks.stageIndex = &sampleStageIndex;
  // The default names are the game's: the tree's texts of the keys the
  // game takes them from (a given and a family name, and the pair of the
  // other gender).
  const char16_t* const names[4] = {
      sampleNameText("SYS_PN_master_name_0012"), sampleNameText("SYS_PN_master_name_0011"),
      sampleNameText("SYS_PN_master_name_0002"), sampleNameText("SYS_PN_master_name_0001")};
  vask::registerUserDataHooks(hooks, names);
  platform::store::setUserDataDirectory(folder);
  const std::string path = platform::store::remotePath(kSaveFile);
  if (path.empty()) {
    std::fprintf(stderr, "save_record: no user folder under %s\n", folder);
    return 1;
  }
  // 2 MB: not on the stack.
  auto image = std::make_unique<vask::VaskUserData>();
  prepareRecord(image->currentSlot(), eventRoad, camp, chosenHero, freeHeroes, stages);
  image->storeSlot(0);
  image->finalize();

  std::error_code ec;
  const std::filesystem::path file(path);
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(image->bytes()), vask::VaskUserData::kImageSize);
  out.close();
  if (ec || !out) {
    std::fprintf(stderr, "save_record: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
