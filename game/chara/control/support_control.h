#pragma once
// SupportControl: what the hero reaches of its support controller (kind
// 15), which sits above the actors: a support request's start.
//
// Threads: the owner's (the task tree's).

#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

class SupportControl {
public:
  // Places the hero beside the hero whose name id is summoner and starts
  // the support record's action; false when nothing was started.
  virtual bool startSupport(std::uint32_t summoner, std::int32_t supportId, const ovn::math::Vector4& target) = 0;

protected:
  ~SupportControl() = default;
};

}  // namespace vask
