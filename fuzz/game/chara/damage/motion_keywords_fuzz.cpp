// Bytes as the text of a motion command's keyword argument: the first byte
// picks a character kind, the rest is the text, handed over with nothing
// after its end. Every parser answers inside its table's values, and the
// two readings of a node reference agree on the weapon and the node.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/name_id.h"
#include "fuzz/check.h"
#include "game/chara/damage/motion_keywords.h"

namespace {

constexpr std::int32_t kKinds[] = {-1, 0, 1, 2, 4, 5, 6, 9, 10, 12, 13, 24, 28, 30, 291, 292, 293, 294, 999};
// The highest weapon index of any list (character kind 5).
constexpr std::int32_t kTopWeapon = 21;

bool isWeapon(std::int32_t index) { return index >= -1 && index <= kTopWeapon; }

bool isSignal(std::int32_t value) {
  return value == -1 || (value >= 1 && value <= 37) || (value >= 100 && value <= 149) ||
         (value >= 700 && value <= 715);
}

bool isAttachPoint(std::int32_t value) {
  for (std::int32_t known : {0, 1, 128, 144, 160, 176, 192, 208, 224, 240, 256, 272, 560, 608, 624, 640}) {
    if (value == known) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::int32_t kind = kKinds[data[0] % (sizeof(kKinds) / sizeof(kKinds[0]))];
  // The text ends at its first zero byte or at the end of the input.
  const std::size_t length = strnlen(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<char> text(data + 1, data + 1 + length);
  text.push_back('\0');
  const char* const keyword = text.data();

  std::int32_t weapon = 99;
  const std::uint32_t node = vask::parseNodeWithWeapon(kind, keyword, weapon);
  ovn::fuzz::require(isWeapon(weapon));
  std::uint32_t otherNode = 99;
  const std::int32_t otherWeapon = vask::parseWeaponWithNode(kind, keyword, otherNode);
  ovn::fuzz::require(isWeapon(otherWeapon));
  if (std::strchr(keyword, '/')) {
    ovn::fuzz::require(otherWeapon == weapon && otherNode == node);
  } else {
    // Without a weapon part the whole text is the node name, cut at 255.
    ovn::fuzz::require(weapon == -1 && otherNode == 0);
    ovn::fuzz::require(node == ovn::crc32Buffer(keyword, length < 255 ? length : 255));
  }
  ovn::fuzz::require(isWeapon(vask::weaponIndexByName(kind, keyword)));
  ovn::fuzz::require(isSignal(vask::motionSignalByName(keyword)));
  ovn::fuzz::require(isAttachPoint(vask::parseEffectAttachPoint(keyword)));
  const std::int32_t button = vask::parsePadButton(keyword);
  ovn::fuzz::require(button == 0 || button == 4 || button == 32 || button == 64);
  const std::int32_t face = vask::parseFaceKind(keyword);
  ovn::fuzz::require(face >= -1 && face <= 3);
  ovn::fuzz::require(vask::parseFaceEye(keyword) == -1 && vask::parseFaceMouth(keyword) == -1);
  ovn::fuzz::require(vask::parsePartsPlaceholder(keyword) == 0);
  return 0;
}
