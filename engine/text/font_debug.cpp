// The font manager's debug menu items and its font check view: every glyph
// of one glyph set drawn in a grid, paged and sized by the pad.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "engine/diag/mindows.h"
#include "engine/input/controller.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/text/font.h"
#include "engine/text/glyph_set.h"

namespace ovn {
namespace {

// Triggered-button bits of the view's controls.
constexpr std::uint64_t kNextSet = 1u << 2;
constexpr std::uint64_t kPreviousSet = 1u << 3;
constexpr std::uint64_t kPreviousPage = 1u << 4;
constexpr std::uint64_t kNextPage = 1u << 5;
constexpr std::uint64_t kSmaller = 1u << 6;
constexpr std::uint64_t kLarger = 1u << 7;

// Takes the 2D size from the graphics context, or from the settings while there is no context.
void screenSize(float& width, float& height) {
  if (const GraphicsContext* graphics = GraphicsContext::getInstance()) {
    width = static_cast<float>(graphics->width2D_);
    height = static_cast<float>(graphics->height2D_);
    return;
  }
  const GraphicsSettings& settings = GraphicsContext::getSettings();
  width = static_cast<float>(settings.width2D);
  height = static_cast<float>(settings.height2D);
}

}  // namespace

// With a folder given, the items go under it on each call. Without one they go under the menu's
// root, and rootFolder_ keeps a later call from adding them twice.
void Font::addDebugItems(MindowsFolder* folder) {
  Mindows* menu = Mindows::getInstance();
  if (!menu) return;
  MindowsFolder* font = nullptr;
  if (folder) {
    font = folder->addFolder("Font");
  } else {
    if (rootFolder_) return;
    font = rootFolder_ = menu->getRootFolder()->addFolder("Font");
  }
  if (!font) return;
  // addWidthRateItems hangs its folders here and does nothing while this is null, so the items
  // have to be added before loading finishes for the width rates to appear.
  fontFolder_ = font;
  // The menu is handed the member's address, as with the items below, so an edit there acts on the
  // live value.
  font->addFloat("WidthRate", &widthRate_, 0.000001f, 100000.0f, 0.01f);
  if (MindowsFolder* check = font->addFolder("Font Check")) {
    check->addBool("Enable", &check_.enable);
    check->addBool("BlackBG", &check_.blackBackground);
    // The range covers ids that no font may have; drawFontCheck draws no glyphs for those.
    check->addInt("Font Type", &check_.fontId, 0, kMaxFonts - 1, 1);
  }
}

void Font::addWidthRateItems() {
  if (!fontFolder_ || !Mindows::getInstance()) return;
  char name[32];
  // One folder per declared font, named by its id: the numbers' font 16
  // follows the dense ids 0, 1, ... without the ids between.
  for (FontPack* font : fonts_) {
    std::snprintf(name, sizeof name, "FontType%d", static_cast<int>(font->id));
    MindowsFolder* type = fontFolder_->addFolder(name);
    if (!type) continue;
    for (std::int32_t set = 0; set < FontPack::kSetCount; ++set) {
      if (!font->sets[set].inUse()) continue;
      // The folder takes the name addGlyphSet cut from the texture path, which tells the font's
      // sets apart.
      if (MindowsFolder* item = type->addFolder(font->textureNames[set].c_str()))
        item->addFloat("WRate", &font->sets[set].widthRate, 0.0f, 100000000.0f, 0.01f);
    }
  }
}

// Draws one page of the chosen set, then reads the pad, so a press shows its effect on the next
// call.
void Font::drawFontCheck() {
  if (!check_.enable) return;
  DrawHelper* helper = DrawHelper::getInstance();
  if (!helper) return;
  float width = 0.0f, height = 0.0f;
  screenSize(width, height);
  // The helper's layer is shared state: each way out from here on has to put the previous layer
  // back.
  LayerListElement* previousLayer = helper->setLayerIndex(LayerManager::kDebug);
  if (check_.blackBackground) {
    const float key = 0.0f;
    const std::uint32_t black = 0xFF000000u;
    helper->drawScreenRect(&key, &black, Draw2DOptions{}, nullptr);
  }
  FontPack* font = findFont(check_.fontId);
  if (!font) {
    helper->setLayer(previousLayer);
    return;
  }
  // Outline sets grow under the lock while glyphs are added.
  std::unique_lock<std::recursive_mutex> hold(outlineLock_);
  // Counts the sets in use from the front and stops at the first gap; this is the total in the
  // "Tex" part of the status line.
  std::int32_t sets = 0;
  while (sets < FontPack::kSetCount && font->sets[sets].inUse()) ++sets;
  const std::int32_t shown = std::clamp<std::int32_t>(check_.set, 0, FontPack::kSetCount - 1);
  const GlyphSet& set = font->sets[shown];
  const std::int32_t glyphCount = static_cast<std::int32_t>(set.glyphs.count());

  char line[64];
  std::snprintf(line, sizeof line, "Size:%d Tex:%d/%d", check_.size, shown + 1, sets);
  char16_t wide[64] = {};
  // The line is plain ASCII, so widening each byte is enough. The bound leaves the last element at
  // zero as the terminator.
  for (std::size_t i = 0; line[i] && i + 1 < sizeof wide / sizeof wide[0]; ++i) wide[i] = static_cast<char16_t>(line[i]);
  // A 1920 by 1080 screen gives a status line of size 1920 / 48 = 40.
  const float s = std::max(width, height) / 48.0f;
  drawTextW(5.0f, 150.0f, 0.0f, s * widthRate_, s, wide, 0xFFFFFFFFu, 0, 0, 0.0f, 0, 0.0f, 0.0f, 0xFF000000u);

  const float size = check_.size;
  std::int32_t index = std::max<std::int32_t>(check_.first, 0);
  // Cells are size + 4 apart. At 1920 by 1080 and size 32 the step is 36, which gives 24 rows (200
  // to 1028) of 53 columns (5 to 1877), or 1272 glyphs a page.
  for (float y = 200.0f; y < height - (size + 2.0f) && index < glyphCount; y += size + 4.0f) {
    for (float x = 5.0f; x < width - (size + 2.0f) && index < glyphCount; x += size + 4.0f) {
      const char16_t code[2] = {static_cast<char16_t>(set.glyphs[static_cast<std::uint32_t>(index)].code), 0};
      // For an outline font this call takes outlineLock_ again on the same thread, which works
      // because the mutex is recursive.
      drawTextW(x, y, 0.0f, size, size, code, 0xFFFFFFFFu, 0, check_.fontId);
      // After the loops the index is that of the first glyph not drawn, which is where the next
      // page starts.
      ++index;
    }
  }
  hold.unlock();
  helper->setLayer(previousLayer);

  const Controller* controller = Controller::getInstance();
  if (!controller) return;
  const std::uint64_t pressed = controller->slot(static_cast<std::int32_t>(controller->getCurrentPad())).pressed;
  // The debug menu's focus stands for the input mode: pages and sets step
  // only while nothing else holds it, sizes unless the menu (mode 1) does.
  const bool steady = controller->focusOwner_ == controller->reader_;
  const bool sizing = steady || controller->focusOwner_ != 1;
  if (steady) {
    // The page start is stored in 16 bits, so an index above INT16_MAX is not taken. At the end of
    // the set the index equals glyphCount and the page stays.
    if ((pressed & kNextPage) && index < glyphCount && index <= INT16_MAX) {
      check_.previous = check_.first;
      check_.first = static_cast<std::int16_t>(index);
    }
    if (pressed & kPreviousPage) {
      const std::int16_t previous = check_.previous;
      // Only one earlier page start is kept, so the one before it is worked out from the page
      // length, first - previous. From first 2544 and previous 1272 the new previous is 0 and
      // first becomes 1272; at the start both stay 0.
      check_.previous = static_cast<std::int16_t>(std::max(0, 2 * check_.previous - check_.first));
      check_.first = previous;
    }
    // The bound is tested before the next set is read, so the last set does not index past the
    // array.
    if ((pressed & kNextSet) && shown + 1 < FontPack::kSetCount && font->sets[shown + 1].inUse()) {
      check_.set = static_cast<std::int8_t>(shown + 1);
      // Both page starts are indices into the old set, so the new one begins at its first glyph.
      check_.first = check_.previous = 0;
    }
    if ((pressed & kPreviousSet) && shown > 0) {
      check_.set = static_cast<std::int8_t>(shown - 1);
      check_.first = check_.previous = 0;
    }
  }
  if (sizing) {
    // The size moves by one per press and stops at 200 going up and at 5 going down.
    if ((pressed & kLarger) && check_.size < 200) ++check_.size;
    if ((pressed & kSmaller) && check_.size > 5) --check_.size;
  }
}

}  // namespace ovn
