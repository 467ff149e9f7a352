#pragma once
// Event2DAdventure: the controller of the theater scene, the visual-novel
// part of a story event. Event scripts hand it one line at a time through
// the message event base's requests; it opens the theater talk window,
// types the line with its speaker's name plate and voice, lets the player
// advance, hide the window (the next-tab button held) or let auto mode end
// the line, sends each line to the backlog once, and closes the window
// after lines of window mode 1 (modes 0, 2 and 3 keep it open for the next
// line).
//
// Line steps inside the base's cycle (lineState_): 0 set up, 1 open the
// window, 2 wait for it, 3 showing, 4 exits started, 5 window closing.
//
// One instance, made by the event manager with the theater family and run
// as its sub-task; message category 0x20 ends the scene (100005), moves the
// portraits under an open stage-direction window (100053, 100054) and
// switches the key help (100056 auto, 100057 manual).
//
// Threads: the task tree's thread (the event manager's update and the
// message dispatch of the same frame).

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/event/event2d/event2d_message_base.h"
#include "game/event/event2d/theater_event_data.h"

namespace vask {

class D2aTheaterMessage;

class Event2DAdventure final : public Event2DMessageBase {
public:
  static constexpr std::int32_t kKind = 1;
  static constexpr std::int32_t kMessageCategory = 0x20;
  static constexpr std::int32_t kCodeEventModeLeft = 100005;
  static constexpr std::int32_t kCodeStageDirectionOpened = 100053;
  static constexpr std::int32_t kCodeStageDirectionClosed = 100054;
  static constexpr std::int32_t kCodeKeyHelpAuto = 100056;
  static constexpr std::int32_t kCodeKeyHelpManual = 100057;
  static constexpr std::int32_t kCodeWindowHidden = 100024;
  static constexpr std::int32_t kCodeWindowHiddenSecond = 100022;
  static constexpr std::int32_t kBacklogCategory = 0x800;
  static constexpr std::int32_t kCodeBacklogLine = 220130;
  static constexpr std::int32_t kBacklogSpeakerEntry = 1;
  static constexpr std::int32_t kStageDirectionLayer = 27;
  static constexpr std::int32_t kTheaterLayer = 30;
  static constexpr std::int32_t kNextTabMask = 128;
  static constexpr std::int32_t kPageSound = 5;
  // The slots' draw depths: left, centre, right.
  static constexpr float kSlotDepths[3] = {9310.0f, 9300.0f, 9320.0f};
  static constexpr const char* kNotFoundName = "Not Found(CH%03d)";

  // The instance, made on the first call (tag "Event2DAdventure::setTask()",
  // heap 0) bound to window.
  static Event2DAdventure* setTask(D2aTheaterMessage* window);
  static Event2DAdventure* getInstance();
  static void destroyInstance();

  std::int32_t kind() const override { return kKind; }
  // abort.
  void stopAll() override;
  // The window task has started (its task flag 2).
  // Ready once the theater's tables are read and the window runs.
  bool isReady(float dt) override;
  // The theater's layout tables ("theater_event_data.bin"), loaded as the
  // scene is made.
  const TheaterEventData& theaterData() const { return data_; }

  void updateAlways(float dt) override;
  bool updateOpening(float dt) override;
  bool updateShowing(float dt) override;
  bool updateClosing(float dt) override;
  void abort() override;
  void clearText() override;
  void updateWindowToggle() override;
  void clearSpeakers() override;
  void logLine(const char* textKey) override;

  // The key help closed, the window shown again and its shown_ cleared.
  void finishScene();
  // windowShown_ 1 and the window displayed.
  void showWindowAgain();
  // The name id of "DEFAULT" removes the character's override; any other
  // replaces or appends it ("COPY", "UNKNOWN", "NONE" or a text id).
  void setNamePlate(std::int32_t charaId, std::uint32_t nameId);
  // The name the plate shows for speaker with the line's key.
  void speakerName(std::int32_t speaker, const char* keyName, ovn::SimpleStringWide& out) const;
  // Character 17 speaks as 3 (during a home-base talk only when the key
  // holds "ch003").
  static std::int32_t nameCharaOf(std::int32_t speaker, const char* keyName);

  std::int32_t lineStep() const { return lineState_; }
  std::int32_t shownChars() const { return shownChars_; }
  bool lineLogged() const { return lineLogged_; }
  float slotDepth(std::int32_t slot) const { return slotDepths_[slot]; }
  std::uint32_t namePlateCount() const { return namePlates_.count(); }

private:
  struct NamePlate {
    std::int32_t charaId;
    std::uint8_t set;
    std::uint32_t nameId;
  };

  explicit Event2DAdventure(D2aTheaterMessage* window);
  ~Event2DAdventure() override;
  // The window when it is the theater window; null otherwise.
  D2aTheaterMessage* theater() const;
  const NamePlate* findNamePlate(std::int32_t charaId) const;
  bool isNamePlateNone(std::int32_t charaId) const;
  void updateNamePlate(std::int32_t speaker, const char* keyName);
  void showText();
  void sendBacklog(const char* key);
  // Typing and advance; true once the line is done.
  bool typeAndAdvance(float dt);
  void resetSlotDepths();
  void setWindowHidden(bool hidden);
  void onMessage(const message::messageData& message);

  std::int32_t lineState_ = 0;
  std::int32_t shownChars_ = 0;
  std::int32_t prevShownChars_ = 0;
  bool namePlateFresh_ = false;
  bool voiceStarted_ = false;
  bool lipAudible_ = false;
  bool lineLogged_ = false;
  bool faceChangeArmed_ = false;
  bool lipChangeArmed_ = false;
  float slotDepths_[3] = {kSlotDepths[0], kSlotDepths[1], kSlotDepths[2]};
  ovn::SimpleVector<NamePlate> namePlates_;
  TheaterEventData data_;
  message::MessageSubscription subscription_;
};

}  // namespace vask
