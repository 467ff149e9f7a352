/*
 * Publishes the current loading screen through one atomic pointer, without owning it.
 */
#include "game/stage/loading_screen.h"

#include <atomic>

namespace vask {
namespace {

std::atomic<LoadingScreen*> loadingScreenInstance{nullptr};

}  // namespace

LoadingScreen* LoadingScreen::getInstance() { return loadingScreenInstance.load(); }

void LoadingScreen::setInstance(LoadingScreen* screen) { loadingScreenInstance.store(screen); }

void LoadingScreen::withdrawInstance(LoadingScreen* screen) {
  // Exchanges only on a match, so a successor registered earlier stays.
  loadingScreenInstance.compare_exchange_strong(screen, nullptr);
}

}  // namespace vask
