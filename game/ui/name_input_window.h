#pragma once
// NameInputWindow (task name "TextInputDialog"): the window in which the
// player types a short text (a player name, a room name, a numeric code)
// through the platform's IME. It shows its prompt as a bottom-anchored
// common dialog (index 0) with the text input box (D2aTextInputDialog)
// below it; when the player confirms, it checks the text and keeps it as
// accepted, or shows why it was refused in a notice of the common dialog.
//
// Presets (openPreset): 0 and 1 a four-digit code (input kind 2), 2 an
// online room name (kind 0, kind 4 in region "as"; checked by the word
// filter), 3 a name (kind 0), each with its prompt; preset 4 opens nothing
// and raises a one-shot flag.
//
// States: 0 idle, 1 waiting for the prompt to open, 2 typing, 4 waiting to
// reopen the prompt after a notice, 5 refused (an NG-word notice shows;
// until the next open or close), 6 waiting for the word filter.
//
// Checks of a typed text: a numeric code must hold its full length of
// full-width or half-width digits ("SYS_COMMON_dialog_not_enough_number_mes",
// "SYS_COMMON_dialog_included_not_number", then the prompt again) and is
// kept as half-width digits; other texts are refused with
// "SYS_COMMON_dialog_ng_word_mes" when the text database finds an NG word.
// An online name is refused the same way when no word filter exists to
// check it, when the filter finds an NG word, or when the filter has not
// answered within kWordCheckSeconds.
//
// Callers poll: once the window's state is 0 and dialog 0 is closed, they
// read text() and the box's cancelled flag. A refusal leaves the accepted
// text as it was.
//
// Threads: the task tree's thread (the IME input guards its own text).

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_string_wide.h"
#include "game/ui/d2a_text_input_dialog.h"

namespace vask {

class NameInputWindow final : public ovn::TaskBase {
public:
  enum State : std::int32_t {
    kIdle = 0,
    kOpening = 1,
    kTyping = 2,
    kReopening = 4,
    kRefused = 5,
    kWordCheck = 6,
  };
  static constexpr std::int32_t kPresetCount = 4;
  static constexpr std::int32_t kPresetFlagOnly = 4;
  static constexpr std::int32_t kOnlinePreset = 2;
  static constexpr float kBoxX = 960.0f;
  static constexpr float kBoxY = 420.0f;
  // How long the window waits for the word filter's answer.
  static constexpr float kWordCheckSeconds = 10.0f;

  struct Preset {
    std::int32_t inputKind;
    std::int32_t maxLength;
    const char* prompt;
  };
  static const Preset kPresets[kPresetCount];

  // The instance; made under parent (tag "NameInputWindow::instance_")
  // when none exists and parent is not null.
  static NameInputWindow* createInstance(ovn::TaskBase* parent);
  static NameInputWindow* getInstance();
  ~NameInputWindow() override;

  // Ready once the box has loaded.
  bool query() override;
  void execute(float dt) override;
  // The window works while the game is paused.
  void executePaused(float dt) override { execute(dt); }
  // The box, while typing.
  void draw(float dt) override;

  // Presets 0 to 3 open with their row (the word check for preset 2 only);
  // 4 opens nothing and raises the preset flag; others open nothing. True
  // for preset 2.
  bool openPreset(const char16_t* initialText, std::int32_t preset);
  // The prompt of the text id (empty without a text database), the text
  // initialText; the prompt opens, the box is set up at (960, 420); state 1;
  // the word check cleared.
  void open(std::uint32_t promptTextId, const char16_t* initialText, std::int32_t inputKind, std::int32_t maxLength);
  // The same with a ready prompt and the stored text.
  void reopen(const char16_t* prompt, std::int32_t inputKind, std::int32_t maxLength);
  // Aborts the box, closes dialog 0 with its animation; state 0.
  void close();
  // The preset flag, cleared.
  bool takePresetFlag();

  std::int32_t state() const { return state_; }
  const ovn::SimpleStringWide& text() const { return text_; }
  const ovn::SimpleStringWide& prompt() const { return prompt_; }
  bool wordCheck() const { return wordCheck_ != 0; }
  D2aTextInputDialog& box() { return box_; }
  const D2aTextInputDialog& box() const { return box_; }

  // A numeric code of maxLength digits from text: true with the half-width
  // digits in out; false with the notice's text id in notice.
  static bool validateNumber(const ovn::SimpleStringWide& text, std::int32_t maxLength, ovn::SimpleStringWide& out,
                             std::uint32_t& notice);
  // The check of a typed text: accepted (the text to keep in accepted), a
  // notice to show before the prompt reopens (its text id), refused (the
  // NG-word notice) or to be handed to the word filter (accepted).
  struct TextCheck {
    enum Outcome : std::int32_t { kAccepted, kNotice, kRefused, kWordCheck };
    Outcome outcome = kAccepted;
    std::uint32_t notice = 0;
  };
  static TextCheck checkText(const ovn::SimpleStringWide& typed, std::int32_t inputKind, std::int32_t maxLength,
                             bool wordCheck, bool filterExists, ovn::SimpleStringWide& accepted);

private:
  explicit NameInputWindow(ovn::TaskBase* parent);

  void finish();
  void validate(const ovn::SimpleStringWide& typed);
  void completeWordCheck();
  // Box hidden, prompt closed, the NG-word notice; state 5.
  void refuse();
  void openNotice(std::uint32_t textId);
  void openPrompt();

  D2aTextInputDialog box_;
  std::int32_t state_ = kIdle;
  ovn::SimpleStringWide prompt_;
  ovn::SimpleStringWide text_;
  std::uint8_t wordCheck_ = 0;
  std::uint8_t presetFlag_ = 0;
  // The prompt's last opening, for the reopening after a notice.
  std::int32_t inputKind_ = 0;
  std::int32_t maxLength_ = 0;
  float wordCheckWait_ = 0.0f;
};

}  // namespace vask
