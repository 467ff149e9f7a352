#include "tools/debug/viewer/view_kinds.h"

#include "tools/debug/viewer/view_chara.h"
#include "tools/debug/viewer/view_d2anime.h"

namespace ovn {

Viewer::ViewCreator builtInViewCreator(std::int32_t kind) {
  switch (kind) {
    case Viewer::kKindD2a:
      return &ViewD2anime::create;
    case Viewer::kKindChara:
      return &ViewChara::create;
    default:
      return nullptr;
  }
}

}  // namespace ovn
