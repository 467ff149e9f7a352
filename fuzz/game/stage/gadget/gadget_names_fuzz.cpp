// Comma lists of effect names: the bytes (cut at the first zero, as a text
// cell is) are split into names, which must hold no comma, blank or quote
// and together keep every other character in order.
#include <cstdint>
#include <cstring>
#include <string>

#include "game/stage/gadget/gadget_base.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string list(reinterpret_cast<const char*>(data), size);
  std::string kept;
  for (char c : std::string(list.c_str())) {
    if (!std::strchr(",\t\n\r \"", c)) kept += c;
  }
  std::string joined;
  for (const std::string& name : vask::splitGadgetNameList(list.c_str())) {
    if (name.find_first_of(",\t\n\r \"") != std::string::npos) __builtin_trap();
    joined += name;
  }
  if (joined != kept) __builtin_trap();
  return 0;
}
