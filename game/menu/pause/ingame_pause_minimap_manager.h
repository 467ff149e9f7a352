#pragma once
// IngamePauseMinimapManager: the pause screens' handle on the battle
// minimap and the outer-information panels shown beside it. So far only
// the placement of those panels exists; borrowing the minimap and the
// panel list come with the pause views that use them.

namespace vask {

class IngamePauseMinimapManager {
public:
  // Added to an icon's minimap position to give the point handed to each
  // outer-information panel (x, y).
  static constexpr float kOuterInfoOffset[2] = {-390.0f, 240.0f};
  // The panels stand this far apart in one column.
  static constexpr float kOuterInfoSpacing = 62.0f;
};

}  // namespace vask
