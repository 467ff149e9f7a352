#pragma once
// How the territory's classes post their messages: to the category of the
// code (1 << (code / 20000)), routing 1, through the main queue.

#include <cstdint>
#include <utility>

#include "engine/app/message/message_send.h"

namespace vask::territory {

constexpr std::int32_t categoryOf(std::int32_t code) { return 1 << (code / 20000); }

inline void post(std::int32_t code, message::appendData data, std::int32_t tag = 0) {
  message::sendMessage({categoryOf(code), code, tag}, message::ROUTE_LOCAL, false, std::move(data));
}

}  // namespace vask::territory
