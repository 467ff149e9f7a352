#pragma once
// MinimapIcon: the base of every object the minimap draws over its map
// (character, gadget and sector icons, alerts and effects). An icon has a
// place in map units relative to the map's centre, a rotation in radians,
// a kind named by its (category, sub-kind) pair, whose row in the
// minimap's data gives its depth, two visibility flags (shown when either
// is set) and a finished flag asking the minimap to remove it.
//
// The minimap owns its icons (one list per map mode) and deletes them
// through the virtual destructor.
//
// Threads: the minimap's (its update and draw pass).

#include <atomic>
#include <cstdint>

#include "game/hud/minimap/minimap_icon_atlas.h"

namespace vask {

class IconCharaBase;

class MinimapIcon {
public:
  // Categories of the kind pairs.
  enum Category : std::int32_t {
    kCategoryMapBase = 0,
    kCategorySector = 1,
    kCategoryChara = 2,
    kCategoryGadget = 3,
    kCategoryTalkBalloon = 5,
    kCategoryVersus = 6,
    kCategoryLongRangeBomb = 7,
    kCategoryJamming = 9,
    kCategoryOuterInfo = 10,
    kCategoryZoc = 11,
    kCategoryInvasion = 12,
    kCategoryUltimateAlert = 13,
  };

  MinimapIcon(std::int32_t category, std::int32_t subKind);
  virtual ~MinimapIcon() = default;
  MinimapIcon(const MinimapIcon&) = delete;
  MinimapIcon& operator=(const MinimapIcon&) = delete;

  // The icon as a character icon, null for any other class: the minimap
  // asks this of every object many times a frame, where a dynamic_cast
  // costs a type-name comparison each.
  virtual IconCharaBase* asCharaIcon() { return nullptr; }
  virtual const IconCharaBase* asCharaIcon() const { return nullptr; }
  // True while a resource still loads; the minimap's loading waits.
  virtual bool isLoading() { return false; }
  // dt in seconds.
  virtual void update(float) {}
  virtual void draw(float) {}
  virtual bool isShown() const { return true; }
  virtual bool isFiltered() const { return false; }
  // The depth of kind 5 ("ICON_CHARA_AGGRESSOR"); 0 without a minimap.
  virtual float getDepth() const;
  // getOrigin() + getScale() x position.
  virtual void getScreenPosition(float out[2]) const;
  // The minimap's map position; (0, 0) without a minimap.
  virtual void getOrigin(float out[2]) const;
  // The minimap's display scale; 1 without a minimap.
  virtual float getScale() const;

  // The depth of a kind pair through the running minimap: 0 without one,
  // for a pair outside the kind table or without a data row.
  static float getKindDepth(std::int32_t category, std::int32_t subKind);
  // getKindDepth of this icon's own pair, whose identifier is looked up
  // once, at construction (the pair never changes).
  float getOwnKindDepth() const;

  std::int32_t getCategory() const { return category_; }
  std::int32_t getSubKind() const { return subKind_; }
  const float* getPosition() const { return position_; }
  void setPosition(float x, float y) {
    position_[0] = x;
    position_[1] = y;
  }
  void setPosition(const float position[2]) { setPosition(position[0], position[1]); }
  float getRotation() const { return rotation_; }
  void setRotation(float radians) { rotation_ = radians; }
  bool isFinished() const { return finished_ != 0; }
  void setFinished(bool finished) { finished_ = finished ? 1 : 0; }
  bool isVisible() const { return visible_ != 0; }
  void setVisible(bool visible) {
    if ((visible_ != 0) != visible) noteRosterEdit();
    visible_ = visible ? 1 : 0;
  }
  bool isForcedVisible() const { return forcedVisible_ != 0; }
  void setForcedVisible(bool visible) {
    if ((forcedVisible_ != 0) != visible) noteRosterEdit();
    forcedVisible_ = visible ? 1 : 0;
  }

  // A count that grows with every change to what the minimap's sector
  // roster reads of a character icon (its visibility flags and sector, and
  // a character icon made or destroyed): equal counts read at two times
  // mean that no icon changed those between them.
  static std::uint64_t rosterEdits() { return rosterEdits_.load(std::memory_order_acquire); }
  static void noteRosterEdit() { rosterEdits_.fetch_add(1, std::memory_order_acq_rel); }

protected:
  float position_[2] = {};
  float rotation_ = 0.0f;
  std::uint8_t finished_ = 0;
  std::int32_t category_;
  std::int32_t subKind_;
  // The identifier of (category_, subKind_) in the minimap's kind table.
  std::uint32_t kindId_;
  // A subclass writing these directly calls noteRosterEdit.
  std::uint8_t visible_ = 1;
  std::uint8_t forcedVisible_ = 0;

private:
  inline static std::atomic<std::uint64_t> rosterEdits_{0};
};

}  // namespace vask
