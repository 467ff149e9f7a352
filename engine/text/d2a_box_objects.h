#pragma once
// The D2a objects drawn from their evaluated box alone: ovn::D2aFrame
// (type 2, a filled rectangle), ovn::D2aLine (type 4, a line between two
// corners of the box), ovn::D2aWindow (type 3, a window drawn from the D2a
// manager's textures of its window type) and ovn::D2aCollision (type 8, an
// invisible hit area). They keep the common channel groups only.
//
// Ownership and threads: as every D2a object (d2a_common.h).

#include <cstdint>

#include "engine/text/d2a_common.h"

namespace ovn {

class D2aFrame : public D2aCommon {
public:
  D2aFrame(D2aData* owner, std::int32_t uniqueId) : D2aCommon(owner, uniqueId) { type = kTypeFrame; }
};

class D2aLine : public D2aCommon {
public:
  D2aLine(D2aData* owner, std::int32_t uniqueId) : D2aCommon(owner, uniqueId) { type = kTypeLine; }
};

class D2aWindow : public D2aCommon {
public:
  D2aWindow(D2aData* owner, std::int32_t uniqueId) : D2aCommon(owner, uniqueId) { type = kTypeWindow; }

  // Window type 0 to 7: which pair of the manager's textures it shows.
  std::int32_t windowType_ = 1;
  // Width and height rates scaling the corner size.
  float windowRate_[2] = {1.0f, 1.0f};
  // Inset of the window box on each side (x, y).
  float windowOffset_[2] = {0.0f, 0.0f};
};

class D2aCollision : public D2aCommon {
public:
  D2aCollision(D2aData* owner, std::int32_t uniqueId) : D2aCommon(owner, uniqueId) { type = kTypeCollision; }
};

}  // namespace ovn
