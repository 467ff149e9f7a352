// Situation information and battle chatter, through the stage-rule
// manager's works as a battle runs them: keyed lines and their numbered
// variants, the texts scripts assign, the areas excluded at the start, the
// queue of each work, the friends that may speak, meetings once per pair;
// the smaller information controls; the script's player line.
#include "game/rules/situation_information.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_base.h"
#include "game/rules/message_control_manager.h"
#include "game/rules/module_mutex_manager.h"
#include "game/rules/other_information.h"
#include "game/rules/situation_rules.h"
#include "game/stage/game_task.h"
#include "tests/game/rules/rules_fixture.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

using ovn::test::TextDbEntry;

std::int32_t id(const std::string& key) { return static_cast<std::int32_t>(ovn::crc32String(key.c_str())); }
std::vector<std::int32_t> intsA(const messageData& m) {
  std::vector<std::int32_t> out;
  for (std::uint32_t i = 0; i < m.data.intsA.size(); ++i) out.push_back(m.data.intsA.at(i));
  return out;
}
std::vector<std::int32_t> intsB(const messageData& m) {
  std::vector<std::int32_t> out;
  for (std::uint32_t i = 0; i < m.data.intsB.size(); ++i) out.push_back(m.data.intsB.at(i));
  return out;
}

// A report: L0 [kind, target, 0, actor, otherActor], L1 [side, chara,
// charaSide, otherChara, otherSide, extra], B [byPlayer, flag1, flag2, flag3,
// 0, allAreas, flag6].
struct Report {
  std::int32_t kind = 0;
  std::int32_t target = 0;
  std::int32_t actor = 0;
  std::int32_t otherActor = 0;
  std::int32_t side = 0;
  std::int32_t chara = -1;
  std::int32_t charaSide = 0;
  std::int32_t otherChara = -1;
  std::int32_t otherSide = 0;
  std::int32_t extra = 0;
  bool byPlayer = false;
  bool flag1 = false;
  bool flag2 = false;
  bool flag3 = false;
  bool allAreas = false;
  bool flag6 = false;

  appendData data() const {
    appendData d;
    for (std::int32_t v : {kind, target, 0, actor, otherActor}) d.pushInt(v);
    for (std::int32_t v : {side, chara, charaSide, otherChara, otherSide, extra}) d.intsB.push(v);
    for (bool v : {byPlayer, flag1, flag2, flag3, false, allAreas, flag6}) d.pushBool(v);
    return d;
  }
};

constexpr std::int32_t kPlayerChara = 3;

// The player's actor: only its name matters here.
class PlayerStandIn final : public ActorBase {
public:
  explicit PlayerStandIn(ovn::TaskBase* parent) : ActorBase(parent, "player", 1) {}
  void registerStates() override {}
};

class SituationTest : public RulesTest {
protected:
  void SetUp() override {
    RulesTest::SetUp();
    ovn::setRandomSeed(1);
    hud_ = std::make_unique<message::MessageSubscription>(2048, [this](const messageData& m) { answer(m); });
    GameTask* game = GameTask::createInstance(&holder_);
    game->setPlayerCharaKind(kPlayerChara);
    player_ = new ("ActorBase") PlayerStandIn(&holder_);
    player_->setName("chara_ch003_idx000");
    game->setPlayer(player_);
  }
  void TearDown() override {
    hud_.reset();
    RulesTest::TearDown();
    holder_.destroyChildren();
    ovn::TextDatabaseSystem::destroyInstance();
  }
  // The HUD: answers each panel's query with its answer code and tag.
  void answer(const messageData& m) {
    if (!autoAnswer_) return;
    for (std::int32_t code : {220100, 220111, 220093, 220091, 220105, 220089}) {
      if (m.code == code) post(2048, code + 1, m.data.tag);
    }
  }
  void texts(const std::vector<TextDbEntry>& entries) {
    ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(entries);
    ASSERT_TRUE(db->addLoadedFile(file.data(), file.size()));
  }
  // A placement; its actor id.
  std::int32_t place(std::int32_t slot, std::int32_t chara) {
    CharaData& entry = set_.charas[set_.charaCount_++];
    entry.charaListIndex_ = slot;
    entry.charaId_ = chara;
    std::snprintf(entry.charaName, sizeof entry.charaName, "chara_ch%03d_idx%03d", chara, slot);
    return id(entry.charaName);
  }
  void area(const char* name) {
    AreaData& entry = set_.areas[set_.areaCount_++];
    entry.resourceId = ovn::crc32String(name);
  }
  // The manager as a battle makes it, ready, its information works running.
  MessageControlManager* start(bool online = false) {
    set_.name_ = "st001";
    MessageControlManager* manager =
        MessageControlManager::create(&root_, "st001", &set_, online, kPlayerChara, nullptr, 0, false, nullptr);
    for (int i = 0; i < 3 && !manager->isActive(); ++i) frame();
    post(512, 180018);
    frame();
    return manager;
  }
  void report(std::int32_t code, const Report& r) { post(1024, code, 0, r.data()); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  template <class T>
  T* work() {
    for (ovn::TaskBase* t = MessageControlManager::getInstance()->parentWork()->firstChild(); t; t = t->nextSibling()) {
      if (auto* found = dynamic_cast<T*>(t)) return found;
    }
    return nullptr;
  }
  // The subtitles shown so far: {text id, side code, bits}.
  std::vector<std::vector<std::int32_t>> subtitles() const {
    std::vector<std::vector<std::int32_t>> out;
    for (const messageData& m : seen(220111)) out.push_back(intsA(m));
    return out;
  }
  std::vector<std::int32_t> feedTexts() const {
    std::vector<std::int32_t> out;
    for (const messageData& m : seen(220100)) out.push_back(m.data.intsA.at(0));
    return out;
  }

  ovn::TaskBase holder_{nullptr, "holder", 0, 0};
  ActorBase* player_ = nullptr;
  std::unique_ptr<message::MessageSubscription> hud_;
  bool autoAnswer_ = true;
  StageData set_;
  const std::int32_t playerActor_ = id("chara_ch003_idx000");
};

// ------------------------------------------------------------ keyed lines

TEST_F(SituationTest, KeyedLinesFormTheirKeysAsPrintfDoes) {
  // Each format's key as snprintf writes it is in the database; textIdFor
  // finds it; a variant "<key>_<n>" must fit 127 characters.
  const struct {
    const char* format;
    std::int32_t number;
  } cases[] = {{"BTS_CH%03d_x", 5},   {"BTS_CH%03d_x", -5},  {"BTS_CH%03d_x", 12345}, {"K%d", -2147483647 - 1},
               {"K%5d_x", 42},        {"K%5d_x", -42},       {"K%i%%", 7},            {"100%%_%02d", 3},
               {"K%-4d|", 9},         {"K%+d", 9},           {"K%.3d", 9},            {"K%03d%%%%", 9},
               {"K%010d", -77},       {"K%100d", 1}};
  std::vector<TextDbEntry> entries;
  std::vector<std::string> keys;
  for (const auto& c : cases) {
    char key[256];
    std::snprintf(key, sizeof key, c.format, c.number, 0);
    keys.emplace_back(key);
    entries.push_back({.key = key});
  }
  const std::string longKey(125, 'L');
  const std::string longerKey(126, 'M');
  entries.push_back({.key = longKey + "_0"});
  entries.push_back({.key = longerKey + "_0"});
  texts(entries);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].format);
    EXPECT_EQ(textIdFor(cases[i].format, cases[i].number), keys[i].size() < 128 ? id(keys[i]) : 0) << keys[i];
  }
  EXPECT_EQ(textIdForKey(longKey.c_str()), id(longKey + "_0"));
  EXPECT_EQ(textIdForKey(longerKey.c_str()), 0);
}

TEST_F(SituationTest, AFormatPrintfCannotTakeWithOneNumberIsItsOwnKey) {
  // A text key, never handed to printf with the one number it would lack:
  // the database's key of that very text answers.
  const char* keys[] = {"%s%n", "K%d_%s", "K%d_%d", "K%*d", "K%x", "%"};
  std::vector<TextDbEntry> entries;
  for (const char* key : keys) entries.push_back({.key = key});
  texts(entries);
  for (const char* key : keys) {
    SCOPED_TRACE(key);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%s", key);  // not a literal: the text form
    EXPECT_EQ(textIdFor(buffer, 7), id(key));
    EXPECT_EQ(textIdForKey(key), id(key));
  }
}

TEST_F(SituationTest, NumberedVariantsStopAtTheFirstGap) {
  EXPECT_EQ(textIdFor("BTS_CH%03d_fri_defeated", 5), 0);  // no text database
  texts({{.key = "BTS_CH005_fri_defeated_0"}, {.key = "BTS_CH005_fri_defeated_2"},
         {.key = "BTS_CH006_fri_defeated_0"}, {.key = "BTS_CH006_fri_defeated_1"},
         {.key = "BTS_CH007_fri_defeated"}, {.key = "BTS_CH007_fri_defeated_0"},
         {.key = "BTS_CH001_CH009_meetA", .charaId = 9}, {.key = "BTS_CH004_CH000_meetA", .charaId = 4}});
  std::set<std::int32_t> five;
  std::set<std::int32_t> six;
  for (int i = 0; i < 20; ++i) {
    five.insert(textIdFor("BTS_CH%03d_fri_defeated", 5));
    six.insert(textIdFor("BTS_CH%03d_fri_defeated", 6));
  }
  EXPECT_EQ(five, std::set<std::int32_t>{id("BTS_CH005_fri_defeated_0")});
  EXPECT_EQ(six, (std::set<std::int32_t>{id("BTS_CH006_fri_defeated_0"), id("BTS_CH006_fri_defeated_1")}));
  // Many variants: every one is drawn, also those past the first few.
  texts({{.key = "BTS_CH001_many_0"}, {.key = "BTS_CH001_many_1"}, {.key = "BTS_CH001_many_2"},
         {.key = "BTS_CH001_many_3"}, {.key = "BTS_CH001_many_4"}, {.key = "BTS_CH001_many_5"}});
  std::set<std::int32_t> many;
  for (int i = 0; i < 300; ++i) many.insert(textIdFor("BTS_CH%03d_many", 1));
  std::set<std::int32_t> allSix;
  for (int v = 0; v < 6; ++v) allSix.insert(id("BTS_CH001_many_" + std::to_string(v)));
  EXPECT_EQ(many, allSix);
  EXPECT_EQ(textIdFor("BTS_CH%03d_fri_defeated", 7), id("BTS_CH007_fri_defeated"));  // the key itself first
  EXPECT_EQ(textIdFor("BTS_CH%03d_fri_defeated", 8), 0);
  EXPECT_EQ(textIdFor(nullptr, 5), 0);
  EXPECT_EQ(textIdFor((std::string(130, 'K') + "%d").c_str(), 5), 0);  // does not fit

  // Pairs: the smaller number first; failing that (first, 0).
  EXPECT_EQ(pairTextId("BTS_CH%03d_CH%03d_meetA", 9, 1, true), id("BTS_CH001_CH009_meetA"));
  EXPECT_EQ(pairTextId("BTS_CH%03d_CH%03d_meetA", 9, 1, false), 0);
  EXPECT_EQ(pairTextId("BTS_CH%03d_CH%03d_meetA", 4, 2, true), id("BTS_CH004_CH000_meetA"));
  // The speaker is the character the entry names.
  const ChatterEntry meet = meetLine("BTS_CH%03d_CH%03d_meetA", 9, 1, 90, 10);
  EXPECT_EQ(meet.text, id("BTS_CH001_CH009_meetA"));
  EXPECT_EQ(meet.speaker, 90);
  EXPECT_EQ(meetLine("BTS_CH%03d_CH%03d_meetA", 4, 2, 40, 20).speaker, 40);
}

TEST_F(SituationTest, AFixedFormatsRepeatedAsksAnswerAsItsFirst) {
  // Asked again and again, a fixed format keeps answering as the first ask
  // did: the key itself, nothing, or a draw over every variant, past the
  // first few too; a change of the entries is followed.
  std::vector<TextDbEntry> entries = {{.key = "FX_CH001_self"}, {.key = "FX_CH001_two_0"}, {.key = "FX_CH001_two_1"}};
  for (int v = 0; v < 6; ++v) entries.push_back({.key = "FX_CH001_many_" + std::to_string(v)});
  texts(entries);
  constexpr KeyFormat self = "FX_CH%03d_self";
  constexpr KeyFormat two = "FX_CH%03d_two";
  constexpr KeyFormat many = "FX_CH%03d_many";
  std::set<std::int32_t> allSix;
  for (int v = 0; v < 6; ++v) allSix.insert(id("FX_CH001_many_" + std::to_string(v)));
  const struct {
    KeyFormat format;
    std::int32_t number;
    std::set<std::int32_t> ids;
  } cases[] = {{self, 1, {id("FX_CH001_self")}},
               {self, 2, {0}},
               {two, 1, {id("FX_CH001_two_0"), id("FX_CH001_two_1")}},
               {many, 1, allSix}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.format.text() << " " << c.number);
    std::set<std::int32_t> drawn;
    for (int i = 0; i < 300; ++i) drawn.insert(textIdFor(c.format, c.number));
    EXPECT_EQ(drawn, c.ids);
  }
  const std::vector<std::uint8_t> more = ovn::test::writeTextDatabase({{.key = "FX_CH002_self"}});
  ASSERT_TRUE(ovn::TextDatabaseSystem::instance()->addLoadedFile(more.data(), more.size()));
  for (int i = 0; i < 2; ++i) EXPECT_EQ(textIdFor(self, 2), id("FX_CH002_self"));
  ovn::TextDatabaseSystem::destroyInstance();
  EXPECT_EQ(textIdFor(self, 1), 0);
}

TEST_F(SituationTest, KeyedAnswersFollowTheDatabasesEntries) {
  // The same asks before and after each change of the entries: a cached
  // answer must never outlive a file added, a database replaced or a key
  // held twice.
  // A fixed format (cached by its address) must follow them as the text
  // form does.
  const char* format = "BTS_CH%03d_enm_warnhp";
  constexpr KeyFormat fixed = "BTS_CH%03d_enm_warnhp";
  const std::uint32_t before = ovn::TextDatabaseSystem::entriesChangeCounter();
  texts({{.key = "BTS_CH001_enm_warnhp_0"}, {.key = "BTS_CH002_enm_warnhp"}});
  EXPECT_NE(ovn::TextDatabaseSystem::entriesChangeCounter(), before);
  EXPECT_EQ(fixed.length(), std::strlen(format));
  EXPECT_EQ(textIdFor(format, 1), id("BTS_CH001_enm_warnhp_0"));
  EXPECT_EQ(textIdFor(format, 2), id("BTS_CH002_enm_warnhp"));
  EXPECT_EQ(textIdFor(format, 3), 0);  // missing, and stays so while nothing changes
  EXPECT_EQ(textIdFor(format, 3), 0);
  EXPECT_EQ(textIdFor(fixed, 1), id("BTS_CH001_enm_warnhp_0"));
  EXPECT_EQ(textIdFor(fixed, 3), 0);

  // A second file: a new variant, the missing key, and a key held twice.
  const std::vector<std::uint8_t> more = ovn::test::writeTextDatabase(
      {{.key = "BTS_CH001_enm_warnhp_1"}, {.key = "BTS_CH003_enm_warnhp"}, {.key = "BTS_CH002_enm_warnhp"}});
  ASSERT_TRUE(ovn::TextDatabaseSystem::instance()->addLoadedFile(more.data(), more.size()));
  std::set<std::int32_t> one;
  for (int i = 0; i < 20; ++i) one.insert(textIdFor(format, 1));
  EXPECT_EQ(one, (std::set<std::int32_t>{id("BTS_CH001_enm_warnhp_0"), id("BTS_CH001_enm_warnhp_1")}));
  EXPECT_EQ(textIdFor(format, 2), id("BTS_CH002_enm_warnhp"));
  EXPECT_EQ(textIdFor(format, 3), id("BTS_CH003_enm_warnhp"));
  EXPECT_EQ(textIdFor(fixed, 3), id("BTS_CH003_enm_warnhp"));
  // One buffer holding one format, then another: each asks its own key.
  char reused[32];
  std::snprintf(reused, sizeof reused, "%s", "BTS_CH%03d_enm_warnhp");
  EXPECT_EQ(textIdFor(reused, 2), id("BTS_CH002_enm_warnhp"));
  std::snprintf(reused, sizeof reused, "%s", "BTS_CH%03d_enm_warnhP");
  EXPECT_EQ(textIdFor(reused, 2), 0);

  // A new database (a reload or a language switch) with other entries.
  ovn::TextDatabaseSystem::destroyInstance();
  EXPECT_EQ(textIdFor(format, 2), 0);
  texts({{.key = "BTS_CH002_enm_warnhp_0"}});
  EXPECT_EQ(textIdFor(format, 1), 0);
  EXPECT_EQ(textIdFor(format, 2), id("BTS_CH002_enm_warnhp_0"));
  EXPECT_EQ(textIdFor(format, 3), 0);
  EXPECT_EQ(textIdFor(fixed, 1), 0);
  EXPECT_EQ(textIdFor(fixed, 2), id("BTS_CH002_enm_warnhp_0"));
}

TEST_F(SituationTest, ACachedFormatAnswerNeedsTheWholeFormat) {
  // One buffer holds a format, then one that differs only in its last
  // character, then the first again: short formats, ones whose text runs
  // past the first bytes a slot keeps together, and ones too long to keep.
  // Each ask must give its own key, also after the entries change.
  for (const std::size_t pad : {std::size_t{0}, std::size_t{36}, std::size_t{60}, std::size_t{110}}) {
    SCOPED_TRACE(pad);
    const std::string a = std::string(pad, 'P') + "%03d_a";
    const std::string b = std::string(pad, 'P') + "%03d_b";
    const std::string keyA = std::string(pad, 'P') + "004_a";
    const std::string keyB = std::string(pad, 'P') + "004_b";
    texts({{.key = keyA}, {.key = keyB + "_0"}});
    char buffer[160];
    for (int round = 0; round < 2; ++round) {
      std::snprintf(buffer, sizeof buffer, "%s", a.c_str());
      EXPECT_EQ(textIdFor(buffer, 4), id(keyA));
      EXPECT_EQ(textIdFor(buffer, 5), 0);
      std::snprintf(buffer, sizeof buffer, "%s", b.c_str());
      EXPECT_EQ(textIdFor(buffer, 4), id(keyB + "_0"));
    }
    const std::vector<std::uint8_t> more = ovn::test::writeTextDatabase({{.key = keyB}});
    ASSERT_TRUE(ovn::TextDatabaseSystem::instance()->addLoadedFile(more.data(), more.size()));
    EXPECT_EQ(textIdFor(buffer, 4), id(keyB));  // the key itself now comes first
    std::snprintf(buffer, sizeof buffer, "%s", a.c_str());
    EXPECT_EQ(textIdFor(buffer, 4), id(keyA));
    ovn::TextDatabaseSystem::destroyInstance();
  }
}

// ------------------------------------------------------------ assigned texts and exclusion

TEST_F(SituationTest, AssignedTextsTakeTurnsAndRunOut) {
  area("area_a");
  place(0, kPlayerChara);  // the player's placement names the player's actor
  texts({{.key = "SYS_MES_info_suppression"}, {.key = "SYS_MES_info_attacked_friend_svt"},
         {.key = "CUSTOM_A", .charaId = kPlayerChara}, {.key = "CUSTOM_B", .charaId = kPlayerChara},
         {.key = "CUSTOM_C", .charaId = kPlayerChara}});
  start();
  const std::int32_t areaId = id("area_a");
  auto assign = [&](const char* chatter, std::int32_t uses, std::int32_t side = -1) {
    appendData d;
    for (std::int32_t v : {1, areaId, id(chatter), id("DEFAULT"), 0, id("DEFAULT")}) d.pushInt(v);
    d.intsB.push(side);
    d.intsB.push(uses);
    post(1024, 200046, 0, d);
  };
  assign("CUSTOM_A", 1);
  assign("CUSTOM_B", -1);
  assign("CUSTOM_C", 0);  // no uses: not kept
  assign("CUSTOM_C", 5, 2);  // another side
  frame();
  const Report gained{.kind = 1, .target = areaId, .side = 1};
  std::vector<std::int32_t> lines;
  for (int i = 0; i < 4; ++i) {
    report(200094, gained);
    frames(8);
    ASSERT_EQ(subtitles().size(), static_cast<std::size_t>(i + 1));
    lines.push_back(subtitles().back()[0]);
  }
  // A and B in turn; A had one use, B never runs out.
  EXPECT_EQ(lines, (std::vector<std::int32_t>{id("CUSTOM_A"), id("CUSTOM_B"), id("CUSTOM_B"), id("CUSTOM_B")}));
  EXPECT_EQ(subtitles()[0][1], 0);  // the player speaks: own side, bits 4
  EXPECT_EQ(subtitles()[0][2], 4);
  EXPECT_EQ(feedTexts().size(), 4u);  // "DEFAULT": the computed feed line stays
  auto* areas = work<MessageControlAreaSituationControlWork>();
  ASSERT_NE(areas, nullptr);
  const auto* command = static_cast<AreaSituationInfomation*>(areas->getCommand(0));
  EXPECT_EQ(command->assigned().count(), 2u);

  // A removal names the kind and the area: every text of that situation goes.
  appendData removal;
  removal.pushInt(1);
  removal.pushInt(areaId);
  post(1024, 200047, 0, removal);
  frame();
  EXPECT_EQ(command->assigned().count(), 0u);
}

TEST_F(SituationTest, NoneRemovesAFeedLineExceptOfPriorityKinds) {
  area("area_a");
  const std::int32_t friendActor = place(5, 6);
  texts({{.key = "SYS_MES_info_suppression"}, {.key = "SYS_MES_info_defeat_fri_chara"},
         {.key = "SYS_MES_info_start_atk_by_fri_svt"}});
  start();
  const std::int32_t areaId = id("area_a");
  appendData areaNone;
  for (std::int32_t v : {1, areaId, id("DEFAULT"), id("NONE"), 1, id("DEFAULT")}) areaNone.pushInt(v);
  areaNone.intsB.push(-1);
  areaNone.intsB.push(-1);
  post(1024, 200046, 0, areaNone);
  for (std::int32_t kind : {9, 17}) {
    appendData charaNone;
    for (std::int32_t v : {kind, friendActor, 0, id("DEFAULT"), id("NONE"), 0}) charaNone.pushInt(v);
    charaNone.intsB.push(-1);
    post(1024, 200045, 0, charaNone);
  }
  frame();
  report(200094, {.kind = 1, .target = areaId, .side = 1});
  frames(8);
  report(200097, {.kind = 9, .actor = friendActor, .chara = 6, .charaSide = 1});
  frames(8);
  report(200097, {.kind = 17, .actor = friendActor, .chara = 6, .charaSide = 1});
  frames(8);
  EXPECT_EQ(feedTexts(), (std::vector<std::int32_t>{id("SYS_MES_info_suppression"), id("SYS_MES_info_defeat_fri_chara")}));
  // The assigned flag goes with the line.
  EXPECT_EQ(intsB(seen(220100)[0])[0], 1);
}

TEST_F(SituationTest, TheStagesAreasAreExcludedUntilAScriptClearsTheList) {
  area("area_a");
  const std::int32_t friendActor = place(31, 6);
  texts({{.key = "SYS_MES_info_lose_area"}, {.key = "SYS_MES_info_atk_failure_fri_svt"},
         {.key = "SYS_MES_info_attacked_friend_svt"}, {.key = "BTP_CH003_downarea"}});
  start();
  const std::int32_t areaId = id("area_a");
  const Report lost{.kind = 1, .target = areaId, .side = 2};
  const Report failed{.kind = 2, .target = areaId, .otherActor = friendActor, .side = 2, .otherChara = 6};
  const Report attacked{.kind = 7, .target = areaId, .actor = friendActor, .side = 1, .chara = 6};
  for (const Report& r : {lost, failed, attacked}) {
    report(200094, r);
    frames(8);
  }
  EXPECT_EQ(feedTexts(),
            (std::vector<std::int32_t>{id("SYS_MES_info_lose_area"), id("SYS_MES_info_attacked_friend_svt")}));
  EXPECT_TRUE(subtitles().empty());  // no "downarea" for an excluded area
  // The feed line of a loss has no subject: code 2, character -1; flag 1.
  EXPECT_EQ(intsA(seen(220100)[0]), (std::vector<std::int32_t>{id("SYS_MES_info_lose_area"), 2}));
  EXPECT_EQ(intsB(seen(220100)[0]), (std::vector<std::int32_t>{1, -1}));
  EXPECT_EQ(seen(220100)[0].data.floats.at(0), 5.0f);

  appendData clear;
  clear.pushBool(true);
  post(1024, 200050, 0, clear);
  for (const Report& r : {lost, failed}) {
    report(200094, r);
    frames(8);
  }
  ASSERT_EQ(feedTexts().size(), 4u);
  EXPECT_EQ(feedTexts()[3], id("SYS_MES_info_atk_failure_fri_svt"));
  // Its subject: the friend on the player's side.
  EXPECT_EQ(intsA(seen(220100)[3]), (std::vector<std::int32_t>{id("SYS_MES_info_atk_failure_fri_svt"), 0}));
  EXPECT_EQ(intsB(seen(220100)[3]), (std::vector<std::int32_t>{1, 6}));
  ASSERT_EQ(subtitles().size(), 1u);
  EXPECT_EQ(subtitles()[0][0], id("BTP_CH003_downarea"));
  // The replies with the report's payload, as the first trigger of each kind starts.
  EXPECT_EQ(seen(200095).size(), 4u);
  EXPECT_EQ(seen(200096).size(), 1u);
  EXPECT_EQ(seen(200096)[0].data.intsA.at(1), areaId);
}

// ------------------------------------------------------------ queues and speakers

TEST_F(SituationTest, NewerCharacterReportsReplaceOrYieldToQueuedOnes) {
  const std::int32_t busy = place(0, 4);
  const std::int32_t other = place(1, 5);
  texts({{.key = "BTS_CH004_fri_dangerhp"}});
  start();
  autoAnswer_ = false;  // the first line stays on screen: the others queue
  auto kindsQueued = [&](std::int32_t actor) {
    std::vector<std::int32_t> kinds;
    auto* chara = work<MessageControlCharaSituationControlWork>();
    for (std::uint32_t i = 0; i < chara->requestCount(); ++i) {
      const RequestInfo* request = chara->request(i);
      if (!request->pending || static_cast<std::int32_t>(i) == chara->activeRequest()) continue;
      if (request->message.data.intsA.at(3) == actor) kinds.push_back(request->message.data.intsA.at(0));
    }
    return kinds;
  };
  report(200097, {.kind = 2, .actor = busy, .chara = 4, .charaSide = 1});
  frames(3);
  ASSERT_EQ(subtitles().size(), 1u);
  report(200097, {.kind = 1, .actor = other, .chara = 5, .charaSide = 1});
  frame();
  report(200097, {.kind = 2, .actor = other, .chara = 5, .charaSide = 1});
  frame();
  EXPECT_EQ(kindsQueued(other), std::vector<std::int32_t>{2});  // 2 replaced the queued 1
  report(200097, {.kind = 1, .actor = other, .chara = 5, .charaSide = 1});
  frame();
  EXPECT_EQ(kindsQueued(other), std::vector<std::int32_t>{2});  // 1 beside a queued 2: dropped
  report(200097, {.kind = 17, .actor = other, .chara = 5, .charaSide = 1});
  frame();
  EXPECT_EQ(kindsQueued(other), (std::vector<std::int32_t>{2, 17}));
  report(200097, {.kind = 9, .actor = other, .chara = 5, .charaSide = 1});
  frame();
  EXPECT_EQ(kindsQueued(other), std::vector<std::int32_t>{9});  // a defeat replaces them all
  // Characters that are no heroes, masters or 605 are not reported.
  report(200097, {.kind = 1, .actor = 77, .chara = 500, .charaSide = 2});
  frame();
  EXPECT_TRUE(kindsQueued(77).empty());
}

TEST_F(SituationTest, OnlyFriendsOnTheFieldPraiseThePlayer) {
  const std::int32_t tracked = place(0, 6);
  texts({{.key = "BTS_CH006_praise_kcountS"}, {.key = "BTS_CH008_praise_kcountS"},
         {.key = "SYS_MES_info_reach_kill_count_border"}});
  start();
  for (int i = 0; i < 4; ++i) {
    report(200100, {.kind = 7, .side = 100});
    frames(8);
  }
  EXPECT_TRUE(subtitles().empty());  // group 0 not reported present: nobody
  // The kill-count feed line carries 5 and the report's first second-list value.
  ASSERT_EQ(feedTexts().size(), 4u);
  EXPECT_EQ(intsA(seen(220100)[0]), (std::vector<std::int32_t>{id("SYS_MES_info_reach_kill_count_border"), 2, 5}));
  EXPECT_EQ(intsB(seen(220100)[0]), (std::vector<std::int32_t>{0, -1, 100}));
  report(200097, {.kind = 7, .actor = tracked, .chara = 6, .charaSide = 1});  // it appears
  frames(2);
  report(200100, {.kind = 7});
  frames(8);
  ASSERT_EQ(subtitles().size(), 1u);
  EXPECT_EQ(subtitles()[0], (std::vector<std::int32_t>{id("BTS_CH006_praise_kcountS"), 0, 0}));
  report(200097, {.kind = 9, .actor = tracked, .chara = 6, .charaSide = 1});  // gone again
  frames(8);
  report(200100, {.kind = 7});
  frames(8);
  EXPECT_EQ(subtitles().size(), 1u);
  root_.destroyChildren();
  seen_.clear();

  // Groups 30-39 always count.
  set_ = StageData();
  place(35, 8);
  start();
  report(200100, {.kind = 7});
  frames(8);
  ASSERT_EQ(subtitles().size(), 1u);
  EXPECT_EQ(subtitles()[0][0], id("BTS_CH008_praise_kcountS"));
}

TEST_F(SituationTest, AnEnemyMeetingPlaysThreeLinesOncePerPair) {
  const std::int32_t enemy = place(20, 9);
  texts({{.key = "BTS_CH003_CH009_meetA", .charaId = 9},
         {.key = "BTS_CH003_CH009_meetB", .charaId = kPlayerChara},
         {.key = "BTS_CH003_CH009_meetC", .charaId = 9},
         {.key = "BTS_CH009_enm_bosschase"}});
  start();
  const Report chase{.kind = 6, .actor = enemy, .chara = 9, .charaSide = 2, .byPlayer = true};
  report(200097, chase);  // no meeting yet: no chase line
  frames(8);
  EXPECT_TRUE(subtitles().empty());
  const Report meet{.kind = 13, .actor = enemy, .chara = 9, .charaSide = 2};
  report(200097, meet);
  for (int i = 0; i < 8 && subtitles().empty(); ++i) frame();
  ASSERT_EQ(subtitles().size(), 1u);  // one phase at a time
  frames(10);
  ASSERT_EQ(subtitles().size(), 3u);
  // meetA and meetC by the enemy (enemy group: code 1), meetB by the player.
  EXPECT_EQ(subtitles()[0], (std::vector<std::int32_t>{id("BTS_CH003_CH009_meetA"), 1, 0}));
  EXPECT_EQ(subtitles()[1], (std::vector<std::int32_t>{id("BTS_CH003_CH009_meetB"), 0, 4}));
  EXPECT_EQ(subtitles()[2], (std::vector<std::int32_t>{id("BTS_CH003_CH009_meetC"), 1, 0}));
  report(200097, meet);
  frames(8);
  EXPECT_EQ(subtitles().size(), 3u);  // once per pair and stage
  report(200097, chase);
  frames(8);
  ASSERT_EQ(subtitles().size(), 4u);
  EXPECT_EQ(subtitles()[3][0], id("BTS_CH009_enm_bosschase"));
}

// ------------------------------------------------------------ other information

TEST_F(SituationTest, DefeatTargetsSectorRanksAndGadgets) {
  const std::int32_t boss = place(21, 7);
  const std::int32_t friendActor = place(1, 8);
  start();
  report(200097, {.kind = 9, .actor = boss, .chara = 7, .charaSide = 2, .byPlayer = true, .flag2 = true});
  report(200097, {.kind = 10, .actor = friendActor, .chara = 8, .charaSide = 1, .byPlayer = true, .flag2 = true});
  report(200097, {.kind = 9, .actor = 5, .chara = 301, .charaSide = 2, .byPlayer = true});  // a master: dropped
  report(200097, {.kind = 9, .actor = friendActor, .chara = 8, .charaSide = 1});  // not the player's
  frames(10);
  ASSERT_EQ(seen(220093).size(), 2u);
  EXPECT_EQ(intsA(seen(220093)[0]), (std::vector<std::int32_t>{id("SYS_MES_info_defeat_chara_by_player"), 0}));
  EXPECT_EQ(intsB(seen(220093)[0]), (std::vector<std::int32_t>{7, 2, 2}));  // a boss: 2 whatever flag2 says
  EXPECT_EQ(intsB(seen(220093)[1]), (std::vector<std::int32_t>{8, 1, 3}));
  EXPECT_EQ(seen(200098).size(), 2u);

  auto rank = [&](std::int32_t oldRank, std::int32_t newRank, std::int32_t oldOwner, std::int32_t newOwner) {
    appendData d;
    for (std::int32_t v : {oldRank, newRank, oldOwner, newOwner}) d.intsB.push(v);
    d.pushBool(false);
    d.pushBool(true);
    post(1024, 200104, 0, d);
    frames(4);
  };
  rank(3, 5, 2, 2);
  rank(3, 5, 1, 1);
  rank(3, 5, 1, 2);  // owners differ: answered without a line
  rank(4, 4, 2, 2);
  ASSERT_EQ(seen(220105).size(), 3u);
  EXPECT_EQ(intsA(seen(220105)[0]), (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(intsB(seen(220105)[0]), (std::vector<std::int32_t>{3, 5}));
  EXPECT_EQ(intsA(seen(220105)[1]), (std::vector<std::int32_t>{0, 0}));
  EXPECT_EQ(intsA(seen(220105)[2]), (std::vector<std::int32_t>{0, 2}));

  // Mission information replies through its work.
  appendData mission;
  mission.pushInt(42);
  post(256, 160032, 6, mission);
  frames(8);
  ASSERT_EQ(seen(220089).size(), 1u);
  EXPECT_EQ(intsA(seen(220089)[0]), (std::vector<std::int32_t>{42, 0}));
  ASSERT_EQ(seen(160033).size(), 1u);
  EXPECT_EQ(seen(160033)[0].data.tag, 6);
}

TEST_F(SituationTest, GadgetCapturesNameTheOwnOrTheOtherTeam) {
  start(true);
  auto capture = [&](std::int32_t team, std::int32_t kind) {
    appendData d;
    d.pushInt(1);
    for (std::int32_t v : {team, 12, kind}) d.intsB.push(v);
    post(4, 40027, 0, d);
    frames(4);
  };
  capture(0, 99);  // the own team (0), a kind not in the table
  capture(1, 20);
  capture(-1, 10);  // nobody: no line
  post(4, 40082);
  frames(4);
  ASSERT_EQ(seen(220100).size(), 3u);
  EXPECT_EQ(intsA(seen(220100)[0]), (std::vector<std::int32_t>{id("SYS_MES_info_get_magic_base"), 4}));
  EXPECT_EQ(intsB(seen(220100)[0]), (std::vector<std::int32_t>{0, 12}));
  EXPECT_EQ(seen(220100)[0].data.floats.at(0), 5.0f);
  EXPECT_EQ(intsA(seen(220100)[1])[0], id("SYS_MES_info_lose_magic_base_def"));
  EXPECT_EQ(intsB(seen(220100)[1]), (std::vector<std::int32_t>{1, 12}));
  EXPECT_EQ(intsA(seen(220100)[2])[0], id("SYS_MES_info_change_capture_point"));
  EXPECT_EQ(intsB(seen(220100)[2]), (std::vector<std::int32_t>{2, -1}));
}

// ------------------------------------------------------------ the script's player line

TEST_F(SituationTest, APlayerLineTakesTheScriptsSuffixAsText) {
  texts({{.key = "BTP_CH003_cheer"}, {.key = "BTP_CH003_%d_x"}});
  ModuleMutexManager::create(&root_);
  struct Case {
    std::string suffix;
    std::int32_t text;
  } cases[] = {
      {"cheer", id("BTP_CH003_cheer")},
      {"%d_x", id("BTP_CH003_%d_x")},  // a '%' is a character
      {"%s%s%s%n", 0},
      {std::string(200, 'a'), 0},  // too long: no line
      {std::string(116, 'a'), 0},  // just fits, but no such text
  };
  for (const Case& c : cases) {
    ControlCommandBase command(2048, 0, -1, 0);
    auto* talk = new ("ControlCommandGeneralCharaTalkPlayer") ControlCommandGeneralCharaTalkPlayer(c.suffix.c_str(), 6);
    command.addTriggerInNewPhase(talk);
    seen_.clear();
    command.start(messageData());
    EXPECT_EQ(talk->textId(), c.text) << c.suffix;
    for (int i = 0; i < 4 && command.isRunning(); ++i) {
      frame();
      command.update(kFrame);
    }
    EXPECT_FALSE(command.isRunning()) << c.suffix;
    if (c.text != 0) {
      ASSERT_EQ(seen(220111).size(), 1u);
      EXPECT_EQ(intsA(seen(220111)[0]), (std::vector<std::int32_t>{c.text, 6, 0}));
    } else {
      EXPECT_TRUE(seen(220111).empty()) << c.suffix;
    }
  }
}

}  // namespace
}  // namespace vask::test
