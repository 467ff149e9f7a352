#include "tools/debug/viewer/view_kinds.h"

namespace ovn {

Viewer::ViewCreator builtInViewCreator(std::int32_t kind) {
  switch (kind) {
    default:
      return nullptr;
  }
}

}  // namespace ovn
