/*
 * Owns the running game's scene flow: it checks the save data at start-up, launches scenes from
 * the next-sequence list, and carries out the saves, loads and unlocks that scenes ask for by
 * message. Message handlers mostly just set flags; updateUnit, or canEndUnit while a scene ends,
 * acts on them once the save process is not busy. A launched scene receives the options, the
 * current record and the slots, and writes its changes back before a save and at its end. Ending a
 * scene first moves the list on, then steps through write-back, save menu and autosave before the
 * next one may start.
 */
#include "game/flow/game_sequence_controller.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/app/message/message_send.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_tag_helper.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/event_sequence_db.h"
#include "game/database/gallery.h"
#include "game/database/hero_db.h"
#include "game/database/item_data.h"
#include "game/database/kizuna_level_db.h"
#include "game/database/myroom.h"
#include "game/database/stage_list.h"
#include "game/database/tutorial.h"
#include "game/flow/game_sequence_base.h"
#include "game/flow/sequence_param.h"
#include "game/flow/sequence_unit.h"
#include "game/menu/overlay/d2a_saving.h"
#include "game/save/collection_rates.h"
#include "game/save/playable_chara.h"
#include "game/save/save_load_process.h"
#include "game/save/unlock_manager.h"
#include "game/save/user_data_hooks.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/stage/game_task.h"
#include "game/stage/step_echo.h"
#include "game/ui/common_dialog.h"

namespace vask {
namespace {

// Set only after the constructor has returned, so anything that calls getInstance during
// construction gets null.
GameSequenceController* sequenceControllerInstance = nullptr;

// Requests to this controller travel in the flow category; the unlock notice for the player goes
// out in the info category.
constexpr std::int32_t kSequenceControllerCategoryFlow = 1;
constexpr std::int32_t kSequenceControllerCategoryInfo = 2048;
constexpr std::int32_t kCodeUnlockNotice = 220117;
// Our own notice after the damaged-data one: where the damaged file went.
constexpr const char* kBrokenDataKeptKey = "SYS_MENU_save_load_broken_kept";
// The save page's "not saved" text, which a failed autosave shows too.
constexpr const char* kSaveFailedKey = "SYS_MENU_0-2-1_dialog_mes_14";

// The default master names, in the order the save data takes them.
constexpr const char* kDefaultNameKeys[4] = {"SYS_PN_master_name_0012", "SYS_PN_master_name_0011",
                                             "SYS_PN_master_name_0002", "SYS_PN_master_name_0001"};

// This and the similar small functions below exist so that createInstance can hand the save data
// plain function pointers in UserDataHooks.
std::int32_t eventIndexOf(std::uint32_t eventId) { return EventSequenceDB::findSequenceIndex(eventId); }

// Without a costume list every stored costume stands.
bool costumeKnown(std::uint32_t costumeId) {
  const CostumeManager* costumes = CostumeManager::getInstance();
  return !costumes || costumes->findEntry(costumeId) != nullptr;
}

std::uint32_t defaultCostumeOf(std::int32_t charaId) {
  const CostumeManager* costumes = CostumeManager::getInstance();
  return costumes ? costumes->getDefaultCostume(charaId) : 0;
}
std::int32_t encyclopediaIndexOf(std::int32_t itemId) { return Gallery::findItemIndex(itemId); }
std::int32_t eventSetIndexOf(std::uint32_t eventSetId) { return EventSequenceDB::findEventSetIndex(eventSetId); }
std::int32_t musicIndexOf(std::uint32_t soundId) { return Gallery::findBgmIndex(soundId); }

// What the collection rates read of the gallery, private-room talk and
// item databases.
void fillCollectionCatalogue(CollectionCatalogue& out) {
  // Without a gallery hasGallery keeps its default and the lists stay empty, while the item part
  // further down is still filled.
  if (const Gallery* gallery = Gallery::getInstance()) {
    out.hasGallery = true;
    for (const GalleryBgmItem& item : gallery->bgms) out.soundIds.push(item.key.nameId);
    for (const GalleryEventItem& item : gallery->events) out.eventIds.push(item.event.nameId);
    const Myroom* talks = Myroom::getInstance();
    for (std::int32_t chara : gallery->kizunaCharas) {
      CollectionCatalogue::BondChara entry;
      entry.charaId = chara;
      // Levels 1 to 5 go to talks[0] to talks[4], one byte each: bit 1 for the talk, bits 2 and 4
      // for its two lines. A level with the talk and only its second line gives 1 | 4 = 5. Without
      // the talk database the loop does not run, but the character is still pushed.
      for (std::int32_t level = 1; talks && level <= 5; ++level) {
        entry.talks[level - 1] = static_cast<std::uint8_t>((talks->talkFlag(chara, level) ? 1 : 0) |
                                                           (talks->talkLineFlag(chara, level, 0) ? 2 : 0) |
                                                           (talks->talkLineFlag(chara, level, 1) ? 4 : 0));
      }
      out.bondCharas.push(entry);
    }
    for (const GalleryItem& item : gallery->items) out.encyclopedia.push({item.id, item.charaId});
  }
  if (const ItemData* items = ItemData::getInstance()) {
    out.dressCount = static_cast<std::int32_t>(items->dresses().count());
    for (const InstallSkillRecord& skill : items->installSkills()) {
      // Each skill gets an entry, even an unlisted one, so positions here match the positions in
      // the item database. The value is 0 for unlisted, 1 for listed with id 0, and 2 for listed
      // with a real id.
      out.installSkills.push(skill.unlisted ? 0 : skill.id != 0 ? 2 : 1);
    }
  }
}

// What the unlock items read of the gallery, item and stage databases.
void fillUnlockCatalogue(UnlockCatalogue& out) {
  if (const Gallery* gallery = Gallery::getInstance()) {
    out.hasGallery = true;
    for (const GalleryBgmItem& item : gallery->bgms) out.music.push({item.key.nameId, item.openFromStart});
    for (const GalleryItem& item : gallery->items) out.encyclopedia.push({item.id, item.condition.nameId});
  }
  if (const ItemData* items = ItemData::getInstance()) {
    out.hasItemDatabase = true;
    for (const InstallSkillRecord& skill : items->installSkills()) out.installSkills.push({skill.id, skill.type});
    for (std::uint32_t i = 0; i < items->dresses().count(); ++i) {
      const DressRecord& dress = items->dresses()[i];
      UnlockCatalogue::Dress entry{dress.id, dress.nameTextId, false, 0, 0};
      entry.hasBondRecipe = items->getDressKizunaUnlock(static_cast<std::int32_t>(i), entry.bondChara, entry.bondLevel);
      out.dresses.push(entry);
    }
  }
  // The costumes a bond level or a stage opens, once the bond-level table
  // marks a level for costumes.
  const CostumeManager* costumes = CostumeManager::getInstance();
  const kizunaLevelDB* bonds = kizunaLevelDB::getInstance();
  // A negative level means the table marks none for costumes; hasCostumes then keeps its default
  // and no costume is collected.
  if (costumes && bonds && bonds->firstFlaggedLevel() >= 0) {
    out.hasCostumes = true;
    out.costumeBondLevel = bonds->firstFlaggedLevel();
    for (std::uint32_t i = 0; i < costumes->getCostumeCount(); ++i) {
      const CostumeEntry* entry = costumes->findEntry(costumes->getCostumeIdAt(static_cast<std::int32_t>(i)));
      if (!entry) continue;
      const bool byBond = std::strcmp(entry->unlockKind, "KIZUNA") == 0;
      // A stage costume counts only when its parameter names something; an entry of kind STAGE
      // with an empty parameter is left out.
      const bool byStage = std::strcmp(entry->unlockKind, "STAGE") == 0 && entry->unlockParam[0] != '\0';
      if (byBond || byStage) out.costumes.push({entry->charaId, entry->id});
    }
  }
  if (const StageList* stages = StageList::getInstance()) {
    for (std::uint32_t i = 0; i < stages->count(); ++i) {
      const StageRecord* stage = stages->recordAt(i);
      if (!stage) continue;
      // The stored count is capped at the size of the pair array, so a larger count in the data
      // cannot make the loop read past it.
      const std::uint64_t pairs =
          stage->allowedHeroes.count < StageRecord::kHeroPairs ? stage->allowedHeroes.count : StageRecord::kHeroPairs;
      for (std::uint64_t p = 0; p < pairs; ++p) {
        // Only pairs with the value 1 are taken, so a stage with three pairs valued 1, 0 and 1
        // adds two entries, both under the same stage id.
        if (stage->allowedHeroes.pairs[p].value == 1)
          out.charaStages.push({stage->id, stage->allowedHeroes.pairs[p].key});
      }
    }
  }
}

// The character's skill rows of the hero table at level 1, each with its
// record's id (a record begins with it).
std::int32_t abilityRowsOf(std::int32_t charaId, AbilityRow* rows, std::int32_t capacity) {
  // Fills at most capacity rows and returns how many were written, so a character with 6 rows and
  // a capacity of 4 gives 4. A missing table, a null array or a capacity of zero or less gives 0
  // and touches nothing.
  const HeroDB* heroes = HeroDB::getInstance();
  if (!heroes || !rows || capacity <= 0) return 0;
  ovn::SimpleVector<std::int32_t> indices;
  heroes->collectCharaRows(charaId, 1, indices);
  std::int32_t n = 0;
  for (; n < capacity && static_cast<std::uint32_t>(n) < indices.count(); ++n) {
    // A negative index has no record. Its row is still written, with hasRecord false and id 0, so
    // the later rows keep their places.
    const std::uint8_t* record = indices[n] >= 0 ? heroRecordAt(indices[n]) : nullptr;
    rows[n].hasRecord = record != nullptr;
    rows[n].id = 0;
    // Copied bytewise because the record is a raw byte pointer; reading it through a cast would
    // depend on its alignment.
    if (record) std::memcpy(&rows[n].id, record, sizeof(rows[n].id));
  }
  return n;
}

std::int32_t tutorialIdAt(std::int32_t index) {
  const Tutorial* tutorials = Tutorial::getInstance();
  const TutorialEntry* entry = tutorials ? tutorials->findByIndex(index) : nullptr;
  // -1 stands for no tutorial at that index, and also for no tutorial database.
  return entry ? entry->id : -1;
}

// The first dress of the item database is dress index 0.
std::int32_t firstDressIndex() {
  const ItemData* items = ItemData::getInstance();
  return items && items->dresses().count() > 0 ? 0 : -1;
}

// The processed text of key; empty without a text database.
ovn::SimpleStringWide sequenceControllerTextOf(const char* key) {
  // Callers use an empty result as the sign to skip a notice, so a text missing from the database
  // never opens a blank dialog.
  ovn::SimpleStringWide text;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String(key), text, false);
  }
  return text;
}

// False without a gallery as well, in which case unlockEventAndAnnounce unlocks the event
// silently.
bool galleryShowsEvent(std::uint32_t eventId) {
  const Gallery* gallery = Gallery::getInstance();
  if (!gallery) return false;
  for (const GalleryEventItem& item : gallery->events) {
    if (item.event.nameId == eventId) return true;
  }
  return false;
}

// Gives null for a null task and for a unit whose task is not a GameSequenceBase; the functions
// here that take a scene pointer test it before use.
GameSequenceBase* asScene(ovn::SequenceTask* task) { return dynamic_cast<GameSequenceBase*>(task); }

// The range is -1 to kSlotCount - 1, where -1 means the current record and no numbered slot.
// onMessage drops a request outside it, which keeps bad indices away from the save process.
bool validSaveSlot(std::int32_t slot) { return slot >= -1 && slot < VaskUserData::kSlotCount; }
// -1 goes on with the current record.
bool validLoadSlot(std::int32_t slot) { return slot >= -1 && slot < VaskUserData::kSlotCount; }

}  // namespace

void unlockEventAndAnnounce(SaveLoadProcess& saveLoad, std::uint32_t eventId) {
  // Makes a repeated unlock harmless: an event already open sends no second notice and triggers no
  // achievement check.
  if (saveLoad.currentSlot().isEventUnlocked(eventId)) return;
  saveLoad.unlockFlag(eventId);
  // The flag is already set here, so an event the gallery does not list is unlocked too, only
  // without the notice and the achievement check.
  if (!galleryShowsEvent(eventId)) return;
  message::sendMessageWithInt({kSequenceControllerCategoryInfo, kCodeUnlockNotice, 0}, 1, false,
                              static_cast<std::int32_t>(ovn::crc32String("SYS_UNLOCK_022")));
  saveLoad.checkAchievements();
}

// ---- Creation ------------------------------------------------------------------------

namespace {

// The name is held as a bare pointer, so the string passed to addProgramUnit must stay alive as
// long as the table uses it.
struct ProgramUnit {
  const char* name;
  ovn::SequenceUnitSimple::Creator creator;
};
ProgramUnit programUnits[GameSequenceController::kMaxProgramUnits] = {};
std::int32_t programUnitCount = 0;
const char* firstUnitName = nullptr;

}  // namespace

void GameSequenceController::addProgramUnit(const char* name, ovn::SequenceUnitSimple::Creator creator) {
  // A null name, a null creator or a full table drops the unit without any report.
  if (!name || !creator || programUnitCount >= kMaxProgramUnits) return;
  programUnits[programUnitCount++] = ProgramUnit{name, creator};
}

void GameSequenceController::clearProgramUnits() {
  // Resetting the count is enough to empty the table, since readers stop at programUnitCount.
  programUnitCount = 0;
  firstUnitName = nullptr;
}

// Keeps the pointer only, so the string must live until the first scene ends and onUnitFinishing
// reads it. Null means no special unit.
void GameSequenceController::setFirstUnit(const char* name) { firstUnitName = name; }

GameSequenceController* GameSequenceController::createInstance(ovn::TaskBase* parent) {
  // A second call returns the existing controller and ignores its parent argument. With no
  // controller and no parent the result is null.
  if (sequenceControllerInstance) return sequenceControllerInstance;
  if (!parent) return nullptr;
  ovn::SimpleStringWide names[4];
  // These pointers look into the strings of names, so names must stay alive and unchanged until
  // registerUserDataHooks has been called.
  const char16_t* texts[4];
  for (std::int32_t i = 0; i < 4; ++i) {
    names[i] = sequenceControllerTextOf(kDefaultNameKeys[i]);
    texts[i] = names[i].c_str();
  }
  UserDataHooks hooks;
  hooks.eventIndex = &eventIndexOf;
  hooks.encyclopediaIndex = &encyclopediaIndexOf;
  hooks.eventSetIndex = &eventSetIndexOf;
  hooks.musicIndex = &musicIndexOf;
  hooks.firstDressIndex = &firstDressIndex;
  hooks.bondLevel = &getKizunaLevel;
  hooks.abilityRows = &abilityRowsOf;
  hooks.tutorialIdAt = &tutorialIdAt;
  hooks.stageIndex = &stageIndexHook;
  hooks.isCostumeKnown = &costumeKnown;
  hooks.defaultCostume = &defaultCostumeOf;
  registerUserDataHooks(hooks, texts);
  installCollectionCatalogue(&fillCollectionCatalogue);
  installUnlockCatalogue(&fillUnlockCatalogue);
  // The hooks and both catalogues are installed before this line because the constructor creates
  // the save process and the unlock manager, which work with the save data.
  sequenceControllerInstance = new ("GameSequenceController") GameSequenceController(parent);
  return sequenceControllerInstance;
}

GameSequenceController* GameSequenceController::getInstance() { return sequenceControllerInstance; }

GameSequenceController::GameSequenceController(ovn::TaskBase* parent) : SequenceController(parent) {
  // The save process, the unlock manager and the saving display become children of this task,
  // which is how destroyChildren in the destructor reaches them.
  saveLoadProcess_ = SaveLoadProcess::create(this);
  unlockManager_ = UnlockManager::create(this);
  D2ASaving::createInstance(this);
  setDialogAnsweringHook(&GameSequenceController::echoNoticeAnswering);
}

GameSequenceController::~GameSequenceController() {
  // The scene and the save process go while the controller is whole.
  destroyChildren();
  // Only the registered controller clears the pointer and the dialog hook, so destroying another
  // object would not cut off the live one.
  if (sequenceControllerInstance == this) {
    sequenceControllerInstance = nullptr;
    setDialogAnsweringHook(nullptr);
  }
}

UserSlotData* GameSequenceController::currentRecord() const {
  return saveLoadProcess_ ? &saveLoadProcess_->currentSlot() : nullptr;
}

ovn::SequenceUnit* GameSequenceController::findUnitByCode(std::int32_t code) const {
  // Code 0 skips the table and asks for unit 0; the launch scene is added without a table entry
  // for that reason. Any other code missing from the table gives null.
  if (code == 0) return findUnit(0);
  for (const CodeEntry& entry : codeTable_) {
    if (entry.code == code) return findUnit(entry.unitId);
  }
  return nullptr;
}

// ---- The unit graph ------------------------------------------------------------------

void GameSequenceController::setupUnits(ovn::SequenceHolder* holder) {
  // Added first, as findUnitByCode and onIdle ask for unit 0 when they want the launch scene.
  // Putting another unit ahead of it would change what code 0 starts.
  holder->addUnit("Lounch", &createLaunchScene);
  codeTable_.push(CodeEntry{kSequenceTitle, holder->addUnit("Title", &createTitleScene)});
  const std::int32_t mainMenu = holder->addUnit(
      new ParamSequenceUnit<MainMenuSequenceParam>("Main Menu", MainMenuSequenceParam(), &createMainMenuScene));
  codeTable_.push(CodeEntry{kSequenceMainMenu, mainMenu});
  const std::int32_t stageSelect = holder->addUnit(new ParamSequenceUnit<StageSelectSequenceParam>(
      "Stage Select", StageSelectSequenceParam(), &createStageSelectScene));
  codeTable_.push(CodeEntry{kSequenceStageSelect, stageSelect});
  codeTable_.push(CodeEntry{kSequenceMultiPlay, holder->addUnit("MultiPlay", &createMultiPlayScene)});
  // Program units have a name but no code, so findUnitByCode does not find them. One registered
  // after this loop has run is not part of the graph.
  for (std::int32_t i = 0; i < programUnitCount; ++i) holder->addUnit(programUnits[i].name, programUnits[i].creator);
}

// ---- The start-up check of the save data ---------------------------------------------

void GameSequenceController::showStartDialog(const char* key) {
  // All start-up notices and the failed-save notice share dialog 0, and the reset discards
  // whatever it held. Callers therefore wait until no dialog is open.
  resetDialog(0);
  setDialogMessageId(ovn::crc32String(key), 0);
  setDialogButtonDecision(0);
  openDialog(false, 0, false, 0, true);
  // Remembers that the dialog came from here, so echoNoticeAnswering reports it once and ignores
  // dialogs opened by others.
  noticeOpening_ = isDialogOpen(0);
}

void GameSequenceController::echoNoticeAnswering(std::int32_t index) {
  GameSequenceController* controller = sequenceControllerInstance;
  if (index != 0 || !controller || !controller->noticeOpening_) return;
  echoStep("save data: notice takes keys");
  controller->noticeOpening_ = false;
}

bool GameSequenceController::isReady() {
  // Asked repeatedly until it returns true. The states are 0 wait for the load result, 1 second
  // first-start notice, 4 second damaged-data notice, 2 wait for the last notice to close, and 3
  // done. Result 2 walks 0, 1, 2, 3; result 4 walks 0, 4, 2, 3; result 1 goes straight from 0 to
  // 3. Without a save process the check counts as done.
  if (!saveLoadProcess_) startCheckState_ = 3;
  switch (startCheckState_) {
    case 0: {
      if (!saveLoadProcess_->hasFlags(kFlagActive)) return false;
      const std::int32_t result = saveLoadProcess_->lastResult();
      echoStep("save data: load result %d", result);
      const char* key = nullptr;
      std::int32_t next = 2;
      switch (result) {
        case 0:
        case 3:
        case 6:
          key = "SYS_MENU_save_load_unknown_error";
          break;
        case 2:
          key = "SYS_MENU_save_load_boot";
          next = 1;
          break;
        case 4:
          // The damaged file is moved aside, not lost: a second notice says so.
          key = "SYS_MENU_save_load_broken_data";
          // Set before the text is looked up, so the request stands even if the notice cannot be
          // shown. updateUnit passes it to the save process once a scene runs.
          deletePending_ = true;
          next = 4;
          break;
        default:
          break;
      }
      if (key && !sequenceControllerTextOf(key).empty()) {
        showStartDialog(key);
        startCheckState_ = next;
      } else {
        // No text to show, or a result that needs none: the check ends and the next call returns
        // true.
        startCheckState_ = 3;
      }
      return false;
    }
    case 1:
      if (isAnyDialogOpen()) return false;
      if (!sequenceControllerTextOf("SYS_MENU_save_load_boot2").empty())
        showStartDialog("SYS_MENU_save_load_boot2");
      startCheckState_ = 2;
      // Queues a save of the current record, with no upload. Nothing is written yet: updateUnit
      // carries it out once a scene runs, so that scene's data goes into it as well.
      saveSlot_ = -1;
      uploadRequested_ = false;
      uploadArgument_ = 0;
      savePending_ = true;
      return false;
    case 2:
      if (isAnyDialogOpen()) return false;
      startCheckState_ = 3;
      return false;
    case 4:
      if (isAnyDialogOpen()) return false;
      if (!sequenceControllerTextOf(kBrokenDataKeptKey).empty()) showStartDialog(kBrokenDataKeptKey);
      startCheckState_ = 2;
      return false;
    default:
      nextInfo_.setNextCode(0);
      ovn::TextTagHelper::removeTag(u"SAVING_ICON");
      return true;
  }
}

void GameSequenceController::onStart() {
  if (unlockManager_) unlockManager_->build();
  if (saveLoadProcess_) saveLoadProcess_->repairCostumes();
}

// ---- Starting a scene -----------------------------------------------------------------

void GameSequenceController::onIdle() {
  // Kept only for the notice at the end of this function; it stays 0 when the list has no current
  // entry and unit 0 is launched.
  std::int32_t code = 0;
  if (ISequenceParam* entry = nextInfo_.at(nextInfo_.current())) {
    if (UserSlotData* record = currentRecord()) {
      entry->prepare(*record);
    } else {
      // On the heap: a record is 180 KB, the task tree's thread has 256 KB.
      const auto fallback = std::make_unique<UserSlotData>();
      // The fallback record is gone before push runs, so an entry's prepare must not keep a
      // reference to the record it is given.
      entry->prepare(*fallback);
    }
    code = entry->kind();
    entry->push(*this);
  } else {
    launchUnit(findUnit(0));
  }
  // Nothing started: the controller stays idle with its list as it is, and
  // the game would sit without a scene; say which code did it.
  if (state() == kStateIdle) {
    if (ovn::ErrorMessage* notices = ovn::ErrorMessage::instance_) {
      char text[64];
      std::snprintf(text, sizeof text, "sequence: code %d starts no scene", static_cast<int>(code));
      notices->add(text, true, false);
    }
  }
}

void GameSequenceController::giveUserData(GameSequenceBase& scene) {
  // Uses the save process without a check, as giveSlots and writeBack do; callers must have made
  // sure that it exists.
  scene.applyUserData(saveLoadProcess_->options(), saveLoadProcess_->currentSlot());
}

void GameSequenceController::giveSlots(GameSequenceBase& scene) {
  for (std::int32_t i = 0; i < saveLoadProcess_->slotCount(); ++i) scene.applySlot(i, saveLoadProcess_->slot(i));
}

void GameSequenceController::onUnitLaunched(ovn::SequenceTask* task) {
  echoStep("sequence: %s", currentUnitName().c_str());
  if (GameSequenceBase* scene = asScene(task)) {
    if (saveLoadProcess_) {
      giveUserData(*scene);
      giveSlots(*scene);
    } else {
      // Defaults stand in when there is no save process. They die at the end of this block, so a
      // scene may not hold on to the references in this case.
      const auto options = std::make_unique<UserOptions>();
      const auto record = std::make_unique<UserSlotData>();
      scene->applyUserData(*options, *record);
    }
    nextInfo_.handSequenceDataTo(*scene);
  }
  // Clears what the previous scene's end left behind. A stale nextFixed_ would override this
  // scene's choice of the next one, and a stale writeBackAtEnd_ would lose its play time after a
  // load.
  nextFixed_ = false;
  refreshRequested_ = false;
  writeBackAtEnd_ = true;
  endState_ = 0;
  progressChanged_ = false;
}

// ---- While a scene runs: saves, loads, resets -----------------------------------------

void GameSequenceController::updateUnit(float, ovn::SequenceTask* task) {
  // The notice waits for other dialogs because showing it resets dialog 0. The flag is cleared
  // even if the text is missing, so one failure is handled once.
  if (saveFailedNoticePending_ && startCheckState_ == 3 && !isAnyDialogOpen()) {
    saveFailedNoticePending_ = false;
    if (!sequenceControllerTextOf(kSaveFailedKey).empty()) {
      echoStep("save data: the save failed; notice shown");
      showStartDialog(kSaveFailedKey);
    }
  }
  // At most one kind of work is started per call, in the order save or upload, delete, load or
  // fresh record. A save asked for together with a load is thus started before the record is
  // replaced.
  if (!saveLoadProcess_ || saveLoadProcess_->isBusy()) return;
  if (applyPendingSaveLoad(asScene(task))) return;
  if (deletePending_) {
    saveLoadProcess_->requestDelete();
    deletePending_ = false;
  } else {
    applyLoadOrFresh();
  }
}

void GameSequenceController::writeBack(GameSequenceBase& scene) {
  saveLoadProcess_->withCurrentSlot([&scene](UserSlotData& record) { scene.writeUserData(record); });
  saveLoadProcess_->withOptions([&scene](UserOptions& options) { scene.writeOptions(options); });
  // Runs last so that the unlock check sees what the scene has just written into the record.
  saveLoadProcess_->withCurrentSlot([](UserSlotData& record) { checkUnlocks(record); });
}

bool GameSequenceController::applyPendingSaveLoad(GameSequenceBase* scene) {
  // A refresh writes the scene's data first and then hands everything back; the other order would
  // give the scene a record without its own latest changes. It does not count as a save, so the
  // function goes on and can still return false.
  if (refreshRequested_) {
    if (scene) {
      writeBack(*scene);
      giveUserData(*scene);
      giveSlots(*scene);
    }
    refreshRequested_ = false;
  }
  if (!savePending_) return false;
  if (uploadRequested_) {
    if (scene) writeBack(*scene);
    saveLoadProcess_->requestUpload(uploadArgument_);
  } else {
    if (saveSlot_ < 0) {
      if (scene) writeBack(*scene);
    } else {
      // Into the slot only: the current record keeps what it had.
      saveLoadProcess_->storeSlot(saveSlot_);
      // The scene writes over the copy just stored, so slot 3, for example, gets the current
      // record plus the scene's play time and tutorials. Calling storeSlot after this would
      // replace them.
      if (scene) saveLoadProcess_->withSlot([scene](UserSlotData& record) { scene->writeUserData(record); }, saveSlot_);
      saveLoadProcess_->stampSlot(saveSlot_);
    }
    saveLoadProcess_->requestSave();
    // The save page answers its own slot saves; the others are the game's.
    gameSaveRunning_ = saveSlot_ < 0;
    if (scene) {
      if (saveSlot_ < 0) {
        // Applying the data again also ends the scene's edited option record, which otherwise goes
        // into each write-back. For a numbered slot only that slot is refreshed.
        giveUserData(*scene);
      } else {
        scene->applySlot(saveSlot_, saveLoadProcess_->slot(saveSlot_));
      }
    }
  }
  // Back to the idle values, so that the next request does not inherit a slot or an upload from
  // this one.
  saveSlot_ = -1;
  uploadArgument_ = 0;
  savePending_ = false;
  uploadRequested_ = false;
  return true;
}

bool GameSequenceController::applyLoadOrFresh() {
  // Replaces the current record and ends the scene towards the main menu. A fresh record wins over
  // a load, a load from a slot copies it in, and slot -1 keeps the current record. A download
  // needs two passes: the first starts it, the second runs when the save process is free again and
  // checks the result.
  if (!loadRequested_ && !freshRequested_) return false;
  if (downloadStarted_) {
    downloadStarted_ = false;
    // A download that failed leaves the record as it was: the scene runs on
    // and keeps its state.
    if (!freshRequested_ && saveLoadProcess_->lastResult() != 1) {
      // Only the request is dropped; the scene is not ended and nothing in the record is replaced.
      loadRequested_ = false;
      return true;
    }
  }
  if (GameTask* game = GameTask::getInstance()) game->setUserDataChanged(true);
  if (freshRequested_) {
    saveLoadProcess_->resetCurrentSlot();
    saveLoadProcess_->withCurrentSlot([](UserSlotData& record) { checkUnlocks(record); });
  } else if (downloadRequested_) {
    saveLoadProcess_->requestDownload(1);
    // loadRequested_ is deliberately still set here, since it brings the next pass back into this
    // function. With downloadRequested_ cleared and the slot at -1, that pass goes on with the
    // downloaded data as the current record.
    downloadStarted_ = true;
    freshRequested_ = false;
    loadSlot_ = -1;
    exitCodeAfterLoad_ = 0;
    downloadRequested_ = false;
    return true;
  } else if (loadSlot_ >= 0) {
    saveLoadProcess_->loadSlot(loadSlot_);
  }
  // Without this the ending scene would write its old play time and options over the record just
  // loaded or reset.
  writeBackAtEnd_ = false;
  // Tells onUnitFinishing to leave the main menu in place instead of asking the scene for its next
  // sequence, so it has to be set before finishCurrent.
  nextFixed_ = true;
  nextInfo_.setNextCode(kSequenceMainMenu);
  finishCurrent(exitCodeAfterLoad_);
  freshRequested_ = false;
  loadSlot_ = -1;
  exitCodeAfterLoad_ = 0;
  downloadRequested_ = false;
  loadRequested_ = false;
  return true;
}

// ---- Ending a scene ----------------------------------------------------------------------

void GameSequenceController::onUnitFinishing(ovn::SequenceTask* task) {
  GameSequenceBase* scene = asScene(task);
  if (scene) nextInfo_.leave(*scene);
  // The move and the single flag are reset before selectNext, so a scene's choice never mixes with
  // the one made at the previous scene's end.
  nextInfo_.setMove(0, -1);
  nextInfo_.setPlacedSingle(false);
  if (!nextFixed_) {
    if (scene) {
      scene->selectNext(nextInfo_);
    } else {
      nextInfo_.setNextCode(0);
    }
  }
  if (firstUnitPending_) {
    // Only the first scene to end is followed by the program's chosen unit. The flag is used up
    // even if the name is unset or unknown, and then the scene's own choice stands.
    firstUnitPending_ = false;
    if (firstUnitName && holder()->findByName(firstUnitName)) nextInfo_.setSingle(UnitSequenceParam(firstUnitName));
  }
  // Must come after the choice above, because it moves the list by it. A true result makes
  // canEndUnit save even if the scene wants no autosave.
  progressChanged_ = nextInfo_.advance();
  endState_ = 1;
}

bool GameSequenceController::canEndUnit(ovn::SequenceTask* task) {
  GameSequenceBase* scene = asScene(task);
  for (;;) {
    // Called until it returns true. State 0 means no end is in progress; 1 writes back, 2 waits
    // for the save menu, 3 autosaves, 4 lets pending saves go out and 5 is finished. The loop
    // passes through several states in one call and is left only where something must be waited
    // for.
    if (endState_ == 0) return true;
    if (endState_ == 1) {
      if (!saveLoadProcess_) {
        endState_ = 4;
        continue;
      }
      if (saveLoadProcess_->isBusy()) break;
      // Skipped after a load or a fresh record, whose data must not be overwritten by the old
      // scene.
      if (writeBackAtEnd_ && scene) writeBack(*scene);
      if (scene && scene->getWantsSaveMenu()) {
        scene->requestSaveMenu();
        endState_ = 2;
      } else {
        endState_ = 3;
      }
      continue;
    }
    if (endState_ == 2) {
      // The scene counts as busy from the request until its menu has closed, so no menu can be
      // missed between two calls.
      if (scene && scene->isSaveMenuBusy()) break;
      endState_ = 3;
      continue;
    }
    if (endState_ == 3) {
      if (!saveLoadProcess_ || saveLoadProcess_->isBusy()) break;
      if ((scene && scene->wantsAutoSave()) || progressChanged_) saveLoadProcess_->requestSave();
      endState_ = 4;
      continue;
    }
    break;
  }
  // Runs in the waiting states too, so a slot save asked for while the menu is open goes out here.
  // In state 4 it clears savePending_, which lets the end go through in this same call.
  if (saveLoadProcess_ && !saveLoadProcess_->isBusy()) applyPendingSaveLoad(scene);
  // If the autosave has just made the process busy, a save still pending holds the scene back
  // until a later call. Without one the scene may end while the autosave is running.
  if (endState_ == 4 && !savePending_) {
    endState_ = 5;
    return true;
  }
  return false;
}

// ---- Messages --------------------------------------------------------------------------

void GameSequenceController::unlockEvent(std::int32_t eventId) {
  const auto id = static_cast<std::uint32_t>(eventId);
  const EventSequenceDB* events = EventSequenceDB::getInstance();
  // An id the event database does not contain is ignored, and so is each id when there is no
  // database.
  if (!events || !events->containsEvent(id)) return;
  unlockEventAndAnnounce(*saveLoadProcess_, id);
}

void GameSequenceController::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  // Saves, loads and refreshes are only noted here, since the save process may be busy when the
  // message arrives. Unlocks change the current record at once.
  switch (message.code) {
    case kCodeSaveSlot: {
      const std::int32_t slot = data.intsB.at(0);
      if (!validSaveSlot(slot)) break;
      // There is room for one pending save or upload. A later request replaces an earlier one: a
      // slot save cancels a waiting upload, and an upload sets the slot back to -1.
      saveSlot_ = slot;
      uploadArgument_ = 0;
      savePending_ = true;
      uploadRequested_ = false;
      break;
    }
    case SaveLoadProcess::kCodeRequestFinished: {
      // The outcome of a save (or an upload) as the output shows it: 1 the
      // file was written, 0 it was not.
      const bool saved = data.bools.size() > 0 && data.bools.at(0) != 0;
      echoStep("save data: save result %d", saved ? 1 : 0);
      // A save the game made by itself that failed is told to the player
      // (the file stays the last good one); updateUnit shows it once no
      // other dialog is open.
      if (!saved && gameSaveRunning_) saveFailedNoticePending_ = true;
      // Cleared whatever the outcome, so a later slot save that fails is not taken for one of the
      // game's own.
      gameSaveRunning_ = false;
      break;
    }
    case kCodeUpload:
      savePending_ = true;
      uploadArgument_ = data.bools.at(0);
      saveSlot_ = -1;
      uploadRequested_ = true;
      break;
    case kCodeDownload:
      loadRequested_ = true;
      exitCodeAfterLoad_ = data.intsA.at(0);
      loadSlot_ = -1;
      downloadRequested_ = true;
      break;
    case kCodeFreshRecord:
      freshRequested_ = true;
      break;
    case kCodeLoadSlot: {
      const std::int32_t slot = data.intsB.at(0);
      if (!validLoadSlot(slot)) break;
      loadRequested_ = true;
      exitCodeAfterLoad_ = data.intsA.at(0);
      // A valid slot also cancels a download that has not started yet, as the latest load request
      // counts.
      loadSlot_ = slot;
      downloadRequested_ = false;
      break;
    }
    case kCodeRefresh:
      refreshRequested_ = true;
      break;
    case kCodeUnlockEvent:
      if (saveLoadProcess_) unlockEvent(data.intsA.at(0));
      break;
    case kCodeApplyUnlocks:
      if (saveLoadProcess_) saveLoadProcess_->withCurrentSlot([](UserSlotData& record) { checkArmedUnlocks(record); });
      break;
    case kCodeHeroPairUnlock: {
      const std::int32_t hero = data.intsB.at(0);
      // The character is checked before the record is touched, and achievements are looked at only
      // if the setter returns true.
      if (saveLoadProcess_ && isPlayableCharaId(hero) &&
          saveLoadProcess_->setHeroPairFlag(hero, data.intsB.at(1), data.intsB.at(2))) {
        saveLoadProcess_->checkAchievements();
      }
      break;
    }
    case kCodeHeroUnlock: {
      const std::int32_t hero = data.intsB.at(0);
      if (saveLoadProcess_ && isPlayableCharaId(hero) && saveLoadProcess_->setHeroFlag(hero, data.intsB.at(1))) {
        saveLoadProcess_->checkAchievements();
      }
      break;
    }
    default:
      break;
  }
}

// ---- Requests --------------------------------------------------------------------------

void requestSequenceEnd() {
  // These request functions only send messages, so callers need no pointer to the controller and
  // must not expect the work to be done on return.
  message::sendMessageWithInt({kSequenceControllerCategoryFlow, ovn::SequenceController::kCodeFinishUnit, 0}, 1, false,
                              0);
}

void requestSaveSlot(std::int32_t slot) {
  // onMessage takes the slot from the first value of intsB; -1 saves the current record, and a
  // slot out of range is ignored there.
  message::postMessageFloatLocal({kSequenceControllerCategoryFlow, GameSequenceController::kCodeSaveSlot, 0}, slot);
}

void requestUpload(std::uint8_t argument) {
  message::appendData data;
  data.bools.push(argument);
  message::sendMessage({kSequenceControllerCategoryFlow, GameSequenceController::kCodeUpload, 0}, 1, false, data);
}

void requestDownload(std::uint8_t argument) {
  message::appendData data;
  data.bools.push(argument);
  message::sendMessage({kSequenceControllerCategoryFlow, GameSequenceController::kCodeDownload, 0}, 1, false, data);
}

void requestFreshRecord() {
  message::sendMessageData({kSequenceControllerCategoryFlow, GameSequenceController::kCodeFreshRecord, 0}, 1, false);
}

void requestLoadSlot(std::int32_t slot) {
  // The 0 is the exit code the scene ends with after the load, and slot is the one to load. With
  // -1 the game returns to the main menu on the current record.
  message::postMessageIntValue({kSequenceControllerCategoryFlow, GameSequenceController::kCodeLoadSlot, 0}, 0, slot,
                               false);
}

void requestRefresh() {
  message::sendMessageData({kSequenceControllerCategoryFlow, GameSequenceController::kCodeRefresh, 0}, 1, false);
}

}  // namespace vask
