#include "tools/debug/chara_viewer.h"

namespace ovn {
namespace {
CharaViewer* instance = nullptr;
}  // namespace

CharaViewer* CharaViewer::createInstance() {
  if (!instance) instance = new CharaViewer();
  return instance;
}

void CharaViewer::destroyInstance() {
  delete instance;
  instance = nullptr;
}

CharaViewer* CharaViewer::getInstance() { return instance; }

}  // namespace ovn
