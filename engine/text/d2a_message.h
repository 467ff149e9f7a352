#pragma once
// ovn::D2aMessage: the text object of a D2a layout (type 1), or a message
// tag (type 7, flag 0x40) that only rich text draws. Its text, flow
// parameters and reveal channels join the data's variable lists with the
// common groups.
//
// Ownership and threads: as every D2a object (d2a_common.h).

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "engine/text/d2a_common.h"

namespace ovn {

class D2aMessage : public D2aCommon {
public:
  // Progressive reveal: one alpha per character of the text and the index
  // of the first character of the run being drawn.
  struct RevealState {
    std::int32_t kind = 0;
    std::int32_t startFrame = -1;
    SimpleVector<float> alphas;
    std::int32_t offset = 0;
  };

  // Type 1, or type 7 with flag 0x40 as a message tag; no window (-1, -1),
  // text scale (1, 1), every other member zero or empty.
  D2aMessage(D2aData* owner, std::int32_t uniqueId, bool asMessageTag);
  ~D2aMessage() override = default;

  // The common groups, then varString (strings), the eight flow groups
  // (floats), appearanceType (ints), msgSpeed and msgInterval (floats) and
  // endFrame (ints).
  void setup() override;
  void cleanup() override;

  std::uint16_t font = 0;
  // 0 left, 1 centre, 2 right; vertically 0 top, 1 centre, 2 bottom.
  std::uint8_t align = 0;
  std::uint8_t alignV = 0;
  float linespace = 0.0f;
  float character_gap = 0.0f;
  D2aVarString varString;
  std::uint8_t flowEnable = 0;
  D2aVarFloat flowPosTime;
  D2aVarFloat flowPosOfsBase;
  D2aVarFloat flowPosOfsMove;
  D2aVarFloat flowPosScale;
  D2aVarFloat flowAlphaTime;
  D2aVarFloat flowAlphaRange;
  D2aVarFloat flowRotRange;
  D2aVarFloat flowSizeRange;
  std::uint8_t curning = 0;
  std::uint32_t rand_seed = 0;
  std::uint8_t revealEnable = 0;
  D2aVarInt appearanceType;
  // Frames over which one character fades; frames between characters.
  D2aVarFloat msgSpeed;
  D2aVarFloat msgInterval;
  std::uint8_t adjust_frame = 0;
  D2aVarInt endFrame;
  std::uint8_t only_hide = 0;
  // The text window's size; a negative width means no window.
  float wnd_x = -1.0f;
  float wnd_y = -1.0f;
  float textScale[2] = {1.0f, 1.0f};
  float textColor[4] = {};
  float shadowOffset[2] = {};
  float shadowColor[4] = {};
  RevealState reveal;
  SimpleStringWide cachedSource;
  SimpleStringWide cachedText;
  std::uint8_t cacheHit = 0;
  std::uint8_t tagsDrawOwn = 0;
  // The tag registry's generation when the cache was filled.
  std::uint32_t cachedGeneration = 0;
  std::uint8_t lineBreakMode = 0;

private:
  // The groups this class adds, in registration order.
  template <class Visit>
  void forEachOwnGroup(Visit visit);
};

}  // namespace ovn
