#pragma once
// Event2DTogaki: the stage-direction text, the narration an event shows in
// its novel-style window (D2aTogakiMessage) without a speaker: the line's
// raw text is split into pages at its "<wait_return>" marks, each page
// types out through the "fade" tag, the cursor stands behind its last
// character once it is complete, and the decide key (with "SYS_PAGE"),
// fast forward or auto mode (3.0 s once no page voice plays) turns to the
// next page or ends the text; the decide key while the window opens or a
// page still types is refused (interface sound 8). Each page plays the voice "<voice>_<page-1>"
// of the line's voice id and goes to the backlog when it completes (or,
// for a skipped command, through logLine). Lines of window mode 1 and 3
// close the window at their end; modes 0 and 2 keep it for the next line.
// Holding the next-tab button hides the window while it is held.
//
// Steps inside the base's cycle (step()): 0 waiting to open, 1 opening,
// 3 showing, 4 closing.
//
// Two instances, slot 0 and slot 1, each over its own window; the event
// manager makes both with the stage-direction family and ends them at the
// stage reset. Only slot 0 switches the scene look's event override on
// while open (the background blur of SceneEffectArea) and holds a captured
// screen behind its text.
//
// Messages (category 0x20, local): 100053 when a window opens, 100054 when
// it has closed, was closed at once or was ended; 100024 then 100022 with
// one byte (0 hidden, 1 shown) for the hide key. The backlog entry of a
// page (0x800, 220130): L1 [2, the page's end offset or -1], L0 [the name
// id of the text's key].
//
// Threads: the task tree's thread (the event manager's update).

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/text/text_record.h"
#include "game/event/event2d/event2d_message_base.h"

namespace vask {

class D2aTogakiMessage;

class Event2DTogaki final : public Event2DMessageBase {
public:
  static constexpr std::int32_t kKind = 4;
  static constexpr std::int32_t kSlotCount = 2;
  static constexpr std::int32_t kMessageCategory = 0x20;
  static constexpr std::int32_t kCodeOpened = 100053;
  static constexpr std::int32_t kCodeClosed = 100054;
  static constexpr std::int32_t kBacklogCategory = 0x800;
  static constexpr std::int32_t kCodeBacklogLine = 220130;
  // The backlog's kind of a line without a speaker.
  static constexpr std::int32_t kBacklogNarrationEntry = 2;
  static constexpr std::int32_t kPageSound = 5;
  static constexpr float kCaptureFadeSeconds = 0.3f;
  // The length of "<wait_return>": a page starts behind its mark.
  static constexpr std::int32_t kPageMarkLength = 13;
  // Page voice names ("%s_%d") that do not fit are not played.
  static constexpr std::uint32_t kVoiceNameSize = 64;
  // Step values.
  enum Step : std::int32_t { kStepWaiting = 0, kStepOpening = 1, kStepShowing = 3, kStepClosing = 4 };

  // The page holding displayed position p: its raw start (0, or just
  // behind the previous mark), its raw end (the offset of its own mark, -1
  // for the last page) and the displayed position of its mark (-1 for the
  // last page).
  struct Page {
    std::int32_t start = 0;
    std::int32_t end = -1;
    std::int32_t breakPosition = -1;
  };
  static Page findPage(const ovn::SimpleVector<ovn::TextRecord::WaitPair>& waits, std::int32_t position);

  // The slot's controller, made (tag "Event2DTogaki::createInstance()") on
  // view when the slot has none; null for another slot.
  static Event2DTogaki* createInstance(D2aTogakiMessage* view, std::int32_t slot);
  static Event2DTogaki* getInstance(std::int32_t slot);
  static void destroyInstance(std::int32_t slot);
  // windowShown_ of slot 0 becomes 1 (a skipped command shows it again).
  static void showWindow();
  // Slot 0 has just turned a page (the fade tag's page turn).
  static bool isPageAdvanced();

  std::int32_t kind() const override { return kKind; }
  // abort.
  void stopAll() override;
  // The window task runs (or there is none).
  bool isReady(float dt) override;
  bool updateOpening(float dt) override;
  bool updateShowing(float dt) override;
  bool updateClosing(float dt) override;
  void abort() override;
  void clearText() override;
  void updateWindowToggle() override;
  // The pages of textKey from the current typing position (the current
  // text) or from its start (another text, resolved through the event
  // manager's random text ids) to its end go to the backlog.
  void logLine(const char* textKey) override;

  // Only while showing: the window closes at once and the line ends.
  void closeNow();
  // Only while the narration waits after its last line with the window
  // open (window modes 0 and 2 keep it): the window closes, its text and
  // cursor go and 100054 is posted; otherwise nothing.
  void close();
  // Only on a stage-direction window, with the cursor hidden: the cursor
  // placed behind the n-th displayed character of text and played in.
  void placeCursor(std::int32_t n, const ovn::SimpleStringWide& text);
  // "EVENT_2D_TOGAKI(B)" or "...(W)" into out (size bytes).
  void debugName(char* out, std::uint32_t size) const;

  // Set by the stage-direction command before a text starts: the text
  // stands on a frozen capture of the screen (slot 0).
  bool captureRequested_ = false;
  // Slot 0 switches the scene look's event override while open; the
  // home-base talk clears it while it runs a scene effect of its own.
  bool sceneOverride_ = true;

  std::int32_t slot() const { return slot_; }
  std::int32_t step() const { return step_; }
  std::int32_t revealed() const { return revealed_; }
  std::int32_t pageStart() const { return pageStart_; }
  std::int32_t pageEnd() const { return pageEnd_; }
  std::int32_t pageNumber() const { return pageNumber_; }
  bool cursorShown() const { return cursorShown_; }
  bool captureActive() const { return captureActive_; }
  bool pageAdvanced() const { return pageAdvanced_; }
  // The voice the current page asked for; "" when it played none.
  const char* pageVoice() const { return pageVoice_; }

private:
  Event2DTogaki(D2aTogakiMessage* view, std::int32_t slot);
  ~Event2DTogaki() override;
  // The window when it is a stage-direction window.
  D2aTogakiMessage* togaki() const;
  void beginPage(const Page& page);
  void completePage();
  void hideCursor();
  void postBacklog(std::uint32_t keyId, std::int32_t pageEnd) const;
  void setHidden(bool hidden);
  // Slot 0 with sceneOverride_: the override switched (immediate: its
  // weight at the end at once).
  void switchSceneOverride(bool on, bool immediate) const;
  void fadeCaptureOut() const;

  std::int32_t step_ = kStepWaiting;
  std::int32_t revealed_ = 0;
  std::int32_t pageStart_ = -1;
  std::int32_t pageEnd_ = -1;
  std::int32_t slot_ = 0;
  bool captureActive_ = false;
  bool cursorShown_ = false;
  bool pageAdvanced_ = false;
  std::int32_t pageNumber_ = 0;
  char pageVoice_[kVoiceNameSize] = {};
};

}  // namespace vask
