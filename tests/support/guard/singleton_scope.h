#pragma once
// SingletonScope: a test's guard over the process-wide singletons it makes.
// Its end (the fixture's member going, or a helper's local leaving by a
// failed ASSERT's return) ends, in this order, the task tree under the root
// task (the pause task and every other task in it among them), what was
// added with ends() or onEnd() (the last added first) and the controller,
// whichever of them still stand. A test that ends them itself leaves the
// scope nothing to do. Main thread only, as the singletons are.
//
// Linked with the guard of every test program that links the application
// framework (tests/support/CMakeLists.txt), whose listener ends the root task
// and the controller after each test as this scope's end does.

#include <functional>
#include <utility>
#include <vector>

namespace ovn::test {

// Ends the root task's tree (TaskBase::destroyNow) and the controller when
// they stand; what the scope and the after-test listener share.
void endRootAndController();

class SingletonScope {
public:
  SingletonScope() = default;
  ~SingletonScope();
  SingletonScope(const SingletonScope&) = delete;
  SingletonScope& operator=(const SingletonScope&) = delete;

  // Ends each T at the scope's end, when T::getInstance() is not null then,
  // by its destroyInstance() or, for the kinds that have no such, its
  // destroy(). Added in one call, the last T ends first.
  template <class... T>
  void ends() {
    (onEnd([] { endOne<T>(); }), ...);
  }
  // Any other ending (a singleton whose end takes arguments, a hook put
  // back).
  void onEnd(std::function<void()> end) { ends_.push_back(std::move(end)); }

private:
  template <class T>
  static void endOne() {
    if (T::getInstance() == nullptr) return;
    if constexpr (requires { T::destroyInstance(); }) {
      T::destroyInstance();
    } else {
      T::destroy();
    }
  }

  std::vector<std::function<void()>> ends_;
};

}  // namespace ovn::test
