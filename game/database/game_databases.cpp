#include "game/database/game_databases.h"

#include <atomic>

namespace vask {

void detail::noteDatabasesWithoutReaders() {
  static std::atomic<bool> noted{false};
  if (noted.exchange(true)) return;
  if (ovn::ErrorMessage* list = ovn::ErrorMessage::instance_) {
    list->add("game databases: no table readers yet, every database is empty", true, false);
  }
}

namespace {

std::atomic<bool> heroDatabasesStarted{false};
std::atomic<bool> heroDatabasesLoaded{false};
std::atomic<bool> levelDatabasesLoaded{false};

}  // namespace

void startDatabaseLoad() {
  heroDatabasesStarted.store(true);
  detail::noteDatabasesWithoutReaders();
}
void loadHeroDatabases() { heroDatabasesLoaded.store(heroDatabasesStarted.load()); }
bool areHeroDatabasesLoaded() { return heroDatabasesLoaded.load(); }

void createLevelDatabases() {
  levelDatabasesLoaded.store(true);
  detail::noteDatabasesWithoutReaders();
}
bool areLevelDatabasesLoaded() { return levelDatabasesLoaded.load(); }

void destroyGameDatabases() {
  StageTextParamRecord::destroyInstance();
  Gallery::destroyInstance();
  ItemData::destroyInstance();
  CommandListFile::destroyInstance();
  EventSequenceDB::destroyInstance();
  MotionTable::destroyInstance();
  EventTextureDatabase::destroyInstance();
  Gadget::destroyInstance();
  ItemBox::destroyInstance();
  HeroAiParam::destroyInstance();
  GameRuleDB::destroyInstance();
  Set::destroyInstance();
  Basecamp::destroyInstance();
  Myroom::destroyInstance();
  StageList::destroyInstance();
  ResultDB::destroyInstance();
  Tutorial::destroyInstance();
  StageSelect::destroyInstance();
  SideMissionDatabaseImple::destroyInstance();
  UserTitleDB::destroyInstance();
  heroDatabasesStarted.store(false);
  heroDatabasesLoaded.store(false);
  levelDatabasesLoaded.store(false);
}

}  // namespace vask
