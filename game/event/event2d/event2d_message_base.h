#pragma once
// Event2DMessageBase: the event sub-task base of the 2D events that put
// dialogue into a message window (D2aMessageBase): the theater scene, the
// stage-direction text and the seamless message. It admits line requests
// and keeps the status each requester polls, runs the line cycle (0 idle,
// 1 opening, 2 showing, 3 closing) through hooks of the derived event,
// plays the theater frame in while a line opens, starts and watches the
// line's voice on the sound stream's voice group,
// times auto-advance, keeps the menus' help bar showing the events' key
// help, and sets the speed of the rich-text "fade" tag from the message
// speed.
//
// Requesters are MessageRequester objects. Their status entries are kept
// by the requester's id (never by its address: a new requester made where
// an old one was must not read the old one's status), a requester's new
// line replaces its older entries, and a requester's destruction removes
// its entries from every message event, so the list holds at most one
// entry per live requester. Statuses: 0 in progress, 2 finished, 3
// cancelled; a requester without an entry reads 0.
//
// Every live message event is listed (construction to destruction) so that
// EventManager::canStart2dEvent can ask each, and a requester's end reach
// each.
//
// Threads: the task tree's thread (the event manager's update).

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "engine/text/text_record.h"
#include "game/event/subtask/event_sub_task.h"
#include "game/ui/progress_timer.h"

namespace vask {

class D2aMessageBase;

// Something that asks a message event for a line and polls its status (an
// event command, the talk sequencer). Not copyable: the id names this one.
class MessageRequester {
public:
  MessageRequester();
  // Its status entries leave every message event.
  ~MessageRequester();
  MessageRequester(const MessageRequester&) = delete;
  MessageRequester& operator=(const MessageRequester&) = delete;
  // Unique among the requesters of the run; never 0.
  std::uint32_t requesterId() const { return id_; }

private:
  std::uint32_t id_;
};

// One line request: the requester's keys and value are carried for it and
// not read here.
struct MessageRequest {
  std::int32_t priority = -1;
  ovn::SimpleString key;
  ovn::SimpleString subKey;
  ovn::TextRecord text;
  std::int32_t value = 0;
  const MessageRequester* requester = nullptr;
};

class Event2DMessageBase : public EventSubTask {
public:
  static constexpr std::int32_t kKind = 16385;
  enum LineState : std::int32_t { kIdle = 0, kOpening = 1, kShowing = 2, kClosing = 3 };
  enum Status : std::int32_t { kInProgress = 0, kFinished = 2, kCancelled = 3 };
  enum VoiceState : std::int32_t { kVoiceNone = 0, kVoiceStarting = 1, kVoicePlaying = 2 };
  // The sound stream's voice group, and the second voice channel stopped
  // with it.
  static constexpr std::int32_t kVoiceGroup = 2;
  static constexpr std::int32_t kSecondVoiceGroup = 3;
  static constexpr float kVoiceStartTimeout = 5.0f;
  // Speeds of the "fade" tag by message-speed index 0 to 3.
  static constexpr float kFadeSpeeds[4] = {50.0f, 120.0f, 250.0f, -1.0f};
  static constexpr float kAutoWaitShort = 0.5f;
  static constexpr float kAutoWaitLong = 3.0f;
  static constexpr const char* kKeyHelp = "SYS_MENU_event_KEYHELP";
  static constexpr const char* kKeyHelpAuto = "SYS_MENU_event_KEYHELP_AUTO";
  static constexpr const char* kNoVoice = "NO_DATA";
  static constexpr std::int32_t kRefusedSound = 8;
  // The pause bit under which the line goes on.
  static constexpr std::uint32_t kRunningPauseBit = 64;
  // announceWindowShown's messages.
  static constexpr std::int32_t kWindowMessageCategory = 0x20;
  static constexpr std::int32_t kCodeWindowHidden = 100024;
  static constexpr std::int32_t kCodeWindowHiddenSecond = 100022;

  // Bound to window (not owned; may be null).
  explicit Event2DMessageBase(D2aMessageBase* window);
  ~Event2DMessageBase() override;

  std::int32_t kind() const override { return kKind; }
  bool runsWhilePaused() const override { return true; }
  // The line cycle: the voice, the fade speed, then (unless the pause
  // blocks it) the state's step and updateAlways.
  void onUpdate(float dt) override;
  // The window's default face and reset; its shown_ cleared.
  void start() override;
  // The window's shown_ cleared, clearSpeakers, abort, the help bar closed
  // when it is fully shown, and a theater frame still playing enabled and
  // stopped.
  void onFinish() override;

  // ---- Hooks of the derived events ----
  // While this event is busy, whether requester (with the theater's option)
  // may take a request: never, here.
  virtual bool allowsRequest(const Event2DMessageBase* /*requester*/, std::int32_t /*option*/) const {
    return false;
  }
  // Called at the end of every unblocked onUpdate.
  virtual void updateAlways(float /*dt*/) {}
  // True once the state is done.
  virtual bool updateOpening(float /*dt*/) { return true; }
  virtual bool updateShowing(float /*dt*/) { return true; }
  virtual bool updateClosing(float /*dt*/) { return true; }
  // Called when a request is accepted: clearText, then the help bar opened
  // with the key help unless it is fully shown.
  virtual void setupKeyHelp();
  virtual void abort() {}
  virtual void clearText() {}
  // From idle, a window left open closes through state 3 when this agrees.
  virtual bool canCloseWhileOpen() { return false; }
  virtual void updateWindowToggle() {}
  // The window's default face.
  virtual void clearSpeakers();
  virtual void logLine(const char* /*textKey*/) {}

  // ---- Requests ----
  // Refused (false, nothing changed) while the event manager refuses a 2D
  // line; else the request becomes the current one, its requester's older
  // entries give way to one entry {requester, 0}, the state becomes 1 and
  // setupKeyHelp runs. A request without a requester is refused.
  bool requestMessage(const MessageRequest& request);
  // When requester's line is the current one: it ends with status 3 (kept
  // until releaseRequester), abort, state 0, and its voice stops. Another
  // requester's call leaves the current line and its voice alone and only
  // drops that requester's entries.
  void cancelRequest(const MessageRequester* requester);
  // Its entries removed, then the voice stops.
  void releaseRequester(const MessageRequester* requester);
  // The status of its first entry; 0 without one.
  std::int32_t getRequestStatus(const MessageRequester* requester) const;
  // status into every entry of the current request's requester; the
  // request emptied.
  void finishRequest(std::int32_t status);
  void removeRequester(const MessageRequester* requester);
  const ovn::TextRecord& getTextRecord() const { return request_.text; }
  const MessageRequest& currentRequest() const { return request_; }
  std::uint32_t statusCount() const { return requestStatus_.count(); }

  // ---- Voice ----
  // False (nothing played) for a null, empty or "NO_DATA" name or without
  // the game sound manager. Otherwise the cue is prepared on the voice
  // group at volume 1 (0 for a master cue while the manager's voice switch
  // is off), the state becomes 1 and the start has 5 s.
  bool playVoice(const char* cueName);
  // States 1 and 2: groups 2 and 3 stop without a fade; state 0.
  void stopVoice();
  // The character a voiced line makes talk: the line's character (the
  // parameter id of its text record) unless a derived event knows better.
  virtual std::int32_t talkingChara() const { return request_.text.getParamId(); }
  // While a line's voice plays its character talks: when the voice starts
  // the event posts kCodeTalkStart (category 0x20, L1 [talkingChara,
  // kTalkValue, name id 0], B [0]), and when that voice ends or stops,
  // kCodeTalkEnd; the event actors and 3D scene actors of the character
  // move their mouths meanwhile (EventManager).
  static constexpr std::int32_t kCodeTalkStart = 100010;
  static constexpr std::int32_t kCodeTalkEnd = 100011;
  static constexpr std::int32_t kTalkCategory = 0x20;
  // The talk mode the characters take (a mode above 0 moves the mouth).
  static constexpr std::int32_t kTalkValue = 1;
  bool isTalkPosted() const { return talkPosted_; }
  bool isVoiceIdle() const { return voiceState_ == kVoiceNone; }
  bool isVoicePlaying() const { return voiceState_ == kVoicePlaying; }
  std::int32_t voiceState() const { return voiceState_; }
  // State 1: the prepared voice starts once the group is ready (state 2),
  // else the timeout runs down (state 0 at 0 s); state 2: state 0 once the
  // group no longer plays.
  void updateVoice(float dt);

  // ---- Auto advance ----
  // Wait 0.5 s for kind 1, else 3.0 s; the timer restarts.
  void setAutoWaitKind(std::int32_t kind);
  // While auto-advance is on and no voice starts or plays: the wait runs;
  // true (and the wait restarts) once it has run out.
  bool updateAutoWait(float dt);
  float autoWaitDuration() const { return autoTimer_.duration; }

  // While the window shows and the backlog is closed: a fully shown help
  // bar shows the key help of auto (true) or manual mode.
  void updateKeyHelp(bool autoMode);
  // 1 to 2, 2 to 3, 3 to 0; no status is written.
  void advanceState();
  // What a window hidden or shown by the hide key tells the others: the
  // theater frame's shown flag (while it plays), 100024 then 100022
  // (category 32) with one byte (1 shown), and the help bar closed, or
  // opened again.
  static void announceWindowShown(bool shown);
  // A non-empty text for the window's text object: when it is neither the
  // object's current text nor that text already wrapped, the tags restart
  // and text becomes "<fade>" text "</fade>"; otherwise text becomes the
  // current text (the fade goes on). Nothing without the tag registry or
  // the text object.
  void applyFadeTag(ovn::SimpleStringWide& text);
  // 1 without the game task, 2 in fast forward, else the game task's
  // message speed (0 to 3).
  static std::int32_t getMessageSpeedIndex();
  // The text of "SYS_PN_char_name_short_%04d" (the database's dummy text
  // when missing); out untouched without the text database.
  static void getCharaName(std::int32_t charaId, ovn::SimpleStringWide& out);
  // The decide key, cursor up and cursor down, pressed this frame.
  static bool isAdvanceKeyPressed();
  // The decide key pressed this frame while the line cannot turn (its
  // window opens, types or is hidden) is refused with interface sound 8.
  static void refuseAdvanceKey();
  static bool isCursorUpPressed();
  static bool isCursorDownPressed();
  // The pause task holds a pause other than exactly bit 64.
  static bool isBlockedByPause();

  std::int32_t lineState() const { return state_; }
  D2aMessageBase* window() const { return window_; }
  // A window being destroyed leaves every message event bound to it: the
  // windows are tasks under the event manager, which deletes them before
  // it ends its sub-tasks.
  static void forgetWindow(const D2aMessageBase* window);
  // 1 while the window is shown (derived events hide it while a key is
  // held); the key help is only refreshed while it is 1.
  std::int32_t windowShown_ = 1;

  // The live message events, in creation order.
  Event2DMessageBase* nextLive() const { return nextLive_; }
  static Event2DMessageBase* firstLive();

protected:
  std::int32_t state_ = kIdle;

private:
  friend class MessageRequester;
  struct StatusEntry {
    std::uint32_t requesterId;
    std::int32_t status;
  };
  static void forgetRequester(std::uint32_t requesterId);
  void removeRequesterId(std::uint32_t requesterId);
  void showKeyHelp(bool autoMode);

  ovn::SimpleVector<StatusEntry> requestStatus_;
  D2aMessageBase* window_ = nullptr;
  MessageRequest request_;
  // The current request's requester: the id outlives the requester.
  std::uint32_t requesterId_ = 0;
  void postTalkStart();
  void postTalkEnd();

  std::int32_t voiceState_ = kVoiceNone;
  float voiceTimeout_ = 0.0f;
  bool talkPosted_ = false;
  ProgressTimer autoTimer_{kAutoWaitShort};
  Event2DMessageBase* nextLive_ = nullptr;
};

}  // namespace vask
