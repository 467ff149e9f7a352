// The option pages' base: six load steps (one a call, a step not done
// holding the load) and then onLoaded once, the hooks of opening, closing,
// input, frame and draw, and the way back to the option top page.

#include "game/flow/option_page_base.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/app/task_base.h"

namespace vask {
namespace {

class RecordingOptionPage final : public OptionPageBase {
public:
  explicit RecordingOptionPage(ovn::TaskBase* parent) : OptionPageBase(parent, "RecordingOptionPage", 3, 7) {}
  bool extraLoadStep(std::int32_t step) override {
    log += std::to_string(step);
    return step != 3 || ++holds > 1;  // step 3 is done on its second call
  }
  void onLoaded() override { log += "L"; }
  void openHook() override { log += "o"; }
  void startCloseHook() override { log += "c"; }
  bool inputHook() override {
    log += "i";
    return true;
  }
  void frameHook(float) override { log += "f"; }
  void drawHook(float) override { log += "d"; }

  std::string log;
  int holds = 0;
};

TEST(OptionPageBase, SixLoadStepsThenOnLoadedAndTheHooksInTheirPlaces) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  auto* page = new ("RecordingOptionPage") RecordingOptionPage(&root);
  EXPECT_EQ(page->optionPageId(), 3);
  EXPECT_EQ(page->itemListId(), 7);
  for (int call = 0; call < 7; ++call) EXPECT_FALSE(page->isLoaded()) << call;
  EXPECT_EQ(page->log, "1233456L");
  EXPECT_EQ(page->loadStep(), OptionPageBase::kLoadSteps);
  page->log.clear();
  page->open();
  page->handleInput();
  page->execute(0.0f);
  page->draw(0.0f);
  page->setNextPageId(page->getNextPage());
  page->startClose();
  EXPECT_EQ(page->log, "oifdc");
  EXPECT_EQ(page->getNextPage(), OptionPageBase::kOptionTopPage);
  root.destroyChildren();
}

}  // namespace
}  // namespace vask
