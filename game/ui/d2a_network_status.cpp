/*
 * Polls the room sequence for a mode and a timer each frame while shown, and turns them into a
 * message, counts and a clock on one layout. query() binds the parts once the layout tree has
 * loaded. execute() then applies the mode before it advances the animations. Counts are cached, so
 * the text is rebuilt only when the mode or a number changes. hide() merely starts the closing
 * animation; execute() takes the panel off the screen when that stops.
 */
#include "game/ui/d2a_network_status.h"

#include <cmath>
#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/online/matching.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_string_util.h"
#include "game/net/net_matching.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/network_view_services.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

using ovn::D2aTask;

constexpr const char* kLayout = "multi_g_status_network_00.d2b";
constexpr const char* kCountPart = "multi_p_status_count_00";
constexpr std::uint32_t kMessage0 = ovn::crc32Constant("m_status_network_00");
constexpr std::uint32_t kMessage1 = ovn::crc32Constant("m_status_network_01");
constexpr std::uint32_t kNumberPos = ovn::crc32Constant("n_pos_num");
constexpr std::uint32_t kColon = ovn::crc32Constant("m_num_colon_00");
constexpr std::uint32_t kMinutes = ovn::crc32Constant("m_num_min_00");
constexpr std::uint32_t kSeconds = ovn::crc32Constant("m_num_sec_00");
constexpr std::int32_t kDrawLayer = 30;

// Indexed by mode. Mode 0 has no message, hence the null entry, and kModes must stay equal to the
// number of entries because applyMode() uses it as the bound.
const char* const kModeTexts[] = {nullptr, "SYS_COMMON_net_communication_status_1",
                                  "SYS_COMMON_net_communication_status_2", "SYS_COMMON_net_communication_status_3",
                                  "SYS_COMMON_net_communication_status_4"};
constexpr std::int32_t kModes = 5;

D2aNetworkStatus* networkStatusInstance = nullptr;

const char16_t* networkStatusTextOf(const ovn::SimpleStringWide& s) { return s.empty() ? u"" : s.c_str(); }

// On false, out is left as it was. The callers here pass an empty string and ignore the result, so
// a missing database shows an empty text.
bool keyText(const char* key, ovn::SimpleStringWide& out) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!texts || !key) return false;
  texts->getString(ovn::crc32String(key), out, false);
  return true;
}

// The first "[num]" and "[max_num]" of text replaced by the numbers.
ovn::SimpleStringWide fillNumbers(const ovn::SimpleStringWide& text, std::int32_t count, std::int32_t max) {
  // One buffer serves both numbers, so each formatted number has to be used up before the next
  // call to format. Sixteen units hold any 32-bit value, whose longest form has eleven characters.
  // With 3 and 8, "[num]/[max_num]" becomes "3/8".
  char16_t number[16];
  auto format = [&number](std::int32_t value) {
    char ascii[16];
    std::snprintf(ascii, sizeof(ascii), "%d", value);
    std::size_t i = 0;
    for (; ascii[i] && i + 1 < sizeof(number) / sizeof(number[0]); ++i) number[i] = static_cast<char16_t>(ascii[i]);
    number[i] = 0;
    return number;
  };
  ovn::SimpleStringWide out;
  ovn::replaceTextOnce(text, u"[num]", format(count), out);
  ovn::replaceTextOnce(out, u"[max_num]", format(max), out);
  return out;
}

}  // namespace

// Looks at every index up to the member limit, since present members need not be adjacent: members
// 0 and 3 alone give 2. Without a session the count is 0.
std::int32_t occupiedMemberCount() {
  const ovn::Matching* session = ovn::Matching::getInstance();
  if (!session) return 0;
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < session->getMaxMembers(); ++i) {
    if (session->isMemberPresent(i)) ++count;
  }
  return count;
}

std::int32_t roomSlotCount() {
  const NetMatching* match = NetMatching::getInstance();
  if (!match) return 0;
  const std::int32_t value = match->roomValue(0);
  // This value bounds the record loop in readyRecordCount() as well as being displayed, so it is
  // clamped here for both: -1 becomes 0 and 12 becomes kPlayerSlots.
  return value < 0 ? 0 : value > NetMatching::kPlayerSlots ? NetMatching::kPlayerSlots : value;
}

std::int32_t readyRecordCount() {
  const NetMatching* match = NetMatching::getInstance();
  if (!match) return 0;
  std::int32_t count = 0;
  const std::int32_t slots = roomSlotCount();
  for (std::int32_t i = 0; i < slots; ++i) {
    const MemberRecord* record = match->memberRecord(i);
    if (record && record->isReady()) ++count;
  }
  return count;
}

void D2aNetworkStatus::StatusPart::setState(std::int32_t state, bool reverse, bool force) {
  // state_ still holds the state being left, which decides the matching exit. hide() can therefore
  // ask for kOut without knowing the mode: from "loop_count" the request 5 turns into 4.
  if (state == kOutCount || state == kOut) state = state_ == kToCount || state_ == kLoopCount ? kOutCount : kOut;
  D2aObjStateTable::setState(state, reverse, force);
}

D2aNetworkStatus* D2aNetworkStatus::setTask(ovn::TaskBase* parent) {
  // Once an instance exists, a further call returns it and ignores the new parent.
  if (!networkStatusInstance && parent)
    networkStatusInstance = new ("D2aNetworkStatus::setTask") D2aNetworkStatus(parent);
  return networkStatusInstance;
}

D2aNetworkStatus* D2aNetworkStatus::getInstance() { return networkStatusInstance; }

D2aNetworkStatus::D2aNetworkStatus(ovn::TaskBase* parent) : TaskBase(parent, "D2aNetworkStatus", 0, 0) {
  d2anime_ = ovn::memory::createTagged<D2aTask>("D2aNetworkStatus::d2anime_", ovn::memory::getHeap(0), kLayout, 1);
}

D2aNetworkStatus::~D2aNetworkStatus() {
  // The pointer is cleared before the parts are torn down, so getInstance() no longer hands out an
  // object that is going away.
  if (networkStatusInstance == this) networkStatusInstance = nullptr;
  status_ = StatusPart();
  count_ = D2aObjSimpleLoop2();
  ovn::memory::destroyTagged(d2anime_);
}

void D2aNetworkStatus::show() {
  shown_ = true;
  // Cancels a pending hide(); otherwise execute() would still take the panel off as soon as the
  // status part stopped.
  hiding_ = false;
  status_.setState(kIn, false, true);
}

// shown_ stays true so that execute() and draw() keep running the closing animation.
void D2aNetworkStatus::hide() {
  status_.setState(kOut, false, true);
  hiding_ = true;
}

bool D2aNetworkStatus::query() {
  if (!isD2aTreeLoaded(d2anime_)) return false;
  // build() looks up children of the layout, so it has to wait for the loaded tree, and it must
  // run only once because it resets the messages and the parts.
  if (!built_) build();
  return true;
}

void D2aNetworkStatus::build() {
  built_ = true;
  setD2aTreeLayer(d2anime_, kDrawLayer);
  setD2aTreeDepth(d2anime_, getUiDepth(3) - 1.0f);
  status_ = StatusPart(d2anime_);
  count_ = D2aObjSimpleLoop2(d2anime_ ? d2anime_->findChild(kCountPart, 0) : nullptr);
  if (D2aTask* count = count_.task()) {
    ovn::SimpleStringWide colon;
    keyText("SYS_COMMON_word_colon_half", colon);
    count->setTextByHash(kColon, networkStatusTextOf(colon));
  }
  count_.setState(0, false, true);
  // mode_ starts at 0, so a first mode of 0 counts as no change in applyMode() and would leave the
  // layout's own texts standing.
  setMessage(u"");
}

void D2aNetworkStatus::setMessage(const char16_t* text) {
  if (!d2anime_) return;
  for (std::uint32_t id : {kMessage0, kMessage1}) {
    d2anime_->setObjectVisibleByHash(id, true, 0);
    d2anime_->setTextByHash(id, text);
  }
}

// Called each frame with the polled mode. A new mode sets everything up again; an unchanged one
// only follows the counts. Values outside the table fall back to 0, which also protects the lookup
// in kModeTexts.
void D2aNetworkStatus::applyMode(std::int32_t mode) {
  if (mode < 0 || mode >= kModes) mode = 0;
  const bool counted = mode == 1 || mode == 2;
  if (mode != mode_) {
    mode_ = mode;
    ovn::SimpleStringWide text;
    if (mode != 0) keyText(kModeTexts[mode], text);
    if (counted) {
      memberCount_ = occupiedMemberCount();
      readyCount_ = readyRecordCount();
      maxCount_ = roomSlotCount();
      text = fillNumbers(text, mode == 1 ? memberCount_ : readyCount_, maxCount_);
    }
    // Moves the status part into its counting states, from which a later hide() leaves by
    // "out_count".
    if (mode == 4) status_.setState(kToCount, false, true);
    setMessage(networkStatusTextOf(text));
    if (count_.task()) count_.task()->setObjectVisibleByHash(kNumberPos, mode != 0, 0);
    return;
  }
  if (counted) {
    const std::int32_t count = mode == 1 ? occupiedMemberCount() : readyRecordCount();
    const std::int32_t max = roomSlotCount();
    // Refers to the cached number for this mode. If 3 of 8 is shown and a fourth member arrives, 4
    // differs from 3 and the text is rebuilt; with equal numbers the function returns before any
    // text lookup.
    std::int32_t& shown = mode == 1 ? memberCount_ : readyCount_;
    if (count == shown && max == maxCount_) return;
    shown = count;
    maxCount_ = max;
    ovn::SimpleStringWide text;
    keyText(kModeTexts[mode], text);
    setMessage(networkStatusTextOf(fillNumbers(text, count, max)));
  } else if (mode == 3) {
    // From the second frame of this mode on, the ready count follows the last member count taken,
    // without touching the message.
    readyCount_ = memberCount_;
  }
}

void D2aNetworkStatus::splitTimer(float seconds, std::int32_t& minutes, std::int32_t& rest) {
  const float up = std::ceil(seconds);
  // Whole seconds of a day's worth at most: a runaway timer stays a number.
  const std::int32_t whole = !(up > 0.0f) ? 0 : up > 86400.0f ? 86400 : static_cast<std::int32_t>(up);
  minutes = whole / 60;
  rest = whole % 60;
}

void D2aNetworkStatus::showTimer(float seconds) {
  D2aTask* count = count_.task();
  if (!count) return;
  std::int32_t minutes = 0;
  std::int32_t rest = 0;
  splitTimer(seconds, minutes, rest);
  count->setTextNumberByHash(kMinutes, minutes, 0);
  char ascii[8];
  // The rest lies between 0 and 59, so it takes two digits (5 gives "05") and fits the buffer.
  std::snprintf(ascii, sizeof(ascii), "%02d", rest);
  count->setTextMbByHash(kSeconds, ascii);
}

void D2aNetworkStatus::execute(float dt) {
  if (!shown_) return;
  std::int32_t mode = 0;
  float timer = 0.0f;
  // When no status is available, the last message, counts and clock stay, but the animations below
  // still advance.
  if (network_view::roomStatus(mode, timer)) {
    applyMode(mode);
    if (D2aTask* count = count_.task()) {
      // Tests mode_, not the polled mode, because applyMode() has replaced values out of range by
      // 0.
      count->setObjectVisibleByHash(kNumberPos, mode_ != 0, 0);
      if (mode_ != 0) showTimer(timer);
    }
  }
  if (d2anime_) d2anime_->update(dt);
  status_.update(dt);
  count_.update(dt);
  // Checked after the status part's update, so the panel disappears in the very frame in which the
  // closing animation ends.
  if (hiding_ && !status_.isPlaying()) {
    shown_ = false;
    hiding_ = false;
  }
}

void D2aNetworkStatus::draw(float) {
  if (shown_ && d2anime_) d2anime_->draw();
}

}  // namespace vask
