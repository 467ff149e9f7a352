#pragma once
// SaveLoadMenuTask: the save and load menu, opened by a scene at the end of
// a chain of stages so that the player can save into one of the ten slots
// (kind 52), or by the title so that the player can load one (kind 53).
// One instance at a time.
//
// It keeps the instance, its kind and page, the open and closed
// states, the autosave switch (on until the option page turns it off;
// with it off the save prompt of kind 52 shows nothing) and the user data
// it is given (the options block, the current record and the ten slot
// records, as stamps of what it was given). It has no pages and takes no
// input: an opened menu closes with the next frame, as if the player had
// left it without saving or loading, and its page never reports a save or
// load done.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"

namespace vask {

struct UserOptions;
class UserSlotData;

class SaveLoadMenuTask : public ovn::TaskBase {
public:
  static constexpr std::int32_t kSlotCount = 10;
  static constexpr std::int32_t kSavePage = 52;
  static constexpr std::int32_t kLoadPage = 53;
  // States of the current page: 2 takes the player's input.
  static constexpr std::int32_t kPageInput = 2;

  // The existing instance, or a new one (tag "SaveLoadMenuTask") under
  // parent of that kind; null without either.
  static SaveLoadMenuTask* createInstance(ovn::TaskBase* parent, std::int32_t page);
  static SaveLoadMenuTask* getInstance();
  ~SaveLoadMenuTask() override;

  // An open menu closes (see above).
  void execute(float dt) override;

  // Opens the menu: the load menu always; the save prompt only while
  // autosave is on (otherwise the menu stays closed and the scene goes on).
  void openAutosaveNotice();
  bool autosave() const { return autosave_; }
  void setAutosave(bool on) { autosave_ = on; }
  bool isClosed() const { return !open_; }
  std::int32_t page() const { return page_; }
  // Makes the page the menu shows first.
  void createPage(std::int32_t index) { firstPage_ = index; }
  std::int32_t firstPage() const { return firstPage_; }
  // The current page's state: input (2) while open, 0 closed.
  std::int32_t currentPageState() const { return open_ ? kPageInput : 0; }
  // The save/load page has saved or loaded (never so far).
  bool isSaveLoadDone() const { return false; }
  void importSaveData(const UserOptions& options, const UserSlotData& record);
  // Ignored for an index outside 0-9.
  void importSlot(std::int32_t index, const UserSlotData& record);
  // Times the user data, and slot i, were given (0 for an i outside).
  std::int32_t userDataApplied() const { return userDataApplied_; }
  std::int32_t slotApplied(std::int32_t index) const;

private:
  SaveLoadMenuTask(ovn::TaskBase* parent, std::int32_t page)
      : TaskBase(parent, "SaveLoadMenuTask", 0, 0), page_(page) {}

  std::int32_t page_;
  std::int32_t firstPage_ = -1;
  bool open_ = false;
  bool autosave_ = true;
  std::int32_t userDataApplied_ = 0;
  std::int32_t slotsApplied_[kSlotCount] = {};
};

}  // namespace vask
