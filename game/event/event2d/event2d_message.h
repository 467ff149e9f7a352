#pragma once
// Event2DMessage: the seamless message, the battle message shown over the
// running game without stopping it, in the battle message window
// (D2aSeamlessMessage): a tilted caption of one or two lines with a name
// strip, the speaker's name and face, and a sub-window with its own text
// and face icon. The message command hands it the message's parameters
// (setInfo) and asks for the line through the base (requestMessage); the
// request's text record is the line the window shows.
//
// Steps of a line (showState):
//   0 before the window was ready
//   3 the window is to be filled and opened
//   1 the line is opening (the window's "in")
//   7 the line is shown (its sound, its voice and the wait)
//   2 the window is closing before it opens again
//   4 the line ended with the window left open for the next line, which
//     reuses it for the same speaker and closes and reopens it for another
// A line without a voice, or whose voice does not start, shows for 5.0 s;
// a voiced caption line ends with its voice but not before 5.0 s. Lines of
// window mode 1 and 3, and those with closeAfter, close the window at
// their end. While a line has its caption lines the sound manager holds
// mix state 8, while it has text mix state 7.
//
// Faces come from the event resource store (face icons, face 0) and are
// given back when the line ends; a speaker without a loaded face shows the
// window's default face. Without a text database the name is
// "not Found(CH<speaker, two digits>)".
//
// The backlog entry of a line (0x800, 220130): L1 [1, the line's
// character] when the message names a character, else [2]; L0 [the name
// id of the line's key].
//
// The window's opening and its closing are echoed ("event 2d: message
// window opened" / "... closed"); an overlay given by setOverlay plays
// while the window is open.
//
// One instance: the event manager makes it, on its window, with the
// sub-tasks of kind 2, and destroyInstance ends it with the manager's
// sub-tasks.
//
// Threads: the task tree's thread (the event manager's update).

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "game/event/event2d/event2d_message_base.h"

namespace vask {

class D2aSeamlessMessage;
class D2aTheaterEffectBase;

// The parameters of one message, filled by the message command. The
// fields this event does not read are carried for the command.
struct SeamlessMessageInfo {
  // The caption lines, the name strip's text and the sub-window's text;
  // empty when absent.
  ovn::SimpleStringWide line1;
  ovn::SimpleStringWide line2;
  ovn::SimpleStringWide name;
  ovn::SimpleStringWide subText;
  // 1 for the player's side, 0 for the enemy's.
  std::uint8_t playerSide = 1;
  // 1 shows the sub-window's face, the name area's face, as lost.
  std::uint8_t subFaceLost = 0;
  std::uint8_t nameFaceLost = 0;
  // The sub-window's face icon; -1 for none.
  std::int32_t subFaceChara = -1;
  // -1 takes the line's character.
  std::int32_t speaker = -1;
  // The character named; -1 takes the speaker.
  std::int32_t nameChara = -1;
  std::int32_t extraValue = 0;
  std::uint8_t extraFlags[2] = {0, 0};
  // Selects the message sound with the side.
  std::uint8_t positive = 0;
  std::int32_t extraValues[2] = {0, 0};
  // 1 closes the window after this line.
  std::uint8_t closeAfter = 0;
};

class Event2DMessage final : public Event2DMessageBase {
public:
  static constexpr std::int32_t kKind = 2;
  enum ShowState : std::int32_t {
    kShowWaiting = 0,
    kShowOpening = 1,
    kShowReopening = 2,
    kShowToOpen = 3,
    kShowLeftOpen = 4,
    kShowShown = 7,
  };
  enum WaitMode : std::int32_t { kWaitVoice = 0, kWaitTime = 1 };
  // The wait of a line without a voice, and the least show of a voiced
  // caption line.
  static constexpr float kLineSeconds = 5.0f;
  static constexpr float kInitialWait = 3.0f;
  // Language 1 lifts a line of this many lines or more by kLiftUnits.
  static constexpr std::int32_t kLiftLines = 3;
  static constexpr float kLiftUnits = 8.0f;
  static constexpr std::int32_t kCaptionMixState = 8;
  static constexpr std::int32_t kTextMixState = 7;
  static constexpr std::int32_t kBacklogCategory = 0x800;
  static constexpr std::int32_t kCodeBacklogLine = 220130;
  static constexpr std::int32_t kBacklogNamedEntry = 1;
  static constexpr std::int32_t kBacklogUnnamedEntry = 2;
  // The face of the speaker's picture and of the sub-window's icon.
  static constexpr std::int32_t kFace = 0;
  static constexpr const char* kNotFoundFormat = "not Found(CH%02d)";
  // The message sounds: player side positive / not, enemy side positive /
  // not.
  static constexpr const char* kSoundGood = "SYS_MESSAGE_GOOD";
  static constexpr const char* kSoundProgress = "SYS_MESSAGE_PROGRESS";
  static constexpr const char* kSoundWarn = "SYS_MESSAGE_WARN";
  static constexpr const char* kSoundSiren = "SYS_MESSAGE_SIREN";

  // The instance; made (tag "Event2DMessage::setTask()") on window
  // when there is none.
  static Event2DMessage* setTask(D2aSeamlessMessage* window);
  static Event2DMessage* getInstance();
  static void destroyInstance();

  std::int32_t kind() const override { return kKind; }
  // The bound window is a seamless window whose task is active; then the
  // first line is to open the window.
  bool isReady(float dt) override;
  // Only another seamless message may take a request while this one is
  // busy.
  bool allowsRequest(const Event2DMessageBase* requester, std::int32_t option) const override;
  bool updateOpening(float dt) override;
  bool updateShowing(float dt) override;
  bool updateClosing(float dt) override;
  // The window closes; the next line opens it again.
  void abort() override;
  void clearText() override {}
  // A window left open by the last line closes.
  bool canCloseWhileOpen() override;
  // The window's default face; the held speaker face given back.
  void clearSpeakers() override;
  // The line's speaker (setInfo's).
  std::int32_t talkingChara() const override { return speaker_; }

  // The message's parameters; the speaker is its own or the current line's
  // character, the face 0.
  void setInfo(const SeamlessMessageInfo& info);
  // The window's shown_ flag (the pause menu hides the message and shows
  // it again): true only while a line's window is open.
  void setWindowShown(bool shown);
  // The window's message text.
  void setText(ovn::SimpleStringWide text);
  // The effect that plays over the window while it is open (not owned: a
  // task under the event manager; null: none).
  void setOverlay(D2aTheaterEffectBase* overlay) { overlay_ = overlay; }
  D2aTheaterEffectBase* overlay() const { return overlay_; }
  bool isWindowOpen() const { return windowOpen_; }

  std::int32_t showState() const { return showState_; }
  std::int32_t waitMode() const { return waitMode_; }
  float waitTime() const { return waitTime_; }
  float elapsed() const { return elapsed_; }
  std::int32_t speaker() const { return speaker_; }
  const SeamlessMessageInfo& info() const { return info_; }
  // The faces held from the store (character, face); -1 each when none.
  const std::int32_t* speakerFace() const { return speakerFace_; }
  const std::int32_t* subFace() const { return subFace_; }

private:
  explicit Event2DMessage(D2aSeamlessMessage* window);
  ~Event2DMessage() override;
  // The window when it is a seamless window.
  D2aSeamlessMessage* seamless() const;
  void setupWindow();
  void updateSpeaker(std::int32_t speaker, std::int32_t face);
  void releaseSubFace();
  // The window closes and both mix states are let go.
  void closeWindow();
  // The window filled, shown and opened.
  void openWindow(D2aSeamlessMessage& view);

  std::int32_t showState_ = kShowWaiting;
  float waitTime_ = kInitialWait;
  float elapsed_ = 0.0f;
  bool soundPlayed_ = false;
  bool closeAfterLine_ = false;
  std::int32_t speaker_ = -1;
  std::int32_t face_ = kFace;
  std::int32_t subFace_[2] = {-1, -1};
  SeamlessMessageInfo info_;
  std::int32_t waitMode_ = kWaitVoice;
  std::int32_t speakerFace_[2] = {-1, -1};
  // The speaker whose line the open window shows: a following line of the
  // same speaker keeps the window open.
  std::int32_t shownSpeaker_ = -1;
  D2aTheaterEffectBase* overlay_ = nullptr;
  bool windowOpen_ = false;
};

}  // namespace vask
