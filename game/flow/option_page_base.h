#pragma once
// OptionPageBase: the base of the option menu's pages, a menu page with an
// option item list. Its load runs six steps, one a call, each the page's
// extra load step, then onLoaded once; opening, the start of the close,
// the page's input, every frame and every draw call the page's hooks.
// Leaving goes back to the option top page (40) unless the page names
// another.
//
// Threads: the task tree's thread, in the execute phase.

#include <cstdint>

#include "game/flow/menu_task_base.h"

namespace vask {

class OptionPageBase : public MenuPageBase {
public:
  static constexpr std::int32_t kOptionTopPage = 40;
  static constexpr std::int32_t kLoadSteps = 6;

  OptionPageBase(ovn::TaskBase* parent, const char* name, std::int32_t optionPageId, std::int32_t itemListId);

  // The load steps (not loaded while they run), then the base's load test.
  bool isLoaded() override;
  void open() override;
  void startClose() override;
  void handleInput() override;
  void execute(float dt) override;
  void draw(float dt) override;
  std::int32_t getNextPage() override { return backPage(); }

  // ---- The pages' hooks ----
  // One of the six load steps; false holds the load at that step.
  virtual bool extraLoadStep(std::int32_t /*step*/) { return true; }
  virtual void onLoaded() {}
  virtual void openHook() {}
  virtual void startCloseHook() {}
  // False leaves the base's cancel key out for this frame.
  virtual bool inputHook() { return true; }
  virtual void frameHook(float /*dt*/) {}
  virtual void drawHook(float /*dt*/) {}
  virtual std::int32_t backPage() { return kOptionTopPage; }

  std::int32_t optionPageId() const { return optionPageId_; }
  std::int32_t itemListId() const { return itemListId_; }
  std::int32_t loadStep() const { return loadStep_; }

private:
  std::int32_t optionPageId_;
  std::int32_t itemListId_;
  std::int32_t loadStep_ = 0;
};

}  // namespace vask
