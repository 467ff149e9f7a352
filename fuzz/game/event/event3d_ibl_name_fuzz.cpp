// The light-data actor's IBL texture names over arbitrary names: the bytes
// up to the first zero are the name. The rename never reaches past the
// name's end or into its folders: a name whose file part has no '.' comes
// back as it is; otherwise the text before the file part's last '.' is
// kept, at most three characters after the '.' go, the rest is kept, and
// ".mds" ends it.
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "game/event/event3d/event3d_actor_shibl.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using ovn::fuzz::require;
  std::string name(reinterpret_cast<const char*>(data), size);
  name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
  const std::string renamed = vask::event3dIblTextureName(name.c_str()).c_str();
  const std::size_t folder = name.find_last_of("/\\");
  const std::size_t fileStart = folder == std::string::npos ? 0 : folder + 1;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < fileStart) {
    require(renamed == name);
    return 0;
  }
  const std::size_t after = name.size() - dot - 1;
  const std::size_t cut = after < 3 ? after : 3;
  require(renamed == name.substr(0, dot) + name.substr(dot + 1 + cut) + ".mds");
  return 0;
}
