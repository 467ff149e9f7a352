/*
 * Builds the event script's text commands (messages, theater lines, narration pages and their
 * closing), runs them against the 2D views and binds script names to them. A create function
 * pushes a command to the current task; the parameter setters change whichever command is last, so
 * they must follow it directly. validate composes the text key, waits for the view to start, takes
 * textures and waits for loading, returning false until that ends in ready or failed. update then
 * sends one request, filed under the command's address, and polls it until it is finished or
 * cancelled. onRelease gives back what validate took.
 */
#include "game/event/command/event_command_2d.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/stage_text_param_record.h"
#include "game/event/command/event_command_2d_choice.h"
#include "game/event/command/event_command_2d_staging.h"
#include "game/event/command/event_command_table.h"
#include "game/event/event2d/event2d_adventure.h"
#include "game/event/event2d/event2d_message.h"
#include "game/event/event2d/event2d_togaki.h"
#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_manager.h"
#include "game/event/runtime/event_task.h"
#include "game/event/service/event_resource_store.h"
#include "game/event/view/d2a_theater_frame_manager.h"
#include "game/stage/game_task.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

constexpr std::uint32_t kPlayerNameId = ovn::crc32Constant("PLAYER");
constexpr std::int32_t kActorKind = 14;
constexpr std::int32_t kBossChara = 5;
constexpr std::int32_t kFormChara = 2;
// Stands in for a missing character in mode 2 keys, so "%02d" becomes "99" there.
constexpr std::int32_t kNoChara = 99;

const CommandValueList* commandArgument(const EventCommandBase& command) { return command.findCommandArgument(); }

// The pointer is kept, not a copy of the struct, so the services must outlive their use here. It
// may be null, and so may each function in it; callers test both before a call.
const TextCommandServices* gServices = nullptr;

// out is meant to be read after a true result; false covers missing services, a missing function
// and no player alike.
bool findPlayer(TextCommandServices::Player& out) {
  return gServices && gServices->findPlayer && gServices->findPlayer(&out);
}

std::int32_t playerCharaIdOr(std::int32_t fallback) {
  TextCommandServices::Player player;
  return findPlayer(player) ? player.charaId : fallback;
}

// Gives null without a current task, so callers must test the result before setting more fields.
// The command is already in the task when it is returned, and those later writes go to the queued
// object itself.
template <class Command, class... Args>
Command* push2dCommand(const char* tag, Args&&... args) {
  EventTask* task = EventCommandBase::currentTask();
  if (!task) return nullptr;
  auto* command = new (tag) Command(static_cast<Args&&>(args)...);
  if (command) task->pushCommand(command);
  return command;
}

// Null when there is no last command or it is of another type, which turns the setters built on it
// into no-ops instead of writes to the wrong command.
EventCommand2DEvent_TextEventBase* lastTextCommand() {
  EventCommandBase* last = EventCommandBase::getLastCommand();
  return EventCommand2DEvent_TextEventBase::isTextCommand(last) ? static_cast<EventCommand2DEvent_TextEventBase*>(last)
                                                                : nullptr;
}

}  // namespace

void setTextCommandServices(const TextCommandServices* services) { gServices = services; }
const TextCommandServices* getTextCommandServices() { return gServices; }

// ---- Text command base ----

bool EventCommand2DEvent_TextEventBase::formatKey(char* out, std::size_t size, const char* format,
                                                  const KeyValue* values, std::size_t count) {
  // Fills the slots of format with values in order. A slot is "%s", or "%d" with an optional 0
  // flag and up to two width digits; it takes the next value just when the types agree. With 7,
  // "a_%03d" gives "a_007" and "a_%3d" gives "a_  7". A slot that finds no matching value stays in
  // the output as written. On false, out may be partly filled and has no terminator, so it must
  // not be read.
  std::size_t o = 0;
  std::size_t next = 0;
  auto put = [&](char c) {
    // One byte is held back for the terminator: with size 4, three characters fit and the fourth
    // put fails.
    if (o + 1 >= size) return false;
    out[o++] = c;
    return true;
  };
  if (size == 0 || !format) return false;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      if (!put(*p)) return false;
      continue;
    }
    if (p[1] == '%') {
      // Both signs are kept, unlike printf, so the result can go through another formatting pass
      // and still read as an escaped percent there.
      if (!put('%') || !put('%')) return false;
      ++p;
      continue;
    }
    const char* q = p + 1;
    bool zero = false;
    if (*q == '0') {
      zero = true;
      ++q;
    }
    int width = 0;
    int digits = 0;
    while (*q >= '0' && *q <= '9' && digits < 2) {
      width = width * 10 + (*q - '0');
      ++q;
      ++digits;
    }
    const bool isNumber = *q == 'd';
    const bool isText = *q == 's' && !zero && digits == 0;
    // next moves on just when a slot is filled, so a mismatched slot leaves its value for the
    // following one.
    if ((isNumber || isText) && next < count && values[next].isString == isText) {
      const KeyValue& value = values[next++];
      if (isText) {
        for (const char* t = value.text ? value.text : ""; *t; ++t) {
          if (!put(*t)) return false;
        }
      } else {
        // Digits written backwards, then the sign and the padding (printf's
        // "%0*d" and "%*d").
        char digits[12];
        int n = 0;
        const bool negative = value.number < 0;
        // The negation is done unsigned because negating the smallest 32-bit integer as signed
        // would overflow. Its ten digits fit the array of 12.
        std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(value.number)
                                           : static_cast<std::uint32_t>(value.number);
        do {
          digits[n++] = static_cast<char>('0' + magnitude % 10);
          magnitude /= 10;
        } while (magnitude != 0);
        const int length = n + (negative ? 1 : 0);
        const int pad = width > length ? width - length : 0;
        // Spaces go before the sign and zeros after it: -7 comes out as " -7" for "%3d" and as
        // "-07" for "%03d".
        if (!zero) {
          for (int i = 0; i < pad; ++i) {
            if (!put(' ')) return false;
          }
        }
        if (negative && !put('-')) return false;
        if (zero) {
          for (int i = 0; i < pad; ++i) {
            if (!put('0')) return false;
          }
        }
        while (n > 0) {
          if (!put(digits[--n])) return false;
        }
      }
      p = q;
      continue;
    }
    // Not a slot this key fills: the '%' is text (a "%%" keeps both).
    if (!put('%')) return false;
  }
  if (size == 0) return false;
  out[o] = '\0';
  return true;
}


EventCommand2DEvent_TextEventBase::EventCommand2DEvent_TextEventBase(std::int32_t kindIndex, const char* textId,
                                                                     std::int32_t keyMode)
    : EventCommandBase(kCategory2dEvent), kindIndex_(kindIndex), textId_(textId ? textId : ""), keyMode_(keyMode) {
  // Int 2 of the command's argument, when there is one, is the speaker's name id; 0 counts as no
  // name in getSpeakerNameId.
  if (const CommandValueList* argument = commandArgument(*this)) {
    speakerNameId_ = static_cast<std::uint32_t>(argument->getInt(2));
  }
  keepGameFlag_ = false;
}

bool EventCommand2DEvent_TextEventBase::isTextCommand(const EventCommandBase* command) {
  // dynamic_cast of null gives null, so a missing command is answered with false.
  return dynamic_cast<const EventCommand2DEvent_TextEventBase*>(command) != nullptr;
}

// Turns a key into the concrete text id to fetch. out must hold kCandidateSize bytes and is
// emptied first, so callers can treat an empty result like a failure. Without an event manager the
// key is used as it is, except that one with a '%' still in it is refused, since nothing here can
// fill that slot.
bool EventCommand2DEvent_TextEventBase::pickVariant(const char* key, char* out) {
  out[0] = '\0';
  if (const EventManager* events = EventManager::getInstance()) return events->pickRandomTextId(out, key);
  if (std::strchr(key, '%')) return false;
  std::snprintf(out, kCandidateSize, "%s", key);
  return true;
}

void EventCommand2DEvent_TextEventBase::fetch(const char* key) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  // Without a text database textRecord_ keeps what it held before.
  if (texts) texts->getTextRecord(textRecord_, ovn::crc32String(key));
}

// Makes a key from candidate as mode says and fetches it into textRecord_. Modes 0 and 4 take it
// literally, 1 puts in one character id, 2 puts in two, and 3 tries -1 and then the player's id.
// The result tells whether a record was found. Except in mode 4, resolvedKey_ is changed even by a
// miss.
bool EventCommand2DEvent_TextEventBase::lookupText(const char* candidate, std::int32_t mode) {
  if (!candidate || mode < 0 || mode > 4) return false;
  const CommandValueList* argument = commandArgument(*this);
  char key[kKeySize];
  bool fits = true;
  switch (mode) {
    case 0:
    case 4:
      fits = std::strlen(candidate) < kKeySize;
      if (fits) std::memcpy(key, candidate, std::strlen(candidate) + 1);
      break;
    case 1: {
      const std::int32_t id = argument ? argument->getInt(0) : playerCharaIdOr(-1);
      // The "%s" slot is filled with the text "%d", which leaves a number slot for pickVariant:
      // with id 5, "line_%02d_%s" becomes "line_05_%d".
      const KeyValue values[] = {{false, id, nullptr}, {true, 0, "%d"}};
      fits = formatKey(key, sizeof key, candidate, values, 2);
      break;
    }
    case 2: {
      std::int32_t first = argument ? argument->getInt(0) : -1;
      std::int32_t second = argument ? argument->getInt(1) : -1;
      // The ids given by setTextCharaParam outrank the argument's, but just while a territory
      // exists; -1 means not given.
      if (gServices && gServices->territoryExists && gServices->territoryExists()) {
        if (formatCharaId1_ != -1) first = formatCharaId1_;
        if (formatCharaId2_ != -1) second = formatCharaId2_;
      }
      // The first character falls back to the player and then to 99. The second has no player
      // fallback and becomes 99 whenever it is not a hero's id, -1 included.
      if (first == -1) first = playerCharaIdOr(-1);
      if (first == -1) first = kNoChara;
      if (!isHeroCharaId(second)) second = kNoChara;
      const KeyValue values[] = {{false, first, nullptr}, {false, second, nullptr}, {true, 0, "%d"}};
      fits = formatKey(key, sizeof key, candidate, values, 3);
      break;
    }
    case 3: {
      // The general text comes first: "x_%02d" is tried as "x_-1". If the database lacks it, the
      // key is formatted again with the player's id, for example "x_05".
      const KeyValue none[] = {{false, -1, nullptr}};
      fits = formatKey(key, sizeof key, candidate, none, 1);
      const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
      if (fits && !(texts && texts->hasText(ovn::crc32String(key)))) {
        const KeyValue player[] = {{false, playerCharaIdOr(-1), nullptr}};
        fits = formatKey(key, sizeof key, candidate, player, 1);
      }
      break;
    }
  }
  // A key cut to its buffer would name another text.
  if (!fits) return false;
  // Mode 4 skips the choice of a variant, so the candidate itself must be a key in the database.
  if (mode == 4) {
    fetch(key);
  } else {
    char variant[kCandidateSize];
    // When no variant can be picked, the key itself is looked up, so a plain key works without any
    // numbered variants.
    if (!pickVariant(key, variant) || variant[0] == '\0') std::snprintf(variant, sizeof variant, "%s", key);
    fetch(variant);
    resolvedKey_.assignCStr(mode == 0 ? candidate : key);
  }
  // The record's own name replaces the key, so that later steps work with the variant that was
  // found and not with its pattern.
  if (textRecord_.hasEntry()) resolvedKey_.assignCStr(textRecord_.getKeyName());
  return textRecord_.hasEntry();
}

// Finds the record for textId_, going from the most specific suffix to none and stopping at the
// first hit. For "ev01_m_a" with a female player and the boss present it tries "ev01_f", "ev01_B"
// and "ev01", then "ev01_m" as a last resort. Remapping and the player speaker test come before
// that last resort, so a record found by "_m" gets neither.
void EventCommand2DEvent_TextEventBase::composeTextKey() {
  if (textId_.empty()) textId_.assignCStr("EMPTY");
  const char* id = textId_.c_str();
  // The base ends at the first "_m" wherever it stands in the id; everything from there on is
  // dropped. An id without it is used whole.
  const char* cut = std::strstr(id, "_m");
  const std::size_t baseLength = cut ? static_cast<std::size_t>(cut - id) : std::strlen(id);
  const GameTask* game = GameTask::getInstance();
  const bool female = game && game->getGender() == 1;
  TextCommandServices::Player player;
  const bool hasPlayer = findPlayer(player);
  const bool formT = game && game->getPlayerCharaKind() == kFormChara && hasPlayer && player.active && player.form == 1;
  const bool bossB = gServices && gServices->hasBossOfChara && gServices->hasBossOfChara(kBossChara);

  // The order is the priority. At most five entries can be set, the plain base among them, so a
  // new suffix needs a larger array.
  const char* suffixes[5] = {};
  std::int32_t count = 0;
  if (female && formT) suffixes[count++] = "_f_T";
  if (female) suffixes[count++] = "_f";
  if (formT) suffixes[count++] = "_T";
  if (bossB) suffixes[count++] = "_B";
  suffixes[count++] = "";
  auto tryCandidate = [&](const char* suffix) {
    char candidate[kCandidateSize];
    const int written = std::snprintf(candidate, sizeof candidate, "%.*s%s", static_cast<int>(baseLength), id, suffix);
    // A candidate cut to its buffer would name another text: refused.
    if (written < 0 || static_cast<std::uint32_t>(written) >= sizeof candidate) return;
    lookupText(candidate, keyMode_);
  };
  for (std::int32_t i = 0; i < count && !textRecord_.hasEntry(); ++i) tryCandidate(suffixes[i]);

  if (game && textRecord_.hasEntry()) {
    const char* remapped = findStageText(game->getPlayerCharaKind(), textRecord_.getKeyName());
    // A remapped key that equals the current one needs no second fetch, and one too long for a key
    // buffer is ignored, leaving the text already found.
    if (remapped && std::strcmp(resolvedKey_.c_str(), remapped) != 0 && std::strlen(remapped) < kKeySize) {
      resolvedKey_.assignCStr(remapped);
      fetch(resolvedKey_.c_str());
    }
  }
  // In mode 1 the text was chosen by character id; when its character is the player's own kind,
  // the player's name id replaces any speaker name set earlier.
  if (textRecord_.hasEntry() && keyMode_ == 1 && game && hasPlayer &&
      game->getPlayerCharaKind() == textRecord_.getParamId()) {
    speakerNameId_ = kPlayerNameId;
  }
  if (!textRecord_.hasEntry()) tryCandidate("_m");
  // A speaker set by the argument or by SetExParam wins; the record fills it in just when it is
  // still -1.
  if (speakerCharaId_ == -1) speakerCharaId_ = textRecord_.getParamId();
}

// The states are tested in order without else, so one call can pass through several of them, and a
// later call resumes where the last one stopped. True means that preparation is over, not that it
// worked: failed ends it as well. Derived classes must set view_ before calling this.
bool EventCommand2DEvent_TextEventBase::validate() {
  if (prepareState_ == kPrepareNotComposed) {
    if (!ovn::TextDatabaseSystem::instance() || !EventResourceStore::getInstance()) {
      prepareState_ = kPrepareFailed;
    } else {
      composeTextKey();
      prepareState_ = kPrepareWaitView;
    }
  }
  if (prepareState_ == kPrepareWaitView) {
    // A null view is not waited for: it fails the command for good. A view that exists but has not
    // started yet keeps the state as it is.
    if (!view_) {
      prepareState_ = kPrepareFailed;
    } else if (view_->state() == EventSubTask::kStateStarted) {
      if (!textRecord_.hasEntry()) {
        prepareState_ = kPrepareFailed;
      } else {
        // The textures depend on the record, so they are taken after it is known to exist. The
        // result is kept so that onRelease gives back nothing that was not taken.
        resourcesHeld_ = acquireResources();
        prepareState_ = kPrepareLoading;
      }
    }
  }
  if (prepareState_ == kPrepareLoading) {
    const EventResourceStore* store = EventResourceStore::getInstance();
    // This waits for the whole store, so loads begun by others hold the command back too.
    if (!store || !store->isAnyLoading()) prepareState_ = kPrepareReady;
  }
  return prepareState_ == kPrepareReady || prepareState_ == kPrepareFailed;
}

// Stops at the first thing that is missing, so one failure yields one message. A missing text is
// reported under textId_, the id the script gave, not under the composed key.
bool EventCommand2DEvent_TextEventBase::checkAttachedActors() {
  if (!EventCommandBase::checkAttachedActors()) return false;
  if (!ovn::TextDatabaseSystem::instance()) {
    reportError("TextDatabaseSystem == NULL");
    return false;
  }
  if (textRecord_.hasEntry()) {
    if (!view_) {
      reportError("Event2dHandle == NULL");
      return false;
    }
    if (!EventResourceStore::getInstance()) {
      reportError("EventResourceStore == NULL");
      return false;
    }
    return true;
  }
  char line[kErrorLineSize];
  std::snprintf(line, sizeof line, "textInfo[%s] is not found", textId_.c_str());
  reportError(line);
  return false;
}

// Fills a fresh record for the request from resolvedKey_ rather than passing on textRecord_. On
// false nothing has changed in the command, so it can simply be called again.
bool EventCommand2DEvent_TextEventBase::sendRequest() {
  if (!view_) return false;
  MessageRequest request;
  request.priority = -1;
  request.key = textId_;
  request.subKey = resolvedKey_;
  char variant[kCandidateSize];
  if (!pickVariant(resolvedKey_.c_str(), variant) || variant[0] == '\0') {
    std::snprintf(variant, sizeof variant, "%s", resolvedKey_.c_str());
  }
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getTextRecord(request.text, ovn::crc32String(variant));
  }
  request.value = static_cast<std::int32_t>(speakerNameId_);
  // The address is the request's identity: the status query, the cancel and the release all pass
  // the same pointer.
  request.requester = this;
  if (!view_->requestMessage(request)) return false;
  echoStep("event 2d: %s %s", kindIndex_ == kKindTheater ? "line" : kindIndex_ == kKindTogaki ? "narration" : "message",
           request.text.getKeyName());
  // Called after the view has taken the request, so a refused one has no side effects in the
  // derived class.
  onRequestAccepted();
  return true;
}

// A refused request leaves the state at send and is tried again on the next call. Once it is
// accepted, polling begins with the following call, so a shown text takes at least two updates.
bool EventCommand2DEvent_TextEventBase::update(float) {
  if (requestState_ == kRequestSend) {
    if (sendRequest()) requestState_ = kRequestShown;
  } else if (requestState_ == kRequestShown && view_) {
    const std::int32_t status = view_->getRequestStatus(this);
    if (status == Event2DMessageBase::kFinished || status == Event2DMessageBase::kCancelled) {
      requestState_ = kRequestDone;
    }
  }
  return requestState_ == kRequestDone;
}

void EventCommand2DEvent_TextEventBase::onEnd() {
  if (view_) view_->releaseRequester(this);
}

bool EventCommand2DEvent_TextEventBase::onSkip() {
  if (view_) {
    // The line is logged before its request is cancelled, and also when the request was never
    // sent, so skipped text still reaches the log.
    view_->logLine(textRecord_.getKeyName());
    view_->cancelRequest(this);
  }
  return true;
}

void EventCommand2DEvent_TextEventBase::onAbort() {
  if (view_) view_->cancelRequest(this);
}

void EventCommand2DEvent_TextEventBase::onPause() {
  if (view_) view_->cancelRequest(this);
}

void EventCommand2DEvent_TextEventBase::onRelease() {
  // Clearing the flag afterwards makes a second call harmless; releasing twice would unbalance the
  // store.
  if (!resourcesHeld_) return;
  releaseResources();
  resourcesHeld_ = false;
}

// A name set explicitly comes first; the player's name is used just in mode 1. The result 0 means
// that no name is known. sendRequest passes the field itself and does not go through this
// fallback.
std::uint32_t EventCommand2DEvent_TextEventBase::getSpeakerNameId() const {
  if (speakerNameId_ != 0) return speakerNameId_;
  TextCommandServices::Player player;
  if (keyMode_ == 1 && findPlayer(player)) return player.nameId;
  return 0;
}

// Null or empty names leave the matching field alone, so one call can set a single value. The
// character names are looked up among the current task's actors, and a name that is not found also
// changes nothing.
void setTextCharaParam(const char* speakerName, const char* chara1, const char* chara2) {
  EventCommand2DEvent_TextEventBase* command = lastTextCommand();
  if (!command) return;
  if (speakerName && *speakerName) command->speakerNameId_ = ovn::crc32String(speakerName);
  const EventTask* task = EventCommandBase::currentTask();
  auto charaOf = [task](const char* name, std::int32_t& out) {
    if (!name || !*name || !task) return;
    if (const EventActor* actor = task->findActorByName(kActorKind, name, -1)) out = actor->getCharaId();
  };
  charaOf(chara1, command->formatCharaId1_);
  charaOf(chara2, command->formatCharaId2_);
}

void setTextRandomVariant(bool enable) {
  if (EventCommand2DEvent_TextEventBase* command = lastTextCommand()) command->randomVariant_ = enable;
}

// ---- Seamless messages ----

EventCommand2DEvent_MessageEvent::EventCommand2DEvent_MessageEvent(const char* textId, std::int32_t keyMode)
    : EventCommand2DEvent_TextEventBase(kKindMessage, textId, keyMode) {
  const CommandValueList* argument = commandArgument(*this);
  if (!argument) return;
  // Read before the count check, so an argument with few ints still supplies the area name.
  if (const char16_t* area = argument->getWideString(0)) areaName_.assignCStr(area);
  // With fewer than four ints the fields below keep their defaults, the bools included.
  if (argument->intCount() < 4) return;
  iconCharaId_ = argument->getInt(3);
  speakerCharaId_ = argument->getInt(4);
  situation_ = argument->getInt(5);
  detailValue_ = argument->getInt(8);
  progressMode_ = argument->getInt(9);
  argFlag1_ = argument->getBool(1);
  argFlag2_ = argument->getBool(2);
  argFlag3_ = argument->getBool(3);
  strongTone_ = argument->getBool(4);
}

void EventCommand2DEvent_MessageEvent::CreateCommand(const char* textId, float displayTime, std::int32_t keyMode) {
  if (auto* command = push2dCommand<EventCommand2DEvent_MessageEvent>(
          "EventCommand2DEvent_MessageEvent::CreateCommand", textId, keyMode)) {
    command->displayTime_ = displayTime;
  }
}

// Null strings become empty ones, and every field is overwritten on each call. An empty message
// matters: buildInfo then chooses the text by situation_.
void EventCommand2DEvent_MessageEvent::SetExParam(bool flag1, bool flag2, bool flag3, const char* caption1,
                                                  const char* caption2, const char* message) {
  auto* command = dynamic_cast<EventCommand2DEvent_MessageEvent*>(EventCommandBase::getLastCommand());
  if (!command) return;
  command->toneFlag_ = flag1;
  command->exFlag2_ = flag2;
  command->exFlag3_ = flag3;
  command->messageKey_.assignCStr(message ? message : "");
  command->captionKey1_.assignCStr(caption1 ? caption1 : "");
  command->captionKey2_.assignCStr(caption2 ? caption2 : "");
}

bool EventCommand2DEvent_MessageEvent::validate() {
  // Fetched anew on each call, so the base class tests the view that exists now.
  view_ = Event2DMessage::getInstance();
  return EventCommand2DEvent_TextEventBase::validate();
}

void EventCommand2DEvent_MessageEvent::start() {
  // A record marked as skipped sends no request; update then reports the command done at once.
  if (textRecord_.hasSkip()) show_ = false;
  if (show_) requestState_ = kRequestSend;
}

bool EventCommand2DEvent_MessageEvent::update(float dt) {
  if (!show_) return true;
  return EventCommand2DEvent_TextEventBase::update(dt);
}

bool EventCommand2DEvent_MessageEvent::acquireResources() {
  EventResourceStore* store = EventResourceStore::getInstance();
  if (!store) return false;
  // The ids are copied because the release must name the same characters. The speaker is taken
  // without a test for -1 and the icon just when it is set; releaseResources makes the same
  // distinction, and the two must stay matched.
  heldSpeaker_ = speakerCharaId_;
  heldIcon_ = iconCharaId_;
  store->addCharaKindTextures(heldSpeaker_, 4);
  if (heldIcon_ != -1) store->addCharaKindTextures(heldIcon_, 4);
  return true;
}

void EventCommand2DEvent_MessageEvent::releaseResources() {
  EventResourceStore* store = EventResourceStore::getInstance();
  if (!store) return;
  // The characters acquireResources took, whatever the fields hold now.
  store->releaseCharaKindTextures(heldSpeaker_, 4);
  if (heldIcon_ != -1) store->releaseCharaKindTextures(heldIcon_, 4);
}

// Translates the command's fields into what the message window shows. Without a text database the
// texts and the area name keep their initial values, while the flags and characters are still
// filled in.
SeamlessMessageInfo EventCommand2DEvent_MessageEvent::buildInfo() const {
  SeamlessMessageInfo info;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  auto textOf = [texts](const char* key, ovn::SimpleStringWide& out) {
    if (!texts) return;
    ovn::TextRecord record;
    texts->getTextRecord(record, ovn::crc32String(key));
    out = record.getText2();
  };
  info.playerSide = toneFlag_ ? 1 : 0;
  info.positive = strongTone_ ? 1 : 0;
  info.subFaceChara = iconCharaId_;
  info.subFaceLost = argFlag1_ ? 1 : 0;
  // Without a speaker the lost mark for the name face is left out too, even if argFlag2_ is set.
  if (speakerCharaId_ != -1) {
    info.speaker = speakerCharaId_;
    info.nameFaceLost = argFlag2_ ? 1 : 0;
  }
  info.extraFlags[0] = exFlag2_ ? 1 : 0;
  // A withdrawal's message never carries the third flag.
  info.extraFlags[1] = exFlag3_ && situation_ != 2 ? 1 : 0;
  if (argFlag3_) info.extraValue = detailValue_;
  // A message given by the script replaces the situation's text. Otherwise situation 1 has three
  // texts: a hero icon gets 00000, and another icon gets 00002 with argFlag1_ or 00003 without it.
  // Situations outside 1 to 4 leave the text empty.
  if (!messageKey_.empty()) {
    textOf(messageKey_.c_str(), info.subText);
  } else {
    const char* key = nullptr;
    switch (situation_) {
      case 1:
        key = isHeroCharaId(iconCharaId_) ? "SYS_lose_withdraw_00000"
              : argFlag1_                 ? "SYS_lose_withdraw_00002"
                                          : "SYS_lose_withdraw_00003";
        break;
      case 2:
        key = "SYS_lose_withdraw_00001";
        break;
      case 3:
        key = "SYS_invasion_now_00000";
        break;
      case 4:
        key = "SYS_receive_attack_00000";
        break;
      default:
        break;
    }
    if (key) textOf(key, info.subText);
  }
  if (!captionKey1_.empty()) textOf(captionKey1_.c_str(), info.line1);
  if (!captionKey2_.empty()) textOf(captionKey2_.c_str(), info.line2);
  if (!areaName_.empty() && texts) {
    // The label is written first and the area's name appended to it, so the order of the two calls
    // matters.
    texts->getString(ovn::crc32String(kAreaLabel), info.name, false);
    info.name.append(areaName_.c_str(), areaName_.length());
  }
  return info;
}

void EventCommand2DEvent_MessageEvent::onRequestAccepted() {
  if (Event2DMessage* message = Event2DMessage::getInstance()) message->setInfo(buildInfo());
  if (progressMode_ == 0) return;
  message::appendData data;
  // Mode 2 sends 1 and any other nonzero mode sends 0; mode 0 has already returned without a
  // message.
  data.intsB.push(progressMode_ == 2 ? 1 : 0);
  message::sendMessage({kProgressCategory, kCodeProgress, 0}, message::ROUTE_LOCAL, false, std::move(data));
}

// ---- Theater lines ----

EventCommand2DEvent_TheaterEvent::EventCommand2DEvent_TheaterEvent(const char* textId, std::int32_t keyMode)
    : EventCommand2DEvent_TextEventBase(kKindTheater, textId, keyMode) {}

// The time and both flags are accepted for the script's sake and ignored, so this makes the same
// command as CreateCommandWithMotCom.
void EventCommand2DEvent_TheaterEvent::CreateCommand(const char* textId, float, std::int32_t keyMode, bool, bool) {
  CreateCommandWithMotCom(textId, keyMode);
}

void EventCommand2DEvent_TheaterEvent::CreateCommandWithMotCom(const char* textId, std::int32_t keyMode) {
  if (auto* command =
          push2dCommand<EventCommand2DEvent_TheaterEvent>("EventCommand2DEvent_TheaterEvent::CreateCommand", textId,
                                                          keyMode)) {
    command->speedFactor_ = 1.0f;
  }
}

// Queues the text whose turn it is in the rotation. The rotation moves on just after the record is
// found, so an unknown text neither queues a command nor uses up a turn.
void EventCommand2DEvent_TheaterEvent::CreateCommandUsedRotationText(const char* rotationKey, std::int32_t keyMode) {
  EventManager* events = EventManager::getInstance();
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!events || !texts || !rotationKey) return;
  const std::int32_t key = static_cast<std::int32_t>(ovn::crc32String(rotationKey));
  const std::uint32_t id = events->getRotationText(key);
  if (id == 0) return;
  ovn::TextRecord record;
  if (!texts->getTextRecord(record, id)) return;
  events->advanceRotation(key);
  CreateCommandWithMotCom(record.getKeyName(), keyMode);
}

void EventCommand2DEvent_TheaterEvent::SetExParam(std::int32_t speakerId, const char* name1, bool flag1, bool flag2,
                                                  const char* name2, std::int32_t value) {
  auto* command = dynamic_cast<EventCommand2DEvent_TheaterEvent*>(EventCommandBase::getLastCommand());
  if (!command) return;
  command->exSpeakerId_ = speakerId;
  // The speaker is set before the key is composed, so composeTextKey sees a value other than -1
  // and does not take the record's. Passing -1 leaves that choice to the record.
  if (speakerId != -1) command->speakerCharaId_ = speakerId;
  // A null name keeps the earlier one, and a name too long for its field is cut.
  if (name1) std::snprintf(command->exName1_, sizeof command->exName1_, "%s", name1);
  if (name2) std::snprintf(command->exName2_, sizeof command->exName2_, "%s", name2);
  command->exFlag1_ = flag1;
  command->exFlag2_ = flag2;
  command->exValue_ = value;
}

bool EventCommand2DEvent_TheaterEvent::validate() {
  view_ = Event2DAdventure::getInstance();
  return EventCommand2DEvent_TextEventBase::validate();
}

void EventCommand2DEvent_TheaterEvent::start() {
  if (textRecord_.hasSkip()) show_ = false;
  if (show_) requestState_ = kRequestSend;
}

bool EventCommand2DEvent_TheaterEvent::update(float dt) {
  if (!show_) return true;
  return EventCommand2DEvent_TextEventBase::update(dt);
}

bool EventCommand2DEvent_TheaterEvent::onSkip() {
  // The base logs and cancels the line first; then the window is brought back and the frame
  // stopped, if they exist.
  EventCommand2DEvent_TextEventBase::onSkip();
  if (Event2DAdventure* theater = Event2DAdventure::getInstance()) theater->showWindowAgain();
  if (D2aTheaterFrameManager* frame = D2aTheaterFrameManager::getInstance()) frame->stop();
  return true;
}

// Lists the textures first and takes them from the lists, which then serve as the record for the
// release. For one character with face 3 available, that is faces 0 and 3 plus one portrait
// layout.
bool EventCommand2DEvent_TheaterEvent::acquireResources() {
  EventResourceStore* store = EventResourceStore::getInstance();
  if (!store) return false;
  const EventManager* events = EventManager::getInstance();
  auto flagOf = [events](std::int32_t chara) {
    return events ? static_cast<std::uint32_t>(events->getEventFlag(chara)) : 0u;
  };
  heldFaces_.clear();
  heldLayouts_.clear();
  const std::int32_t face = textRecord_.getExtraValue();
  for (std::int32_t i = 0; i < 3; ++i) {
    std::int32_t chara = textRecord_.getSlotCharaId(i);
    if (chara == -1) continue;
    std::uint32_t pattern = 0;
    if (isMasterCharaId(chara)) {
      EventResourceStore::masterKey(chara, pattern);
      // masterKey can change chara, so it is tested for -1 again before anything is listed.
      if (chara == -1) continue;
    } else {
      pattern = flagOf(chara);
    }
    heldFaces_.push({chara, pattern, 0});
    // The face from the record is added to the base face 0, not used in its place, and just when
    // the store has textures for it.
    if (face > 0 && store->hasTypeTextures(chara, pattern, face)) heldFaces_.push({chara, pattern, face});
    // The portrait layout is the one of the character's own event flag (0
    // for the master, whose costume is in its textures).
    heldLayouts_.push({chara, flagOf(chara)});
  }
  for (const HeldFace& held : heldFaces_) store->addCharaTypeTextures(held.charaId, held.pattern, held.face, 1);
  for (const HeldLayout& held : heldLayouts_) store->addCharaPortrait(held.charaId, held.pattern, 0);
  return true;
}

void EventCommand2DEvent_TheaterEvent::releaseResources() {
  EventResourceStore* store = EventResourceStore::getInstance();
  if (!store) return;
  // Exactly what acquireResources took, key for key.
  for (const HeldFace& held : heldFaces_) store->releaseCharaTypeTextures(held.charaId, held.pattern, held.face, 1);
  for (const HeldLayout& held : heldLayouts_) store->releaseCharaPortrait(held.charaId, held.pattern, 0);
  // The lists are emptied after the release, so a repeated call finds nothing to give back.
  heldFaces_.clear();
  heldLayouts_.clear();
}

// ---- Stage-direction pages ----

EventCommand2DEvent_TogakiEvent::EventCommand2DEvent_TogakiEvent(const char* textId, float revealInterval,
                                                                 std::int32_t keyMode, bool slot1, bool option)
    : EventCommand2DEvent_TextEventBase(kKindTogaki, textId, keyMode),
      revealInterval_(revealInterval > 0.0f ? revealInterval : 0.0f), togakiSlot_(slot1), togakiOption_(option) {}

void EventCommand2DEvent_TogakiEvent::CreateCommand(const char* textId, float revealInterval, std::int32_t keyMode,
                                                    bool slot1, bool option) {
  push2dCommand<EventCommand2DEvent_TogakiEvent>("EventCommand2DEvent_TogakiEvent::CreateCommand", textId,
                                                 revealInterval, keyMode, slot1, option);
}

bool EventCommand2DEvent_TogakiEvent::validate() {
  // The flag picks one of two narration views. The base then waits for that one to start.
  view_ = Event2DTogaki::getInstance(togakiSlot_ ? 1 : 0);
  return EventCommand2DEvent_TextEventBase::validate();
}

bool EventCommand2DEvent_TogakiEvent::onSkip() {
  EventCommand2DEvent_TextEventBase::onSkip();
  // The cancelled page may belong to either slot, but the window is shown again just when slot 0
  // exists.
  if (Event2DTogaki::getInstance(0)) Event2DTogaki::showWindow();
  return true;
}

// Closes slot 0 alone; a page in slot 1 is not touched. start asks for the closing and update
// holds the command until the line is idle, or ends it at once if that view is gone.
void EventCommand2dEvent_CloseTogaki::CreateCommand() {
  push2dCommand<EventCommand2dEvent_CloseTogaki>("EventCommand2dEvent_CloseTogaki");
}

void EventCommand2dEvent_CloseTogaki::start() {
  Event2DTogaki* togaki = Event2DTogaki::getInstance(0);
  if (!togaki) return;
  togaki->close();
  echoStep("event 2d: narration closed");
}

bool EventCommand2dEvent_CloseTogaki::update(float) {
  const Event2DTogaki* togaki = Event2DTogaki::getInstance(0);
  return !togaki || togaki->lineState() == Event2DMessageBase::kIdle;
}

// ---- Registration ----

namespace {

// "setCommand_SetSystemInfomationEvent" and its window type reach nothing:
// no script function makes the information command they would change.
void setSystemInformationEvent(const char*, std::int32_t, const char*, std::int32_t, std::int32_t, bool) {}
void setSystemInformationWindowType(std::int32_t) {}

// The names are what scripts call, so their spelling is part of the interface, "Infomation"
// included.
const CommandBinding k2dBindings[] = {
    bindCommand("event2d_SetCharaParam", &setTextCharaParam),
    bindCommand("event2d_SetEnableRandomIdx", &setTextRandomVariant),
    bindCommand("setCommand_SetSeamlessMessageEvent", &EventCommand2DEvent_MessageEvent::CreateCommand),
    bindCommand("setCommand_SetSeamlessMessageEventExParam", &EventCommand2DEvent_MessageEvent::SetExParam),
    bindCommand("setCommand_SetTheaterEvent", &EventCommand2DEvent_TheaterEvent::CreateCommand),
    bindCommand("setCommand_SetTheaterEventWithMotCom", &EventCommand2DEvent_TheaterEvent::CreateCommandWithMotCom),
    bindCommand("setCommand_SetTheaterEventExParam", &EventCommand2DEvent_TheaterEvent::SetExParam),
    bindCommand("setCommand_SetTogakiMessageEvent", &EventCommand2DEvent_TogakiEvent::CreateCommand),
    bindCommand("setCommand_SetSystemInfomationEvent", &setSystemInformationEvent),
    bindCommand("setCommand_SetSystemInfomationEvent_SetWindowType", &setSystemInformationWindowType),
    bindCommand("setCommand_ChangeCharaNamePlate", &EventCommand2dEvent_ChangeCharacternamePlate::CreateCommand),
    bindCommand("setCommand_AppearExtraMaster", &EventCommand2dEvent_AppearExtraMaster::CreateCommand),
    bindCommand("setCommand_AppearCharapic", &EventCommand2dEvent_AppearCharapic::CreateCommand),
    bindCommand("setCommand_BlackoutCharacter", &EventCommand2dEvent_BlackoutChara::CreateCommand),
    bindCommand("setCommand_SetTheaterEventUsedRotationText",
                &EventCommand2DEvent_TheaterEvent::CreateCommandUsedRotationText),
    bindCommand("setCommand_ChangeFace", &EventCommand2dEvent_ChangeFace::CreateCommand),
    bindCommand("setCommand_EnableLipping", &EventCommand2dEvent_EnableLipping::CreateCommand),
    bindCommand("setCommand_CloseTogaki", &EventCommand2dEvent_CloseTogaki::CreateCommand),
    bindCommand("setCommand_SetAllHighLight", &EventCommand2dEvent_SetAllSpeakerHighLight::CreateCommand),
    bindCommand("setCommand_EnableTheaterFrame", &EventCommand2dEvent_EnableTheaterFrame::CreateCommand),
    bindCommand("setCommand_PlayFlashBack", &EventCommand2dEvent_PlayFlashBack::CreateCommand),
};
const CommandBinding k2dLateBindings[] = {
    bindCommand("setCommand_SetWarSituationInfomation", &EventCommand2dWarSituationInfomation::CreateCommand),
    bindCommand("setCommand_SetCharaReplaceRoleId", &EventCommand2dWarSituationInfomation::SetCharaReplaceRoleId),
};
const CommandBinding kSelectionBindings[] = {
    bindCommand("setCommand_startSelection", &EventCommand2dEvent_StartSelection::CreateCommand),
    bindCommand("setCommand_startSelection_setOrderType", &EventCommand2dEvent_StartSelection::SetOrderType),
    bindCommand("setCommand_setSelectedNextStageId", &EventCommand2dEvent_StartSelection::SetSelectedNextStageId),
};
const CommandBinding kTutorialBindings[] = {
    bindCommand("setCommand_SetTutorialMessageEvent", &EventCommand2dEvent_TutorialEvent::CreateCommand),
};
const CommandBinding kNameInputBindings[] = {
    bindCommand("setCommand_SetNameInputEvent", &EventCommand2dEvent_NameInputEvent::CreateCommand),
};

}  // namespace

void register2dEventCommands() {
  registerBindings(k2dBindings);
  registerBindings(k2dLateBindings);
}
void registerSelectionCommands() { registerBindings(kSelectionBindings); }
void registerTutorialCommand() { registerBindings(kTutorialBindings); }
void registerNameInputCommand() { registerBindings(kNameInputBindings); }

// Must add up the same tables that event2dCommandName walks, or a loop from 0 to this count would
// miss names or meet a null.
std::int32_t event2dCommandCount() {
  return static_cast<std::int32_t>(std::size(k2dBindings) + std::size(k2dLateBindings) + std::size(kSelectionBindings) +
                                   std::size(kTutorialBindings) + std::size(kNameInputBindings));
}

// Treats the five tables as one list, taking off each table's size until the position falls inside
// one. With 21 entries in the first, position 22 becomes 1 in the second and names
// "setCommand_SetCharaReplaceRoleId". Negative positions and those past the end give null.
const char* event2dCommandName(std::int32_t position) {
  for (const auto& [table, count] :
       {std::pair{k2dBindings, std::size(k2dBindings)}, std::pair{k2dLateBindings, std::size(k2dLateBindings)},
        std::pair{kSelectionBindings, std::size(kSelectionBindings)},
        std::pair{kTutorialBindings, std::size(kTutorialBindings)},
        std::pair{kNameInputBindings, std::size(kNameInputBindings)}}) {
    if (position >= 0 && static_cast<std::size_t>(position) < count) return table[position].name;
    position -= static_cast<std::int32_t>(count);
  }
  return nullptr;
}

}  // namespace vask
