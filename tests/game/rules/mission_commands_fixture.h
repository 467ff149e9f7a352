#pragma once
// The mission script's display and stage commands under test: a script
// whose control "M/C" starts with its mission, a roster of a master, an
// ally on side 2 with its copy-character flag and a summoned character,
// every request of the steps answered as its receiver would, and the posts
// of the steps in order.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/core/name_id.h"
#include "tests/game/rules/script_host_fixture.h"

namespace vask::test {

inline std::int32_t nameInt(const char* text) { return message::idToInt(ovn::crc32String(text)); }

template <class T>
std::vector<T> listOf(const message::InlineList<T>& values) {
  std::vector<T> out;
  for (std::uint32_t i = 0; i < values.size(); ++i) out.push_back(values.at(i));
  return out;
}

struct Post {
  std::int32_t code;
  std::vector<std::int32_t> u;
  std::vector<std::int32_t> i = {};
  std::vector<float> f = {};
  std::vector<std::uint8_t> b = {};
};

class MissionCommandTest : public ScriptHostTest {
protected:
  // The requests the steps make and the answers their receivers give.
  static const std::map<std::int32_t, std::int32_t>& answers() {
    static const std::map<std::int32_t, std::int32_t> table = {
        {10, 11},         {100029, 100031}, {100030, 100031}, {100035, 100037}, {100036, 100037},
        {100041, 100042}, {160032, 160033}, {220095, 220096}, {220099, 220101}, {220111, 220112},
        {220118, 220119}};
    return table;
  }
  void SetUp() override {
    ScriptHostTest::SetUp();
    answerer_ = std::make_unique<message::MessageSubscription>(-1, [this](const messageData& m) {
      const auto found = answers().find(m.code);
      if (found == answers().end() || !answering) return;
      post(1 << (found->second / 20000), found->second, m.data.tag);
    });
  }
  void TearDown() override {
    answerer_.reset();
    ScriptHostTest::TearDown();
  }
  // The host of body run in the started control "M/C" (flag: the host's
  // challengeMissionsDisabled), then frames frames.
  Host* start(const std::string& body, bool flag = false, int frameCount = 60) {
    // A script of its own name each time: a test may build several stages.
    const std::string script = "ms_commands_" + std::to_string(++scripts_);
    addScript((script + ".luac").c_str(), "function startRegisterMission()\n"
                                  "  CreateNewMission('M')\n"
                                  "  CreateNewControl('M', 'C', '', 0, 0, 0)\n" +
                                      body + "  SetStartingMissionName('M')\nend\n");
    Host* host = Host::createInstance(&root_, script.c_str(), "lead_hero", 7, false, flag, {});
    EXPECT_NE(host, nullptr);
    if (!host) return nullptr;
    ovn::SimpleVector<CharaData> roster;
    const struct {
      const char* name;
      std::int32_t kind;
      std::int32_t slot;
      bool flag;
    } rows[] = {{"master", 301, 0, false}, {"ally", 40, 12, true}, {"summon", 60, 55, false}};
    for (const auto& row : rows) {
      CharaData entry;
      entry.charaId_ = row.kind;
      entry.charaListIndex_ = row.slot;
      entry.copyCharacterFlag_ = row.flag;
      std::snprintf(entry.charaName, sizeof entry.charaName, "%s", row.name);
      entry.charaNameId = ovn::crc32String(row.name);
      roster.push(entry);
    }
    host->setCharaRoster(roster);
    EXPECT_GT(runUntilActive(host), 0);
    frames(frameCount);
    return host;
  }
  // The host goes with its missions, and what was seen is forgotten.
  void endStage() {
    if (Host* host = Host::getInstance()) host->destroyNow();
    seen_.clear();
  }
  // The posts of the control's steps, in order: the mission machinery's
  // codes and the answers left out.
  std::vector<messageData> stepPosts() const {
    static const std::set<std::int32_t> machinery = {5, 17, 18, 19, 20, 21, 22, 160005, 160006, 160007, 160015, 160016};
    std::set<std::int32_t> answered;
    for (const auto& [ask, answer] : answers()) answered.insert(answer);
    std::vector<messageData> out;
    for (const messageData& m : seen_) {
      if (!machinery.count(m.code) && !answered.count(m.code)) out.push_back(m);
    }
    return out;
  }
  std::vector<messageData> posts(const std::string& body, bool flag = false) {
    start(body, flag);
    return stepPosts();
  }
  static void expectPosts(const std::vector<messageData>& got, const std::vector<Post>& wanted, const std::string& what) {
    ASSERT_EQ(got.size(), wanted.size()) << what;
    for (std::size_t n = 0; n < got.size(); ++n) {
      const Post& w = wanted[n];
      EXPECT_EQ(got[n].code, w.code) << what << " #" << n;
      EXPECT_EQ(got[n].category, w.code < 20000 ? 1 : 1 << (w.code / 20000)) << what << " #" << n;
      EXPECT_EQ(listOf(got[n].data.intsA), w.u) << what << " #" << n;
      EXPECT_EQ(listOf(got[n].data.intsB), w.i) << what << " #" << n;
      EXPECT_EQ(listOf(got[n].data.floats), w.f) << what << " #" << n;
      EXPECT_EQ(listOf(got[n].data.bools), w.b) << what << " #" << n;
    }
  }
  // Every row's call in one control, their posts in row order.
  template <class Rows>
  void expectRows(const Rows& rows, bool flag = false) {
    std::string body;
    std::vector<Post> all;
    for (const auto& row : rows) {
      body += std::string("  ") + row.call + "\n";
      all.insert(all.end(), row.posts.begin(), row.posts.end());
    }
    expectPosts(posts(body, flag), all, "every row");
  }

  bool answering = true;
  int scripts_ = 0;
  std::unique_ptr<message::MessageSubscription> answerer_;
};

struct Row {
  const char* call;
  std::vector<Post> posts;
};

}  // namespace vask::test
