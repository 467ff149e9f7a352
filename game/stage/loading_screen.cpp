#include "game/stage/loading_screen.h"

#include <atomic>

namespace vask {
namespace {

std::atomic<LoadingScreen*> instance{nullptr};

}  // namespace

LoadingScreen* LoadingScreen::getInstance() { return instance.load(); }

void LoadingScreen::setInstance(LoadingScreen* screen) { instance.store(screen); }

void LoadingScreen::withdrawInstance(LoadingScreen* screen) { instance.compare_exchange_strong(screen, nullptr); }

}  // namespace vask
