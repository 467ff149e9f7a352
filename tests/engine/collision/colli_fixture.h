#pragma once
// The collider manager over a scratch loader, for the collision layer's
// tests: collision files are written, loaded on the test's thread and
// polled.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/collision/colli_manager.h"
#include "engine/collision/colli_object.h"
#include "engine/collision/colli_tree.h"
#include "tests/engine/core/load/loader_fixture.h"

namespace ovn::test {

class ColliWorld : public LoaderFixture {
protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    ColliManager::create();
    manager_ = ColliManager::get();
    ASSERT_NE(manager_, nullptr);
  }
  void TearDown() override {
    ColliManager::destroy();
    LoaderFixture::TearDown();
  }

  // Writes the file and loads it into the collider; the collider's poll
  // result after the load.
  template <class Collider>
  std::int32_t loadInto(Collider& collider, const std::string& path, const std::vector<std::uint8_t>& bytes) {
    EXPECT_TRUE(write(path, bytes));
    collider.load(path.c_str());
    settle();
    return collider.poll();
  }

  ColliManager* manager_ = nullptr;

private:
};

}  // namespace ovn::test
