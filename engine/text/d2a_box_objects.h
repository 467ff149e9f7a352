#pragma once
// The D2a objects drawn from their evaluated box alone: ovn::D2aFrame
// (type 2, a filled rectangle with an optional drop shadow or outline),
// ovn::D2aLine (type 4, a line between two corners of the box),
// ovn::D2aWindow (type 3, a window drawn from the D2a manager's textures of
// its window type) and ovn::D2aCollision (type 8, an invisible hit area).
// They keep the common channel groups only.
//
// Draws queue commands into the calling thread's DrawHelper layer: the
// object's box at its depth, colours packed 0xAARRGGBB, shadow copies one
// depth step (0.001) behind. Hit tests take a point in the units of the
// evaluated box and ignore visibility, alpha and the display range.
//
// Ownership and threads: as every D2a object (d2a_common.h); a draw or
// hit test only reads the object.

#include <cstdint>

#include "engine/text/d2a_common.h"

namespace ovn {

class D2aFrame : public D2aCommon {
public:
  D2aFrame(D2aData* owner, std::int32_t uniqueId) : D2aCommon(owner, uniqueId) { type = kTypeFrame; }

  // When visible with alpha above 0: the unrotated rectangle (x, y) to
  // (x + w, y + h) in the white texture, then the copies of shadow type 1
  // (one), 2 (four) or 3 (eight) in the shadow colour, its alpha times the
  // object's.
  void draw(float deltaSeconds) override;
  // The w x h box centred on (x, y), whatever the centre flag says, turned
  // by the rotation about that centre.
  bool hitTest(float x, float y) override;
};

class D2aLine : public D2aCommon {
public:
  D2aLine(D2aData* owner, std::int32_t uniqueId) : D2aCommon(owner, uniqueId) { type = kTypeLine; }

  // When visible, whatever its alpha: one line (x, y) to (x + w, y + h).
  void draw(float deltaSeconds) override;
};

class D2aWindow : public D2aCommon {
public:
  D2aWindow(D2aData* owner, std::int32_t uniqueId) : D2aCommon(owner, uniqueId) { type = kTypeWindow; }

  // When visible with alpha above 0 and the D2a manager holds the window
  // type's pair of textures (types 0 to 7): the window box, inset by
  // windowOffset_, its corners sized by windowRate_.
  void draw(float deltaSeconds) override;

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

  // Never drawn.
  void draw(float deltaSeconds) override { (void)deltaSeconds; }
  // The w x h box, centred on (x, y) with the centre flag and with (x, y) as
  // its top-left corner otherwise, turned by the rotation about (x, y) plus
  // the anchor.
  bool hitTest(float x, float y) override;
};

// The corners of a w x h box about centre, turned by degrees about the
// centre, in the order hitTestQuad takes (top-left, top-right,
// bottom-left, bottom-right): the hit area of textures and frames.
void d2aTurnedBox(float corners[4][2], float centreX, float centreY, float w, float h, float degrees);

}  // namespace ovn
