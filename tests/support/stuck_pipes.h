#pragma once
// Named pipes at paths a test hands to code that must never wait on them.
//
// An open of a pipe for reading waits until someone opens its other end; a
// test of code that should refuse pipes would hang, not fail, when that code
// regresses. The pipes here come with a rescuer: once the bound has passed
// without the test ending, it opens the other end of every pipe (again and
// again until the object goes), which lets a stuck open return, and records
// that it had to (rescued()), so the test fails instead of hanging.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ovn::test {

class StuckPipes {
public:
  // Pipes are made with mkpipe; the rescuer starts at once and steps in
  // once bound has passed (by default far beyond any open that does not
  // wait).
  explicit StuckPipes(std::chrono::seconds bound = std::chrono::seconds(10));
  // Stops the rescuer and removes every pipe made.
  ~StuckPipes();
  StuckPipes(const StuckPipes&) = delete;
  StuckPipes& operator=(const StuckPipes&) = delete;

  // Makes a named pipe at path (its folder must exist); true on success.
  bool mkpipe(const std::string& path);
  // Whether some open had to be released by the rescuer.
  bool rescued();

private:
  void rescue();

  std::chrono::seconds bound_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::string> paths_;
  bool done_ = false;
  bool rescued_ = false;
  std::thread rescuer_;
};

}  // namespace ovn::test
