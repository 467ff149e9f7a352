/*
 * Stores an actor's components in one owning vector, passes the actor's phase calls on to them in
 * turn, and lets a component reach its actor through the list pointer that add sets.
 */
#include "game/actor/actor_component.h"

#include "engine/core/memory.h"

namespace vask {

void* ActorComponent::operator new(std::size_t size, const char* tag) {
  return ovn::memory::allocateOrDie(size, 16, tag ? tag : "MODULE", nullptr);
}

void* ActorComponent::operator new(std::size_t size) { return ovn::memory::allocateOrDie(size, 16, "MODULE", nullptr); }
void ActorComponent::operator delete(void* block) { ovn::memory::release(block); }
// Pairs with the tagged operator new: the language calls this form when a constructor throws after
// that allocation, so the block is not leaked.
void ActorComponent::operator delete(void* block, const char*) { ovn::memory::release(block); }

ovn::WeakHandle ActorComponent::getOwner() const { return list_ ? list_->getOwner() : ovn::WeakHandle(); }

ActorComponentList::~ActorComponentList() {
  while (items_.count() > 0) {
    ActorComponent* first = items_[0];
    // Out of the vector before the delete, so a component's destructor that searches the list does
    // not find the object being destroyed.
    items_.eraseAt(0);
    delete first;
  }
  items_.clear();
}

void ActorComponentList::add(ActorComponent* component) {
  if (!component) return;
  items_.push(component);
  component->list_ = this;
}

ActorComponent* ActorComponentList::find(std::int32_t kind, std::int32_t subKind) const {
  for (ActorComponent* component : items_) {
    // Zero is the wildcard on the asking side alone: find(5, 0) takes the first lock-on component,
    // while find(5, 2) passes over one whose own sub-kind is 0.
    if (component->kind_ == kind && (subKind == 0 || component->subKind_ == subKind)) return component;
  }
  return nullptr;
}

bool ActorComponentList::isReady() {
  for (ActorComponent* component : items_) {
    if (!component->isReady()) return false;
  }
  return true;
}

void ActorComponentList::resetAll() {
  for (ActorComponent* component : items_) component->reset();
}

void ActorComponentList::update(float dt) {
  for (ActorComponent* component : items_) component->update(dt);
}

void ActorComponentList::postUpdate(float dt) {
  for (ActorComponent* component : items_) component->postUpdate(dt);
}

void ActorComponentList::updatePaused(float dt) {
  for (ActorComponent* component : items_) component->updatePaused(dt);
}

void ActorComponentList::postUpdatePaused(float dt) {
  for (ActorComponent* component : items_) component->postUpdatePaused(dt);
}

void ActorComponentList::draw(float dt) {
  for (ActorComponent* component : items_) component->draw(dt);
}

void ActorComponentList::pause() {
  for (ActorComponent* component : items_) component->pause();
}

void ActorComponentList::resume() {
  for (ActorComponent* component : items_) component->resume();
}

}  // namespace vask
