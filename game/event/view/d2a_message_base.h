#pragma once
// D2aMessageBase: the task base of the windows in which 2D events show
// dialogue (the theater talk window, the stage-direction window and the
// seamless battle message window). It owns one D2a layout, plays its "in",
// "loop" and "out" labels and draws it on render layer 30 at the depth of UI
// depth entry 11; the event controllers drive every window through this
// interface and ask getViewKind before treating one as a particular kind.
//
// A window stands still on the first frame of "in" until it is opened; a
// played label ends on its last frame (phase_ keeps the label that played).
// Every operation accepts a null layout (its allocation failed): the window
// is then ready and idle, draws nothing and ignores open, close, reset and
// text. A label the layout lacks starts and ends at frame 0.
//
// Threads: the task tree's thread (execute and draw phases); the layout's
// draw commands reach the render thread a frame later.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_string_wide.h"

namespace ovn {
class D2aCommon;
class D2aTask;
class Texture;
}  // namespace ovn

namespace vask {

class D2aMessageBase : public ovn::TaskBase {
public:
  enum ViewKind : std::int32_t { kViewTheater = 1, kViewSeamless = 2, kViewTogaki = 3 };
  // getAnimState.
  enum AnimState : std::int32_t { kAnimClosed = 0, kAnimClosing = 1, kAnimOpen = 2, kAnimOpening = 3 };
  // phase_: the label that plays or last played.
  enum Phase : std::int32_t { kPhaseNone = -1, kPhaseIn = 0, kPhaseLoop = 1, kPhaseOut = 2 };
  static constexpr std::int32_t kLayer = 30;
  static constexpr std::int32_t kUiDepthIndex = 11;
  // Online the root is stretched to these scales (channels 2 and 3, key 0).
  static constexpr float kOnlineScaleX = 2.0f;
  static constexpr float kOnlineScaleY = 1.9852941f;
  // The pause bit under which a window keeps running.
  static constexpr std::uint32_t kRunningPauseBit = 64;

  // Under parent (options 0, parallel mask 0): the layout (tag
  // "D2aMessageBase::d2a_window_", heap 0) with fractional frames starts
  // loading at once; its loop and playing flags are cleared.
  D2aMessageBase(ovn::TaskBase* parent, const char* name, const char* layoutFile);
  ~D2aMessageBase() override;

  // Ready without a layout; otherwise once its tree has loaded, then put on
  // layer 30 at getUiDepth(11) and on the start of "in", not playing.
  bool query() override;
  // Nothing without a layout or in phase -1. The layout advances by dt (30
  // frames a second while playing); once the frame reached the end of the
  // phase's label it is set to that end and stops.
  void execute(float dt) override;
  // execute, only while the pause task's active bits are exactly 64.
  void executePaused(float dt) override;
  // With a layout and canDraw: online (the network task's online flags)
  // the "_root_" scales, then the layout's draw.
  void draw(float dt) override;

  virtual bool canDraw() const { return true; }
  // The layout holding the text object.
  virtual ovn::D2aTask* getTextTask() const { return d2a_window_; }
  virtual std::int32_t getViewKind() const = 0;
  // The name id of the text object inside getTextTask.
  virtual std::uint32_t getTextObjectId() const = 0;
  // No layout, or its playing flag is clear.
  virtual bool isIdle() const;
  // With f the frame and S, E the start and end of "out": no layout 0;
  // playing: 1 for S <= f < E, else 3; stopped: 0 when f is (within
  // 1.1920929e-7) the play range's start, the start of "in" or E, else 2.
  virtual std::int32_t getAnimState() const;
  // "in" from its start, playing; phase 0.
  virtual void open();
  // Not closed: "out" from its start, phase 2; closed: playing cleared,
  // phase -1.
  virtual void close();
  // The frame to the end of the layout's play range.
  virtual void jumpToEnd();
  // The start of "in", not playing, phase -1.
  virtual void reset();
  virtual void setDefaultFace() {}
  // The window's name plate and speaker picture; false: it has none.
  virtual bool setName(const ovn::SimpleStringWide& /*name*/) { return false; }
  virtual bool setFace(const ovn::Texture& /*face*/) { return false; }
  // The text's position (x, y); the base has none and answers (0, 0).
  virtual const float* getMessagePos() const;
  virtual void setMessagePos(const float* /*position*/) {}

  // The text object's text; a null or empty text clears it.
  void setText(ovn::SimpleStringWide text);
  // The characters the text object shows of text once its tags are
  // resolved (laid out with the object's box); 0 without the object.
  std::uint32_t countTextChars(ovn::SimpleStringWide text) const;
  // The message object getTextObjectId names in getTextTask; null.
  ovn::D2aCommon* getTextObject() const;

  ovn::D2aTask* window() const { return d2a_window_; }
  std::int32_t phase() const { return phase_; }

  // Set by the event controllers while a message is on screen; derived
  // windows test it before drawing. The base never reads it.
  bool shown_ = false;

protected:
  ovn::D2aTask* d2a_window_ = nullptr;
  std::int32_t phase_ = kPhaseNone;
};

}  // namespace vask
