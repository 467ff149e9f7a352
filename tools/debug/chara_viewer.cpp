#include "tools/debug/chara_viewer.h"

#include "engine/diag/chara_viewer_state.h"

namespace ovn {
namespace {
CharaViewer* instance = nullptr;
}  // namespace

CharaViewer* CharaViewer::createInstance() {
  if (!instance) instance = new CharaViewer();
  setCharaViewerOpen(true);
  return instance;
}

void CharaViewer::destroyInstance() {
  delete instance;
  instance = nullptr;
  setCharaViewerOpen(false);
}

CharaViewer* CharaViewer::getInstance() { return instance; }

}  // namespace ovn
