#pragma once
// The game flow over a plain task tree: the message system, the databases
// the flow reads (written as memory files and loaded through the real
// loader), and frames run as the root task walks them. Tear-down ends every
// task, the databases, the save file's folder and the flow's process-wide
// switches (game mode, services, step echo).

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "engine/render/config/render_config.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/database/event_sequence_db.h"
#include "game/database/gallery.h"
#include "game/database/stage_list.h"
#include "game/database/tutorial.h"
#include "game/event/subtask/event_sub_task_services.h"
#include "game/flow/flow_services.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/sequence_param.h"
#include "game/stage/step_echo.h"
#include "tests/game/database/database_fixture.h"
#include "tests/game/save/save_files.h"
#include "tests/support/database_cell_writer.h"
#include "tests/support/task_frames.h"

namespace vask::test {

inline std::uint32_t nameId(const char* text) { return ovn::crc32String(text); }

class FlowTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    saveFolder_ = std::make_unique<SaveFolder>();
    messages_ = message::MessageSystem::create(&root_);
    // A stage's event sub-tasks start once an enemy manager runs and the
    // render settings exist, as they do in the game.
    setEventSubTaskServices(&stageSubTaskServices());
    ownsRenderConfig_ = ovn::RenderConfig::getInstance() == nullptr;
    ovn::RenderConfig::create();
  }
  void TearDown() override {
    Event2DTutorial::destroyInstance();
    root_.destroyChildren();
    StageList::destroyInstance();
    EventSequenceDB::destroyInstance();
    Gallery::destroyInstance();
    Tutorial::destroyInstance();
    saveFolder_.reset();
    setGameMode(kGameModeMainMenu);
    setFlowServices(nullptr);
    setStepEcho(nullptr);
    setEventSubTaskServices(nullptr);
    if (ownsRenderConfig_) ovn::RenderConfig::destroy();
    DatabaseFixture::TearDown();
  }
  static const EventSubTaskServices& stageSubTaskServices() {
    static const EventSubTaskServices services = [] {
      EventSubTaskServices s;
      s.isEnemyManagerActive = [] { return true; };
      return s;
    }();
    return services;
  }
  bool ownsRenderConfig_ = false;

  // Ends every task under the root but the message system.
  void endTasks() {
    while (ovn::TaskBase* task = firstOtherTask()) task->destroyNow();
  }
  // One pass of the loader (as the game's loading thread would have made),
  // then the tree's frame and the store's pump.
  void frame(float dt = 1.0f / 30.0f) {
    loader_->update();
    ovn::test::runExecuteFrame(&root_, dt);
    pumpSaves();
  }
  // Frames until done() answers true, at most limit; whether it did.
  bool runUntil(const std::function<bool()>& done, int limit = 300) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frame();
    }
    return done();
  }
  // Delivers both message queues now (the sequence controller does it only
  // while it runs a scene).
  void deliver() {
    messages_->dispatchImmediate(0.0f);
    messages_->dispatchMain(0.0f);
  }
  // Codes of one category as the message system delivers them.
  std::vector<message::messageData>& listen(std::int32_t category) {
    heard_.emplace_back();
    std::vector<message::messageData>* list = &heard_.back();
    messages_->subscribe(category, [list](const message::messageData& m) { list->push_back(m); });
    return *list;
  }

  // ---- Databases ----
  // Stage rows: name, event list before the basecamp, basecamp set, event
  // list before the battle, battle set, event list after, its alternative.
  struct StageRow {
    std::string name, before, basecamp, between, battle, after, alternative;
  };
  void loadStages(const std::vector<StageRow>& stages) {
    std::vector<ovn::test::DbRecord> rows;
    for (const StageRow& stage : stages) {
      ovn::test::DbRecord row(StageList::kRecordSize);
      row.text(0, stage.name).text(8, "1").text(16, stage.before).text(24, stage.basecamp).text(32, stage.between);
      row.text(40, stage.battle).text(48, stage.after).text(56, stage.alternative);
      rows.push_back(row);
    }
    addRecordFile(StageList::kPath,
                  {ovn::test::dbRecordTable("StageDataStruct", StageList::kRecordSize, {0, 8, 16, 24, 32, 40, 48, 56, 64, 72},
                                            rows)});
    ASSERT_TRUE(load(*StageList::createInstance()));
  }
  // Event lists: a name and its events (at most seven).
  struct EventList {
    std::string name;
    std::vector<std::string> events;
  };
  void loadEvents(const std::vector<EventList>& lists) {
    std::vector<ovn::test::DbRecord> rows;
    for (const EventList& list : lists) {
      ovn::test::DbRecord row(64);
      row.text(0, list.name);
      for (std::size_t i = 0; i < list.events.size() && i < 7; ++i) {
        row.text(8 + 8 * static_cast<std::uint32_t>(i), list.events[i]);
      }
      rows.push_back(row);
    }
    addRecordFile(EventSequenceDB::kPath,
                  {ovn::test::dbRecordTable("EventSetList", 64, {0}, {}),
                   ovn::test::dbRecordTable("EventSequenceData", 64, {0, 8, 16, 24, 32, 40, 48, 56}, rows)});
    EventSequenceDB::createInstance();
    ASSERT_TRUE(load(*EventSequenceDB::getInstance()));
  }
  // The gallery's events (by name) and items (by id).
  void loadGallery(const std::vector<std::string>& events, const std::vector<std::int32_t>& items) {
    std::vector<ovn::test::DbRecord> eventRows;
    for (const std::string& event : events) eventRows.push_back(ovn::test::DbRecord(24).text(0, event));
    std::vector<ovn::test::DbRecord> itemRows;
    for (std::int32_t id : items) itemRows.push_back(ovn::test::DbRecord(40).i32(0, id));
    addRecordFile(Gallery::kPath, {ovn::test::dbRecordTable("DB_EventGalleryData", 24, {0, 8, 16}, eventRows),
                                   ovn::test::dbRecordTable("DB_GalleryEncyclopediaData", 40, {8, 16, 24, 32}, itemRows)});
    ASSERT_TRUE(load(*Gallery::createInstance()));
  }
  // Tutorials of these ids, in this order.
  void loadTutorials(const std::vector<std::int32_t>& ids) {
    std::vector<std::vector<ovn::test::KeyedCell>> rows;
    for (std::int32_t id : ids) rows.push_back({ovn::test::KeyedCell::integer(id)});
    addFile(Tutorial::kPath, ovn::test::writeKeyedCellFile(9, {ovn::test::dbCellTable("tutorial", {"id"}, rows)}).bytes);
    Tutorial::createInstance();
    ASSERT_TRUE(load(*Tutorial::getInstance()));
  }

  message::MessageSystem* messages_ = nullptr;
  std::list<std::vector<message::messageData>> heard_;
  // The save file's folder and the user service, for each test.
  std::unique_ptr<SaveFolder> saveFolder_;

private:
  ovn::TaskBase* firstOtherTask() const {
    for (ovn::TaskBase* task = root_.firstChild(); task; task = task->nextSibling()) {
      if (task != messages_) return task;
    }
    return nullptr;
  }
};

}  // namespace vask::test
