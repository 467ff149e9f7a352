/*
 * Compiles camera programs from JSON into flat arrays of 32-bit words and keeps them in a list
 * searched by name id. parseCommandList walks the document, compileProgram looks each command up
 * in kKeywords and converts its arguments, and addCommand takes over the finished array. The list
 * owns its entries with their texts and programs until clearCommandList, which the destructor also
 * runs, so pointers from the find functions are only borrowed. Repeated names are kept, and a
 * search returns the earliest.
 */
#include "game/camera/camera_command_list.h"

#include <cstring>
#include <limits>

#include "engine/core/json.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"

namespace vask {
namespace {

constexpr std::uint32_t kTextCapacity = 254;

// How a command's argument tokens are read.
enum ArgumentKind : std::uint8_t { kNumber, kFlag, kNodeName, kInteger };

// words counts the keyword itself, so it must be at least 1; with 0, compileProgram would never
// advance.
struct Keyword {
  const char* text;
  std::int32_t words;
  // The kind of every argument, unless firstArgument differs for the first.
  ArgumentKind arguments;
  ArgumentKind firstArgument;
};

// The position in this table is the compiled command word, so the rows must stay in the order of
// CameraCommandKeyword. The last column is the kind of the first argument, the one before it that
// of the others: EXITBLEND reads a flag, then a number.
constexpr Keyword kKeywords[kComKeywordCount] = {
    {"FOV", 2, kNumber, kNumber},
    {"LENGTH", 2, kNumber, kNumber},
    {"TAROFS", 4, kNumber, kNumber},
    {"ROTX", 2, kNumber, kNumber},
    {"ROTY", 2, kNumber, kNumber},
    {"ROTZ", 2, kNumber, kNumber},
    {"MOVE_FOV", 2, kNumber, kNumber},
    {"MOVE_LENGTH", 2, kNumber, kNumber},
    {"MOVE_TAROFS", 4, kNumber, kNumber},
    {"MOVE_ROTX", 2, kNumber, kNumber},
    {"MOVE_ROTY", 2, kNumber, kNumber},
    {"MOVE_ROTZ", 2, kNumber, kNumber},
    {"ADD_FOV", 2, kNumber, kNumber},
    {"ADD_LENGTH", 2, kNumber, kNumber},
    {"ADD_TAROFS", 4, kNumber, kNumber},
    {"ADD_ROTX", 2, kNumber, kNumber},
    {"ADD_ROTY", 2, kNumber, kNumber},
    {"ADD_ROTZ", 2, kNumber, kNumber},
    {"ADD_MOVE_FOV", 2, kNumber, kNumber},
    {"ADD_MOVE_LENGTH", 2, kNumber, kNumber},
    {"ADD_MOVE_TAROFS", 4, kNumber, kNumber},
    {"ADD_MOVE_ROTX", 2, kNumber, kNumber},
    {"ADD_MOVE_ROTY", 2, kNumber, kNumber},
    {"ADD_MOVE_ROTZ", 2, kNumber, kNumber},
    {"PLAY", 2, kNumber, kNumber},
    {"DIRLOCK", 1, kNumber, kNumber},
    {"DIRUNLOCK", 1, kNumber, kNumber},
    {"EXITBLEND", 3, kNumber, kFlag},
    {"BLENDRESET", 1, kNumber, kNumber},
    {"BLURON", 1, kNumber, kNumber},
    {"BLUROFF", 1, kNumber, kNumber},
    {"SPLINE_POINT", 4, kNumber, kNumber},
    {"SPLINE_PLAY", 2, kNumber, kNumber},
    {"SPLINE_RESET", 1, kNumber, kNumber},
    {"SPLINE_KEEP", 2, kNumber, kNumber},
    {"TARGET_NODE", 2, kNodeName, kNodeName},
    {"TARGET_FREEZE", 2, kFlag, kFlag},
    {"COLL_START_CHECK", 3, kNumber, kNumber},
    {"POSITION_FREEZE", 2, kFlag, kFlag},
    {"FREEZE", 2, kFlag, kFlag},
    {"SET_DELAY", 3, kNumber, kNumber},
    {"ZOOM", 2, kNumber, kNumber},
    {"EASE_DEFAULT", 1, kNumber, kNumber},
    {"EASE_QUART_INOUT", 1, kNumber, kNumber},
    {"EASE_QUART_OUT", 1, kNumber, kNumber},
    {"EASE_QUINT_INOUT", 1, kNumber, kNumber},
    {"EASE_QUAD_IN", 1, kNumber, kNumber},
    {"COLLCHECK", 2, kFlag, kFlag},
    {"ENEMYCULLING", 2, kFlag, kFlag},
    {"START_COLLISION_CHECK", 8, kNumber, kNumber},
    {"ZROT_TYPE", 2, kInteger, kInteger},
    {"END", 1, kNumber, kNumber},
};

constexpr std::int32_t kOutOfRange = std::numeric_limits<std::int32_t>::min();

// An integer, or the out-of-range word when it does not fit 32 bits.
std::int32_t fitInt32(std::int64_t value) {
  return value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()
             ? kOutOfRange
             : static_cast<std::int32_t>(value);
}

// value x 1000 truncated toward zero. Reals are multiplied in single
// precision, as they were read (0.7 gives 700, not 699); integers exactly.
std::int32_t thousandths(const ovn::JsonElement* token) {
  if (!token || token->type() != ovn::JsonElement::kNumber) return 0;
  const auto* number = static_cast<const ovn::JsonValue*>(token);
  if (number->isInteger()) {
    const std::int64_t value = number->intValue();
    // 2147483647 / 1000 + 1 is 2147484, the first whole number whose product no longer fits:
    // 2147483 gives 2147483000. Testing before the multiplication also keeps the 64-bit product
    // from overflowing.
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max() / 1000 + 1;
    return value > -kLimit && value < kLimit ? static_cast<std::int32_t>(value * 1000) : kOutOfRange;
  }
  const float scaled = number->floatValue() * 1000.0f;
  // Also false for NaN.
  if (!(scaled >= -2147483648.0f && scaled < 2147483648.0f)) return kOutOfRange;
  // Casting a float outside the target's range is undefined, so this is reached only after the
  // range test.
  return static_cast<std::int32_t>(scaled);
}

// No kind reports an error: a null token gives 0, or for a node name the id of the empty text, and
// compiling goes on.
std::int32_t argumentWord(ArgumentKind kind, const ovn::JsonElement* token) {
  switch (kind) {
    case kFlag:
      return token && token->getBool() ? 1 : 0;
    case kNodeName:
      // A view's bytes are followed by a NUL; a non-string reads as "".
      return static_cast<std::int32_t>(ovn::crc32String(token ? token->getString().data() : ""));
    case kInteger:
      return token ? fitInt32(token->getInt64()) : 0;
    case kNumber:
    default:
      return thousandths(token);
  }
}

// Compiles tokens into program (one slot per token); returns the words of
// the complete commands.
std::uint32_t compileProgram(const ovn::JsonArray& tokens, std::int32_t* program) {
  // For the tokens "FOV", 45, "PLAY" the first command writes 0 and 45000 and moves p to 2. PLAY
  // takes two words but one token is left, so the result is 2 and the third slot is not written
  // here.
  const std::uint32_t count = tokens.count();
  std::uint32_t p = 0;
  while (p < count) {
    const ovn::JsonElement* token = tokens.getItem(p);
    if (!token || token->type() != ovn::JsonElement::kString) break;
    const std::int32_t keyword = findCommandKeyword(token->getString());
    if (keyword < 0) break;
    const Keyword& entry = kKeywords[keyword];
    const std::uint32_t words = static_cast<std::uint32_t>(entry.words);
    // p < count holds here, so the subtraction cannot wrap. Checking before the first write leaves
    // no partial command behind.
    if (words > count - p) break;
    program[p] = keyword;
    for (std::uint32_t i = 1; i < words; ++i) {
      program[p + i] = argumentWord(i == 1 ? entry.firstArgument : entry.arguments, tokens.getItem(p + i));
    }
    p += words;
  }
  return p;
}

// A copy of at most kTextCapacity bytes of text (stopping at a NUL).
char* copyText(std::string_view text) {
  std::size_t length = text.size() < kTextCapacity ? text.size() : kTextCapacity;
  // An empty view may have no bytes at all.
  const void* nul = length ? std::memchr(text.data(), '\0', length) : nullptr;
  if (nul) length = static_cast<std::size_t>(static_cast<const char*>(nul) - text.data());
  // The extra byte holds the NUL. The caller owns the copy and releases it with freeText; null
  // means the allocation failed.
  char* copy = static_cast<char*>(ovn::memory::allocate(length + 1, "comment", 0));
  if (!copy) return nullptr;
  if (length) std::memcpy(copy, text.data(), length);
  copy[length] = '\0';
  return copy;
}

void freeText(char*& text) {
  if (text) ovn::memory::release(text);
  text = nullptr;
}

std::string_view memberText(const ovn::JsonElement* object, const char* key) {
  const ovn::JsonElement* member = object ? object->getMember(key) : nullptr;
  return member ? member->getString() : std::string_view();
}

}  // namespace

CameraCommandList::~CameraCommandList() { clearCommandList(*this); }

std::int32_t findCommandKeyword(std::string_view text) {
  for (std::int32_t i = 0; i < kComKeywordCount; ++i) {
    if (text == kKeywords[i].text) return i;
  }
  return -1;
}

std::int32_t cameraCommandWordCount(std::int32_t keyword) {
  return keyword >= 0 && keyword < kComKeywordCount ? kKeywords[keyword].words : 0;
}

bool parseCommandList(CameraCommandList& list, const ovn::JsonElement* root) {
  const ovn::JsonElement* entries = root ? root->getMember("comlist") : nullptr;
  if (!entries) return false;
  const ovn::JsonArray* array = entries->asArray();
  // A "comlist" that is no array counts as empty: nothing is added and the result is still true.
  const std::uint32_t count = array ? array->count() : 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const ovn::JsonElement* entry = array->getItem(i);
    char* comment = copyText(memberText(entry, "comment"));
    // The lookup below uses this copy, so a long name is cut to 254 bytes before it is searched
    // for in root.
    char* name = copyText(memberText(entry, "name"));
    const ovn::JsonElement* member = name ? root->getMember(name) : nullptr;
    const ovn::JsonArray* tokens = member ? member->asArray() : nullptr;
    // A member that is no array compiles as an empty program.
    if (member && comment) {
      // One slot per token is enough, since a command writes as many words as it consumes tokens.
      std::int32_t* program =
          tokens ? ovn::memory::createTaggedArray<std::int32_t>(tokens->count(), "Command", ovn::memory::getHeap(0))
                 : nullptr;
      const std::uint32_t length = program ? compileProgram(*tokens, program) : 0;
      // addCommand takes over program but copies both texts, so the local copies are freed on
      // every pass. An entry with a null program is still added, with length 0.
      addCommand(list, comment, name, program, length);
    }
    freeText(comment);
    freeText(name);
  }
  return true;
}

void addCommand(CameraCommandList& list, const char* comment, const char* name, std::int32_t* program,
                std::uint32_t length) {
  CameraCommand* command =
      name ? ovn::memory::createTagged<CameraCommand>("CameraCommand", ovn::memory::getHeap(0)) : nullptr;
  if (command) {
    command->comment = copyText(comment ? std::string_view(comment) : std::string_view());
    command->name = copyText(name);
  }
  // A null name and any failed allocation end here. The texts go before the command that holds
  // their pointers, and program is released too, because the caller has already given it up.
  if (!command || !command->comment || !command->name) {
    if (command) {
      freeText(command->comment);
      freeText(command->name);
      ovn::memory::destroyTagged(command);
    }
    ovn::memory::destroyTaggedArray(program);
    return;
  }
  command->nameId = ovn::crc32String(command->name);
  command->program = program;
  command->length = program ? length : 0;
  list.entries.push(command);
}

const CameraCommand* findCommand(const CameraCommandList& list, std::uint32_t nameId) {
  for (const CameraCommand* command : list.entries) {
    if (command->nameId == nameId) return command;
  }
  return nullptr;
}

const std::int32_t* findCommandProgram(const CameraCommandList& list, const char* name) {
  return name ? findCommandProgramById(list, ovn::crc32String(name)) : nullptr;
}

const std::int32_t* findCommandProgramById(const CameraCommandList& list, std::uint32_t nameId) {
  const CameraCommand* command = findCommand(list, nameId);
  // Null means either no such entry or an entry without a program. The pointer does not tell where
  // the program ends; findCommand also gives the length.
  return command ? command->program : nullptr;
}

const char* findCommandComment(const CameraCommandList& list, std::uint32_t nameId) {
  const CameraCommand* command = findCommand(list, nameId);
  return command ? command->comment : nullptr;
}

void clearCommandList(CameraCommandList& list) {
  while (list.entries.count() > 0) {
    CameraCommand* command = list.entries[0];
    // The entry leaves the list before it is freed, so the list never holds a dangling pointer.
    // Its texts and program must go before the command, which has no destructor to free them.
    list.entries.eraseAt(0);
    freeText(command->comment);
    freeText(command->name);
    ovn::memory::destroyTaggedArray(command->program);
    ovn::memory::destroyTagged(command);
  }
}

}  // namespace vask
