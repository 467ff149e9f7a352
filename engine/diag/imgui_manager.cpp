#include "engine/diag/imgui_manager.h"

#include <atomic>

namespace ovn {
namespace {

std::atomic<float> displayWidth{0.0f};
std::atomic<float> displayHeight{0.0f};
std::atomic<bool> mouseWanted{false};
std::atomic<bool> mouseOverWindow{false};

}  // namespace

void ImguiManager::getDisplaySize(float& width, float& height) {
  width = displayWidth.load(std::memory_order_relaxed);
  height = displayHeight.load(std::memory_order_relaxed);
}

void ImguiManager::setDisplaySize(float width, float height) {
  displayWidth.store(width, std::memory_order_relaxed);
  displayHeight.store(height, std::memory_order_relaxed);
}

bool ImguiManager::wantsMouse() { return mouseWanted.load(std::memory_order_relaxed); }
bool ImguiManager::isMouseOverWindow() { return mouseOverWindow.load(std::memory_order_relaxed); }

void ImguiManager::setMouseFlags(bool wantsMouse, bool overWindow) {
  mouseWanted.store(wantsMouse, std::memory_order_relaxed);
  mouseOverWindow.store(overWindow, std::memory_order_relaxed);
}

}  // namespace ovn
