#include "game/menu/overlay/d2a_saving.h"

namespace vask {
namespace {

D2ASaving* instance = nullptr;

}  // namespace

D2ASaving* D2ASaving::createInstance(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("D2ASaving") D2ASaving(parent);
  return instance;
}

D2ASaving* D2ASaving::getInstance() { return instance; }

D2ASaving::~D2ASaving() {
  if (instance == this) instance = nullptr;
}

}  // namespace vask
