#include "engine/diag/mindows.h"

#include <atomic>
#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/text_util.h"

namespace ovn {
namespace {

std::atomic<Mindows*> instance{nullptr};

template <class T, class... Args>
T* make(const char* tag, Args&&... args) {
  void* block = memory::allocate(sizeof(T), tag, 0);
  return block ? new (block) T(args...) : nullptr;
}

void destroy(MindowsItem* item) {
  item->~MindowsItem();
  memory::release(item);
}

}  // namespace

MindowsItem::MindowsItem(Kind kind, const char* name) : kind_(kind) {
  copyTruncated(name_, kNameCapacity, name ? name : "");
}

MindowsFolder::~MindowsFolder() {
  for (MindowsItem* item : children_) destroy(item);
  children_.clear();
}

MindowsItem* MindowsFolder::adopt(MindowsItem* item) {
  if (!item) return nullptr;
  item->parent_ = this;
  children_.push(item);
  return item;
}

void MindowsFolder::detach(MindowsItem* item) {
  for (std::uint32_t i = 0; i < children_.count(); ++i) {
    if (children_[i] == item) {
      children_.eraseAt(i);
      break;
    }
  }
  item->parent_ = nullptr;
}

MindowsFolder* MindowsFolder::addFolder(const char* name) {
  return static_cast<MindowsFolder*>(adopt(make<MindowsFolder>("MindowsFolder", name)));
}

MindowsItem* MindowsFolder::addBool(const char* name, bool* value) {
  MindowsItem* item = adopt(make<MindowsItem>("MindowsItem", MindowsItem::kBool, name));
  if (item) item->value = value;
  return item;
}

MindowsItem* MindowsFolder::addFloat(const char* name, float* value, float minimum, float maximum, float step) {
  MindowsItem* item = adopt(make<MindowsItem>("MindowsItem", MindowsItem::kFloat, name));
  if (!item) return nullptr;
  item->value = value;
  item->minimum = minimum;
  item->maximum = maximum;
  item->step = step;
  return item;
}

MindowsItem* MindowsFolder::addInt(const char* name, std::int32_t* value, std::int32_t minimum, std::int32_t maximum,
                                   std::int32_t step) {
  MindowsItem* item = adopt(make<MindowsItem>("MindowsItem", MindowsItem::kInt, name));
  if (!item) return nullptr;
  item->value = value;
  item->minimum = static_cast<float>(minimum);
  item->maximum = static_cast<float>(maximum);
  item->step = static_cast<float>(step);
  return item;
}

MindowsItem* MindowsFolder::find(const char* name) const {
  for (MindowsItem* item : children_) {
    if (std::strcmp(item->name(), name) == 0) return item;
  }
  return nullptr;
}

void Mindows::createInstance() {
  if (instance.load()) return;
  void* block = memory::allocate(sizeof(Mindows), "Mindows", 0);
  if (block) instance.store(new (block) Mindows());
}

void Mindows::destroyInstance() {
  Mindows* menu = instance.exchange(nullptr);
  if (!menu) return;
  menu->~Mindows();
  memory::release(menu);
}

Mindows* Mindows::getInstance() { return instance.load(); }

void Mindows::deleteItem(MindowsItem* item) {
  if (!item) return;
  if (MindowsFolder* parent = item->parent()) parent->detach(item);
  destroy(item);
}

}  // namespace ovn
