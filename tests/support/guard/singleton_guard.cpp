// Linked into every test program that links the application framework.
// After each test it ends the task tree and the controller the test left
// behind: a test that fails an ASSERT returns before its own teardown, and
// what it made (the root task with the tasks under it, the pause task among
// them, and the controller) would otherwise stand in every later test of the
// program. A test that ends what it made leaves nothing for it to do.
#include <gtest/gtest.h>

#include "engine/app/root_task.h"
#include "engine/input/controller.h"

namespace {

class SingletonGuard final : public ::testing::EmptyTestEventListener {
public:
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (ovn::RootTask* root = ovn::RootTask::getInstance()) root->destroyNow();
    if (ovn::Controller::getInstance() != nullptr) ovn::Controller::destroy();
  }
};

[[maybe_unused]] const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new SingletonGuard);
  return true;
}();

}  // namespace
