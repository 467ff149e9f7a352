/*
 * Checks the on-screen list of error notices: how reports enter it, how long they live, and how it
 * behaves when full or shared by threads. The list is one global object, so the fixture destroys
 * and creates it around each test and keeps a plain pointer to it. Reports append entries up to a
 * cap of 64; each update draws the entries, counts their time down and removes those that have run
 * out. Load errors also go to an echo callback that works without a list. Callbacks are plain
 * function pointers, so they record into static vectors which the tests clear.
 */
#include "engine/core/error_message.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/core/thread.h"

namespace ovn {
namespace {

// Holds its own copy of the text, since a notice can be drawn and then removed within the same
// update, before the test looks at the record.
struct Drawn {
  std::string text;
  std::uint32_t index;
  std::uint32_t color;
};

// The draw callback is a plain function pointer: it records into a global
// that each test clears.
std::vector<Drawn>& drawn() {
  static std::vector<Drawn> records;
  return records;
}

// The one signature serves both the draw callback and the listing callback, so tests can hook it
// to either.
void recordDraw(const char* text, std::uint32_t index, std::uint32_t color) {
  drawn().push_back({text, index, color});
}

class ErrorMessageTest : public ::testing::Test {
protected:
  // Destroying comes first because creating keeps a list that already exists, and notices left in
  // it would spoil the counts.
  void SetUp() override {
    ErrorMessage::destroy();
    ErrorMessage::create();
    ASSERT_NE(ErrorMessage::instance_, nullptr);
    list_ = ErrorMessage::instance_;
    drawn().clear();
  }
  void TearDown() override {
    // The echo does not belong to the list and outlives it, so it has to be cleared separately or
    // it would stay set for later tests.
    ErrorMessage::setLoadErrorEcho(nullptr);
    ErrorMessage::destroy();
  }

  std::vector<std::string> texts() const {
    std::vector<std::string> result;
    for (std::uint64_t i = 0; i < list_->count(); ++i) result.push_back(list_->entry(i)->text);
    return result;
  }

  // Not owned. A test that destroys and creates the list must fetch this pointer again, as the old
  // one then dangles.
  ErrorMessage* list_ = nullptr;
};

// ------------------------------------------------------------ invalid input

TEST_F(ErrorMessageTest, LoadErrorWithoutPathIsStoredAsNull) {
  list_->addLoadError(nullptr);
  list_->addLoadError("");
  list_->addLoadError("resource/common/a.bin");
  EXPECT_EQ(texts(), (std::vector<std::string>{"LoadError: (NULL)", "LoadError: (NULL)",
                                               "LoadError: resource/common/a.bin"}));
}

TEST_F(ErrorMessageTest, NullTextOrFormatIsIgnored) {
  list_->add(nullptr, false, false);
  list_->addFormat(nullptr);
  list_->addFormatColored(0x12345678u, nullptr);
  EXPECT_EQ(list_->count(), 0u);
}

TEST_F(ErrorMessageTest, SixtyFifthReportIsDropped) {
  for (int i = 0; i < 64; ++i) list_->addFormat("notice %d", i);
  // The checks below mean something only on a full list, so the test stops here if it is not.
  ASSERT_TRUE(list_->isFull());
  std::vector<std::string> before = texts();

  // Each way of reporting is tried, with the unique and permanent flags too, because any one of
  // them could miss the cap.
  list_->add("late", false, false);
  list_->add("late", true, true);
  list_->addFormat("late %d", 65);
  list_->addFormatColored(0xFF00FF00u, "late %d", 66);
  list_->addLoadError("late.dds");

  EXPECT_EQ(list_->count(), 64u);
  EXPECT_EQ(texts(), before);
  EXPECT_EQ(list_->entry(64), nullptr);
}

// Load errors reach the echo whether the list is missing, has room or is
// full; the list keeps its cap.
std::vector<std::string>& echoed() {
  static std::vector<std::string> lines;
  return lines;
}

TEST_F(ErrorMessageTest, EveryLoadErrorReachesTheEcho) {
  echoed().clear();
  // A lambda without captures converts to the function pointer the echo needs, which is why it
  // writes to a static vector and not to a local one.
  ErrorMessage::setLoadErrorEcho([](const char* text) { echoed().push_back(text); });
  ErrorMessage::destroy();
  ErrorMessage::reportLoadError("resource/target/win/texture/sys_white.dds");
  ErrorMessage::reportLoadError(nullptr);
  ErrorMessage::create();
  list_ = ErrorMessage::instance_;
  ASSERT_NE(list_, nullptr);
  // The two reports made while no list existed were echoed but not kept for the new list.
  EXPECT_EQ(list_->count(), 0u);
  // Reports 0 to 63 fill the list; 64 to 69 find it full and reach only the echo.
  for (int i = 0; i < 70; ++i) ErrorMessage::reportLoadError(("missing/" + std::to_string(i) + ".bin").c_str());
  list_->addLoadError("late.dds");
  // This call takes the finished text, prefix included, while the other two put "LoadError: " in
  // front of a path themselves.
  ErrorMessage::echoLoadError("LoadError: worded.dds (reason)");
  ErrorMessage::setLoadErrorEcho(nullptr);
  ErrorMessage::reportLoadError("unheard.bin");

  EXPECT_EQ(list_->count(), 64u);
  EXPECT_EQ(std::string(list_->entry(63)->text), "LoadError: missing/63.bin");
  // 2 reports without a list, 70 numbered ones, 1 late and 1 worded make 74. Number i stands at i
  // + 2, so 69 is at 71, and the report made after the echo was cleared is missing.
  ASSERT_EQ(echoed().size(), 74u);
  EXPECT_EQ(echoed()[0], "LoadError: resource/target/win/texture/sys_white.dds");
  EXPECT_EQ(echoed()[1], "LoadError: (NULL)");
  EXPECT_EQ(echoed()[71], "LoadError: missing/69.bin");
  EXPECT_EQ(echoed()[72], "LoadError: late.dds");
  EXPECT_EQ(echoed()[73], "LoadError: worded.dds (reason)");
}

TEST_F(ErrorMessageTest, TextsAreCutTo254Characters) {
  const std::string exact(254, 'a');
  const std::string longer(300, 'b');
  list_->add(exact.c_str(), false, false);
  list_->add(longer.c_str(), false, false);
  list_->addFormat("%s", longer.c_str());
  // The formatted text would be 508 characters; the cut leaves exactly the first copy.
  list_->addFormatColored(1u, "%s%s", exact.c_str(), exact.c_str());
  list_->addLoadError(longer.c_str());

  std::vector<std::string> stored = texts();
  ASSERT_EQ(stored.size(), 5u);
  EXPECT_EQ(stored[0], exact);
  EXPECT_EQ(stored[1], longer.substr(0, 254));
  EXPECT_EQ(stored[2], longer.substr(0, 254));
  EXPECT_EQ(stored[3], exact);
  // The prefix counts towards the limit: its 11 characters leave room for 243 of the path.
  EXPECT_EQ(stored[4], ("LoadError: " + longer).substr(0, 254));
}

// ------------------------------------------------------------ stated values

TEST_F(ErrorMessageTest, EachReportKindHasItsTimeAndColour) {
  struct Case {
    const char* name;
    void (*report)(ErrorMessage&);
    float remainingTime;
    std::uint32_t color;
  } cases[] = {
      {"plain", [](ErrorMessage& l) { l.add("x", false, false); }, 10.0f, 0xFFFF0000u},
      {"permanent", [](ErrorMessage& l) { l.add("x", false, true); }, 1.0e16f, 0xFFFF00FFu},
      {"load error", [](ErrorMessage& l) { l.addLoadError("x"); }, 10.0f, 0xFFFF0000u},
      {"format", [](ErrorMessage& l) { l.addFormat("%d", 1); }, 2.0f, 0xFF00FFFFu},
      {"format coloured", [](ErrorMessage& l) { l.addFormatColored(0x80402010u, "%d", 1); }, 1.0e16f,
       0x80402010u},
  };
  for (const Case& c : cases) {
    ErrorMessage::destroy();
    ErrorMessage::create();
    ErrorMessage& list = *ErrorMessage::instance_;
    c.report(list);
    ASSERT_EQ(list.count(), 1u) << c.name;
    // Exact comparison of floats is right here, because no update has run and the stored time has
    // not been through any arithmetic.
    EXPECT_EQ(list.entry(0)->remainingTime, c.remainingTime) << c.name;
    EXPECT_EQ(list.entry(0)->color, c.color) << c.name;
  }
  // The loop destroyed the list made in the set-up, so the pointer is renewed before anything else
  // can use it.
  list_ = ErrorMessage::instance_;

  // The permanent time is the single-precision value 0x5A0E1BCA.
  float permanent = ErrorMessage::kPermanentTime;
  std::uint32_t bits;
  std::memcpy(&bits, &permanent, sizeof(bits));
  EXPECT_EQ(bits, 0x5A0E1BCAu);
}

TEST_F(ErrorMessageTest, UniqueReportOfTextInUseIsDropped) {
  list_->add("[path] path parse error", false, false);
  list_->add("[path] path parse error", true, false);
  EXPECT_EQ(list_->count(), 1u);
  // The comparison is exact: case and length matter.
  list_->add("[PATH] path parse error", true, false);
  // This text is the stored one without its last letter; a comparison that stopped at the shorter
  // length would wrongly drop it.
  list_->add("[path] path parse erro", true, false);
  EXPECT_EQ(list_->count(), 3u);
  // Without unique the same text is added again.
  list_->add("[path] path parse error", false, false);
  EXPECT_EQ(list_->count(), 4u);
}

// ------------------------------------------------------------ scenarios

TEST_F(ErrorMessageTest, TheListingHookSeesEachListedNoticeOnceAsItIsReported) {
  list_->listedCallback_ = &recordDraw;
  list_->add("first", false, false);
  list_->addFormat("second %d", 2);
  list_->add("first", true, false);  // dropped: not listed, not seen
  // Updates must not call the listing hook again, so two of them still leave two records.
  list_->update(0.5f);
  list_->update(0.5f);
  ASSERT_EQ(drawn().size(), 2u);
  EXPECT_EQ(drawn()[0].text, "first");
  EXPECT_EQ(drawn()[0].index, 0u);
  EXPECT_EQ(drawn()[0].color, ErrorMessage::kPlainColor);
  EXPECT_EQ(drawn()[1].text, "second 2");
  EXPECT_EQ(drawn()[1].index, 1u);
  EXPECT_EQ(drawn()[1].color, ErrorMessage::kFormatColor);
}

TEST_F(ErrorMessageTest, PlainNoticeLivesTenSecondsAndFormattedTwo) {
  list_->drawCallback_ = &recordDraw;
  list_->add("plain", false, false);
  list_->addFormat("formatted %d", 2);

  int formattedDraws = 0;
  int plainDraws = 0;
  // Steps of 0.5 are exact in binary, so 4 of them take 2 seconds to exactly zero and 20 do the
  // same for 10. A notice is drawn before its time is reduced, so it still appears in the update
  // that ends it: 4 draws and 20 draws.
  for (int frame = 1; frame <= 20; ++frame) {
    drawn().clear();
    list_->update(0.5f);
    for (const Drawn& d : drawn()) {
      if (d.text == "plain") ++plainDraws;
      if (d.text == "formatted 2") ++formattedDraws;
    }
    if (frame == 3) {
      EXPECT_EQ(list_->count(), 2u);
    }
    if (frame == 4) {
      EXPECT_EQ(list_->count(), 1u) << "formatted notice gone after the 4th update";
    }
    if (frame == 19) {
      EXPECT_EQ(list_->count(), 1u);
    }
  }
  EXPECT_EQ(formattedDraws, 4);
  EXPECT_EQ(plainDraws, 20);
  EXPECT_EQ(list_->count(), 0u) << "plain notice gone after the 20th update";
}

TEST_F(ErrorMessageTest, ExpiredNoticeLeavesOthersInOrder) {
  list_->drawCallback_ = &recordDraw;
  list_->addFormat("first");  // 2 s
  list_->add("second", false, false);
  list_->add("third", false, false);
  list_->update(2.0f);  // all three drawn; the first expires
  ASSERT_EQ(drawn().size(), 3u);

  drawn().clear();
  // A step of zero takes no time away and only draws, which shows the new positions: the two left
  // have moved down to 0 and 1.
  list_->update(0.0f);
  ASSERT_EQ(drawn().size(), 2u);
  EXPECT_EQ(drawn()[0].text, "second");
  EXPECT_EQ(drawn()[0].index, 0u);
  EXPECT_EQ(drawn()[0].color, ErrorMessage::kPlainColor);
  EXPECT_EQ(drawn()[1].text, "third");
  EXPECT_EQ(drawn()[1].index, 1u);
}

TEST_F(ErrorMessageTest, NeighboursExpiringTogetherAreBothRemoved) {
  // Taking 2 from 1.0e16 in single precision changes nothing, as neighbouring values there lie
  // 2^30 apart.
  list_->add("keep", false, true);
  list_->addFormat("a");
  // When "a" at position 1 is removed, "b" slides into position 1. A loop that then went on to 2
  // would skip it and leave it in the list.
  list_->addFormat("b");
  list_->add("tail", false, false);
  list_->update(2.0f);  // no draw callback: counting down still happens
  EXPECT_EQ(texts(), (std::vector<std::string>{"keep", "tail"}));
  // 10 - 2 = 8: moving to a lower position during the update must not make an entry count down
  // twice or not at all.
  EXPECT_EQ(list_->entry(1)->remainingTime, 8.0f);
}

TEST_F(ErrorMessageTest, RemoveAtReturnsTheSamePosition) {
  list_->add("a", false, false);
  list_->add("b", false, false);
  list_->add("c", false, false);
  // The returned position is where the next entry now stands, so a loop can go on from it. A
  // position past the end comes back unchanged and removes nothing.
  EXPECT_EQ(list_->removeAt(1), 1u);
  EXPECT_EQ(texts(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(list_->removeAt(5), 5u);
  EXPECT_EQ(list_->count(), 2u);
}

TEST_F(ErrorMessageTest, CreateKeepsTheExistingList) {
  list_->add("a", false, false);
  ErrorMessage::create();
  EXPECT_EQ(ErrorMessage::instance_, list_);
  EXPECT_EQ(list_->count(), 1u);
  ErrorMessage::destroy();
  EXPECT_EQ(ErrorMessage::instance_, nullptr);
  ErrorMessage::destroy();  // nothing to destroy: no effect
}

// The pointers lead to locals of the test, which must join all threads before they go out of
// scope.
struct ReporterArgs {
  ErrorMessage* list;
  int thread;
  std::atomic<bool>* go;
  std::atomic<int>* done;
};

// Sixteen distinct reports of every kind, then, once all four threads have
// made theirs and the list is full, sixteen more that must all be dropped.
void reportSixteen(void* raw) {
  auto* args = static_cast<ReporterArgs*>(raw);
  // Waiting here lets the threads start together, so their reports really overlap. The acquire
  // load pairs with the release store in the test.
  while (!args->go->load(std::memory_order_acquire)) {
  }
  for (int i = 0; i < 16; ++i) {
    switch (i % 3) {
      case 0:
        args->list->addFormat("t%d n%d", args->thread, i);
        break;
      case 1: {
        char text[32];
        std::snprintf(text, sizeof(text), "t%d n%d", args->thread, i);
        // The unique flag makes this report search the entries while other threads add to them;
        // the texts all differ, so none is dropped as a duplicate.
        args->list->add(text, true, false);
        break;
      }
      default:
        args->list->addFormatColored(0xFFu, "t%d n%d", args->thread, i);
        break;
    }
  }
  args->done->fetch_add(1, std::memory_order_acq_rel);
  // 4 threads times 16 reports fill the 64 places. Without this wait a fast thread could put an
  // "overflow" in a place that a slower thread still needs.
  while (args->done->load(std::memory_order_acquire) < 4) {
  }
  for (int i = 0; i < 16; ++i) args->list->addLoadError("overflow");
}

TEST_F(ErrorMessageTest, ReportsFromFourThreadsWhileUpdating) {
  list_->drawCallback_ = &recordDraw;
  std::atomic<bool> go{false};
  std::atomic<int> done{0};
  ReporterArgs args[4];
  thread::Thread* threads[4];
  for (int t = 0; t < 4; ++t) {
    args[t] = {list_, t, &go, &done};
    thread::ThreadDescription description;
    description.entry = &reportSixteen;
    description.argument = &args[t];
    threads[t] = new thread::Thread("ErrReporter", description);
  }
  go.store(true, std::memory_order_release);
  // Updates with dt 0 draw and count down but expire nothing.
  for (int frame = 0; frame < 200; ++frame) list_->update(0.0f);
  // Joining first means that no thread is still reporting when the entries are read below.
  for (thread::Thread* t : threads) {
    t->join();
    delete t;
  }

  std::set<std::string> expected;
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 16; ++i) expected.insert("t" + std::to_string(t) + " n" + std::to_string(i));
  }
  std::vector<std::string> stored = texts();
  ASSERT_EQ(stored.size(), 64u);
  // 64 entries that equal a set of 64 different texts mean that none was lost, doubled or mixed
  // with another, and that no "overflow" got in.
  EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()), expected);
}

}  // namespace
}  // namespace ovn
