/*
 * Switches the handle to another font file; without a loader it ends up holding none.
 */
#include "engine/text/load_font.h"

#include "engine/core/load/loader.h"

namespace ovn {

void LH_Font::load(const char* path, std::int32_t) {
  release(false);
  if (Loader* loader = Loader::getInstance()) take(loader->request<LoadFont>(path, true, nullptr));
}

}  // namespace ovn
