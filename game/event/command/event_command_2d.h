#pragma once
// The 2D family of event commands: the lines an event shows through the 2D
// message views (the theater scene, the stage-direction narration and the
// seamless battle message), the theater's staging, choices, tutorials, the
// name input switch and the war-situation information. Every class has
// category 12 and is pushed on the current event task like every other
// command.
//
// The text commands share EventCommand2DEvent_TextEventBase. Their text id
// names a family of keys and the command takes the most specific one the
// text database holds:
//   - the base is the id up to its first "_m" ("X_m01" -> "X");
//   - tried in order while nothing is found: "X_f_T" (female player in
//     form 1 of character 2), "X_f" (female), "X_T" (form), "X_B" (a boss
//     actor of character 5), "X", and last "X_m";
//   - each candidate goes through its key mode: 0 as it is, 1 with the
//     event argument's character (or the player's), 2 with two characters
//     (99 for none or a non-hero second), 3 with -1 or the player's
//     character, 4 as it is without a random variant;
//   - the stage's remap of the key for the player's character last.
// A text id is never used as a printf format: only its integer slots
// ("%d", "%03d") and string slots take the command's own values, every
// other '%' is text. A key that does not fit 64 characters, or a candidate
// that does not fit 128, is refused (never cut), as is the text then.
//
// A text command validates once its view has started and the pictures it
// asked the event resource store for have loaded; its check fails with
// "TextDatabaseSystem == NULL", "EventResourceStore == NULL",
// "Event2dHandle == NULL" (no view) or "textInfo[<id>] is not found". It
// then sends its line every frame until the view takes it (a busy view
// refuses), and is done once the view reports the line finished or
// cancelled. Pause cancels the line and resume sends it again; a skip logs
// the line's key and cancels it. An event holding a text command clears
// bit 0 of the game task's flags when it starts.
//
// Threads: the task tree's thread (while an event's script runs or the
// event manager updates).

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "engine/text/text_record.h"
#include "game/event/command/event_command_base.h"
#include "game/event/event2d/event2d_message.h"
#include "game/event/event2d/event2d_message_base.h"

namespace vask {

// What the 2D commands ask of the floors above the event runtime (the actor
// manager, the territory manager, the HUD); the composition root installs
// it. Each question has its absent answer (false) without a table or entry.
struct TextCommandServices {
  // The game task's player actor (a suspended one counts as none).
  struct Player {
    std::int32_t charaId = -1;
    std::uint32_t nameId = 0;
    bool active = false;  // actor flag bit 0
    std::int32_t form = 0;  // the hero's parameter form
  };
  bool (*findPlayer)(Player* out) = nullptr;
  // An active hero of that character carries the boss flag.
  bool (*hasBossOfChara)(std::int32_t charaId) = nullptr;
  bool (*territoryExists)() = nullptr;
  // The tactical information panel that answers 220101 exists.
  bool (*warSituationPanelExists)() = nullptr;
};
// Installs (null removes) the table; not owned.
void setTextCommandServices(const TextCommandServices* services);
const TextCommandServices* getTextCommandServices();

class EventCommand2DEvent_TextEventBase : public EventCommandBase, public MessageRequester {
public:
  enum PrepareState : std::int32_t {
    kPrepareNotComposed = -1,
    kPrepareWaitView = 0,
    kPrepareLoading = 1,
    kPrepareReady = 2,
    kPrepareFailed = 3,
  };
  enum RequestState : std::int32_t { kRequestNone = -1, kRequestSend = 0, kRequestShown = 1, kRequestDone = 2 };
  static constexpr std::uint32_t kKeySize = 64;
  static constexpr std::uint32_t kCandidateSize = 128;
  static constexpr std::int32_t kKindMessage = 0;
  static constexpr std::int32_t kKindTheater = 1;
  static constexpr std::int32_t kKindTogaki = 3;

  // keyMode 0 to 4; the speaker's name id from integer 2 of the command's
  // event argument, when the event was given one.
  EventCommand2DEvent_TextEventBase(std::int32_t kindIndex, const char* textId, std::int32_t keyMode);

  bool validate() override;
  bool checkAttachedActors() override;
  void start() override { requestState_ = kRequestSend; }
  bool update(float dt) override;
  void onEnd() override;
  bool onSkip() override;
  void onAbort() override;
  void onPause() override;
  void onResume() override { start(); }
  void onRelease() override;
  std::int32_t getCommandKind() const override { return kindIndex_; }

  // Subclasses load their pictures here; true when something was taken
  // that releaseResources must give back.
  virtual bool acquireResources() { return false; }
  virtual void releaseResources() {}
  virtual void onRequestAccepted() {}
  // speakerNameId_ when set; else, in key mode 1, the player actor's name
  // id; else 0.
  virtual std::uint32_t getSpeakerNameId() const;

  // The key composition above into resolvedKey_ and textRecord_.
  void composeTextKey();
  // candidate through key mode mode; true when textRecord_ then holds an
  // entry. A key that does not fit is refused (false, nothing looked up).
  bool lookupText(const char* candidate, std::int32_t mode);
  // Hands the line to view_; true when the view took it.
  bool sendRequest();

  // One value for a key's slot: an integer for "%d" (with an optional '0'
  // flag and a width below 100), a string for "%s".
  struct KeyValue {
    bool isString;
    std::int32_t number;
    const char* text;
  };
  // format into out (size bytes) with its slots filled from values in
  // order: only "%d" and "%s" slots take a value, and only one of their
  // type; "%%" and every other '%' are copied as they stand, so no text id
  // reaches a printf format. False when the result does not fit.
  static bool formatKey(char* out, std::size_t size, const char* format, const KeyValue* values, std::size_t count);
  // command is a seamless message, theater or stage-direction text.
  static bool isTextCommand(const EventCommandBase* command);
  // The key with one random variant of its "%d" (or the key itself) into
  // out (kCandidateSize); false (out empty) without the event manager when
  // the key holds a variant slot, or when nothing fits.
  static bool pickVariant(const char* key, char* out);

  std::int32_t kindIndex_;
  ovn::SimpleString textId_;
  ovn::SimpleString resolvedKey_;
  ovn::TextRecord textRecord_;
  Event2DMessageBase* view_ = nullptr;
  std::int32_t requestState_ = kRequestNone;
  std::int32_t prepareState_ = kPrepareNotComposed;
  bool resourcesHeld_ = false;
  std::int32_t keyMode_;
  std::int32_t speakerCharaId_ = -1;
  std::uint32_t speakerNameId_ = 0;
  std::int32_t formatCharaId1_ = -1;
  std::int32_t formatCharaId2_ = -1;
  // Stored; the variant pick is always random.
  bool randomVariant_ = true;

protected:
  // Looks key up by its name id into textRecord_.
  void fetch(const char* key);
};

// One seamless battle message, shown over the running game by the seamless
// message view. The event's starter may give it (its argument list) an
// area name, the icon's and the speaker's characters, a built-in battle
// situation (1 a base lost or withdrawn, 2 its withdrawal, 3 an invasion, 4
// an attack received), a detail value and a progress mode; the ExParam
// function sets its flags, captions and a message key that replaces the
// situation's text. A text with a skip tag shows nothing and is done at
// once.
class EventCommand2DEvent_MessageEvent final : public EventCommand2DEvent_TextEventBase {
public:
  static constexpr std::int32_t kProgressCategory = 0x800;
  static constexpr std::int32_t kCodeProgress = 220001;
  static constexpr const char* kAreaLabel = "SYS_area_display_name_sector_000";

  EventCommand2DEvent_MessageEvent(const char* textId, std::int32_t keyMode);
  // "setCommand_SetSeamlessMessageEvent" (text id, display time, key mode).
  static void CreateCommand(const char* textId, float displayTime, std::int32_t keyMode);
  // "setCommand_SetSeamlessMessageEventExParam" (three flags, caption keys
  // 1 and 2, message key): on the last seamless message.
  static void SetExParam(bool flag1, bool flag2, bool flag3, const char* caption1, const char* caption2,
                         const char* message);

  bool validate() override;
  void start() override;
  bool update(float dt) override;
  bool acquireResources() override;
  void releaseResources() override;
  // Hands the message's parameters to the view and posts the progress
  // message.
  void onRequestAccepted() override;
  // The parameters the view gets: captions, the area label and name, the
  // message of the message key or the situation, the icon, the speaker,
  // the side (toneFlag) and sound (strongTone) of its start.
  SeamlessMessageInfo buildInfo() const;

  float displayTime_ = 0.0f;
  bool show_ = true;
  bool toneFlag_ = true;
  bool exFlag2_ = false;
  bool exFlag3_ = false;
  bool argFlag3_ = false;
  bool strongTone_ = false;
  ovn::SimpleString messageKey_;
  ovn::SimpleString captionKey1_;
  ovn::SimpleString captionKey2_;
  ovn::SimpleStringWide areaName_;
  std::int32_t iconCharaId_ = -1;
  bool argFlag1_ = false;
  bool argFlag2_ = false;
  std::int32_t situation_ = 0;
  std::int32_t detailValue_ = 0;
  std::int32_t progressMode_ = 0;
  // The characters whose icon textures acquireResources added.
  std::int32_t heldSpeaker_ = -1;
  std::int32_t heldIcon_ = -1;
};

// One theater line: the text's characters' faces and portraits are loaded
// in validation and given back, exactly as taken, when the task ends.
class EventCommand2DEvent_TheaterEvent final : public EventCommand2DEvent_TextEventBase {
public:
  static constexpr std::uint32_t kExNameSize = 64;
  struct HeldFace {
    std::int32_t charaId;
    std::uint32_t pattern;
    std::int32_t face;
  };
  struct HeldLayout {
    std::int32_t charaId;
    std::uint32_t pattern;
  };

  EventCommand2DEvent_TheaterEvent(const char* textId, std::int32_t keyMode);
  // "setCommand_SetTheaterEvent" (text id, number, key mode, two booleans:
  // only the id and the mode count).
  static void CreateCommand(const char* textId, float, std::int32_t keyMode, bool, bool);
  // "setCommand_SetTheaterEventWithMotCom".
  static void CreateCommandWithMotCom(const char* textId, std::int32_t keyMode);
  // "setCommand_SetTheaterEventUsedRotationText": a line of the rotation's
  // current text, which then leaves the rotation; nothing without one.
  static void CreateCommandUsedRotationText(const char* rotationKey, std::int32_t keyMode);
  // "setCommand_SetTheaterEventExParam": on the last theater line.
  static void SetExParam(std::int32_t speakerId, const char* name1, bool flag1, bool flag2, const char* name2,
                         std::int32_t value);

  bool validate() override;
  void start() override;
  bool update(float dt) override;
  bool onSkip() override;
  bool acquireResources() override;
  void releaseResources() override;

  bool show_ = true;
  float speedFactor_ = 1.0f;
  std::int32_t exSpeakerId_ = -1;
  bool exFlag1_ = false;
  bool exFlag2_ = false;
  std::int32_t exValue_ = 0;
  char exName1_[kExNameSize] = {};
  char exName2_[kExNameSize] = {};
  ovn::SimpleVector<HeldFace> heldFaces_;
  ovn::SimpleVector<HeldLayout> heldLayouts_;
};

// One stage-direction page, shown by the narration view of slot 0 or 1.
class EventCommand2DEvent_TogakiEvent final : public EventCommand2DEvent_TextEventBase {
public:
  EventCommand2DEvent_TogakiEvent(const char* textId, float revealInterval, std::int32_t keyMode, bool slot1,
                                  bool option);
  // "setCommand_SetTogakiMessageEvent" (text id, reveal interval, key mode,
  // slot 1, option).
  static void CreateCommand(const char* textId, float revealInterval, std::int32_t keyMode, bool slot1, bool option);

  bool validate() override;
  // The base skip on the page's view, then slot 0's window shown again.
  bool onSkip() override;

  // Seconds per revealed character, never below 0.
  float revealInterval_;
  bool togakiSlot_;
  bool togakiOption_;
};

// "setCommand_CloseTogaki": closes slot 0's narration once it waits after
// its last page, and is done once slot 0 is idle (at once without it).
class EventCommand2dEvent_CloseTogaki final : public EventCommandBase {
public:
  EventCommand2dEvent_CloseTogaki() : EventCommandBase(kCategory2dEvent) {}
  static void CreateCommand();
  void start() override;
  bool update(float dt) override;
  bool onSkip() override { return true; }
  std::int32_t getCommandKind() const override { return 1; }
};

// The modifiers of the last pushed text command (nothing after any other).
// "event2d_SetCharaParam" (speaker name, character 1, character 2): the
// speaker's name id and key mode 2's characters by their actors.
void setTextCharaParam(const char* speakerName, const char* chara1, const char* chara2);
// "event2d_SetEnableRandomIdx" (enable).
void setTextRandomVariant(bool enable);

// The family's four registrations, in this order, after the effect family.
void register2dEventCommands();
void registerSelectionCommands();
void registerTutorialCommand();
void registerNameInputCommand();
// The family's bound names in their order (for the fuzz seeds); null
// outside 0 .. count - 1.
std::int32_t event2dCommandCount();
const char* event2dCommandName(std::int32_t position);

}  // namespace vask
