#pragma once
// IRender: the interface of every deferred draw item, and RenderCommand, one
// entry of a render layer's command list.
//
// Items are queued into the render layers with a float sort key and an
// 8-bit screen mask (LayerManager::addCommand) while a frame is built and
// drawn by the render threads one frame later. The layer manager does not
// own them: the caller keeps each item alive until the frame that holds it
// has been rendered.

#include <cstdint>

namespace ovn {

class RenderContext;

class IRender {
public:
  virtual ~IRender() = default;
  // Unused slot; no item overrides it.
  virtual void reserved1() {}
  // Records the item's work into context (a layer sub-thread's deferred
  // context).
  virtual void Render(RenderContext& context) = 0;
  // Called once per frame on the scene screen's own context, before the
  // layers are recorded in parallel.
  virtual void prepare(RenderContext&) {}
  // Unused slot; no item overrides it.
  virtual void reserved2() {}
};

// One entry of a command list: cut from the frame's command buffer (32 bytes
// each) and never freed one by one. Lists are ordered by descending key.
struct RenderCommand {
  IRender* item;  // not owned
  float key;
  // Screen n draws the entry when bit n is set; 255 = every screen.
  std::uint8_t screenMask;
  RenderCommand* next;
  // The queue order the entry was queued in (queue_order::current): equal
  // keys are listed by it, and in arrival order where it is equal too.
  std::uint64_t order;
};

// The bytes one entry takes of the command buffer.
inline constexpr std::int32_t kRenderCommandSize = 32;
static_assert(sizeof(RenderCommand) <= kRenderCommandSize, "an entry fits its 32 bytes");

// The screen filter: an entry passes when it holds every bit of screenBits
// (Screen::maskOf of the recording screen; 255 for index -1 or no screen).
inline bool passesScreenFilter(std::uint32_t screenBits, const RenderCommand& entry) {
  return (screenBits & entry.screenMask) == screenBits;
}

}  // namespace ovn
