// The online battle's log lines and quick-chat symbols.

#include <set>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/flow/battle_log_manager.h"
#include "game/flow/symbol_chat_manager.h"
#include "game/net/net_matching.h"
#include "tests/game/net/net_matching_fixture.h"
#include "tests/game/flow/online_fixture.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

class BattleChatTest : public OnlineFixture {
protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    openSession(0, 0, {0, 2, 5});
    NetMatching* match = NetMatching::createInstance();
    storeMemberRecord(*match, 0, 0, 0, "Me");
    storeMemberRecord(*match, 2, 0, 0, "Ann<b>[enemy_name]");
    storeMemberRecord(*match, 5, 0, 0, "Rex");
    // The player, a teammate (member 2), an opponent (member 5) and an AI
    // opponent.
    heroes_ = {{1, 0, 10, 0, true, true}, {2, 0, 11, 2, true, true}, {5, 1, 12, 5, true, true},
               {3, 1, 13, -1, false, true}};
    playerId_ = 1;
  }
  void TearDown() override {
    NetMatching::destroyInstance();
    OnlineFixture::TearDown();
  }
  BattleLogManager* makeLog() {
    BattleLogManager* log = BattleLogManager::create(&root_);
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(log->loadState(), 3);
    return log;
  }
  void logTexts() {
    texts({{"SYS_COMMON_net_ai", u"AI"},
           {"SYS_MES_multi_log_defeat_friend", u"[enemy_name] beat [friend_name]"},
           {"SYS_MES_multi_log_defeat_enemy_by_player", u"[friend_name]you beat [enemy_name]"},
           {"SYS_MES_multi_log_invoke_ultimate_enemy", u"[enemy_name]!"}});
  }
};

TEST_F(BattleChatTest, ADefeatIsToldFromThePlayersSide) {
  logTexts();
  BattleLogManager* log = makeLog();
  EXPECT_EQ(log->aiName(), "AI");
  // An AI opponent defeats a teammate: the teammate's member name in the
  // friend colour, the AI name in the enemy colour, entry kind 2. The
  // teammate's name opens no tag and its placeholder stays text.
  const std::int32_t aiBeatsFriend[] = {3, 2};
  log->addLog(BattleLogManager::kKindDefeat, aiBeatsFriend, 2);
  ASSERT_EQ(hud_.entries.size(), 1u);
  EXPECT_EQ(hud_.entries[0].first, 2);
  EXPECT_EQ(hud_.entries[0].second,
            u"<olfont><$77><$72>AI</> beat <$71>Ann\uFF1Cb>[enemy_name]</></></olfont>");
  // The player defeats someone: the friend placeholder is empty.
  const std::int32_t playerBeats[] = {1, 5};
  log->addLog(BattleLogManager::kKindDefeat, playerBeats, 2);
  ASSERT_EQ(hud_.entries.size(), 2u);
  EXPECT_EQ(hud_.entries[1].first, 1);
  EXPECT_EQ(hud_.entries[1].second, u"<olfont><$70>you beat <$72>Rex</></></olfont>");
  // Ids that are no hero are dropped one by one; a defeat needs two.
  const std::int32_t oneKnown[] = {99, 5};
  log->addLog(BattleLogManager::kKindDefeat, oneKnown, 2);
  const std::int32_t unknownKind[] = {1, 5};
  log->addLog(7, unknownKind, 2);
  EXPECT_EQ(hud_.entries.size(), 2u);
  // A member who left is named as an AI.
  session_->setPresent(5, false);
  message::appendData ultimate;
  ultimate.intsA.push(5);
  post(2048, 220036, ultimate);
  deliver();
  ASSERT_EQ(hud_.entries.size(), 3u);
  EXPECT_EQ(hud_.entries[2].second, u"<olfont><$75><$72>AI</>!</></olfont>");
}

TEST_F(BattleChatTest, LinesStayWithinTheirBuffer) {
  const std::u16string xs(300, u'x');
  texts({{"SYS_MES_multi_log_defeat_friend", xs + u"[friend_name]"}});
  storeMemberRecord(*NetMatching::getInstance(), 2, 0, 0, std::string(63, 'n').c_str());
  BattleLogManager* log = makeLog();
  const std::int32_t ids[] = {3, 2};
  log->addLog(BattleLogManager::kKindDefeat, ids, 2);
  ASSERT_EQ(hud_.entries.size(), 1u);
  EXPECT_EQ(hud_.entries[0].second.size(), 255u);
  // Without a text database no line is made.
  ovn::TextDatabaseSystem::destroyInstance();
  log->addLog(BattleLogManager::kKindDefeat, ids, 2);
  EXPECT_EQ(hud_.entries.size(), 1u);
}

class SymbolChatTest : public BattleChatTest {
protected:
  void SetUp() override {
    BattleChatTest::SetUp();
    loadRules({dbRecordTable("symbolChat", 48, {8, 16, 24, 32, 40},
                             {DbRecord(48).i32(0, 11).text(8, "l0").text(16, "l1").text(24, "l2").text(32, "l3")
                                  .text(40, "l4"),
                              DbRecord(48).i32(0, 12).text(8, "o0")})});
    net_->setSessionFlag(true);
    chat_ = SymbolChatManager::create(&root_);
    frame();
  }
  static std::vector<std::uint8_t> packet(std::uint32_t actor, std::int32_t symbol) {
    std::vector<std::uint8_t> bytes(8);
    std::memcpy(bytes.data(), &actor, 4);
    std::memcpy(bytes.data() + 4, &symbol, 4);
    return bytes;
  }
  SymbolChatManager* chat_ = nullptr;
};

TEST_F(SymbolChatTest, ATeammatesSymbolIsVoicedAndMarked) {
  auto& heard = listen(2048);
  ovn::setRandomSeed(7);
  std::set<std::uint32_t> lines;
  for (int i = 0; i < 40; ++i) chat_->play(2, 3);
  deliver();
  for (const auto& m : withCode(heard, 220111)) lines.insert(static_cast<std::uint32_t>(m.data.intsA.at(0)));
  EXPECT_EQ(lines, (std::set<std::uint32_t>{ovn::crc32String("l3"), ovn::crc32String("l4")}));
  const auto marks = withCode(heard, 220059);
  ASSERT_EQ(marks.size(), 40u);
  EXPECT_EQ(marks[0].data.intsA.at(0), 2);
  EXPECT_EQ(marks[0].data.intsB.at(0), 3);
  heard.clear();
  // An opponent's symbol is neither voiced nor shown; nor is a symbol
  // without a line, nor one outside a battle.
  chat_->play(5, 0);
  chat_->play(2, 5);
  net_->setSessionFlag(false);
  chat_->play(2, 0);
  deliver();
  EXPECT_TRUE(heard.empty());
}

TEST_F(SymbolChatTest, RequestsSendTheirSymbolAndPacketsAreChecked) {
  auto& heard = listen(2048);
  takeSent();
  message::appendData request;
  request.intsA.push(2);  // kind 2: symbol 0
  post(512, 180108, request);
  deliver();
  deliver();
  const auto sent = ofType(takeSent(), ovn::KIND_ONETIME, 12);
  ASSERT_EQ(sent.size(), 2u);  // members 2 and 5
  EXPECT_EQ(sent[0].payload, packet(1, 0));
  EXPECT_EQ(withCode(heard, 220059).size(), 0u);  // the player's character has no row
  heard.clear();
  struct Case {
    std::vector<std::uint8_t> bytes;
    bool played;
  };
  auto shortPacket = packet(2, 1);
  shortPacket.pop_back();
  auto longPacket = packet(2, 1);
  longPacket.push_back(0);
  for (const Case& c : {Case{packet(2, 1), true}, Case{shortPacket, false}, Case{longPacket, false},
                        Case{packet(2, 5), false}, Case{packet(2, -1), false}}) {
    heard.clear();
    OnetimePacketManager::dispatch(12, 5, c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
    deliver();
    EXPECT_EQ(withCode(heard, 220059).size(), c.played ? 1u : 0u) << c.bytes.size();
  }
  EXPECT_EQ(SymbolChatManager::symbolOfKind(0), 2);
  EXPECT_EQ(SymbolChatManager::symbolOfKind(1), 1);
  EXPECT_EQ(SymbolChatManager::symbolOfKind(3), 3);
  EXPECT_EQ(SymbolChatManager::symbolOfKind(-4), 0);
}

}  // namespace
}  // namespace vask::test
