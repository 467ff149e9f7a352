#pragma once
// NowLoadingTask: the loading screen shown between scenes, a child of
// RootTask.
//
// So far it keeps the state the rest of the program asks of it: its kind
// (set by the boot task to 2 when the logos end) and whether it shows and
// has finished closing, which the entry point reads for the main window's
// close permission. It draws nothing yet and never shows, so it never
// holds the window open.
//
// Threads: MainThread; isShowing may be read from any thread.

#include <atomic>
#include <cstdint>

#include "engine/app/task_base.h"

namespace vask {

class NowLoadingTask final : public ovn::TaskBase {
public:
  // Allocates (tag "NowLoadingTask", heap 0) under parent unless one
  // exists; returns the instance (null without a parent).
  static NowLoadingTask* create(ovn::TaskBase* parent);
  static NowLoadingTask* getInstance();
  ~NowLoadingTask() override;

  bool query() override { return true; }

  // Sets the screen's kind and its two arguments.
  void setKind(std::int32_t kind, std::int32_t first, std::int32_t second);
  std::int32_t kind() const { return kind_.load(); }
  // Open and not yet finished closing.
  bool isShowing() const { return showing_.load(); }
  // The instance shows (false without one): the entry point's query.
  static bool isLoadingScreenShowing();

private:
  explicit NowLoadingTask(ovn::TaskBase* parent) : TaskBase(parent, "NowLoadingTask", 0, 0) {}

  std::atomic<std::int32_t> kind_{0};
  std::int32_t arguments_[2] = {};
  std::atomic<bool> showing_{false};
};

}  // namespace vask
