#pragma once
// D2AScrollInfo: the help bar every menu screen shares, a caption strip at
// the top and an underbar with the key help and a scrolling message at the
// bottom. One instance for the whole program; callers test for it, as it
// may not exist.
//
// It keeps the instance, its lifetime and whether each of its two parts (0
// the caption, 1 the underbar) is updated and drawn. It loads no layout,
// shows no text, does not scroll and keeps no saved state.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"

namespace vask {

class D2AScrollInfo : public ovn::TaskBase {
public:
  static constexpr std::int32_t kPartCount = 2;

  // The instance; created (tag "D2AScrollInfo") under parent when none
  // exists and a parent is given.
  static D2AScrollInfo* createInstance(ovn::TaskBase* parent);
  static D2AScrollInfo* getInstance();
  ~D2AScrollInfo() override;

  void setAllPartsVisible(bool visible);
  // Every part is updated and drawn.
  bool areAllPartsVisible() const;
  // Both parts stop being updated and drawn at once.
  void hideAll() { setAllPartsVisible(false); }

private:
  explicit D2AScrollInfo(ovn::TaskBase* parent) : TaskBase(parent, "D2AScrollInfo", 0, 0) {}

  bool partVisible_[kPartCount] = {false, false};
};

}  // namespace vask
