#pragma once
// The online battles' item relays: the commands that the stage-rule manager
// adds, one per announced item (reply tag = the item id), to its item-box
// work ("MessageControlDestoryItemBox", category 4, request 40017) and its
// drop-item work ("MessageControlGetDropItem", category 4, request 40038).
//
// Least forms: each command has its category, reply code (40018 / 40039)
// and reply tag; the triggers that ask every member to destroy the box or
// remove the dropped item come with the relay Part, so a request they serve
// ends at once with its reply.
//
// Threads: the task-tree thread only.

#include <cstdint>

#include "game/rules/control_command_base.h"

namespace vask {

class MessageControlDestoryItemBoxCommand : public ControlCommandBase {
public:
  static constexpr std::int32_t kCategory = 4;
  static constexpr std::int32_t kRequest = 40017;
  static constexpr std::int32_t kReply = 40018;

  explicit MessageControlDestoryItemBoxCommand(std::int32_t replyTag)
      : ControlCommandBase(kCategory, kRequest, kReply, replyTag) {}
};

class MessageControlGetDropItemCommand : public ControlCommandBase {
public:
  static constexpr std::int32_t kCategory = 4;
  static constexpr std::int32_t kRequest = 40038;
  static constexpr std::int32_t kReply = 40039;

  explicit MessageControlGetDropItemCommand(std::int32_t replyTag)
      : ControlCommandBase(kCategory, kRequest, kReply, replyTag) {}
};

}  // namespace vask
