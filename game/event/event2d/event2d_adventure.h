#pragma once
// Event2DAdventure: the controller of the theater scene, the visual-novel
// part of a story event. Event scripts hand it one line at a time through
// the message event base's requests; it opens the theater talk window,
// types the line with its speaker's name plate and voice, lets the player
// advance, hide the window (the next-tab button held) or let auto mode end
// the line, sends each line to the backlog once, and closes the window
// after lines of window mode 1 (modes 0, 2 and 3 keep it open for the next
// line). The decide key while the window or its portraits play in or out,
// or while the window is hidden, is refused (interface sound 8).
//
// Line steps inside the base's cycle (lineState_): 0 set up, 1 open the
// window, 2 wait for it, 3 showing, 4 exits started, 5 window closing.
//
// Speaker slots: three places (0 left, 1 centre, 2 right) and one for the
// player's master shown beside them. Each line asks the slots for a
// character and its portrait animations (IN, LOOP, OUT, MOVE) from its text
// entry; commands bring characters in and out, change faces and the lip
// flag between lines. A slot takes its portrait layout and its eye and
// mouth textures from the event resource store and gives back exactly what
// it took, once, whenever it replaces or drops them (a new face, a new
// character, a release, a cancelled or aborted line, the scene's end).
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
#include "game/ui/d2a_face_anim.h"
#include "game/ui/progress_timer.h"

namespace ovn {
class D2aTask;
class Texture;
}  // namespace ovn

namespace vask {

class D2aTheaterMessage;

// A texture the slot took from the event resource store: its key, and
// whether the store counted the use (then it is given back once).
struct TheaterTextureUse {
  bool held = false;
  std::int32_t charaId = -1;
  std::uint32_t costume = 0;
  std::int32_t face = -1;
  std::int32_t frame = 0;
  std::int32_t kind = 0;  // 2 eye, 3 mouth
};

// One speaker place (or the extra master's).
struct SpeakerSlot {
  ovn::D2aTask* portrait = nullptr;  // the store's
  std::int32_t charaId = -1;
  std::int32_t position = 0;
  std::int32_t prevPosition = 0;
  float depth = 9300.0f;
  bool visible = false;
  bool leaving = false;
  bool lipEnabled = true;
  // The character's event flag, or the name id of the master's costume.
  std::uint32_t costume = 0;
  std::int32_t prevFace = -1;
  std::int32_t face = -1;
  // Frame 0 of prevFace after a face change, of face after a load.
  const ovn::Texture* baseEyeTexture = nullptr;
  const ovn::Texture* baseMouthTexture = nullptr;
  // Frames 0 to 2 of face.
  FaceAnimTimer faceTimer;
  // The current line's request, by animation type (IN, LOOP, OUT, MOVE).
  std::int32_t requestCharaId = -1;
  std::int32_t requestAnimIds[4] = {-1, -1, -1, -1};
  bool requestFlags[4] = {false, false, false, false};
  std::int32_t portraitKey = 0;
  // What the slot holds of the store.
  bool portraitHeld = false;
  std::int32_t heldPortraitChara = -1;
  std::uint32_t heldPortraitCostume = 0;
  std::int32_t heldPortraitKey = 0;
  TheaterTextureUse baseUses[2];      // eye, mouth of prevFace frame 0
  TheaterTextureUse timerUses[2][3];  // eye, mouth of face, frames 0 to 2
};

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
  static constexpr float kReleasedDepth = 9300.0f;
  static constexpr std::int32_t kSlotCount = 3;
  static constexpr float kExtraMasterX = 300.0f;
  static constexpr std::int32_t kEyeTexture = 2;
  static constexpr std::int32_t kMouthTexture = 3;
  static constexpr const char* kNotFoundName = "Not Found(CH%03d)";
  static constexpr const char* kMissingPortrait = "not Found D2a (CHID:%02d)";

  // The instance, made on the first call (tag "Event2DAdventure::setTask()",
  // heap 0) bound to window.
  static Event2DAdventure* setTask(D2aTheaterMessage* window);
  static Event2DAdventure* getInstance();
  static void destroyInstance();
  // Called once 100005 has ended the scene (the menus' background picture
  // flips then); null installs nothing.
  using SceneEndHook = void (*)();
  static void setSceneEndHook(SceneEndHook hook);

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

  // ---- Speaker slots ----
  // Fills the three slots' requests from the line's text entry.
  void buildSlotRequests();
  // Applies the slot's request for the line (character, the line's face,
  // its costume).
  void placeSlotForLine(std::int32_t charaId, std::int32_t lineFace, std::uint32_t costume, std::int32_t slot);
  // The portrait to the character's position row for the slot.
  void positionSlot(std::int32_t charaId, std::int32_t slot);
  void setSlotShown(bool shown, std::int32_t slot);
  // Releases every slot that is leaving, or hidden with a portrait.
  void tidyLeavingSlots();
  // Gives back what the slot holds and empties it.
  void releaseSlot(std::int32_t slot);
  // Shows the character in the slot with the animation (instant: at the
  // animation's end).
  void appearSpeaker(std::int32_t charaId, std::int32_t slot, std::int32_t animationId, std::int32_t face,
                     std::int32_t portraitKey, bool instant);
  // Plays the slot's exit; the slot is released later.
  void leaveSpeaker(std::int32_t slot, std::int32_t animationId, std::int32_t portraitKey, bool instant);
  // Releases the slot at once (only with the theater window).
  void removeSpeaker(std::int32_t charaId, std::int32_t slot, std::int32_t portraitKey);
  bool isAnySlotAnimating() const;
  // Whether the first slot showing the character is visible.
  bool isCharaShown(std::int32_t charaId) const;
  // The face the character takes at its next IN placement; the first
  // override of a character wins. Emptied when a line closes.
  void pushFaceOverride(std::int32_t charaId, std::int32_t face);
  // While faceChangeArmed_: the character's face now (the master's is the
  // extra master's).
  void changeFaceNow(std::int32_t charaId, std::int32_t face);
  // While lipChangeArmed_: the mouth of the first visible slot showing the
  // character may move or not.
  void setLipEnabled(std::int32_t charaId, bool enabled);
  void appearExtraMaster(bool shown, std::int32_t charaId);
  void changeExtraMasterFace(std::int32_t face);
  bool isExtraMasterFading() const;
  bool isExtraMasterHidden() const;
  void hideExtraMaster();
  // The root position of the slot's portrait; (0, 0) for an empty, hidden
  // or portrait-less slot.
  void getSlotScreenPos(std::int32_t slot, float out[2]) const;

  // ---- Highlighting, faces and black-outs ----
  // The speaker lit in front, the others dimmed with their tints and pushed
  // back (depth + 10, at most 10000); a group speaker lights its shown
  // members; all-speaker mode (allHighlight_) lights or dims everyone.
  void updateHighlight(std::int32_t speakerId, std::int32_t speakerPos);
  void setAllHighlight(bool on);
  // Fades the character to black (toBlack) or back from black over
  // seconds, once it is placed; a second call replaces the first.
  void setBlackout(std::int32_t charaId, bool toBlack, float seconds);
  void removeBlackout(std::int32_t charaId);
  void startBlackout(std::int32_t charaId);
  // The speakers' eyes blink and their mouths move while the voice is
  // audible; listeners finish a blink or a mouth movement under way.
  void updateFaceAnimation(float dt);
  // The voice is heard: either of the voice-related volumes at its lowest
  // (the mouth then moves through the whole voice), else the analyzer's
  // fifth level of bus 7, adjusted by those volumes, above -50 dB.
  bool computeLipAudible() const;
  std::uint32_t blackoutCount() const { return blackouts_.count(); }
  bool isLipAudible() const { return lipAudible_; }

  std::int32_t lineStep() const { return lineState_; }
  std::int32_t shownChars() const { return shownChars_; }
  bool lineLogged() const { return lineLogged_; }
  float slotDepth(std::int32_t slot) const { return slots_[slot].depth; }
  const SpeakerSlot& slot(std::int32_t index) const { return slots_[index]; }
  const SpeakerSlot& extraSlot() const { return extraSlot_; }
  std::uint32_t namePlateCount() const { return namePlates_.count(); }
  std::uint32_t faceOverrideCount() const { return faceOverrides_.count(); }

  // Armed by the change-face and lip commands; cleared when a line closes.
  bool faceChangeArmed_ = false;
  bool lipChangeArmed_ = false;
  // The all-speaker highlight command's mode and lit flag, applied at the
  // next line's highlighting.
  bool allHighlight_ = false;
  bool allHighlightOn_ = true;

  // The costume a character's pictures are stored under: its event flag;
  // the master's for 301 and 302, which also become the player's master
  // (-1 without a game task).
  static std::uint32_t costumeOf(std::int32_t& charaId);

private:
  struct NamePlate {
    std::int32_t charaId;
    std::uint8_t set;
    std::uint32_t nameId;
  };
  struct FaceOverride {
    std::int32_t charaId;
    std::int32_t face;
  };
  struct Blackout {
    std::int32_t charaId;
    bool toBlack;
    bool started;
    ProgressTimer timer;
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
  static bool validSlot(std::int32_t slot) { return slot >= 0 && slot < kSlotCount; }
  const FaceOverride* findFaceOverride(std::int32_t charaId) const;
  void loadPortrait(std::int32_t charaId, std::uint32_t costume, std::int32_t face, std::int32_t slot,
                    std::int32_t portraitKey);
  void changeFace(std::int32_t charaId, std::int32_t oldFace, std::int32_t newFace, std::int32_t slot);
  // The store's textures of a face, frames 0 to 2, into the slot's timer.
  static void takeTimerTextures(SpeakerSlot& slot, std::int32_t charaId, std::uint32_t costume, std::int32_t face);
  // Frame 0 of a face as the slot's base textures.
  static void takeBaseTextures(SpeakerSlot& slot, std::int32_t charaId, std::uint32_t costume, std::int32_t face);
  static void giveBackFaces(SpeakerSlot& slot);
  static ovn::D2aTask* takePortrait(SpeakerSlot& slot, std::int32_t charaId, std::uint32_t costume,
                                    std::int32_t portraitKey);
  static void giveBackPortrait(SpeakerSlot& slot);
  // Empties the record (what it held already given back).
  static void resetSlot(SpeakerSlot& slot);
  void applySpeakerOffsets();
  void setUpLine();
  void setMetering(bool on);
  void updateBlackouts(float dt);
  // Every visible portrait in the default grey while a stage-direction text
  // is on screen (its first slot opening, showing or closing).
  void dimForStageDirection();
  // The slot speaks: at the line's speaker position, or a member of the
  // line's group speaker.
  bool isSlotSpeaking(const SpeakerSlot& slot) const;
  void stepEye(std::int32_t charaId);
  void stepMouth(std::int32_t charaId);
  void applySlotLook(SpeakerSlot& slot, const float colour[4]);
  void setWindowHidden(bool hidden);
  void onMessage(const message::messageData& message);

  std::int32_t lineState_ = 0;
  std::int32_t shownChars_ = 0;
  std::int32_t prevShownChars_ = 0;
  bool namePlateFresh_ = false;
  bool voiceStarted_ = false;
  bool lipAudible_ = false;
  bool lineLogged_ = false;
  std::int32_t lineSpeaker_ = -1;
  std::int32_t lineSpeakerPos_ = 1;
  SpeakerSlot slots_[kSlotCount];
  SpeakerSlot extraSlot_;
  ovn::SimpleVector<NamePlate> namePlates_;
  ovn::SimpleVector<FaceOverride> faceOverrides_;
  ovn::SimpleVector<Blackout> blackouts_;
  TheaterEventData data_;
  message::MessageSubscription subscription_;
};

}  // namespace vask
