// The test programs' guard: what a test leaves standing (the root task and
// the controller, as a test that fails an ASSERT before its teardown does)
// is ended before the next test of the same program. The pair runs in a
// child of this program, in one process, in order. A fixture's scope
// (SingletonScope) ends what it guards when a failed ASSERT leaves it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "engine/app/root_task.h"
#include "engine/input/controller.h"
#include "engine/input/keyboard.h"
#include "tests/support/child_process.h"
#include "tests/support/guard/singleton_scope.h"

namespace {

constexpr const char* kChildVariable = "OVN_SINGLETON_GUARD_CHILD";

TEST(SingletonGuardChild, LeavesTheRootAndTheController) {
  if (std::getenv(kChildVariable) == nullptr) GTEST_SKIP() << "the first half of SingletonGuard's child";
  ASSERT_NE(ovn::RootTask::create(), nullptr);
  ovn::Controller::create();
  ASSERT_NE(ovn::Controller::getInstance(), nullptr);
}

TEST(SingletonGuardChild, FindsNeitherStanding) {
  if (std::getenv(kChildVariable) == nullptr) GTEST_SKIP() << "the second half of SingletonGuard's child";
  EXPECT_EQ(ovn::RootTask::getInstance(), nullptr);
  EXPECT_EQ(ovn::Controller::getInstance(), nullptr);
}

TEST(SingletonGuard, WhatATestLeavesIsEndedBeforeTheNext) {
  ovn::test::ChildProcess child("/proc/self/exe", {"--gtest_filter=SingletonGuardChild.*"}, ::testing::TempDir(),
                                {std::string(kChildVariable) + "=1"});
  ASSERT_TRUE(child.started());
  int code = -1;
  ASSERT_TRUE(child.waitForExit(std::chrono::seconds(60), &code));
  std::string text;
  for (const auto& line : child.output()) text += line.text + "\n";
  EXPECT_EQ(code, 0) << text;
  EXPECT_NE(text.find("[  PASSED  ] 2 tests"), std::string::npos) << text;
}

// Notes, as the tree ends it, whether the keyboard (which the scope below
// ends after the tree) still stood.
bool keyboardStoodAtTheTasksEnd = false;

class KeyboardReader final : public ovn::TaskBase {
public:
  explicit KeyboardReader(ovn::TaskBase* parent) : TaskBase(parent, "KeyboardReader", 0, 0) {}
  ~KeyboardReader() override { keyboardStoodAtTheTasksEnd = ovn::Keyboard::getInstance() != nullptr; }
};

void failInsideAScope() {
  ovn::test::SingletonScope singletons;
  ovn::Keyboard::create();
  singletons.ends<ovn::Keyboard>();
  ovn::RootTask* root = ovn::RootTask::create();
  ASSERT_NE(root, nullptr);
  new ("KeyboardReader") KeyboardReader(root);
  ovn::Controller::create();
  ASSERT_EQ(ovn::Controller::getInstance(), nullptr) << "the guarded scope's failure";
}

TEST(SingletonScope, AFailedAssertInsideEndsTheTreeThenWhatWasAddedAndTheController) {
  keyboardStoodAtTheTasksEnd = false;
  EXPECT_FATAL_FAILURE(failInsideAScope(), "the guarded scope's failure");
  EXPECT_TRUE(keyboardStoodAtTheTasksEnd);
  EXPECT_EQ(ovn::RootTask::getInstance(), nullptr);
  EXPECT_EQ(ovn::Controller::getInstance(), nullptr);
  EXPECT_EQ(ovn::Keyboard::getInstance(), nullptr);
}

}  // namespace
