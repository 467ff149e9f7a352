#pragma once
// The parts every gallery view shares.
//
// D2aGalleryBase: the task base of the gallery views that live as tasks of
// their own (the hero menu, hero voice and sound player views). It holds
// the load state, the active flag and the page the view asks for once it
// has closed, and routes the task's execute and draw to the view's own
// operations: while loadState_ is 1 the execute runs only loadStep (2 once
// it answers false); otherwise the view is updated and drawn only while it
// is active (or while updateWhenInactive / drawWhenInactive say so).
//
// A page drives a view in this order: creates it as its child; when
// loadState() is 0 calls startLoading (state 1, resetPhase); treats state
// 2 as loaded; open on page open, close on page close; polls isClosed (and
// isClosing) before it leaves, then goes to nextPage() unless it is -1.
//
// D2aGalleryPercentBadge: the completion badge that sits in every gallery
// layout as the child "gallery_p_percent_00": a release caption
// ("m_release_00") whose background ("t_bg_00") stretches to the caption's
// width, and a three-digit number ("m_number_00"). It is bound to the child
// layout, which it does not own; unbound, every operation does nothing.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aGalleryBase : public ovn::TaskBase {
public:
  enum LoadState : std::int32_t { kLoadIdle = 0, kLoading = 1, kLoaded = 2 };

  D2aGalleryBase(ovn::TaskBase* parent, const char* name);

  bool query() override { return true; }
  void execute(float dt) override;
  void draw(float dt) override;

  virtual void resetPhase() = 0;
  // One step of loading: true while loading goes on.
  virtual bool loadStep() = 0;
  virtual void open() = 0;
  virtual void close() = 0;
  virtual void updateView(float dt) = 0;
  virtual void drawView() = 0;
  virtual bool updateWhenInactive() { return false; }
  virtual bool drawWhenInactive() { return false; }
  virtual bool isClosing() const = 0;
  virtual bool isClosed() const = 0;

  // The page's start of loading: state 1 and resetPhase; nothing once
  // loading has started.
  void startLoading();
  std::int32_t loadState() const { return loadState_; }
  bool isLoaded() const { return loadState_ == kLoaded; }
  bool isActive() const { return active_ != 0; }
  std::int32_t nextPage() const { return nextPage_; }

protected:
  std::int32_t loadState_ = kLoadIdle;
  std::uint8_t active_ = 0;
  std::int32_t nextPage_ = -1;
};

class D2aGalleryPercentBadge {
public:
  static constexpr const char* kChildName = "gallery_p_percent_00";
  // Shown when the text database lacks the caption.
  static constexpr const char16_t* kPlaceholder = u"これが表示されたらおかしい";
  static constexpr float kCaptionTextSize = 28.0f;
  // The caption width the layout is authored for.
  static constexpr float kAuthoredWidth = 100.0f;

  // Binds the badge layout (null leaves the badge unbound): the state
  // object on it, the authored width of "t_bg_00" and x of "m_release_00",
  // then caption 0.
  void bind(ovn::D2aTask* task);
  // 1 "SYS_MENU_8-1_preview_title", 0 "SYS_MENU_8-1_preview_title2"; the
  // background is fitted to the caption's measured width.
  void setCaption(std::int32_t kind);
  // n into "m_number_00" as "%3d".
  void setNumber(std::int32_t n);
  void playIn();
  void playOut();
  void update(float dt);

  ovn::D2aTask* task() const { return task_; }
  const D2aObjSimpleInLoopOut2& anim() const { return anim_; }
  std::int32_t number() const { return number_; }

private:
  ovn::D2aTask* task_ = nullptr;
  D2aObjSimpleInLoopOut2 anim_;
  float baseWidth_ = 0.0f;
  float baseX_ = 0.0f;
  std::int32_t number_ = 0;
};

// A gallery layout allocated with tag and loading at once (flag 1); null
// when the allocation fails.
ovn::D2aTask* createGalleryLayout(const char* tag, const char* file);
// Frees a layout made by createGalleryLayout and nulls the pointer.
void destroyGalleryLayout(ovn::D2aTask*& layout);

}  // namespace vask
