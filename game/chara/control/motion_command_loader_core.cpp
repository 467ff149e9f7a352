#include "game/chara/control/motion_command_loader_core.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/app/motion_command_container.h"
#include "engine/core/error_message.h"
#include "engine/core/json.h"
#include "engine/core/load/json_core.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/chara/control/motion_command.h"
#include "game/chara/damage/damage_keywords.h"
#include "game/chara/damage/motion_keywords.h"
#include "game/database/motion_table.h"
#include "game/sound/sound_manager.h"

namespace vask {
namespace {

constexpr std::int32_t kEndId = static_cast<std::int32_t>(MotionCommandId::END);

// The JSON arguments of each command, one letter per element in order:
//   t time, r real, a angle (degrees), i int, b bool, n name id,
//   m motion (number or BASE_MOTION name), M PARTS_MOTION name, k sound bank,
//   p node path (two words: joint, part), e effect key, d damage kind,
//   A attack attribute, B pad button, f face, c callback, P parts (always 0),
//   F branch flag, x eye text, y mouth text (both -1 for every text),
//   8 the count 8 written without reading an element.
// EFFECT_PARTS has a layout of its own (readEffectParts). Ids past END take
// no JSON argument.
constexpr const char* kArgumentKinds[] = {
    "i",          "mbrr",        "mibrr",  "tn",    "tkn",          "tipknb", "ti",   "tkn",    // 0-7
    "tkn",        "",            "",       "",      "ti",           "i",      "",     "tF",     // 8-15
    "tF",         "",            "",       "t",     "",             "",       "tnbd", "tnbd",   // 16-23
    "tnei",       "tneipraaarrr", "",      "tei",   "",             "",       "tr",   "trr",    // 24-31
    "trrrb",      "trarr",       "rrr",    "r",     "b",            "b",      "",     "n",      // 32-39
    "nn",         "rrrr",        "rrrr",   "tpn",   "",             "n",      "",     "",       // 40-47
    "tbr",        "",            "i",      "ii",    "ni",           "ni",     "",     "",       // 48-55
    "tbd8nnnnnnnn", "b",         "Bn",     "",      "r",            "b",      "ii",   "rr",     // 56-63
    "b",          "n",           "er",     "er",    "i",            "iBb",    "Pb",   "bbb",    // 64-71
    "a",          "r",           "PMbrrrr", "Pr",   "tc",           "tci",    "tcr",  "tcn",    // 72-79
    "f",          "x",           "y",                                                           // 80-82
    "itpnnAirrrrirrrirrrrrrrraarrrrir",                                                         // 83 ATK_START
    "itpnnAirrrrirrrirrrrrrrraarrrrrrr",                                                        // 84 ATK_START2
    "rrr",        "i",           "ir",     "Bbn",   "",             "ner",    "tn",   "tnb",    // 85-92
    "",           "i",           "",       "",      "ei",           "b",      "Pnb",  "b",      // 93-100
    "n",          "tne",         "rrrrrr", "b",     "n",            "ir",     "irrr", "",       // 101-108
    "",           "n",           "n",      "",      "b",            "",                         // 109-114
};
static_assert(sizeof(kArgumentKinds) / sizeof(kArgumentKinds[0]) == kEndId + 1);

// Elements a command reads after its name.
std::int32_t elementCount(std::int32_t id) {
  if (id == static_cast<std::int32_t>(MotionCommandId::EFFECT_PARTS)) return 5;
  if (id < 0 || id > kEndId) return 0;
  std::int32_t count = 0;
  for (const char* kind = kArgumentKinds[id]; *kind; ++kind) count += *kind != '8';
  return count;
}

// Words a command writes after its id and count.
std::int32_t wordCount(std::int32_t id) {
  if (id == static_cast<std::int32_t>(MotionCommandId::EFFECT_PARTS)) return 7;
  if (id < 0 || id > kEndId) return 0;
  std::int32_t count = 0;
  for (const char* kind = kArgumentKinds[id]; *kind; ++kind) count += *kind == 'p' ? 2 : 1;
  return count;
}

// The text of a string element, "" for anything else. Keyword texts are
// NUL-terminated views (json.h).
const char* textOf(const ovn::JsonElement* element) {
  if (!element || element->type() != ovn::JsonElement::kString) return "";
  return element->getString().data();
}

std::int32_t nameIdOf(const ovn::JsonElement* element) {
  const char* text = textOf(element);
  return *text ? static_cast<std::int32_t>(ovn::crc32String(text)) : 0;
}

std::int32_t intOf(const ovn::JsonElement* element) {
  return element ? static_cast<std::int32_t>(element->getInt64()) : 0;
}

float floatOf(const ovn::JsonElement* element) { return element ? element->getFloat() : 0.0f; }

// Writes the words of one element of the given kind; returns the count.
std::int32_t encode(char kind, const ovn::JsonElement* element, std::int32_t* out) {
  switch (kind) {
    case 't':
    case 'r':
      out[0] = encodeMotionReal(floatOf(element));
      return 1;
    case 'a':
      out[0] = encodeMotionAngle(floatOf(element));
      return 1;
    case 'i':
      out[0] = intOf(element);
      return 1;
    case 'b':
      out[0] = element && element->getBool() ? 1 : 0;
      return 1;
    case 'n':
      out[0] = nameIdOf(element);
      return 1;
    case 'm':
      if (element && element->type() == ovn::JsonElement::kNumber) {
        out[0] = intOf(element);
      } else if (element && element->type() == ovn::JsonElement::kString) {
        out[0] = MotionTable::findIndex(textOf(element));
      } else {
        out[0] = 0;
      }
      return 1;
    case 'M':
      out[0] = MotionTable::findPartsIndex(textOf(element));
      return 1;
    case 'k':
      out[0] = SoundManager::sheetIndexByName(textOf(element));
      return 1;
    case 'p': {
      std::int32_t part = -1;
      out[0] = static_cast<std::int32_t>(parseNodeWithWeapon(-1, textOf(element), part));
      out[1] = part;
      return 2;
    }
    case 'e':
      out[0] = parseEffectAttachPoint(textOf(element));
      return 1;
    case 'd':
      out[0] = parseDamageKind(textOf(element));
      return 1;
    case 'A':
      out[0] = parseAttackAttribute(textOf(element));
      return 1;
    case 'B':
      out[0] = parsePadButton(textOf(element));
      return 1;
    case 'f':
      out[0] = parseFaceKind(textOf(element));
      return 1;
    case 'c':
      out[0] = motionSignalByName(textOf(element));
      return 1;
    case 'P':
      out[0] = parsePartsPlaceholder(textOf(element));
      return 1;
    case 'F':
      out[0] = std::strcmp(textOf(element), "COMBO_BRANCH") == 0 ? 8 : -1;
      return 1;
    case 'x':
      out[0] = parseFaceEye(textOf(element));
      return 1;
    case 'y':
      out[0] = parseFaceMouth(textOf(element));
      return 1;
    case '8':
      out[0] = 8;
      return 1;
    default:
      return 0;
  }
}

// EFFECT_PARTS: time, effect, node path, effect key, attach kind become
// time, effect, parts 0, effect key, attach kind, part, joint.
void readEffectParts(const ovn::JsonArray& array, std::uint32_t first, std::int32_t* out) {
  encode('t', array.getItem(first), out);
  encode('n', array.getItem(first + 1), out + 1);
  const ovn::JsonElement* path = array.getItem(first + 2);
  out[2] = parsePartsPlaceholder(textOf(path));
  encode('e', array.getItem(first + 3), out + 3);
  encode('i', array.getItem(first + 4), out + 4);
  std::int32_t joint[2];
  encode('p', path, joint);
  out[5] = joint[1];
  out[6] = joint[0];
}

void notice(const char* text) {
  if (ovn::ErrorMessage::instance_) ovn::ErrorMessage::instance_->add(text, false, false);
}

}  // namespace

MotionCommandLoaderCore::MotionCommandLoaderCore(const char* path) : LoadCore(path) {
  lists_.setGrowth(2.0f);
  lists_.reserve(256);
}

MotionCommandLoaderCore::~MotionCommandLoaderCore() {
  clearLists();
}

ovn::LoadState MotionCommandLoaderCore::process() {
  if (state() != ovn::LOAD_STATE_READ) return state();
  parse(reinterpret_cast<const char*>(data()));
  freeData();
  return setState(ovn::LOAD_STATE_READY);
}

bool MotionCommandLoaderCore::parse(const char* text) {
  if (!text) text = "";
  ovn::JsonDocument document;
  document.parse(text);
  if (document.error()) {
    ovn::reportJsonSyntaxError(path(), text, document.end());
    return false;
  }
  const ovn::JsonElement* root = document.root();
  const ovn::JsonElement* comlist = root ? root->getMember("comlist") : nullptr;
  const ovn::JsonArray* entries = comlist ? comlist->asArray() : nullptr;
  if (!entries) return true;
  for (std::uint32_t e = 0; e < entries->count(); ++e) {
    const ovn::JsonElement* entry = entries->getItem(e);
    if (!entry || entry->type() != ovn::JsonElement::kObject) continue;
    char name[MotionCommandList::kNameCapacity] = {};
    // An entry without a name reads as the name "" (a view that points at
    // something, so the copy below never reads through null).
    const ovn::JsonElement* nameElement = entry->getMember("name");
    const std::string_view full(nameElement ? textOf(nameElement) : "");
    std::memcpy(name, full.data(), std::min<std::size_t>(full.size(), MotionCommandList::kNameCapacity - 1));
    const ovn::JsonElement* commands = root->getMember(name);
    if (!commands || commands->type() != ovn::JsonElement::kArray) continue;
    if (!buildList(name, *commands)) {
      char message[kPathCapacity + MotionCommandList::kNameCapacity + 64];
      std::snprintf(message, sizeof(message), "MotionCommand: %s list %s dropped (cut short or too long)", path(),
                    name);
      notice(message);
    }
  }
  return true;
}

bool MotionCommandLoaderCore::buildList(const char* name, const ovn::JsonElement& commands) {
  const ovn::JsonArray& array = *commands.asArray();
  std::int32_t words[kMaxListWords];
  std::int32_t count = 0;
  bool ended = false;
  std::uint32_t i = 0;
  while (i < array.count()) {
    const std::int32_t id = motionCommandIdByName(textOf(array.getItem(i)));
    if (id < 0) break;
    ++i;
    const std::int32_t elements = elementCount(id);
    const std::int32_t written = wordCount(id);
    // Both limits are checked before any argument is read or written.
    if (static_cast<std::uint64_t>(i) + static_cast<std::uint64_t>(elements) > array.count()) return false;
    if (count + 2 + written > kMaxListWords) return false;
    words[count] = id;
    words[count + 1] = written;
    std::int32_t* out = words + count + 2;
    if (id == static_cast<std::int32_t>(MotionCommandId::EFFECT_PARTS)) {
      readEffectParts(array, i, out);
      i += static_cast<std::uint32_t>(elements);
    } else if (id <= kEndId) {
      for (const char* kind = kArgumentKinds[id]; *kind; ++kind) {
        out += encode(*kind, *kind == '8' ? nullptr : array.getItem(i), out);
        if (*kind != '8') ++i;
      }
    }
    count += 2 + written;
    ended = ended || id == kEndId;
  }
  // The runtimes stop only at END: a list that has commands but lacks one
  // (written so, or cut short by an unknown name) gets one.
  if (count > 0 && !ended) {
    if (count + 2 > kMaxListWords) return false;
    words[count] = kEndId;
    words[count + 1] = 0;
    count += 2;
  }
  addList(name, words, count);
  return true;
}

void MotionCommandLoaderCore::addList(const char* name, const std::int32_t* words, std::int32_t count) {
  if (!words || count < 0) count = 0;
  auto* list = new MotionCommandList();
  std::strncpy(list->name, name ? name : "", MotionCommandList::kNameCapacity - 1);
  list->nameId = ovn::crc32String(list->name);
  if (count > 0) {
    list->stream = new std::int32_t[static_cast<std::size_t>(count)];
    std::memcpy(list->stream, words, static_cast<std::size_t>(count) * sizeof(std::int32_t));
  }
  list->length = count;
  ovn::scanMotionCommandLabels(list->stream, count, list->labels);
  lists_.push(list);
}

const MotionCommandList* MotionCommandLoaderCore::findList(std::uint32_t nameId) const {
  for (const MotionCommandList* list : lists_) {
    if (list->nameId == nameId) return list;
  }
  return nullptr;
}

const MotionCommandList* MotionCommandLoaderCore::listAt(std::int32_t index) const {
  if (index < 0 || static_cast<std::uint32_t>(index) >= lists_.count()) return nullptr;
  return lists_[static_cast<std::uint32_t>(index)];
}

void MotionCommandLoaderCore::clearLists() {
  for (MotionCommandList* list : lists_) {
    delete[] list->stream;
    delete list;
  }
  lists_.clear();
}

void LH_MotionCommand::load(const char* path, std::int32_t) {
  release(false);
  if (ovn::Loader* loader = ovn::Loader::getInstance()) {
    take(loader->request<MotionCommandLoaderCore>(path, true, nullptr));
  }
}

const MotionCommandLoaderCore* LH_MotionCommand::lists() const {
  if (getState() != ovn::LOAD_STATE_READY) return nullptr;
  return dynamic_cast<const MotionCommandLoaderCore*>(core());
}

}  // namespace vask
