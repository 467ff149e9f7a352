// Linked into every test program that links the application framework.
// After each test it ends the task tree and the controller the test left
// behind: a test that fails an ASSERT returns before its own teardown, and
// what it made (the root task with the tasks under it, the pause task among
// them, and the controller) would otherwise stand in every later test of the
// program. A test that ends what it made leaves nothing for it to do. The
// fixtures end the rest of what they make with a SingletonScope.
#include <gtest/gtest.h>

#include "engine/app/root_task.h"
#include "engine/input/controller.h"
#include "tests/support/guard/singleton_scope.h"

namespace ovn::test {

void endRootAndController() {
  if (RootTask* root = RootTask::getInstance()) root->destroyNow();
  if (Controller::getInstance() != nullptr) Controller::destroy();
}

// The tree first: its tasks may still use what was added (the controller,
// the effect manager) as they end.
SingletonScope::~SingletonScope() {
  if (RootTask* root = RootTask::getInstance()) root->destroyNow();
  for (auto end = ends_.rbegin(); end != ends_.rend(); ++end) (*end)();
  endRootAndController();
}

namespace {

class SingletonGuard final : public ::testing::EmptyTestEventListener {
public:
  void OnTestEnd(const ::testing::TestInfo&) override { endRootAndController(); }
};

[[maybe_unused]] const bool installed = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new SingletonGuard);
  return true;
}();

}  // namespace
}  // namespace ovn::test
