/*
 * Drives the typing of a short text as a state machine that execute() advances each frame. Opening
 * shows a prompt dialog and prepares the input box; typing starts once the prompt is open, and a
 * finished box leads through finish() to validate(). From there the text is accepted, refused,
 * sent back to the prompt after a notice, or held until the word filter answers. The prompt and
 * the notices share dialog 0, so a step that opens one takes that dialog over.
 */
#include "game/ui/name_input_window.h"

#include "engine/core/name_id.h"
#include "engine/core/region.h"
#include "engine/online/word_filter.h"
#include "engine/text/text_database_system.h"
#include "game/net/net_tasks.h"
#include "game/ui/common_dialog.h"

namespace vask {
namespace {

NameInputWindow* nameInputWindowInstance = nullptr;

constexpr std::int32_t kDialog = 0;
constexpr std::int32_t kNameInputWindowNumericKind = 2;
// Region "as" types online names in its own input kind.
constexpr std::int32_t kRegionAsOnlineKind = 4;
constexpr std::int32_t kPromptPhaseOpen = 1;

constexpr std::uint32_t kNotEnoughDigits = ovn::crc32Constant("SYS_COMMON_dialog_not_enough_number_mes");
constexpr std::uint32_t kNotADigit = ovn::crc32Constant("SYS_COMMON_dialog_included_not_number");
constexpr std::uint32_t kNgWord = ovn::crc32Constant("SYS_COMMON_dialog_ng_word_mes");

// The value of a full-width or half-width digit; -1 for any other unit.
std::int32_t digitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'\uFF10' && c <= u'\uFF19') return c - u'\uFF10';
  return -1;
}

bool containsNgWord(const ovn::SimpleStringWide& text) {
  const ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::instance();
  // Without a text database no text counts as an NG word.
  return db && db->containsNgWord(text);
}

}  // namespace

const NameInputWindow::Preset NameInputWindow::kPresets[kPresetCount] = {
    {2, 4, "SYS_MENU_5-4-1_dialog_text_1"},
    {2, 4, "SYS_MENU_6-6-4_dialog_text_1"},
    {0, 16, "SYS_MENU_6-6-3_dialog_text_1"},
    {0, 16, "SYS_MENU_6-7_dialog_text_1"},
};

NameInputWindow* NameInputWindow::createInstance(ovn::TaskBase* parent) {
  if (!nameInputWindowInstance && parent)
    nameInputWindowInstance = new ("NameInputWindow::instance_") NameInputWindow(parent);
  return nameInputWindowInstance;
}

NameInputWindow* NameInputWindow::getInstance() { return nameInputWindowInstance; }

NameInputWindow::NameInputWindow(ovn::TaskBase* parent) : TaskBase(parent, "TextInputDialog", 0, 0) {}

NameInputWindow::~NameInputWindow() {
  // Clears the pointer only if it names this object, so getInstance() does not return a destroyed
  // window.
  if (nameInputWindowInstance == this) nameInputWindowInstance = nullptr;
}

bool NameInputWindow::query() { return box_.isLoaded(); }

void NameInputWindow::draw(float dt) {
  if (state_ == kTyping) box_.draw(dt);
}

bool NameInputWindow::openPreset(const char16_t* initialText, std::int32_t preset) {
  // Cleared on every call, so a flag that was raised but not taken does not outlive the next
  // openPreset().
  presetFlag_ = 0;
  // Must come before the range test, which would reject 4 as being equal to kPresetCount.
  if (preset == kPresetFlagOnly) {
    presetFlag_ = 1;
    return false;
  }
  if (preset < 0 || preset >= kPresetCount) return false;
  const Preset& row = kPresets[preset];
  std::int32_t kind = row.inputKind;
  if (preset == kOnlinePreset && ovn::isRegionAs()) kind = kRegionAsOnlineKind;
  open(ovn::crc32String(row.prompt), initialText, kind, row.maxLength);
  // Set after open(), because openPrompt() clears wordCheck_; set earlier, the online name would
  // skip the word filter.
  wordCheck_ = preset == kOnlinePreset ? 1 : 0;
  return preset == kOnlinePreset;
}

void NameInputWindow::open(std::uint32_t promptTextId, const char16_t* initialText, std::int32_t inputKind,
                           std::int32_t maxLength) {
  prompt_ = ovn::SimpleStringWide();
  if (const ovn::TextDatabaseSystem* db = ovn::TextDatabaseSystem::instance()) db->getTextCopy(promptTextId, prompt_);
  // The initial text is stored as the accepted text at once, so text() returns it after a cancel
  // or a refusal.
  text_.assignCStr(initialText ? initialText : u"");
  inputKind_ = inputKind;
  maxLength_ = maxLength;
  openPrompt();
}

void NameInputWindow::reopen(const char16_t* prompt, std::int32_t inputKind, std::int32_t maxLength) {
  prompt_.assignCStr(prompt ? prompt : u"");
  inputKind_ = inputKind;
  maxLength_ = maxLength;
  openPrompt();
}

void NameInputWindow::openPrompt() {
  openBottomMessageDialogText(prompt_.c_str(), false, true, 0, false, kDialog);
  // Sets the box up from the stored fields, which is why kReopening can call this again without
  // arguments. The box then shows text_, not the rejected input, since a failed check does not
  // change text_.
  box_.setup(inputKind_, maxLength_, text_.c_str());
  box_.setPosition(kBoxX, kBoxY);
  state_ = kOpening;
  wordCheck_ = 0;
}

void NameInputWindow::close() {
  box_.abort();
  closeDialog(false, kDialog);
  state_ = kIdle;
}

bool NameInputWindow::takePresetFlag() {
  const bool flag = presetFlag_ != 0;
  presetFlag_ = 0;
  return flag;
}

void NameInputWindow::execute(float dt) {
  switch (state_) {
    case kOpening:
      // The box and the IME start only once the prompt is fully open.
      if (getDialogViewPhase(kDialog) == kPromptPhaseOpen) {
        box_.show();
        box_.startIme();
        state_ = kTyping;
      }
      break;
    case kTyping:
      if (!isAnyDialogOpen()) {
        // The player cancelled the prompt itself.
        close();
        break;
      }
      box_.update(dt);
      // finish() may change the state here, and the monitor test below the switch then acts on the
      // new state in the same frame.
      if (box_.isFinished()) finish();
      break;
    case kReopening:
      // The notice uses the prompt's dialog, so the prompt has to wait until the player has
      // dismissed it.
      if (!isAnyDialogOpen()) openPrompt();
      break;
    case kWordCheck:
      // An answer is tested before the timeout, so one that arrives in the very frame the wait
      // reaches kWordCheckSeconds still counts. A filter that has vanished meanwhile ends in a
      // refusal at once.
      if (jux::network::WordFilter* filter = jux::network::WordFilter::getInstance(); filter && filter->isDone()) {
        completeWordCheck();
      } else if ((wordCheckWait_ += dt) >= kWordCheckSeconds || !filter) {
        // No answer: the name goes unchecked, so it is not taken.
        refuse();
      }
      break;
    default:
      break;
  }
  // A network notice ends every state but idle, including a refusal still on show.
  if (state_ != kIdle) {
    const NetMonitorTask* monitor = NetMonitorTask::getInstance();
    if (monitor && monitor->isNoticeShowing()) close();
  }
}

void NameInputWindow::finish() {
  // A cancelled box skips the checks and leaves text_ unchanged.
  if (box_.isCancelled()) {
    box_.hide();
    closeDialog(false, kDialog);
    state_ = kIdle;
    return;
  }
  validate(box_.text());
}

bool NameInputWindow::validateNumber(const ovn::SimpleStringWide& text, std::int32_t maxLength,
                                     ovn::SimpleStringWide& out, std::uint32_t& notice) {
  // A negative maxLength counts as 0, for which the text passes and out becomes empty.
  const std::int32_t length = maxLength < 0 ? 0 : maxLength;
  if (text.length() < static_cast<std::uint64_t>(length)) {
    notice = kNotEnoughDigits;
    return false;
  }
  const char16_t* units = text.c_str();
  std::u16string digits;
  // Only the first length units are read. With maxLength 4, "12" stops above as too short, "12a4"
  // fails here at index 2, and a full-width 1234 comes out as half-width "1234".
  for (std::int32_t i = 0; i < length; ++i) {
    const std::int32_t value = digitValue(units[i]);
    if (value < 0) {
      notice = kNotADigit;
      return false;
    }
    digits.push_back(static_cast<char16_t>(u'0' + value));
  }
  // Written only on success, so a caller's out keeps its earlier content when the check fails.
  out.assign(digits.data(), digits.size());
  return true;
}

NameInputWindow::TextCheck NameInputWindow::checkText(const ovn::SimpleStringWide& typed, std::int32_t inputKind,
                                                     std::int32_t maxLength, bool wordCheck, bool filterExists,
                                                     ovn::SimpleStringWide& accepted) {
  TextCheck check;
  // Tested on the text as typed, and ahead of the word filter: a local NG word is refused without
  // sending a request.
  const bool ng = containsNgWord(typed);
  accepted = typed;
  if (inputKind == kNameInputWindowNumericKind) {
    // A code skips the NG-word result.
    if (!validateNumber(typed, maxLength, accepted, check.notice)) check.outcome = TextCheck::kNotice;
    return check;
  }
  if (ng) {
    check.outcome = TextCheck::kRefused;
  } else if (wordCheck) {
    // An online text that no filter can check is not taken.
    check.outcome = filterExists ? TextCheck::kWordCheck : TextCheck::kRefused;
  }
  return check;
}

void NameInputWindow::validate(const ovn::SimpleStringWide& typed) {
  jux::network::WordFilter* filter = jux::network::WordFilter::getInstance();
  ovn::SimpleStringWide accepted;
  const TextCheck check = checkText(typed, box_.inputKind(), box_.maxLength(), wordCheck_ != 0, filter, accepted);
  switch (check.outcome) {
    case TextCheck::kNotice:
      openNotice(check.notice);
      state_ = kReopening;
      return;
    case TextCheck::kRefused:
      refuse();
      return;
    case TextCheck::kWordCheck:
      // filter cannot be null here, because checkText() gives kWordCheck only when it was told
      // that a filter exists.
      filter->request(accepted.c_str());
      wordCheckWait_ = 0.0f;
      // text_ is not touched yet; the typed text stays in the box until completeWordCheck()
      // fetches it.
      state_ = kWordCheck;
      return;
    case TextCheck::kAccepted:
      break;
  }
  text_ = accepted;
  state_ = kIdle;
  box_.hide();
  closeDialog(false, kDialog);
}

void NameInputWindow::completeWordCheck() {
  const jux::network::WordFilter* filter = jux::network::WordFilter::getInstance();
  if (filter && filter->isNg()) {
    refuse();
    return;
  }
  box_.hide();
  closeDialog(false, kDialog);
  // The copy made in validate() was local to that call, so the text is taken from the box again.
  text_ = box_.text();
  state_ = kIdle;
}

void NameInputWindow::refuse() {
  box_.hide();
  closeDialog(false, kDialog);
  openNotice(kNgWord);
  // execute() has no case for this state, so the window does not return to the prompt by itself as
  // it does after a digit notice.
  state_ = kRefused;
}

void NameInputWindow::openNotice(std::uint32_t textId) {
  // Drops what the prompt had set on the shared dialog before the notice's message and button are
  // filled in.
  resetDialog(kDialog);
  setDialogMessageId(textId, kDialog);
  setDialogButtonDecision(kDialog);
  openDialog(false, 0, false, kDialog, true);
}

}  // namespace vask
