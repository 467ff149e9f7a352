// The area paths' reload over arbitrary JSON text: the loader of an empty
// description reloads its paths from the bytes (a parse error keeps the old
// ones), then every path answers the hero side's queries, names are looked
// up and the gates built; names stay terminated within their fields.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "fuzz/check.h"
#include "game/stage/area/area_loader.h"

namespace {

using ovn::fuzz::require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  ovn::ErrorMessage::create();
  {
    ovn::TaskBase root(nullptr, "root", 0, 0);
    vask::AreaLoader* areas = vask::AreaLoader::createInstance(&root, "", ovn::math::Vector4{}, 0);
    require(areas != nullptr);
    areas->reloadPaths(R"([{"path_name": "keep", "collision": [{}]}])");
    areas->reloadPaths(text.c_str());
    for (std::uint32_t p = 0; p < areas->pathCount(); ++p) {
      const auto n = static_cast<std::int32_t>(p);
      const vask::PathInfo* path = areas->getPath(n);
      require(std::memchr(path->name, 0, sizeof path->name) != nullptr);
      require(std::memchr(path->eventId, 0, sizeof path->eventId) != nullptr);
      areas->getPathPoints(n);
      areas->isBossPath(n);
      areas->isPathForTeam(n, nullptr);
      for (const vask::PathBox& box : path->boxes) {
        const vask::PathBoxHit hit = areas->findPathBoxAt(box.firstEffectPosition, true);
        require(hit.path >= -1 && hit.path < static_cast<std::int32_t>(areas->pathCount()));
      }
      areas->setPathEnabled(path->name, false);
    }
    ovn::SimpleVector<vask::PathGate> gates;
    areas->buildPathGates(gates);
    root.destroyChildren();
  }
  ovn::ErrorMessage::destroy();
  return 0;
}
