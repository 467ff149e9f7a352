#include "game/flow/main_menu_sequence.h"

namespace vask {
namespace {

MainMenuSequence* instance = nullptr;

}  // namespace

MainMenuSequence* MainMenuSequence::createInstance(ovn::TaskBase* parent, std::int32_t page, std::int32_t argument,
                                                   std::int32_t extra) {
  if (!parent) return nullptr;
  instance = new ("MainMenuSequence") MainMenuSequence(parent, page, argument, extra);
  return instance;
}

MainMenuSequence* MainMenuSequence::getInstance() { return instance; }

MainMenuSequence::~MainMenuSequence() {
  if (instance == this) instance = nullptr;
}

}  // namespace vask
