/*
 * Wraps three kinds of loader behind one small state machine. Each constructor creates its loader
 * and starts the load, update translates the loader's own answer into ready or failed, and the
 * getter hands the object out once ready. A loader that could not be created leaves the holder
 * failed from the start, so neither update nor the getter touches the null pointer.
 */
#include "game/event/service/event_resource.h"

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/effect/effect_handle.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_task.h"

namespace vask {
namespace {

ovn::memory::MemoryAllocator* heap() { return ovn::memory::getHeap(0); }

}  // namespace

EventResource::EventResource(std::int32_t kind, const char* name)
    : kind_(kind), nameId_(ovn::crc32String(name ? name : "")), name_(name ? name : "") {}

// ---- TextureResource ----

TextureResource::TextureResource(const char* name) : EventResource(kTexture, name) {
  texture_ = ovn::memory::createTagged<ovn::Texture>("TextureResource::texture_", heap());
  if (!texture_) {
    state_ = kStateFailed;
    return;
  }
  // Loads by name_ and not by the parameter, which may be null; name_ is then the empty string.
  texture_->load(name_.c_str());
  state_ = kStateLoading;
}

TextureResource::~TextureResource() { ovn::memory::destroyTagged(texture_); }

void TextureResource::update() {
  // The state is tested first because texture_ may be null in a failed holder. A true from
  // updateWhenLoaded means another poll next frame.
  if (state_ != kStateLoading || texture_->updateWhenLoaded()) return;
  state_ = texture_->isReady() ? kStateReady : kStateFailed;
}

ovn::Texture* TextureResource::getTexture() const { return state_ == kStateReady ? texture_ : nullptr; }

// ---- D2aResource ----

D2aResource::D2aResource(const char* name, std::int32_t variant) : EventResource(kD2a, name) {
  variant_ = variant;
  task_ = ovn::memory::createTagged<ovn::D2aTask>("D2aResource::d2anime_", heap(), nullptr, 1);
  if (!task_) {
    state_ = kStateFailed;
    return;
  }
  task_->load(name_.c_str());
  state_ = kStateLoading;
}

D2aResource::~D2aResource() { ovn::memory::destroyTagged(task_); }

void D2aResource::update() {
  if (state_ != kStateLoading || !task_->checkLoaded()) return;
  // checkLoaded reports done for a failed load too, so the task's own state decides between the
  // two results.
  state_ = task_->state() == ovn::D2aTask::kStateFailed ? kStateFailed : kStateReady;
}

ovn::D2aTask* D2aResource::getD2aTask() const { return state_ == kStateReady ? task_ : nullptr; }

// ---- EfpResource ----

EfpResource::EfpResource(const char* name) : EventResource(kEfp, name) {
  efp_ = ovn::memory::createTagged<ovn::EfpHandle>("ovn::efpfile", heap());
  if (!efp_) {
    state_ = kStateFailed;
    return;
  }
  efp_->load(name_.c_str());
  state_ = kStateLoading;
}

EfpResource::~EfpResource() {
  // The package is released while its record still exists; the null test covers a record that
  // could not be created.
  if (efp_) efp_->release();
  ovn::memory::destroyTagged(efp_);
}

void EfpResource::update() {
  // No failure branch: the end of loading is the one thing tested here.
  if (state_ == kStateLoading && !efp_->isLoading()) state_ = kStateReady;
}

ovn::EfpHandle* EfpResource::getEfpFile() const { return state_ == kStateReady ? efp_ : nullptr; }

}  // namespace vask
