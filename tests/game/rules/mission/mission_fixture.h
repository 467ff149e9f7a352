/*
 * Gives a test a message bus it can drive by hand and databases filled from rows written in the
 * test itself. A test posts a message, calls deliver() so that the handlers run, and then reads
 * what passed over the bus through seen(), which filters the record kept in seen_. That record
 * grows until a test clears it, so counts cover everything since the last clear. Databases are
 * loaded on request and must be there before the code that reads them is set up.
 */
#pragma once
// What the mission tests share: the databases over memory files (the side
// missions, the result table and the texts), the message bus with a record
// of every message delivered, and frames that deliver what was posted.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/text/text_database_system.h"
#include "game/database/result_db.h"
#include "game/database/side_mission_db.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {

using message::appendData;
using message::messageData;

inline constexpr float kFrame = 1.0f / 30.0f;

// A side-mission row: id, text key, type name, target text, time limit,
// health border, random flag, excluded stages.
struct MissionRow {
  std::int32_t id = 0;
  std::string textKey;
  std::string type;
  std::string target = "1";
  std::int32_t timeLimit = 0;
  float hpBorder = -1.0f;
  // 1 lets the mission be drawn at random and 0 keeps it out, so rows can be drawn unless a test
  // says otherwise.
  std::int8_t random = 1;
  std::vector<std::string> stages = {};
};

class MissionTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    system_ = message::MessageSystem::create(nullptr);
    // The -1 makes the recorder hear every category. It is created after the system, since it
    // subscribes to that system's messages.
    recorder_ = std::make_unique<message::MessageSubscription>(-1, [this](const messageData& m) { seen_.push_back(m); });
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp: the subscription goes while the system it belongs
    // to still exists.
    recorder_.reset();
    system_->destroyNow();
    // These run for every test, including those that never loaded a database.
    SideMissionDatabaseImple::destroyInstance();
    ResultDB::destroyInstance();
    ovn::TextDatabaseSystem::destroyInstance();
    DatabaseFixture::TearDown();
  }

  // The side-mission database with these rows, loaded.
  void loadMissions(const std::vector<MissionRow>& rows) {
    std::vector<std::uint32_t> texts = {8, 16, 24};
    // Adds 16 offsets from 64 to 184, one for each excluded stage a row can name. They have to
    // match the text columns written below.
    for (std::uint32_t at = 64; at <= 184; at += 8) texts.push_back(at);
    std::vector<ovn::test::DbRecord> records;
    for (const MissionRow& r : rows) {
      ovn::test::DbRecord row(SideMissionDatabaseImple::kRecordSize);
      row.i32(0, r.id).text(8, r.textKey).text(16, r.type).text(24, r.target).i32(40, r.timeLimit).f32(48, r.hpBorder);
      row.i8(56, r.random);
      // Stage i goes to offset 64 + 8 * i. A row may name up to 16 stages: the last, i = 15, lands
      // on 184, the highest offset declared as text.
      for (std::uint32_t i = 0; i < r.stages.size(); ++i) row.text(64 + 8 * i, r.stages[i]);
      records.push_back(row);
    }
    addRecordFile(SideMissionDatabaseImple::kPath,
                  {ovn::test::dbRecordTable("SideMissionData", SideMissionDatabaseImple::kRecordSize, texts, records)});
    SideMissionDatabaseImple::createInstance();
    // Loading takes several steps, with settle() between them. The limit of 100 turns a load that
    // never ends into a failure instead of a hang.
    for (int frame = 0; frame < 100 && SideMissionDatabaseImple::updateLoading(); ++frame) settle();
    // An ASSERT leaves only this helper. The calling test carries on after a failed load, so its
    // later failures may have their cause here.
    ASSERT_FALSE(SideMissionDatabaseImple::updateLoading());
  }
  void loadTexts(const std::vector<ovn::test::TextDbEntry>& entries) {
    const std::vector<std::uint8_t> bytes = ovn::test::writeTextDatabase(entries);
    ovn::TextDatabaseSystem::createInstance()->addLoadedFile(bytes.data(), bytes.size());
  }

  // What was posted is delivered, then what the handlers posted in turn.
  void deliver() {
    // The first pass hands over what the test posted and the second the answers to it. Handlers
    // that answer answers may need a further deliver().
    for (int pass = 0; pass < 2; ++pass) {
      system_->dispatchImmediate(kFrame);
      system_->dispatchMain(kFrame);
    }
  }
  static void post(std::int32_t category, std::int32_t code, std::int32_t tag = 0, appendData data = {}) {
    message::sendMessage({category, code, tag}, message::ROUTE_LOCAL, false, data);
  }
  static appendData ints(std::initializer_list<std::int32_t> values) {
    appendData data;
    for (std::int32_t v : values) data.intsA.push(v);
    return data;
  }
  // Returns copies in the order of delivery, so a result stays valid when the test clears seen_
  // afterwards.
  std::vector<messageData> seen(std::int32_t code) const {
    std::vector<messageData> out;
    for (const messageData& m : seen_) {
      if (m.code == code) out.push_back(m);
    }
    return out;
  }
  static std::vector<std::int32_t> intsOf(const messageData& m) {
    std::vector<std::int32_t> out;
    for (std::uint32_t i = 0; i < m.data.intsA.size(); ++i) out.push_back(m.data.intsA.at(i));
    return out;
  }
  // Reads intsB, where intsOf reads intsA. Which of the two a test needs depends on the message.
  static std::vector<std::int32_t> valuesOf(const messageData& m) {
    std::vector<std::int32_t> out;
    for (std::uint32_t i = 0; i < m.data.intsB.size(); ++i) out.push_back(m.data.intsB.at(i));
    return out;
  }

  message::MessageSystem* system_ = nullptr;
  std::unique_ptr<message::MessageSubscription> recorder_;
  std::vector<messageData> seen_;
};

}  // namespace vask::test
