#pragma once
// The environment query an enemy runs to choose its point around its battle
// unit: the unit's point buffer generates the candidates, its obstacle probe
// filters them, and five metrics weighted by the unit's settings score them
// (the running score and the distance inverted, the camera's view, a random
// share, and how few other groups chose the point already).
//
// Threads: the caller's (the enemy's task code).

#include <cstdint>

#include "engine/app/environment_query.h"
#include "engine/core/vector_math.h"

namespace vask {

class EqsParam;

// Sets every use count of the buffer's points to 0, then adds 1 for each
// slot of leadSlots that names one of its points; returns the highest
// count (0 when none), the point-data metric's maximum.
float countFormationUses(ovn::EqsRingGenerator& buffer, const std::int32_t* leadSlots, std::int32_t count);

// Runs the query with origin (the enemy's position) and centre (the unit's
// centre) into list; view is the player camera's view direction. Returns the
// chosen index, which the caller checks against the buffer's point count.
std::uint32_t runFormationQuery(const EqsParam& settings, ovn::EqsRingGenerator* buffer,
                                ovn::EqsFreeSpaceFilter* probe, const ovn::math::Vector4& view, float maxUseCount,
                                const ovn::math::Vector4& origin, const ovn::math::Vector4& centre,
                                ovn::EqsItemList& list);

}  // namespace vask
