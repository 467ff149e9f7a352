// The shop system's set-up and tear-down.

#include "game/basecamp/shop_system.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

TEST(ShopSystem, ANewSystemHasTwoEmptyMaterialsThreeZeroCountsAndTheFirstItemSelected) {
  ShopSystem shop;
  ASSERT_EQ(shop.materialSlots_.count(), 2u);
  EXPECT_EQ(shop.materialSlots_[0], -1);
  EXPECT_EQ(shop.materialSlots_[1], -1);
  EXPECT_EQ(shop.materialSlots_.capacity(), 8u);  // the first append reserves eight
  ASSERT_EQ(shop.currencyCounts_.count(), 3u);
  for (std::int32_t count : shop.currencyCounts_) EXPECT_EQ(count, 0);
  EXPECT_EQ(shop.selectedItemIndex_, 0);
  EXPECT_EQ(shop.money_, 0);
  EXPECT_EQ(shop.shopList_.count(), 0u);
  EXPECT_EQ(shop.heroSlots_.count(), 0u);
  EXPECT_EQ(shop.defaultDressState_.flag, 0);
  EXPECT_EQ(shop.itemSlots_.findLevel(1, false), -1);
  EXPECT_EQ(ShopSystem::getInstance(), nullptr);  // a plain object is not the instance
}

TEST(ShopSystem, OneInstanceOwningItsDressEntriesUntilDeleted) {
  ShopSystem* shop = ShopSystem::createInstance();
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(ShopSystem::createInstance(), shop);
  ShopSystem::ItemRecord item;
  item.bytes[0] = 7;
  shop->addDressEntry(item, 3);
  shop->addDressEntry(item, 4);
  ASSERT_EQ(shop->dressEntries_.count(), 2u);
  EXPECT_EQ(shop->dressEntries_[1]->dressIndex, 4);
  EXPECT_EQ(shop->dressEntries_[0]->item->bytes[0], 7);
  EXPECT_NE(shop->dressEntries_[0]->item, shop->dressEntries_[1]->item);
  // The entries and records go with the system (ASan checks the release).
  ShopSystem::destroyInstance();
  EXPECT_EQ(ShopSystem::getInstance(), nullptr);
  ShopSystem::destroyInstance();  // none: nothing
}

}  // namespace
}  // namespace vask
