/*
 * Draws 2D overlays of two sorts: a texture mirrored into the four screen corners, and layouts
 * that play "in", "loop" and "out" labels. One task owns the five filters from its constructor to
 * its destructor, polls their loading in query(), and updates and draws only the active ones.
 * Callers give a kind index, which is turned into a hashed id and searched for in the list; the
 * filter's look is set before show() starts or ends it. A layout filter stays active through its
 * closing animation and then switches itself off.
 */
#include "game/stage/filter_2d_effect.h"

#include <cstdio>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/core/value_packing.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_tree.h"

namespace vask {

// Indexed by the kFilter constants, so the order of the entries matters. Filters take their own id
// from here when built and startFilter() looks up the same entry, so both sides must use one
// table.
const std::uint32_t filterKindIds[kFilterKindCount] = {
    ovn::crc32String("vignet"), ovn::crc32String("ui_vignet"), ovn::crc32String("pause_filter"),
    ovn::crc32String("dialog_filter"), ovn::crc32String("user_title_filter")};
const std::uint32_t filterBackgroundObjectId = ovn::crc32String("t_bg_00");

namespace {

Filter2DEffect* filter2dEffectInstance = nullptr;

constexpr const char* kVignetTexture = "ui_com_2dfilter_00_00";
constexpr const char* kFilterLayout = "com_p_filter_00.d2b";
constexpr float kCornerSize = 668.0f;
const std::uint32_t rootObjectId = ovn::crc32String("_root_");

// Null while there is no render manager or layer manager.
ovn::LayerListElement* layerObject(std::int32_t index) {
  const ovn::RenderManager* manager = ovn::RenderManager::getInstance();
  const ovn::LayerManager* layers = manager ? manager->getLayerManager() : nullptr;
  return layers ? layers->getLayer(index) : nullptr;
}

}  // namespace

// ---- Filter2D ----

void Filter2D::setColor(const float color[4]) { std::memcpy(color_, color, sizeof color_); }

// ---- Texture filters ----

void TextureFilter2D::load() {
  // The texture name used here has 21 characters, 25 with the extension. A name longer than 59
  // would be cut by snprintf and lose part of its extension.
  char path[64];
  std::snprintf(path, sizeof path, "%s%s", name_, ".dds");
  texture_.load(path, 0, 1);
}

void TextureFilter2D::drawCorners(std::int32_t layer, float depth) const {
  ovn::DrawHelper* helper = ovn::DrawHelper::getInstance();
  const ovn::GraphicsContext* graphics = ovn::GraphicsContext::getInstance();
  if (!helper || !graphics || !texture_.isReady()) return;
  // The draw helper is shared, so its previous layer is kept and put back after the last corner.
  ovn::LayerListElement* saved = helper->setLayer(layerObject(layer));
  const float w = static_cast<float>(graphics->width2D_);
  const float h = static_cast<float>(graphics->height2D_);
  const float mx = graphics->letterboxX_;
  const float my = graphics->letterboxY_;
  // The letterbox margins push the quads out past the 2D area. With a width of 1920 and a margin
  // of 100, the left quads start at -100 and the right ones at 1920 + 100 - 668 = 1352, ending at
  // 2020.
  const float right = w + mx - kCornerSize;
  const float bottom = h + my - kCornerSize;
  const std::uint32_t color = ovn::math::colorToArgb8(color_);
  const ovn::Draw2DOptions options;
  struct Corner {
    float x, y, u0, v0, u1, v1;
  };
  // Swapping u or v mirrors the one texture, so that its (0, 0) corner lies on the outer corner of
  // the screen in all four quads.
  const Corner corners[4] = {{-mx, -my, 0.0f, 0.0f, 1.0f, 1.0f},
                             {right, -my, 1.0f, 0.0f, 0.0f, 1.0f},
                             {-mx, bottom, 0.0f, 1.0f, 1.0f, 0.0f},
                             {right, bottom, 1.0f, 1.0f, 0.0f, 0.0f}};
  for (const Corner& c : corners) {
    helper->drawTextureUv(c.x, c.y, depth, kCornerSize, kCornerSize, c.u0, c.v0, c.u1, c.v1, color, &texture_,
                          options, nullptr);
  }
  helper->setLayer(saved);
}

VignetFilter::VignetFilter() : TextureFilter2D(kVignetTexture, filterKindIds[kFilterVignet]) {}

UiVignetFilter::UiVignetFilter() : TextureFilter2D(kVignetTexture, filterKindIds[kFilterUiVignet]) {}

// ---- Layout filters ----

D2aFilter2D::D2aFilter2D(const char* layout, std::uint32_t kindId)
    : Filter2D(layout, kindId),
      layout_(ovn::memory::createTagged<ovn::D2aTask>("Filter2D::d2anime_", ovn::memory::getHeap(0), layout, 1)) {}

D2aFilter2D::~D2aFilter2D() { ovn::memory::destroyTagged(layout_); }

// True means still loading, the reverse of query(). A filter without a layout counts as done and
// does not block the task. No finished state is kept, so onLoaded() runs again on each later poll,
// for instance while another filter is still loading; overrides must bear being repeated.
bool D2aFilter2D::updateLoading() {
  if (!layout_) return false;
  if (!layout_->checkLoaded()) return true;
  onLoaded();
  return false;
}

void D2aFilter2D::show(bool show) {
  if (show) {
    active_ = true;
    state_ = kIn;
  } else {
    // active_ is left alone here: the task skips inactive filters, so clearing it now would cut
    // off the "out" animation. update() clears it at the end.
    state_ = kOut;
  }
  if (!layout_) return;
  layout_->flags_ |= ovn::D2aTask::kFlagPlaying;
  layout_->playLabel(show ? "in" : "out", false, false, 1.0f, true);
}

void D2aFilter2D::update(float dt) {
  if (!layout_) return;
  layout_->update(dt);
  static constexpr const char* kLabels[] = {nullptr, "in", "loop", "out"};
  // kLabels is indexed by state_, so its order must match the state values. The idle test comes
  // first because idle has no label to ask about.
  if (state_ == kIdle || !isD2aLabelEndReached(layout_, kLabels[state_])) return;
  switch (state_) {
    case kIn:
    case kLoop:
      // The loop is made by replaying the label.
      state_ = kLoop;
      layout_->playLabel("loop", false, false, 1.0f, true);
      break;
    case kOut:
      // The closing animation has ended: the task stops updating and drawing this filter, and the
      // layout rests at frame 0 until the next show().
      active_ = false;
      state_ = kIdle;
      layout_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
      layout_->setFrame(0.0f);
      break;
    default:
      break;
  }
}

void D2aFilter2D::draw() {
  if (layout_) layout_->draw();
}

// This and the setters below store the value in the base class first and then pass it to the
// layout; without a layout only the stored value changes.
void D2aFilter2D::setScale(float scale) {
  Filter2D::setScale(scale);
  if (!layout_) return;
  layout_->setObjectPosByHash(rootObjectId, scale, 2, 0);
  layout_->setObjectPosByHash(rootObjectId, scale, 3, 0);
}

void D2aFilter2D::setDepth(float depth) {
  Filter2D::setDepth(depth);
  if (layout_) layout_->setObjectPosByHash(rootObjectId, depth, 4, 0);
}

void D2aFilter2D::setLayer(std::int32_t layer) {
  Filter2D::setLayer(layer);
  // The index is resolved to a layer object now, so the layout keeps that object until setLayer()
  // is called again.
  if (layout_) layout_->layer_ = layerObject(layer);
}

void D2aFilter2D::setColor(const float color[4]) {
  Filter2D::setColor(color);
  if (layout_) layout_->setObjectColorU32(rootObjectId, ovn::math::colorToArgb8(color_));
}

BackgroundFilter2D::BackgroundFilter2D(std::uint32_t kindId, const float defaultColor[4])
    : D2aFilter2D(kFilterLayout, kindId) {
  std::memcpy(defaultColor_, defaultColor, sizeof defaultColor_);
  // Only stores the colour; onLoaded() passes it to the layout once that has loaded. defaultColor_
  // is a separate copy that setColor() does not overwrite.
  Filter2D::setColor(defaultColor);
}

// Skips D2aFilter2D::setColor() on purpose of scope: the colour goes to the background object
// alone, not to the root object of the layout.
void BackgroundFilter2D::setColor(const float color[4]) {
  Filter2D::setColor(color);
  applyColor();
}

// Holds the layout still at its first frame until show() sets the playing flag, and applies any
// colour stored before loading finished.
void BackgroundFilter2D::onLoaded() {
  if (!layout_) return;
  layout_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagPlaying);
  layout_->setFrame(0.0f);
  applyColor();
}

void BackgroundFilter2D::applyColor() {
  if (layout_) layout_->setObjectColorU32(filterBackgroundObjectId, ovn::math::colorToArgb8(color_));
}

namespace {
// Red, green, blue and alpha from 0 to 1: an alpha of 128 / 255 is about 0.5, and 192 / 255 about
// 0.75.
constexpr float kPauseColor[4] = {116.0f / 255.0f, 150.0f / 255.0f, 180.0f / 255.0f, 128.0f / 255.0f};
constexpr float kDialogColor[4] = {0.0f, 0.0f, 0.0f, 128.0f / 255.0f};
constexpr float kUserTitleColor[4] = {0.0f, 0.0f, 0.0f, 192.0f / 255.0f};
}  // namespace

PauseFilter::PauseFilter() : BackgroundFilter2D(filterKindIds[kFilterPause], kPauseColor) {}
DialogFilter::DialogFilter() : BackgroundFilter2D(filterKindIds[kFilterDialog], kDialogColor) {}
UserTitleFilter::UserTitleFilter() : BackgroundFilter2D(filterKindIds[kFilterUserTitle], kUserTitleColor) {}

// ---- Filter2DEffect ----

Filter2DEffect* Filter2DEffect::createInstance(ovn::TaskBase* parent) {
  // Once an instance exists, the parent passed in is ignored.
  if (!filter2dEffectInstance) filter2dEffectInstance = new ("Filter2DEffect") Filter2DEffect(parent);
  return filter2dEffectInstance;
}

Filter2DEffect* Filter2DEffect::getInstance() { return filter2dEffectInstance; }

Filter2DEffect::Filter2DEffect(ovn::TaskBase* parent) : ovn::TaskBase(parent, "Filter2DEffect", 0, 0) {
  buildFilters();
  for (std::uint32_t i = 0; i < filters_.count(); ++i) {
    if (filters_[i]) filters_[i]->load();
  }
}

Filter2DEffect::~Filter2DEffect() {
  for (std::uint32_t i = 0; i < filters_.count(); ++i) ovn::memory::destroyTagged(filters_[i]);
  if (filter2dEffectInstance == this) filter2dEffectInstance = nullptr;
}

// The list order is the order in which filters are updated and drawn. The strings are allocation
// tags only; lookup goes by kindId(), so the tag shared by the pause and dialog filters does not
// mix them up.
void Filter2DEffect::buildFilters() {
  ovn::memory::MemoryAllocator* heap = ovn::memory::getHeap(0);
  filters_.push(ovn::memory::createTagged<VignetFilter>("Filter2DEffect", heap));
  filters_.push(ovn::memory::createTagged<UiVignetFilter>("Filter2DEffect", heap));
  filters_.push(ovn::memory::createTagged<PauseFilter>("PauseFilter", heap));
  filters_.push(ovn::memory::createTagged<DialogFilter>("PauseFilter", heap));
  filters_.push(ovn::memory::createTagged<UserTitleFilter>("UserTitleFilter", heap));
}

bool Filter2DEffect::query() {
  bool loaded = true;
  for (std::uint32_t i = 0; i < filters_.count(); ++i) {
    // No early exit: a filter that is still loading must not keep those after it from being
    // polled.
    if (filters_[i] && filters_[i]->updateLoading()) loaded = false;
  }
  return loaded;
}

void Filter2DEffect::execute(float dt) {
  for (std::uint32_t i = 0; i < filters_.count(); ++i) {
    if (filters_[i] && filters_[i]->isActive()) filters_[i]->update(dt);
  }
}

void Filter2DEffect::draw(float) {
  for (std::uint32_t i = 0; i < filters_.count(); ++i) {
    if (filters_[i] && filters_[i]->isActive()) filters_[i]->draw();
  }
}

Filter2D* Filter2DEffect::findFilter(std::uint32_t kindId) const {
  for (std::uint32_t i = 0; i < filters_.count(); ++i) {
    if (filters_[i] && filters_[i]->kindId() == kindId) return filters_[i];
  }
  return nullptr;
}

void Filter2DEffect::startFilter(bool show, std::int32_t kind, float depth, std::int32_t layer) {
  if (kind < 0 || kind >= kFilterKindCount) return;  // outside the kind table: nothing to find
  Filter2D* filter = findFilter(filterKindIds[kind]);
  if (!filter) return;
  // Depth and layer are applied when hiding too, so a closing filter moves to the values given
  // here.
  filter->setDepth(depth);
  filter->setLayer(layer);
  filter->show(show);
}

void Filter2DEffect::startFilterWithColor(bool show, std::int32_t kind, const float color[4], float depth,
                                          std::int32_t layer) {
  if (kind < 0 || kind >= kFilterKindCount) return;
  Filter2D* filter = findFilter(filterKindIds[kind]);
  if (!filter) return;
  // The colour outlasts this call: a later startFilter() on the same kind does not set one and
  // shows the filter with whatever colour it then holds.
  filter->setColor(color);
  filter->setDepth(depth);
  filter->setLayer(layer);
  filter->show(show);
}

// Changes neither depth nor layer, so the values set last stay in force.
void Filter2DEffect::showVignet(bool show) {
  if (Filter2D* filter = findFilter(filterKindIds[kFilterVignet])) filter->show(show);
}

// Covers inactive filters as well, so a colour left by an earlier use is reset before the next
// show.
void Filter2DEffect::resetFilterColors() {
  for (std::uint32_t i = 0; i < filters_.count(); ++i) {
    if (filters_[i]) filters_[i]->resetColor();
  }
}

}  // namespace vask
