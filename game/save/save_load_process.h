#pragma once
// SaveLoadProcess: the task that owns the game's save image and runs every
// transfer between it and storage as a short-lived child task, a process:
// save, load (only the one at start-up), delete, upload and download. At
// most one process runs at a time; a request made while one exists (until
// the task tree has deleted it) is dropped. When a process has been deleted
// the task records its outcome in lastResult and, on success, applies it.
//
// lastResult: 0 until a process has ended, then 1 success, 2 no save file,
// 3 another data version, 4 unreadable or corrupt, 5 refused upload, 6 any
// other failure. The first act of the task is the start-up load: its query
// stays false until that load has ended, so the game flow waits for the
// task to be active before it reads lastResult.
//
// The processes (save_process.h) work on one buffer the task owns (at most
// one process exists at a time), so a transfer makes no image of its own;
// a process that starts from a fresh image gets the buffer made anew. They
// do their file work through the user service (engine/online/user_service.h), which keeps the one file
// "VASKSAVEDATA.bin" in the store's remote storage; they poll it once a
// frame. Upload and download need a platform transfer service, which this
// platform does not have: they end in their first poll with the result 7
// (starting the service failed), lastResult 6, so no request ever leaves
// the task busy.
//
// Messages (category 1, local): 41 when a save or an upload issues its
// request and 42 when it has finished (one byte: 1 on success), both
// immediate; 43 when a transfer ends (its result in intsA), queued.
//
// Threads: the task tree's thread.

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/app/task_base.h"
#include "game/save/vask_user_data.h"

namespace vask {

class SaveLoadProcess final : public ovn::TaskBase {
public:
  // The task's block (its two 2 MB images) outlives it: the next task takes
  // the block of the last one that went, so the images' constructors write
  // into pages already there instead of faulting in fresh ones. One block
  // is kept at most (unusable while kept: a sanitizer build poisons it); the
  // others go back to the allocator.
  static void* operator new(std::size_t size, const char* tag, std::int32_t heap = 0);
  static void operator delete(void* block);
  static void operator delete(void* block, const char* tag, std::int32_t heap);

  static constexpr std::int32_t kCodeRequestIssued = 41;
  static constexpr std::int32_t kCodeRequestFinished = 42;
  static constexpr std::int32_t kCodeTransferEnded = 43;

  // The instance; created (tag "SaveLoadProcess") under parent on the first
  // call with a parent.
  static SaveLoadProcess* create(ovn::TaskBase* parent);
  static SaveLoadProcess* getInstance();
  ~SaveLoadProcess() override;

  // True once no process child exists.
  bool query() override;
  // A process is gone: its outcome is recorded and applied.
  void onOwnedTaskDeleted(ovn::TaskBase* task) override;

  // ---- Processes (each dropped while isBusy) ----
  void requestSave();
  // Deletes the save file, resets the image and saves the reset image.
  void requestDelete();
  void requestUpload(std::uint8_t option);
  void requestDownload(std::uint8_t option);
  // A process child exists (one that has ended counts until it is deleted).
  bool isBusy() const { return firstChild() != nullptr; }
  std::int32_t lastResult() const { return lastResult_; }

  // ---- The image ----
  UserSlotData& currentSlot() { return image_.currentSlot(); }
  const UserSlotData& currentSlot() const { return image_.currentSlot(); }
  UserOptions& options() { return image_.options(); }
  std::int32_t slotCount() const { return image_.slotCount(); }
  // Stored slot i; a fallback record outside 0-9.
  UserSlotData& slot(std::int32_t i) { return image_.slot(i); }
  template <class Writer>
  void withCurrentSlot(Writer&& writer) {
    writer(image_.currentSlot());
  }
  // Not called for an i outside 0-9.
  template <class Writer>
  void withSlot(Writer&& writer, std::int32_t i) {
    if (i >= 0 && i < image_.slotCount()) writer(image_.slot(i));
  }
  template <class Writer>
  void withOptions(Writer&& writer) {
    writer(image_.options());
  }
  // Nothing for an i outside 0-9.
  void loadSlot(std::int32_t i) { image_.loadSlot(i); }
  void storeSlot(std::int32_t i) { image_.storeSlot(i); }
  void resetCurrentSlot() { image_.resetCurrentSlot(); }
  // Replaces stored costumes that the costume list no longer knows (through
  // the costume hooks of user_data_hooks.h).
  void repairCostumes() { image_.repairCostumes(); }
  void stampCurrentSlot() { image_.currentSlot().stampTime(); }
  void stampSlot(std::int32_t i) {
    if (i >= 0 && i < image_.slotCount()) image_.slot(i).stampTime();
  }
  // Unlocks the current slot's event flag of id unless it is set.
  void unlockFlag(std::uint32_t id) { image_.currentSlot().unlockEvent(id); }
  // Sets a unlock byte of the hero's record; false for an index outside.
  bool setHeroFlag(std::int32_t heroId, std::int32_t index) {
    return image_.currentSlot().setHeroFlag(heroId, index);
  }
  bool setHeroPairFlag(std::int32_t heroId, std::int32_t index, std::int32_t half) {
    return image_.currentSlot().setHeroPairFlag(heroId, index, half);
  }
  // The current slot's resume point.
  void setMarker(std::int32_t a, std::int32_t b) { image_.currentSlot().setResumePoint(a, b); }
  void clearMarker() { image_.currentSlot().clearResumePoint(); }
  // The achievement task would check the current slot: there is no
  // achievement task, so nothing.
  void checkAchievements() {}

  const VaskUserData& image() const { return image_; }

  // The processes' buffer as the last one left it, and made anew (a fresh
  // image) for a process that starts from one.
  VaskUserData& processBuffer() { return *std::launder(reinterpret_cast<VaskUserData*>(processStorage_)); }
  VaskUserData& freshProcessBuffer();

private:
  explicit SaveLoadProcess(ovn::TaskBase* parent);

  VaskUserData image_;
  // The processes' buffer, made by freshProcessBuffer: the start-up load,
  // which the constructor starts, makes it first (a member object would be
  // made twice, 2 MB each time).
  alignas(VaskUserData) unsigned char processStorage_[sizeof(VaskUserData)];
  std::int32_t lastResult_ = 0;
  // Set while the task goes: a process ended by it applies nothing.
  bool closing_ = false;
};

}  // namespace vask
