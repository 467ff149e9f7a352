// Effect-group name texts: the bytes (cut at the first zero, as a text
// field is) are split into names, which must be non-empty, hold no
// separator or blank, and together keep every other character in order.
#include <cstdint>
#include <cstring>
#include <string>

#include "game/stage/gadget/accessories_effect.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string kept;
  for (char c : std::string(text.c_str())) {
    if (!std::strchr(",; \t\n", c)) kept += c;
  }
  std::string joined;
  for (const std::string& name : vask::Accessories_Effect::splitEffectNames(text.c_str())) {
    if (name.empty() || name.find_first_of(",; \t\n") != std::string::npos) __builtin_trap();
    joined += name;
  }
  if (joined != kept) __builtin_trap();
  return 0;
}
