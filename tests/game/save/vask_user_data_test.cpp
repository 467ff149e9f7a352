// The save image as bytes: its header after finalize, what the checksum
// covers, where the records sit, the slot copies that stay inside the ten
// slots, and what resetAll keeps.
#include "game/save/vask_user_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/core/name_id.h"
#include "engine/core/thread.h"
#include "game/save/user_data_hooks.h"
#include "tests/game/save/save_files.h"

namespace vask {
namespace {

std::ptrdiff_t offsetIn(const VaskUserData& image, const void* field) {
  return static_cast<const std::uint8_t*>(field) - image.bytes();
}

TEST(VaskUserData, FinalisedHeaderAndChecksum) {
  const char check[] = "123456789";
  EXPECT_EQ(ovn::crc32Buffer(check, 9), 0xFC891918u);

  auto image = std::make_unique<VaskUserData>();
  EXPECT_FALSE(image->isVersion(2));
  EXPECT_EQ(image->checksum(), 0u);
  image->finalize();
  const std::uint8_t header[12] = {0x76, 0x61, 0x73, 0x6B, 0x53, 0x44, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(std::memcmp(image->bytes(), header, 12), 0);
  EXPECT_TRUE(image->isVersion(VaskUserData::currentVersion()));
  EXPECT_NE(image->timeStamp().year, 0);
  std::uint32_t stored = 0;
  std::memcpy(&stored, image->bytes() + VaskUserData::kChecksumOffset, 4);
  EXPECT_EQ(stored, image->computeChecksum());
  EXPECT_TRUE(image->isChecksumValid());

  // Every byte before the checksum counts (the padding after the current
  // slot too); the last padding word is outside the checksum, but a save
  // whose last word is not zero is not whole.
  for (std::uint32_t at : {0u, 8u, 11u, 12u, 180419u, 1804091u, 1804092u, 1984500u, 1984503u, 1984504u, 2001655u,
                           2001656u, 2001671u}) {
    image->bytes()[at] ^= 0x40;
    EXPECT_FALSE(image->isChecksumValid()) << at;
    EXPECT_FALSE(image->isIntact()) << at;
    image->bytes()[at] ^= 0x40;
  }
  EXPECT_TRUE(image->isIntact());
  for (std::uint32_t at = 2001676; at < VaskUserData::kImageSize; ++at) {
    image->bytes()[at] ^= 0x01;
    EXPECT_TRUE(image->isChecksumValid()) << at;
    EXPECT_FALSE(image->isIntact()) << at;
    image->bytes()[at] ^= 0x01;
  }
  // finalize leaves the tail zero whatever it held.
  image->bytes()[VaskUserData::kImageSize - 1] = 0xFF;
  image->finalize();
  EXPECT_TRUE(image->isIntact());
}

// Every byte of a fresh image is the constructor's: made over any bytes,
// it is the same image but for the passwords it draws at random (the save
// task makes its images again in its own block).
TEST(VaskUserData, AFreshImageHasTheSameBytesOverAnyMemory) {
  const std::uint8_t fills[] = {0x00, 0xA5, 0xFF};
  std::unique_ptr<std::uint8_t[]> first;
  for (const std::uint8_t fill : fills) {
    auto block = std::make_unique<std::uint8_t[]>(sizeof(VaskUserData));
    std::memset(block.get(), fill, sizeof(VaskUserData));
    auto* image = new (block.get()) VaskUserData();
    test::clearPasswords(*image);
    if (!first) {
      first = std::move(block);
      continue;
    }
    EXPECT_EQ(std::memcmp(image->bytes(), first.get(), VaskUserData::kImageSize), 0) << int{fill};
  }
}

TEST(VaskUserData, RecordsSitAtTheirOffsets) {
  auto image = std::make_unique<VaskUserData>();
  for (std::int32_t i = 0; i < VaskUserData::kSlotCount; ++i) {
    EXPECT_EQ(offsetIn(*image, &image->slot(i)), 12 + i * 180408) << i;
  }
  EXPECT_EQ(offsetIn(*image, &image->currentSlot()), 1804092);
  EXPECT_EQ(offsetIn(*image, &image->options()), 1984504);
  EXPECT_EQ(offsetIn(*image, &image->timeStamp()), 2001656);
  image->setUploadValue(0x0102030405060708ull);
  EXPECT_EQ(image->bytes()[1984504 + 8], 0x08);
  EXPECT_EQ(image->bytes()[1984504 + 15], 0x01);
}

TEST(VaskUserData, SlotCopiesOutsideTheTenSlotsLeaveTheImageAlone) {
  auto image = std::make_unique<VaskUserData>();
  image->currentSlot().setMoney(1234);
  image->slot(3).setDifficulty(2);
  image->finalize();
  auto before = std::make_unique<VaskUserData>(*image);
  image->loadSlot(10);
  image->storeSlot(10);
  image->loadSlot(-1);
  image->slot(10).setMoney(99);
  EXPECT_EQ(std::memcmp(image->bytes(), before->bytes(), VaskUserData::kImageSize), 0);
  EXPECT_EQ(image->slot(10).money(), 99);  // the fallback record keeps it for itself

  image->storeSlot(9);
  EXPECT_EQ(image->slot(9).money(), 1234);
  image->loadSlot(3);
  EXPECT_EQ(image->currentSlot().difficulty(), 2);
  EXPECT_EQ(image->currentSlot().money(), 0);
  UserSlotData record;
  record.setMoney(7);
  image->setCurrentSlot(record);
  EXPECT_EQ(image->currentSlot().money(), 7);
}

TEST(VaskUserData, ResetAllKeepsTheMagicAndClearsTheRest) {
  auto image = std::make_unique<VaskUserData>();
  image->currentSlot().setMoney(5);
  image->slot(0).setMoney(6);
  image->options().gameOption5 = 0;
  image->finalize();
  image->resetAll();
  EXPECT_EQ(std::memcmp(image->bytes(), "vaskSD\0\0", 8), 0);
  EXPECT_TRUE(image->isVersion(2));
  EXPECT_EQ(image->checksum(), 0u);
  EXPECT_EQ(image->timeStamp().year, 0);
  EXPECT_EQ(image->timeStamp().second, 0.0f);
  EXPECT_EQ(image->currentSlot().money(), 0);
  EXPECT_EQ(image->slot(0).money(), 0);
  EXPECT_EQ(image->options().gameOption5, 1);
  EXPECT_FALSE(image->currentSlot().isInitialised());  // constructed, not a new game
  image->resetCurrentSlot();
  EXPECT_TRUE(image->currentSlot().isInitialised());
  image->options().uploadValue = 9;
  image->resetOptions();
  EXPECT_EQ(image->uploadValue(), 1u);
}

// The game resets its records on the task tree's thread, whose stack (256
// KB) holds about one record (180 KB): a reset must build nothing of a
// record's size on the stack. Here on a thread of 64 KB.
TEST(VaskUserData, ResetsRunOnAStackSmallerThanARecord) {
  static_assert(sizeof(UserSlotData) > 64 * 1024);
  auto image = std::make_unique<VaskUserData>();
  image->currentSlot().setMoney(5);
  image->slot(3).setMoney(6);
  struct Run {
    static void entry(void* argument) {
      auto* data = static_cast<VaskUserData*>(argument);
      data->resetAll();
      data->resetCurrentSlot();
    }
  };
  ovn::thread::ThreadDescription description;
  description.entry = &Run::entry;
  description.argument = image.get();
  description.stackSize = 64 * 1024;
  ovn::thread::Thread thread("SmallStackReset", description);
  ASSERT_TRUE(thread.isCreated());
  thread.join();
  EXPECT_EQ(image->slot(3).money(), 0);
  EXPECT_TRUE(image->currentSlot().isInitialised());
}

// After a load: names end inside their fields and the options reach
// revision 1; costumes the costume list does not know become defaults.
TEST(VaskUserData, UpgradeAndCostumeRepairAfterALoad) {
  auto image = std::make_unique<VaskUserData>();
  // A file may hold a name without its terminator.
  auto* stored = const_cast<char16_t*>(image->slot(2).firstName());
  for (std::int32_t i = 0; i < UserSlotData::kNameUnits; ++i) stored[i] = u'x';
  image->options().revisionReached = 0;
  image->options().revisionRequested = 0;
  image->upgradeAll();
  EXPECT_EQ(std::u16string(image->slot(2).firstName()).size(), 63u);
  EXPECT_EQ(image->options().revisionReached, 1);
  EXPECT_EQ(image->options().revisionRequested, 1);

  const char16_t* const names[4] = {};
  UserDataHooks hooks;
  hooks.isCostumeKnown = [](std::uint32_t id) { return id != 0 && id != 99; };
  hooks.defaultCostume = [](std::int32_t chara) { return chara == 6 ? 0u : static_cast<std::uint32_t>(chara * 100); };
  registerUserDataHooks(hooks, names);
  image->currentSlot().setHeroCostume(5, 99);
  image->currentSlot().setHeroOnlineCostume(5, 7);
  image->slot(9).setHeroCostume(6, 99);
  image->slot(9).setHeroCostume(17, 99);
  image->repairCostumes();
  registerUserDataHooks(UserDataHooks{}, names);
  EXPECT_EQ(image->currentSlot().heroCostume(5), 500);
  EXPECT_EQ(image->currentSlot().heroOnlineCostume(5), 7);  // known: kept
  EXPECT_EQ(image->slot(9).heroCostume(6), 99);             // no default: kept
  EXPECT_EQ(image->slot(9).heroCostume(17), 1700);
}

}  // namespace
}  // namespace vask
