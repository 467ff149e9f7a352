#include "game/database/game_databases.h"

#include "engine/text/text_database_system.h"
#include "game/database/alignment_color_table.h"
#include "game/database/basecamp.h"
#include "game/database/blink_lip_db.h"
#include "game/database/command_list_file.h"
#include "game/database/difficulty_db.h"
#include "game/database/event_sequence_db.h"
#include "game/database/event_texture_database.h"
#include "game/database/gadget_db.h"
#include "game/database/gallery.h"
#include "game/database/game_rule_db.h"
#include "game/database/hero_ai_param.h"
#include "game/database/hero_data.h"
#include "game/database/item_box.h"
#include "game/database/item_data.h"
#include "game/database/motion_table.h"
#include "game/database/myroom.h"
#include "game/database/result_db.h"
#include "game/database/shot_parameter_db.h"
#include "game/database/side_mission_db.h"
#include "game/database/stage_list.h"
#include "game/database/stage_select.h"
#include "game/database/stage_set.h"
#include "game/database/stage_text_param_record.h"
#include "game/database/tutorial.h"
#include "game/database/user_title_db.h"

namespace vask {

bool areLevelDatabasesLoaded() { return !updateLevelDatabases(); }

void destroyGameDatabases() {
  AlignmentColorTable::release();
  Gadget::destroyInstance();
  ItemBox::destroyInstance();
  StageTextParamRecord::destroyInstance();
  Gallery::destroyInstance();
  destroyLevelDatabases();
  ItemData::destroyInstance();
  ShotParameterDB::shutdown();
  destroyHeroData();
  CommandListFile::destroyInstance();
  EventSequenceDB::destroyInstance();
  BlinkLipDB::destroyInstance();
  MotionTable::destroy();
  ovn::TextDatabaseSystem::destroyInstance();
  EventTextureDatabase::destroyInstance();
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
}

}  // namespace vask
