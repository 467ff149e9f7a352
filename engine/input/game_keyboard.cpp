/*
 * Keeps one heap-built snapshot of the keyboard tables behind an atomic pointer: create publishes
 * it, refresh overwrites its first four tables in place, and destroy withdraws the pointer before
 * freeing the memory.
 */
#include "engine/input/game_keyboard.h"

#include <atomic>
#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/input/keyboard.h"

namespace ovn {
namespace {

std::atomic<GameKeyboard*> gameKeyboardInstance{nullptr};

}  // namespace

void GameKeyboard::create() {
  if (gameKeyboardInstance.load(std::memory_order_acquire)) return;
  void* block = memory::allocateFrom(sizeof(GameKeyboard), "Keyboard", memory::getCurrentAllocator());
  if (!block) return;
  gameKeyboardInstance.store(new (block) GameKeyboard(), std::memory_order_release);
}

void GameKeyboard::destroy() {
  GameKeyboard* copy = gameKeyboardInstance.exchange(nullptr, std::memory_order_acq_rel);
  if (!copy) return;
  // Placement new built the object in allocator memory, so its destructor is run by hand before
  // the block goes back.
  copy->~GameKeyboard();
  memory::release(copy);
}

GameKeyboard* GameKeyboard::getInstance() { return gameKeyboardInstance.load(std::memory_order_acquire); }

void GameKeyboard::refresh() {
  GameKeyboard* copy = getInstance();
  const Keyboard* keyboard = Keyboard::getInstance();
  if (!copy || !keyboard || !keyboard->isEnabled()) return;
  // The sizes come from the source arrays, which must not exceed 256 bytes. An early return above
  // leaves the previous contents standing.
  std::memcpy(copy->tables_[kHeld], keyboard->held_, sizeof keyboard->held_);
  std::memcpy(copy->tables_[kPressed], keyboard->pressed_, sizeof keyboard->pressed_);
  std::memcpy(copy->tables_[kReleased], keyboard->released_, sizeof keyboard->released_);
  std::memcpy(copy->tables_[kRepeat], keyboard->repeat_, sizeof keyboard->repeat_);
}

}  // namespace ovn
