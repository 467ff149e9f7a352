#pragma once
// The 35 kinds of outer-info panel the minimap opens: area kinds 1 to 14
// on the area base, character kinds 15 to 33 on the character base and
// gadget kinds 34 and 35 on the gadget base. A kind fixes its title (from
// outerInfoTitleTable, or the character's name for kind 27, or the magic
// base's class for kind 34), its frame mode, colours and cell picture.
//
// Area request 3 makes kind 4 and 4 makes kind 3, the other area requests
// the kind of their number; character request r makes kind r - 485; gadget
// requests 1000 and 1001 make kinds 34 and 35.
//
// Threads: the minimap's passes.

#include <cstdint>

#include "game/hud/minimap/minimap_outer_info_panels.h"

namespace vask {

struct OuterInfoTitleEntry {
  std::int32_t kind;
  std::uint32_t textId;
};

// The title text ids of the kinds, in table order.
extern const OuterInfoTitleEntry outerInfoTitleTable[32];
// The text id of the first entry of the kind; 0 when none.
std::uint32_t outerInfoTitleId(std::int32_t kind);
constexpr std::uint32_t outerInfoTitleTableSize() { return 32; }

// Kinds 1 to 14; autoClose as the request gives it.
class MinimapOuterInfoAreaKind : public MinimapOuterInfoAreaBase {
public:
  MinimapOuterInfoAreaKind(std::int32_t kind, const float anchor[2], const float target[2], std::int32_t row,
                           std::int32_t key, bool autoClose);
  // The kind an area request 1..14 makes; 0 for another request.
  static std::int32_t kindOfRequest(std::int32_t request);
};

// Kinds 15 to 32 but 27: pictureFlag is the icon's side query (true for
// kind 17, false for 15 and 16).
class MinimapOuterInfoCharaKind : public MinimapOuterInfoCharaBase {
public:
  MinimapOuterInfoCharaKind(std::int32_t kind, const float anchor[2], const float target[2], std::int32_t row,
                            std::int32_t key, bool pictureFlag, bool autoClose, std::int32_t charaId);
};

// Kind 27: the character's name, colour scheme 0 with pictureFlag set and
// 1 without (every frame); frame mode 2 for character 605.
class MinimapOuterInfoCharaNameKind : public MinimapOuterInfoCharaBase {
public:
  MinimapOuterInfoCharaNameKind(const float anchor[2], const float target[2], std::int32_t row, std::int32_t key,
                                bool pictureFlag, bool autoClose, std::int32_t charaId, bool prefixName);
  void update(float dt) override;
};

// Kind 33: the frame and accents without a target marker, its cell picture
// from the atlas, blended.
class MinimapOuterInfoUltimateAlertKind : public MinimapOuterInfoCharaBase {
public:
  MinimapOuterInfoUltimateAlertKind(const float anchor[2], const float target[2], std::int32_t row, std::int32_t key,
                                    std::int32_t charaId);
  void draw(float dt) override;
};

// Kind 34: a magic base, titled and pictured by its class (0..7; another
// class gets the plain title and an empty cell). It closes when the
// gadget's state becomes 0, 2, 3 or 4; a held base shows the "active"
// title and no picture or badge; progress 100 turns it green with the
// badge.
class MinimapOuterInfoMagicBaseKind : public MinimapOuterInfoGadgetBase {
public:
  MinimapOuterInfoMagicBaseKind(const float anchor[2], const float target[2], std::int32_t row, std::int32_t key,
                                std::int32_t ownerSide, bool playerSide, std::int32_t classNumber);
  void updateOwnerColors() override;
  void updateTitle() override;
  // The class's cell rectangle (all 0 for another class).
  static Rect classCellUv(std::int32_t classNumber);
  std::int32_t getClassNumber() const { return classNumber_; }
  // The owner side and whether it is the player's, as the request gave
  // them.
  std::int32_t getOwnerSide() const { return ownerSide_; }
  bool isPlayerSide() const { return playerSide_ != 0; }

private:
  std::int32_t ownerSide_;
  std::uint8_t playerSide_;
  std::int32_t classNumber_;
};

// Kind 35: a portal; no colour or title refresh.
class MinimapOuterInfoPortalKind : public MinimapOuterInfoGadgetBase {
public:
  MinimapOuterInfoPortalKind(const float anchor[2], const float target[2], std::int32_t row, std::int32_t key);
  void updateOwnerColors() override {}
  void updateTitle() override {}
};

}  // namespace vask
