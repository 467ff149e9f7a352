#pragma once
// D2aTutorialMessage: one page of a tutorial over "tutorial_g_main.d2b": a
// picture ("t_img_00", or the dummy picture in "t_image" when the page has
// none), a title, a body text, up to three captions on the picture, the
// page counter "tutorial_p_page_00" with its two side arrows (the second
// and the first "com_p_cursor_side_00" of "tutorial_g_page_00") and a
// key-help line. Its users fill it page by page; when the page number
// changes it plays "change_next" or "change_back" and shows the new body,
// picture and page number from the middle of that animation on.
//
// The tutorial controller lends it its sliding backdrop (the page follows
// the backdrop's "tutorial_g_main"); a reader without a backdrop passes
// none. It keeps running while the game is paused.
//
// Every operation that touches the layout does nothing without it; a text
// key the database lacks shows an empty text.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "game/ui/d2a_base_task.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
class Texture;
}  // namespace ovn

namespace vask {

namespace d2a_states {
inline constexpr R kTutorialMain[] = {
    {"in", R::kGo, 2}, {"out", R::kClose, 1}, {"loop", R::kGo, 2}, {"change_next", R::kGo, 2}, {"change_back", R::kGo, 2}};
inline constexpr R kTutorialCursor[] = {
    {"loop", R::kGo, 0}, {"loop_passive", R::kGo, 1}, {"active_1", R::kGo, 0}, {"active_1", R::kGo, 1}};
inline constexpr R kTutorialBackdrop[] = {{"in", R::kHold, 0}, {"out", R::kClose, 1}};
}  // namespace d2a_states

// The tutorial layouts' main and page states.
class D2aObjTutorialMain : public D2aObjStateTable<d2a_states::kTutorialMain> {
public:
  enum State : std::int32_t { kIn = 0, kOut = 1, kLoop = 2, kChangeNext = 3, kChangeBack = 4 };
  using D2aObjStateTable::D2aObjStateTable;
};

// A side arrow; activeEnded_ is set whenever an "active_1" has played out.
class D2aObjTutorialCursor : public D2aObjStateTable<d2a_states::kTutorialCursor> {
public:
  enum State : std::int32_t { kLoop = 0, kLoopPassive = 1, kActiveToLoop = 2, kActiveToPassive = 3 };
  using D2aObjStateTable::D2aObjStateTable;
  void onFinished(std::int32_t state) override {
    if (state == kActiveToLoop || state == kActiveToPassive) activeEnded_ = true;
    D2aObjStateTable::onFinished(state);
  }
  bool activeEnded_ = false;
};

// The controller's backdrop: "in" holds, "out" stops (ended_).
class D2aObjTutorialBackdrop : public D2aObjStateTable<d2a_states::kTutorialBackdrop> {
public:
  enum State : std::int32_t { kIn = 0, kOut = 1 };
  using D2aObjStateTable::D2aObjStateTable;
};

class D2aTutorialMessage final : public D2AManualBaseTask {
public:
  static constexpr const char* kFile = "tutorial_g_main.d2b";
  static constexpr const char* kDummyTexture = "test_ui_com_dummy_00_00.dds";
  static constexpr const char* kPageGroup = "tutorial_g_page_00";
  static constexpr const char* kPagePart = "tutorial_p_page_00";
  static constexpr const char* kCursorPart = "com_p_cursor_side_00";
  static constexpr const char* kKeyboardBody = "SYS_tutorial_001_body_01";
  static constexpr const char* kKeyboardBodyWin = "SYS_tutorial_001_body_01_win";
  static constexpr float kLanguage14TextScale = 1.01f;
  enum State : std::int32_t { kOpening = 0, kShown = 1, kClosing = 2, kClosed = 3 };

  // A child of parent (null parent: none is made, null returned); loads
  // the dummy picture and the layout.
  static D2aTutorialMessage* create(ovn::TaskBase* parent);
  ~D2aTutorialMessage() override;

  // The dummy picture, the layout and the text database loaded; binds the
  // states once.
  bool query() override;
  void execute(float dt) override;
  void executePaused(float dt) override { execute(dt); }
  void draw(float dt) override;

  void setBackdrop(ovn::D2aTask* layout, D2aObjTutorialBackdrop* state);
  void open();
  void close();
  void finishClose();
  void refresh() override;
  // Null shows the dummy picture at the next refresh.
  void setImage(const ovn::Texture* texture) { imageTexture_ = texture; }
  const ovn::Texture* imageTexture() const { return imageTexture_; }
  void setTitle(const char* textKey);
  void setBodyTextId(const char* textKey);
  void setPage(std::int32_t page, std::int32_t count, bool noAnimation);
  void setImageText(std::int32_t i, const char* textKey);
  void setImageTextPosition(std::int32_t i, float x, float y);
  void setImageTextVisible(std::int32_t i, bool visible);
  void setKeyHelp(const char* textKey);
  void setDepth(float depth);
  void setLayer(std::int32_t layer);
  void setDrawEnabled(bool enabled) { drawEnabled_ = enabled; }
  // For an owner that keeps the view instead of making it again:
  // keepLoadedState records, once query has answered true, the loaded and
  // bound state of its layout (and its children); resetToLoaded then gives
  // the view back as one that has just been bound: closed, drawn, no page,
  // picture, body or key help, its states as binding made them and the
  // layout as recorded (texts, places, pictures, frames), reading and
  // building nothing. The backdrop it was lent stays. False without a
  // record, and then nothing changes.
  bool keepLoadedState();
  bool resetToLoaded();

  bool isState(std::int32_t state) const { return state_ == state; }
  std::int32_t state() const { return state_; }
  bool drawEnabled() const { return drawEnabled_; }
  std::int32_t pageCount() const { return pageCount_; }
  std::int32_t lastPage() const { return lastPage_; }
  const ovn::SimpleString& keyHelp() const { return keyHelp_; }
  const ovn::SimpleString& bodyTextId() const { return bodyTextId_; }
  float languageTextScale() const { return languageTextScale_; }
  D2aObjTutorialMain& mainState() { return mainState_; }
  D2aObjTutorialMain& pageState() { return pageState_; }
  D2aObjTutorialCursor& backCursor() { return backCursor_; }
  D2aObjTutorialCursor& nextCursor() { return nextCursor_; }
  const ovn::Texture* dummyTexture() const { return dummyTexture_; }
  ovn::D2aTask* pageLayout() const { return pageLayout_; }

private:
  explicit D2aTutorialMessage(ovn::TaskBase* parent);
  // The main, page and arrow states over the bound layout's parts.
  void bindStates();
  void writeText(const char* object, const char* textKey, bool raw);
  void syncArrows();

  ovn::Texture* dummyTexture_ = nullptr;  // owned
  ovn::D2aTask* comLayout_ = nullptr;
  D2aObjTutorialBackdrop* comState_ = nullptr;
  std::int32_t state_ = kClosed;
  D2aObjTutorialCursor backCursor_;
  D2aObjTutorialCursor nextCursor_;
  D2aObjTutorialMain mainState_;
  D2aObjTutorialMain pageState_;
  ovn::D2aTask* pageGroup_ = nullptr;
  ovn::D2aTask* pageLayout_ = nullptr;
  bool drawEnabled_ = true;
  std::int32_t lastPage_ = -1;
  std::int32_t page_ = 0;
  const ovn::Texture* imageTexture_ = nullptr;
  ovn::SimpleString bodyTextId_;
  ovn::SimpleString keyHelp_;
  std::int32_t pageCount_ = 0;
  float languageTextScale_ = 1.0f;
  bool textScaled_ = false;
  bool bodyWritten_ = false;
  bool bound_ = false;
};

}  // namespace vask
