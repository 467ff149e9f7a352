#pragma once
// NowLoadingTask: the loading screen shown between scenes, a child of
// RootTask.
//
// So far it keeps the state the rest of the program asks of it: its kind
// and arguments (the boot shows it, kind 2, when the logos end; the scenes
// show it while they load and ask it to close once they have), whether its
// view is busy, and the gallery unlock list the scenes hand it for its tips.
// It draws nothing yet: its view is busy from a show to the close request,
// which it honours at once. While it shows, the main window may not close;
// the first scene that loads behind it closes it.
//
// isShowing and isIdle: kind 1 counts as both (that kind is never shown by
// the view).
//
// Threads: MainThread; isShowing may be read from any thread.

#include <atomic>
#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"

namespace vask {

class NowLoadingTask final : public ovn::TaskBase {
public:
  // A gallery entry as the loading tips see it.
  struct GalleryUnlock {
    std::int32_t id = 0;
    bool unlocked = false;
    bool seen = false;
  };

  // Allocates (tag "NowLoadingTask", heap 0) under parent unless one
  // exists; returns the instance (null without a parent).
  static NowLoadingTask* create(ovn::TaskBase* parent);
  static NowLoadingTask* getInstance();
  ~NowLoadingTask() override;

  bool query() override { return true; }

  // Shows the screen of kind with a variant and, when tips, the loading tips.
  void show(std::int32_t kind, std::int32_t variant, bool tips);
  // Asks the view to close.
  void requestClose();
  std::int32_t kind() const { return kind_.load(); }
  std::int32_t variant() const { return variant_; }
  bool showsTips() const { return tips_; }
  // Kind 1, or the view is busy.
  bool isShowing() const;
  // Kind 1, or the view is idle.
  bool isIdle() const;
  // The instance shows (false without one): the entry point's query.
  static bool isLoadingScreenShowing();
  // The instance is idle (true without one).
  static bool isLoadingScreenIdle();

  void setGalleryUnlocks(const ovn::SimpleVector<GalleryUnlock>& unlocks) { galleryUnlocks_ = unlocks; }
  const ovn::SimpleVector<GalleryUnlock>& galleryUnlocks() const { return galleryUnlocks_; }

private:
  explicit NowLoadingTask(ovn::TaskBase* parent) : TaskBase(parent, "NowLoadingTask", 0, 0) {}

  std::atomic<std::int32_t> kind_{0};
  std::int32_t variant_ = 0;
  bool tips_ = false;
  std::atomic<bool> viewBusy_{false};
  ovn::SimpleVector<GalleryUnlock> galleryUnlocks_;
};

}  // namespace vask
