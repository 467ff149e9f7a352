#pragma once
// Camera command lists: named camera programs ("FOV", "MOVE_ROTY",
// "SPLINE_POINT", "PLAY", "END" ...) that the command camera unit runs. A
// "comlist" JSON document lists its programs in the root member "comlist"
// (objects with "comment" and "name"); the root member named after each
// entry holds the program as an array of tokens.
//
// Compiling turns the tokens into 32-bit words, one per token: each command
// is its keyword index followed by its arguments, as many as the keyword
// takes (cameraCommandWordCount). Arguments: numbers as thousandths
// truncated toward zero (-2147483648 outside the 32-bit range), bools as 1
// or 0, node names as the name id of the string, integers as written (a
// number with a fraction gives 0). Compiling stops at a token that is no
// keyword and at a command whose arguments run past the array; the program
// then ends at the last complete command (CameraCommand::length).
//
// Threads: the camera pass's thread.

#include <cstdint>
#include <string_view>

#include "engine/core/simple_vector.h"

namespace ovn {
class JsonElement;
}

namespace vask {

// Keyword indices of the compiled form (0 to 51).
enum CameraCommandKeyword : std::int32_t {
  kComFov = 0,
  kComLength,
  kComTargetOffset,
  kComRotX,
  kComRotY,
  kComRotZ,
  kComMoveFov,
  kComMoveLength,
  kComMoveTargetOffset,
  kComMoveRotX,
  kComMoveRotY,
  kComMoveRotZ,
  kComAddFov,
  kComAddLength,
  kComAddTargetOffset,
  kComAddRotX,
  kComAddRotY,
  kComAddRotZ,
  kComAddMoveFov,
  kComAddMoveLength,
  kComAddMoveTargetOffset,
  kComAddMoveRotX,
  kComAddMoveRotY,
  kComAddMoveRotZ,
  kComPlay,
  kComDirLock,
  kComDirUnlock,
  kComExitBlend,
  kComBlendReset,
  kComBlurOn,
  kComBlurOff,
  kComSplinePoint,
  kComSplinePlay,
  kComSplineReset,
  kComSplineKeep,
  kComTargetNode,
  kComTargetFreeze,
  kComCollStartCheck,
  kComPositionFreeze,
  kComFreeze,
  kComSetDelay,
  kComZoom,
  kComEaseDefault,
  kComEaseQuartInOut,
  kComEaseQuartOut,
  kComEaseQuintInOut,
  kComEaseQuadIn,
  kComCollCheck,
  kComEnemyCulling,
  kComStartCollisionCheck,
  kComZRotType,
  kComEnd,
  kComKeywordCount
};

// One named program (tag "CameraCommand"). The texts are copies of at most
// 254 characters (tag "comment"); the program has one slot per token of its
// array (tag "Command"), of which the first length hold complete commands.
struct CameraCommand {
  char* comment = nullptr;
  char* name = nullptr;
  std::uint32_t nameId = 0;
  std::int32_t* program = nullptr;
  std::uint32_t length = 0;
};

// The commands in file order; owns them.
struct CameraCommandList {
  CameraCommandList() = default;
  ~CameraCommandList();
  CameraCommandList(const CameraCommandList&) = delete;
  CameraCommandList& operator=(const CameraCommandList&) = delete;

  ovn::SimpleVector<CameraCommand*> entries;
};

// The keyword index of text (0 to 51, matched exactly), or -1.
std::int32_t findCommandKeyword(std::string_view text);
// Words of the command of keyword index (the keyword and its arguments); 0
// outside 0 to 51.
std::int32_t cameraCommandWordCount(std::int32_t keyword);

// Adds root's programs to list (see above): false (nothing added) when root
// has no "comlist" member. An entry whose name has no member in root is
// skipped; a "comment" or "name" that is missing or no string reads as "".
bool parseCommandList(CameraCommandList& list, const ovn::JsonElement* root);
// Appends {comment, name, name id of name, program}; the texts are copied,
// the program (length words, made with createTaggedArray under "Command")
// is taken over. Nothing (the program freed) when name is null.
void addCommand(CameraCommandList& list, const char* comment, const char* name, std::int32_t* program,
                std::uint32_t length);
// The first entry with nameId, or null.
const CameraCommand* findCommand(const CameraCommandList& list, std::uint32_t nameId);
// The first matching entry's program / comment, or null.
const std::int32_t* findCommandProgram(const CameraCommandList& list, const char* name);
const std::int32_t* findCommandProgramById(const CameraCommandList& list, std::uint32_t nameId);
const char* findCommandComment(const CameraCommandList& list, std::uint32_t nameId);
// Frees every entry, front first.
void clearCommandList(CameraCommandList& list);

}  // namespace vask
