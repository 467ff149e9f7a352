#pragma once
// CameraTargetOwner: what the camera asks of an actor it follows: a weak
// reference to the actor's TargetPoint (empty when it has none). Actors
// implement it (ActorBase); the camera library sits below them and never
// includes actor code.
//
// The character chase of the move component finds actors by name id through
// a finder the actor manager installs (null removes it; without one every
// character chase stops at once).
//
// Threads: the camera pass's thread.

#include <cstdint>

#include "engine/core/shared_block.h"

namespace vask {

class CameraTargetOwner {
public:
  virtual ovn::WeakHandle getTargetRef() const = 0;

protected:
  ~CameraTargetOwner() = default;
};

// The actor of category 1 (heroes) whose name hash is nameId, or null.
using CameraCharacterFinder = const CameraTargetOwner* (*)(std::uint32_t nameId);
void setCameraCharacterFinder(CameraCharacterFinder finder);
CameraCharacterFinder cameraCharacterFinder();

}  // namespace vask
