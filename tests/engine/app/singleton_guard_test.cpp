// The test programs' guard: what a test leaves standing (the root task and
// the controller, as a test that fails an ASSERT before its teardown does)
// is ended before the next test of the same program. The pair runs in a
// child of this program, in one process, in order.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "engine/app/root_task.h"
#include "engine/input/controller.h"
#include "tests/support/child_process.h"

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

}  // namespace
