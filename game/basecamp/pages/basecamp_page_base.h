#pragma once
// BasecampPageBase: the base of the home base's menu pages. The basecamp
// menu task hands a page the base's working copy of the user record before
// it opens it (loadFromUserData) and takes the page's edits back when it
// leaves it (saveToUserData); pages override both to copy what they edit.
//
// The base keeps the hero the page works on: the partner of the record the
// page was given, with that hero's level (1 and 1 before any data).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/flow/menu_task_base.h"

namespace vask {

class BasecampData;

class BasecampPageBase : public MenuPageBase {
public:
  BasecampPageBase(ovn::TaskBase* parent, const char* name, std::int32_t pageId);

  // The hero := the data's partner; its level from the hero's record (left
  // as it was when no record has the id).
  virtual void loadFromUserData(BasecampData& data);
  // Nothing: the base edits nothing.
  virtual void saveToUserData(BasecampData&) {}

  std::int32_t getHeroId() const { return heroId_; }
  std::int32_t getHeroLevel() const { return heroLevel_; }

protected:
  std::int32_t heroId_ = 1;
  std::int32_t heroLevel_ = 1;
};

}  // namespace vask
