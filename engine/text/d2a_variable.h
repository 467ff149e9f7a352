#pragma once
// D2aVariable: one named group of animated channels of a D2a layout (a
// variable): the name id of its name (0 when unnamed), one key list per
// channel and the current value of each channel.
//
// The kinds, their channels and the dotted channel names that formulas use:
//   float     1 float channel                    (no suffix)
//   position  5 float channels: x, y, w, h, pri  ".x" ".y" ".w" ".h" ".pri"
//   UV        4 float channels: u0, v0, u1, v1   ".u0" ".v0" ".u1" ".v1"
//   colour    4 float channels: a, r, g, b       ".a" ".r" ".g" ".b" (0 to 255)
//   string    1 text channel                     (not named)
//   int       1 int channel                      (not named)
//
// Current values are written by D2aVariableTable::evaluateAll and read by
// the objects' state and drawing; formulas keep pointers to them, so a
// group stays at its address while its layout lives. The group owns its
// key lists (it is a member of an object or of the layout data); the table
// only lists it.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_key_list.h"

namespace ovn {

enum class D2aVarKind : std::int32_t { Float = 0, Position = 1, Uv = 2, Color = 3, String = 4, Int = 5 };

template <class V, std::int32_t Channels, D2aVarKind Kind>
struct D2aVariable {
  static constexpr std::int32_t kChannels = Channels;
  static constexpr D2aVarKind kKind = Kind;

  std::uint32_t nameId = 0;
  D2aKeyList<V> channels[Channels];
  V values[Channels]{};
};

using D2aVarFloat = D2aVariable<float, 1, D2aVarKind::Float>;
using D2aVarPos = D2aVariable<float, 5, D2aVarKind::Position>;
using D2aVarUv = D2aVariable<float, 4, D2aVarKind::Uv>;
using D2aVarColor = D2aVariable<float, 4, D2aVarKind::Color>;
using D2aVarString = D2aVariable<SimpleStringWide, 1, D2aVarKind::String>;
using D2aVarInt = D2aVariable<std::int32_t, 1, D2aVarKind::Int>;

}  // namespace ovn
