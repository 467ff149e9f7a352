#pragma once
// ResultDialogBase: the base of the dialogs that the stage result shows one
// after the other over its result screen. A dialog is one D2a layout with a
// visible flag and a four-state life: 0 closed, 1 in, 2 loop, 3 out
// (subclasses add 4 to 6, which play "loop" too). The stage result opens
// and closes it and drives it every frame: update, draw, and decide when
// the player presses the decide key.
//
// ResultRippleEffect: the ripple played under a value that changes in a
// result dialog ("result_p_eff_get_ripple_00.d2b", once through "in").
//
// Both own their layout (a path that does not load leaves a layout that
// never draws: every operation still runs). Threads: the task tree's
// thread (update and draw in the owner's phases).

#include <cstdint>

namespace ovn {
class D2aTask;
}

namespace vask {

class ResultDialogBase {
public:
  enum State : std::int32_t { kClosed = 0, kIn = 1, kLoop = 2, kOut = 3 };
  static constexpr std::int32_t kLayer = 30;

  // Starts loading layoutFile (flags 1); the dialog is closed and hidden.
  explicit ResultDialogBase(const char* layoutFile);
  virtual ~ResultDialogBase();
  ResultDialogBase(const ResultDialogBase&) = delete;
  ResultDialogBase& operator=(const ResultDialogBase&) = delete;

  // Visible, state 1, the layout active and "in" from its start (once,
  // speed 1).
  virtual void open();
  // State 3 and "out".
  virtual void close();
  virtual void prepare() {}
  // Hidden, state 0, the layout inactive at frame 0.
  virtual void onClosed();
  virtual bool isLoading() { return false; }
  // Steps the layout; when the state's label has played out: 1 goes on to
  // 2 ("loop"), 2, 4, 5 and 6 replay "loop", 3 closes (onClosed).
  virtual void update(float dt);
  // The layout while visible.
  virtual void draw();
  // In state 2: close and true; otherwise false.
  virtual bool decide();
  virtual void next() {}
  // For an owner that keeps a dialog for its next use instead of making it
  // again: keepLoadedState records, once isLoading has answered false, the
  // loaded state of the dialog's layouts; reset then gives the dialog back
  // as a new one whose layouts have just loaded (closed, hidden, the
  // subclass's records and parts as a new dialog holds them), reading and
  // building nothing. Both false without the layouts (reset also without a
  // record, and then changes nothing).
  virtual bool keepLoadedState();
  virtual bool reset();

  bool isClosed() const { return state_ == kClosed; }
  bool isVisible() const { return visible_; }
  std::int32_t state() const { return state_; }
  ovn::D2aTask* layout() const { return layout_; }
  // 1 "in"; 2, 4, 5, 6 "loop"; 3 "out"; others null.
  static const char* stateLabel(std::int32_t state);

protected:
  // label from its start, once, at speed 1 (forced).
  void playLayoutLabel(const char* label);
  bool isStateLabelEnded() const;

  bool visible_ = false;
  ovn::D2aTask* layout_ = nullptr;
  std::int32_t state_ = kClosed;
};

class ResultRippleEffect {
public:
  static constexpr const char* kLayoutFile = "result_p_eff_get_ripple_00.d2b";
  static constexpr float kDepth = -25.0f;

  ResultRippleEffect();
  ~ResultRippleEffect();
  ResultRippleEffect(const ResultRippleEffect&) = delete;
  ResultRippleEffect& operator=(const ResultRippleEffect&) = delete;

  // Active with its step not done; the layout on layer 30 at depth -25,
  // active, "in" from its start.
  void start();
  // Steps the layout; once "in" has ended the ripple rests (inactive, the
  // layout inactive at frame 0).
  void update(float dt);
  void draw();
  // Position channels 0 and 1 of the layout's "_root_" at key 0.
  void placeAt(float x, float y);
  // Inactive at frame 0 with the step not done.
  void reset();
  // The layout's loaded state recorded (once loaded), and given back with
  // the ripple as a new one holds it (inactive, its step not done, where
  // the layout placed it); false without a layout or a record.
  bool keepLoadedState();
  bool resetToLoaded();

  bool isActive() const { return active_; }
  // The step that the owner ties to the ripple has been done.
  bool isStepDone() const { return stepDone_; }
  void setStepDone(bool done) { stepDone_ = done; }
  bool isLoaded();
  ovn::D2aTask* layout() const { return layout_; }

private:
  bool active_ = false;
  bool stepDone_ = false;
  ovn::D2aTask* layout_ = nullptr;
};

}  // namespace vask
