/*
 * Loads the licence page's two layouts over several calls, prepares the text box once and then
 * scrolls its text a line at a time. loadStep drives the stages and ends in build, which finds the
 * text box, clips it and fills in the text and line count. After that, input changes
 * scrollPosition_ and moveContents turns it into an offset, while update passes the same position
 * to the gauge. The state objects and textBox_ refer into the layouts, so they are set up after
 * loading and dropped before the layouts go.
 */
#include "game/menu/option/licence_text_view.h"

#include "engine/core/localisation.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/d2a_common.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_record.h"
#include "game/menu/option/select_controller.h"
#include "game/ui/d2a_list_scroll_base.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

constexpr std::int32_t kLicenceTextViewLayer = 30;
constexpr std::int32_t kScrollBarDepthLevel = 8;
// The size the contents grow by for language 14's larger glyphs.
constexpr float kWideContentsGrowth = 5.0f;

// The file name also serves as the tag. The layout comes from createTagged, so it must go back
// through destroyTagged, as the destructor does.
ovn::D2aTask* makeLayout(const char* file) {
  return ovn::memory::createTagged<ovn::D2aTask>(file, ovn::memory::getHeap(0), file, 1);
}

}  // namespace

// The line height is fixed here, while build asks for the language again, so the language must
// stay the same from construction to the end of loading.
LicenceTextView::LicenceTextView()
    : lineHeight_(ovn::getLanguageIndex() == kWideLanguage ? kWideLineHeight : kLineHeight) {}

LicenceTextView::~LicenceTextView() {
  // The state objects only point at the layouts.
  window_ = D2aObjSimpleInLoopOut2();
  textBoxState_ = D2aObjSimpleInOut();
  gauge_ = D2aSliderGauge();
  // textBox_ was looked up inside textLayout_, so it is only cleared and gets no destroy call of
  // its own.
  textBox_ = nullptr;
  ovn::memory::destroyTagged(textLayout_);
  ovn::memory::destroyTagged(scrollBarLayout_);
}

// Does at most one step a call and returns false even on the call that builds, so true comes on
// the fifth call at the earliest. step_ stays at 4 afterwards, which keeps build from running
// twice.
bool LicenceTextView::loadStep() {
  switch (step_) {
    case 0:
      textLayout_ = makeLayout(kTextFile);
      scrollBarLayout_ = makeLayout(kScrollBarFile);
      step_ = 1;
      return false;
    case 1:
      if (isD2aTreeLoaded(textLayout_) && isD2aTreeLoaded(scrollBarLayout_)) step_ = 2;
      return false;
    case 2:
      step_ = 3;
      return false;
    case 3:
      build();
      step_ = 4;
      return false;
    default:
      return true;
  }
}

void LicenceTextView::build() {
  setD2aTreeLayer(textLayout_, kLicenceTextViewLayer);
  setD2aTreeLayer(scrollBarLayout_, kLicenceTextViewLayer);
  setD2aTreeDepth(scrollBarLayout_, getUiDepth(kScrollBarDepthLevel));

  window_ = D2aObjSimpleInLoopOut2(textLayout_);
  window_.stop();
  textBox_ = findD2aChild(textLayout_, kTextBoxChild, 0);
  textBoxState_ = D2aObjSimpleInOut(textBox_);
  textBoxState_.stop();

  const std::uint32_t contents = ovn::crc32String("m_contents_00");
  if (textBox_) {
    // The text scrolls under the clip instead of shrinking into its window.
    if (ovn::D2aCommon* object = textBox_->data().findObjectByHash(contents)) {
      object->flags &= ~static_cast<std::uint32_t>(ovn::D2aCommon::kFlagWindowFix);
    }
    // The growth is added to the value read back from the object, so a second run of build would
    // add it again.
    const float growth = ovn::getLanguageIndex() == kWideLanguage ? kWideContentsGrowth : 0.0f;
    for (std::int32_t channel : {2, 3}) {
      textBox_->setObjectPosByHash(contents, d2aPosKey(textBox_, contents, channel) + growth, channel, 0);
    }
  }

  gauge_ = D2aSliderGauge(scrollBarLayout_);

  if (textBox_) {
    ovn::ClipRect clip;
    clip.enable = 1;
    clip.left = 0;
    // The cast drops any fraction. A contents top of 200.7 gives top 200 and bottom 880.
    clip.top = static_cast<std::int32_t>(d2aPosKey(textBox_, ovn::crc32String("n_pos_contents"), 1));
    clip.bottom = clip.top + kClipHeight;
    if (const ovn::GraphicsContext* graphics = ovn::GraphicsContext::getInstance()) {
      clip.right = graphics->clipRight2D();
    }
    const std::uint32_t exempt[] = {ovn::crc32String("t_bg_00"), ovn::crc32String("t_base_00")};
    // The last argument is the length of exempt and must change with it.
    textBox_->setClipRectExcept(clip, exempt, 2);
  }

  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    ovn::TextRecord record;
    // If the database or the record is missing, lineCount_ stays 0: input then cannot scroll and
    // update gives the gauge its fixed value.
    if (texts->lookupTextRecord(record, ovn::crc32String(kTextKey))) {
      ovn::SimpleStringWide source;
      record.getSourceText(source);
      if (textBox_) textBox_->setTextByHash(contents, source.c_str() ? source.c_str() : u"");
      lineCount_ = record.countLines();
    }
  }
}

void LicenceTextView::update(float dt) {
  if (textLayout_) textLayout_->update(dt);
  if (scrollBarLayout_) scrollBarLayout_->update(dt);
  window_.update(dt);
  textBoxState_.update(dt);
  // The bar belongs to a separate layout, so the attach point's position is copied to it on every
  // update, after both layouts and states have advanced.
  if (scrollBarLayout_ && textBox_) {
    const std::uint32_t attach = ovn::crc32String("n_attach_scrollbar");
    scrollBarLayout_->setObjectPos("n_top_scrollbar", d2aPosKey(textBox_, attach, 0), 0, 0);
    scrollBarLayout_->setObjectPos("n_top_scrollbar", d2aPosKey(textBox_, attach, 1), 1, 0);
  }
  // Without lines the gauge gets 1 of 1, so that a count of 0 is never passed to it.
  if (lineCount_ == 0) {
    gauge_.setValue(1, 1);
  } else {
    gauge_.setValue(scrollPosition_, lineCount_);
  }
}

void LicenceTextView::draw() {
  if (textLayout_) textLayout_->draw();
  if (scrollBarLayout_) scrollBarLayout_->draw();
}

void LicenceTextView::input() {
  const std::int32_t before = scrollPosition_;
  if (SelectController::isUpInput()) {
    if (scrollPosition_ > 0) --scrollPosition_;
  } else if (SelectController::isDownInput()) {
    // With 50 lines the last position is 30. With 12 the limit is -8, so the position stays 0.
    if (scrollPosition_ < lineCount_ - kPageLines) ++scrollPosition_;
  }
  // A press at either end changes nothing and skips the write.
  if (scrollPosition_ != before) moveContents();
}

void LicenceTextView::moveContents() {
  // The line height is negative, so a larger position gives a lower offset: position 3 at -35.4
  // gives -106.2.
  if (textBox_) textBox_->setObjectPos("m_contents_00", static_cast<float>(scrollPosition_) * lineHeight_, 1, 0);
}

void LicenceTextView::open() {
  window_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  textBoxState_.setState(D2aObjSimpleInOut::kIn, false, true);
  if (scrollBarLayout_) scrollBarLayout_->flags_ |= ovn::D2aTask::kFlagDisplay;
}

// Only tests that the in state is over, so the answer has meaning only after open.
bool LicenceTextView::isOpened() const { return !window_.isState(D2aObjSimpleInLoopOut2::kIn); }

void LicenceTextView::close() {
  window_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  textBoxState_.setState(D2aObjSimpleInOut::kOut, false, true);
}

// Also true while the window is still coming in, so ask only after close.
bool LicenceTextView::isClosed() const { return !window_.isState(D2aObjSimpleInLoopOut2::kOut); }

}  // namespace vask
