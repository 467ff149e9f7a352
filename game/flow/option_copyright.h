#pragma once
// OptionCopyright: the options' licence page (page 48), an option page with
// no items around the licence text view. Its load runs the view's load
// steps; it opens with the view's "in" and becomes active once that has
// played; while active, up and down scroll the text; the closing plays the
// view's "out", and the page closes once it has played. Leaving is the
// option pages' (menu key 6 or cancel, to the option top page).
//
// Threads: the task tree's thread, in the execute phase.

#include <cstdint>

#include "game/flow/option_page_base.h"
#include "game/menu/option/licence_text_view.h"

namespace vask {

class OptionCopyright final : public OptionPageBase {
public:
  static constexpr std::int32_t kPageId = 48;

  OptionCopyright(ovn::TaskBase* parent, std::int32_t mode = 0);

  bool extraLoadStep(std::int32_t step) override;
  void openHook() override { view_.open(); }
  void startCloseHook() override { view_.close(); }
  bool inputHook() override;
  void frameHook(float dt) override { view_.update(dt); }
  void drawHook(float) override { view_.draw(); }
  bool canActivate() override { return view_.isOpened(); }
  void stepWaitClose(float dt) override;

  const LicenceTextView& view() const { return view_; }

private:
  LicenceTextView view_;
};

}  // namespace vask
