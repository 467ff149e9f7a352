// The event resources: each kind moves once from loading to ready or
// failed and hands out its object only while ready.
#include "game/event/service/event_resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/d2a_task.h"
#include "tests/game/event/event_files_fixture.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/dds_writer.h"

namespace vask::test {
namespace {

// A resource as the store's requests make it (the engine's tagged new).
template <class T, class... Args>
T* make(const char* tag, Args... args) {
  return ovn::memory::createTagged<T>(tag, ovn::memory::getHeap(0), args...);
}

class EventResourceTest : public EventFilesTest {
protected:
  // Polls (with the loader's passes) until nothing loads.
  static void settle(const std::vector<EventResource*>& resources) {
    for (int frame = 0; frame < 100; ++frame) {
      loaderPasses();
      bool loading = false;
      for (EventResource* resource : resources) {
        resource->update();
        loading = loading || resource->isLoading();
      }
      if (!loading) return;
    }
  }
};

TEST_F(EventResourceTest, EachKindEndsReadyOrFailedAndGivesItsObjectOnlyWhenReady) {
  addFile("ch01.dds", ovn::test::makeDds2D(8, 8, 1, 28).bytes());
  addFile("face.d2b", ovn::test::writeD2bLayout({{"in", 0, 10}}));
  auto* texture = make<TextureResource>("EventResourceStore::addTexture", "ch01.dds");
  auto* noTexture = make<TextureResource>("EventResourceStore::addTexture", "gone.dds");
  auto* layout = make<D2aResource>("EventResourceStore::addD2a", "face.d2b", 3);
  auto* noLayout = make<D2aResource>("EventResourceStore::addD2a", "gone.d2b", 0);
  auto* package = make<EfpResource>("ResourceEffect", "gone.efp");
  EXPECT_EQ(texture->kind(), EventResource::kTexture);
  EXPECT_EQ(layout->kind(), EventResource::kD2a);
  EXPECT_EQ(package->kind(), EventResource::kEfp);
  EXPECT_EQ(layout->nameId(), ovn::crc32String("face.d2b"));
  EXPECT_STREQ(layout->name().c_str(), "face.d2b");
  EXPECT_EQ(layout->variant(), 3);
  EXPECT_EQ(texture->group(), -1);
  EXPECT_TRUE(layout->isLoading());
  EXPECT_EQ(layout->getD2aTask(), nullptr);  // not while loading

  const std::vector<EventResource*> all{texture, noTexture, layout, noLayout, package};
  settle(all);

  struct Case {
    const char* what;
    const EventResource* resource;
    std::int32_t state;
    bool held;
  };
  const Case cases[] = {
      {"texture", texture, EventResource::kStateReady, texture->getTexture() != nullptr},
      {"missing texture", noTexture, EventResource::kStateFailed, noTexture->getTexture() != nullptr},
      {"layout", layout, EventResource::kStateReady, layout->getD2aTask() != nullptr},
      {"missing layout", noLayout, EventResource::kStateFailed, noLayout->getD2aTask() != nullptr},
      // A package always ends ready, empty when its file is missing.
      {"missing package", package, EventResource::kStateReady, package->getEfpFile() != nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.resource->state(), c.state);
    EXPECT_EQ(c.held, c.state == EventResource::kStateReady);
    EXPECT_EQ(c.resource->isFailed(), c.state == EventResource::kStateFailed);
    EXPECT_FALSE(c.resource->isLoading());
  }
  EXPECT_EQ(layout->getD2aTask()->state(), ovn::D2aTask::kStateReady);

  // Ready and failed are final: a file that turns up later changes nothing.
  addFile("gone.d2b", ovn::test::writeD2bLayout({{"in", 0, 10}}));
  settle(all);
  EXPECT_TRUE(noLayout->isFailed());
  for (EventResource* resource : all) ovn::memory::destroyTagged(resource);
}

}  // namespace
}  // namespace vask::test
