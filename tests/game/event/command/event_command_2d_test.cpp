// The 2D text command base over the event runtime, the text database and a
// message view of the test's: the key a text id resolves to (its variants by
// player, form, boss and key mode), text ids that are no formats, keys that
// do not fit, the check's reports, and the line's request cycle with a busy
// view, pause and resume.
#include "game/event/command/event_command_2d.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/service/event_resource_store.h"
#include "game/stage/game_task.h"
#include "tests/game/event/event_fixture.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

// A message view that starts at once and shows nothing: the test ends its
// lines.
class TestView final : public Event2DMessageBase {
public:
  TestView() : Event2DMessageBase(nullptr) {}
  std::int32_t kind() const override { return 99; }
};

// A text command on the test's view.
class ProbeText final : public EventCommand2DEvent_TextEventBase {
public:
  ProbeText(const char* id, std::int32_t mode, Event2DMessageBase* view)
      : EventCommand2DEvent_TextEventBase(0, id, mode), target_(view) {}
  // target_ is copied into view_ before the base's validate() runs, so the base and the later
  // check both see the test's view, or null when the probe was made without one.
  bool validate() override {
    view_ = target_;
    return EventCommand2DEvent_TextEventBase::validate();
  }
  Event2DMessageBase* target_;
};

// What the fake services answer from. A negative charaId means that no player is found, which is
// the state a test starts in.
struct TextPlayer {
  std::int32_t charaId = -1;
  std::int32_t form = 0;
  bool boss = false;
  bool territory = false;
};
// A global, because the service lambdas capture nothing. SetUp() puts it back to its defaults so
// that one test's player does not reach the next.
TextPlayer gTextPlayer;

// The lambdas read gTextPlayer at the time of the call, so a test changes the answers by writing
// to it without installing the table again.
const TextCommandServices kTextServices = [] {
  TextCommandServices services;
  services.findPlayer = [](TextCommandServices::Player* out) {
    // Without a player the function returns early and leaves *out untouched.
    if (gTextPlayer.charaId < 0) return false;
    out->charaId = gTextPlayer.charaId;
    out->nameId = ovn::crc32String("hero_name");
    out->active = true;
    out->form = gTextPlayer.form;
    return true;
  };
  services.hasBossOfChara = [](std::int32_t chara) { return gTextPlayer.boss && chara == 5; };
  services.territoryExists = [] { return gTextPlayer.territory; };
  return services;
}();

class TextCommandTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    gTextPlayer = TextPlayer();
    setTextCommandServices(&kTextServices);
    // The store may exist already. ownStore_ records whether this fixture made it, so that
    // TearDown() destroys no store it did not create.
    if (!EventResourceStore::getInstance()) {
      EventResourceStore::createInstance();
      ownStore_ = true;
    }
    game_ = GameTask::createInstance(&root_);
    // One update with no elapsed time brings the view to its started state, which the tests rely
    // on when they request lines.
    view_.update(0.0f);
    ASSERT_EQ(view_.state(), EventSubTask::kStateStarted);
  }
  void TearDown() override {
    setTextCommandServices(nullptr);
    ovn::TextDatabaseSystem::destroyInstance();
    if (ownStore_) EventResourceStore::destroyInstance();
    EventRuntimeTest::TearDown();
  }
  // Replaces the whole database, so a second call within a test starts from the new entries alone.
  // A failed ASSERT leaves just this helper: the calling test carries on.
  static void texts(const std::vector<ovn::test::TextDbEntry>& entries) {
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::createInstance();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(entries);
    ASSERT_TRUE(db->addLoadedFile(file.data(), file.size()));
  }
  // The key the command resolves id to ("" when its text is missing).
  std::string resolve(const char* id, std::int32_t mode = 0) {
    ProbeText command(id, mode, &view_);
    command.validate();
    // The key counts only if a text was found for it. The result is copied into a std::string
    // before the local command is destroyed.
    return command.textRecord_.hasEntry() ? command.resolvedKey_.c_str() : "";
  }

  GameTask* game_ = nullptr;
  TestView view_;
  bool ownStore_ = false;
};

TEST_F(TextCommandTest, TheMostSpecificKeyOfTheFamilyWins) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::int32_t gender;
    std::int32_t playerChara;
    std::int32_t form;
    bool boss;
    const char* expected;
  };
  const Case cases[] = {
      {"male: the base before the _m form", {"X", "X_m"}, 0, 1, 0, false, "X"},
      {"male without the base: _m last", {"X_m", "X_f"}, 0, 1, 0, false, "X_m"},
      {"female in form T: _f_T first", {"X", "X_f", "X_f_T", "X_T"}, 1, 2, 1, false, "X_f_T"},
      {"female in form T without it: _f", {"X", "X_f", "X_T"}, 1, 2, 1, false, "X_f"},
      {"form T only when both female forms are missing", {"X", "X_T"}, 1, 2, 1, false, "X_T"},
      {"form 1 of another character is no form T", {"X", "X_T"}, 0, 3, 1, false, "X"},
      {"a boss of character 5", {"X", "X_B"}, 0, 1, 0, true, "X_B"},
      {"nothing of the family", {"Y"}, 0, 1, 0, false, ""},
  };
  // The player's character goes both to the game task and to the fake services, so the two sources
  // agree. gender 0 stands for the male cases and 1 for the female ones.
  for (const Case& c : cases) {
    std::vector<ovn::test::TextDbEntry> entries;
    for (const std::string& key : c.keys) entries.push_back({.key = key});
    texts(entries);
    game_->setGender(c.gender);
    game_->setPlayerCharaKind(c.playerChara);
    gTextPlayer.charaId = c.playerChara;
    gTextPlayer.form = c.form;
    gTextPlayer.boss = c.boss;
    // No case stores X_m01 itself, so each result comes from its family X. Character 2 in form 1
    // gets X_f_T when it is stored; character 3 in the same form gets plain X.
    EXPECT_EQ(resolve("X_m01"), c.expected) << c.name;
  }
}

TEST_F(TextCommandTest, KeyModesFillTheirSlotsAndNeverReadATextIdAsAFormat) {
  texts({{.key = "K_007_099"}, {.key = "T_012"}, {.key = "N_-01"}, {.key = "P_007"}, {.key = "A_%s%n"},
         {.key = "R_%x"}});
  gTextPlayer.charaId = 7;
  game_->setPlayerCharaKind(7);
  // Mode 2 without event arguments or a territory: (player, 99).
  EXPECT_EQ(resolve("K_%03d_%03d", 2), "K_007_099");
  // Mode 3: -1 first, the player's character when that text is missing.
  EXPECT_EQ(resolve("N_%03d", 3), "N_-01");
  // For -1 the width of three includes the sign, which would give P_-01. That text is not stored,
  // so the second try with player 7 gives P_007.
  EXPECT_EQ(resolve("P_%03d", 3), "P_007");
  // Mode 1 without an argument takes the player's character.
  EXPECT_EQ(resolve("P_%03d", 1), "P_007");
  // Conversions other than the integer and string slots stay text, in
  // every mode; a string slot takes no integer.
  for (std::int32_t mode = 0; mode <= 5; ++mode) {
    const std::string key = resolve("A_%s%n", mode);
    EXPECT_TRUE(key.empty() || key == "A_%s%n") << mode << ": " << key;
    // The result does not matter here, only that the call returns. Given to a printf function, %n
    // would write through an argument that was not passed, and the width 99999 would far exceed a
    // key of 63 characters.
    resolve("%n%n%n%p%s%s%s%99999d", mode);
  }
  EXPECT_EQ(resolve("A_%s%n", 0), "A_%s%n");
  EXPECT_EQ(resolve("R_%x", 4), "R_%x");
}

TEST_F(TextCommandTest, AKeyThatDoesNotFitIsRefusedNotCut) {
  // 63 characters is the longest key that still resolves; cut is one longer.
  const std::string fits(63, 'k');
  const std::string cut = fits + "Z";
  texts({{.key = fits}});
  EXPECT_EQ(resolve(fits.c_str(), 0), fits);
  // Cut to 63 characters this key would name the other text.
  EXPECT_EQ(resolve(cut.c_str(), 0), "");
  EXPECT_EQ(resolve(cut.c_str(), 4), "");
  // The limit applies to the filled key, not to the id. This id has 64 characters, but %d becomes
  // 7 and leaves 63, which fits. With %03d below, 007 and 62 letters make 65, and the key is
  // refused.
  const std::string wide = "%d" + std::string(62, 'w');
  texts({{.key = "7" + std::string(62, 'w')}});
  gTextPlayer.charaId = 7;
  EXPECT_EQ(resolve(wide.c_str(), 1), "7" + std::string(62, 'w'));
  EXPECT_EQ(resolve(("%03d" + std::string(62, 'w')).c_str(), 1), "");
}

TEST_F(TextCommandTest, APlayersOwnLineInModeOneIsSpokenByThePlayer) {
  texts({{.key = "L_%d", .charaId = 7}, {.key = "L_7", .charaId = 7}, {.key = "M_7", .charaId = 8}});
  gTextPlayer.charaId = 7;
  game_->setPlayerCharaKind(7);
  ProbeText own("L_%d", 1, &view_);
  own.validate();
  // L_%d becomes L_7, whose text belongs to character 7, the player, so the speaker is set to the
  // PLAYER id.
  EXPECT_EQ(own.speakerNameId_, ovn::crc32String("PLAYER"));
  EXPECT_EQ(own.speakerCharaId_, 7);
  ProbeText other("M_%d", 1, &view_);
  other.validate();
  // M_7 belongs to character 8, so no speaker name is stored. getSpeakerNameId() then gives the
  // name id that findPlayer reports, while speakerCharaId_ keeps the text's own 8.
  EXPECT_EQ(other.speakerNameId_, 0u);
  EXPECT_EQ(other.getSpeakerNameId(), ovn::crc32String("hero_name"));
  EXPECT_EQ(other.speakerCharaId_, 8);
}

TEST_F(TextCommandTest, TheCheckReportsWhatIsMissing) {
  texts({{.key = "HELLO"}});
  ProbeText missing("NOPE", 0, &view_);
  // validate() still succeeds when the text is missing; the failure and its message come from
  // checkAttachedActors(). The null view and the missing database below behave the same way.
  EXPECT_TRUE(missing.validate());
  EXPECT_FALSE(missing.checkAttachedActors());
  EXPECT_STREQ(missing.statusText_.c_str(), "textInfo[NOPE] is not found");
  ProbeText noView("HELLO", 0, nullptr);
  EXPECT_TRUE(noView.validate());
  EXPECT_FALSE(noView.checkAttachedActors());
  EXPECT_STREQ(noView.statusText_.c_str(), "Event2dHandle == NULL");
  ProbeText empty("", 0, &view_);
  empty.validate();
  EXPECT_STREQ(empty.textId_.c_str(), "EMPTY");
  // With the database gone, validate() has to cope with having no instance at all.
  ovn::TextDatabaseSystem::destroyInstance();
  ProbeText noTexts("HELLO", 0, &view_);
  EXPECT_TRUE(noTexts.validate());
  EXPECT_FALSE(noTexts.checkAttachedActors());
  EXPECT_STREQ(noTexts.statusText_.c_str(), "TextDatabaseSystem == NULL");
}

TEST_F(TextCommandTest, ABusyViewIsAskedEveryFrameAndPauseAndResumeSendTheLineAgain) {
  texts({{.key = "HELLO"}});
  ProbeText line("HELLO", 0, &view_);
  ASSERT_TRUE(line.validate());
  ASSERT_TRUE(line.checkAttachedActors());
  EXPECT_FALSE(line.keepGameFlag_);
  MessageRequester other;
  MessageRequest busy;
  busy.requester = &other;
  // The other requester takes the view first, so the line under test finds it occupied.
  ASSERT_TRUE(view_.requestMessage(busy));
  line.start();
  // A refused request is no failure: the command stays in kRequestSend and tries again at the next
  // update.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(line.update(0.1f));
    EXPECT_EQ(line.requestState_, EventCommand2DEvent_TextEventBase::kRequestSend);
  }
  // Finishing a request does not free the view at once. It takes three state steps to get back to
  // kIdle, where it can accept the waiting line.
  view_.finishRequest(Event2DMessageBase::kFinished);
  view_.advanceState();
  view_.advanceState();
  view_.advanceState();
  ASSERT_EQ(view_.lineState(), Event2DMessageBase::kIdle);
  EXPECT_FALSE(line.update(0.1f));
  EXPECT_EQ(line.requestState_, EventCommand2DEvent_TextEventBase::kRequestShown);
  EXPECT_STREQ(view_.currentRequest().text.getKeyName(), "HELLO");
  EXPECT_EQ(view_.currentRequest().requester, &line);

  // Pause cancels the line; resume sends it anew.
  line.onPause();
  EXPECT_EQ(view_.lineState(), Event2DMessageBase::kIdle);
  line.onResume();
  // onResume() only puts the command back to sending; the request itself goes out with the next
  // update.
  EXPECT_EQ(line.requestState_, EventCommand2DEvent_TextEventBase::kRequestSend);
  EXPECT_FALSE(line.update(0.1f));
  EXPECT_EQ(view_.getRequestStatus(&line), Event2DMessageBase::kInProgress);
  EXPECT_EQ(view_.lineState(), Event2DMessageBase::kOpening);
  view_.finishRequest(Event2DMessageBase::kFinished);
  // The command is done as soon as its request is finished, although the view has not been stepped
  // back to idle.
  EXPECT_TRUE(line.update(0.1f));
  // Its end leaves the other requester's entry only.
  line.onEnd();
  EXPECT_EQ(view_.statusCount(), 1u);
  EXPECT_EQ(view_.getRequestStatus(&other), Event2DMessageBase::kFinished);
}

}  // namespace
}  // namespace vask::test
