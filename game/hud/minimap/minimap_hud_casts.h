#pragma once
// The minimap's view of its objects by category: the object as the class of
// its category, null for another category or an object of the category
// that is not of that class (a set may hold any MinimapIcon).

#include <cstdint>

#include "game/hud/minimap/minimap_icon.h"

namespace vask {

template <class T>
T* minimapIconAs(MinimapIcon* icon, std::int32_t category) {
  return icon && icon->getCategory() == category ? dynamic_cast<T*>(icon) : nullptr;
}

template <class T>
const T* minimapIconAs(const MinimapIcon* icon, std::int32_t category) {
  return icon && icon->getCategory() == category ? dynamic_cast<const T*>(icon) : nullptr;
}

// Character icons answer for themselves, without a dynamic_cast.
template <>
inline IconCharaBase* minimapIconAs<IconCharaBase>(MinimapIcon* icon, std::int32_t category) {
  return icon && icon->getCategory() == category ? icon->asCharaIcon() : nullptr;
}

template <>
inline const IconCharaBase* minimapIconAs<IconCharaBase>(const MinimapIcon* icon, std::int32_t category) {
  return icon && icon->getCategory() == category ? icon->asCharaIcon() : nullptr;
}

}  // namespace vask
