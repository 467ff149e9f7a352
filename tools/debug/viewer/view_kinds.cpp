/*
 * Picks the static create function of the view class for a kind, with one switch over the classes'
 * own kind constants; it makes no view itself, and two kinds share the texture view.
 */
#include "tools/debug/viewer/view_kinds.h"

#include "tools/debug/viewer/view_chara.h"
#include "tools/debug/viewer/view_d2anime.h"
#include "tools/debug/viewer/view_effect.h"
#include "tools/debug/viewer/view_model.h"
#include "tools/debug/viewer/view_resource.h"

namespace ovn {

Viewer::ViewCreator builtInViewCreator(std::int32_t kind) {
  switch (kind) {
    case ViewModel::kKind:
      return &ViewModel::create;
    case ViewTexture::kKind:
    case 6:  // ".mds": a texture of another extension
      return &ViewTexture::create;
    case Viewer::kKindD2a:
      return &ViewD2anime::create;
    case ViewEffect::kKind:
      return &ViewEffect::create;
    case ViewEfp::kKind:
      return &ViewEfp::create;
    case Viewer::kKindChara:
      return &ViewChara::create;
    case ViewUtilityModel::kKind:
      return &ViewUtilityModel::create;
    case ViewMap::kKind:
      return &ViewMap::create;
    case ViewXsca::kKind:
      return &ViewXsca::create;
    // Null here means the kind has no view, so test the result before calling it.
    default:
      return nullptr;
  }
}

}  // namespace ovn
