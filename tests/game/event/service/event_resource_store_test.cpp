#include "game/event/service/event_resource_store.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

struct Resource {
  float time = 0.0f;
  bool* deleted = nullptr;
};

void step(void* r, float dt) { static_cast<Resource*>(r)->time += dt; }
void drop(void* r) {
  auto* resource = static_cast<Resource*>(r);
  *resource->deleted = true;
  delete resource;
}

TEST(EventResourceStore, AResourceLivesUntilItsLastUserReleasedIt) {
  bool deleted = false;
  auto* resource = new Resource{0.0f, &deleted};
  EventResourceStore store;
  EXPECT_EQ(store.add(nullptr, &step, &drop), -1);
  const std::int32_t handle = store.add(resource, &step, &drop);
  store.retain(handle);
  store.retain(99);  // unknown: ignored
  store.update(0.5f);
  EXPECT_EQ(resource->time, 0.5f);
  store.release(handle);
  store.update(0.5f);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(resource->time, 1.0f);
  store.release(handle);
  EXPECT_EQ(store.find(handle), resource);
  store.update(0.5f);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(store.find(handle), nullptr);
  EXPECT_EQ(store.count(), 0u);

  // The store's end deletes what is left.
  bool left = false;
  {
    EventResourceStore other;
    other.add(new Resource{0.0f, &left}, &step, &drop);
  }
  EXPECT_TRUE(left);
}

}  // namespace
}  // namespace vask
