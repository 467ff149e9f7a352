// The typed lists over the list layouts. The save-data list: each slot
// value's mark and number, a disabled slot's grey look, the icon and text
// anchors by the width factor, and an entry list set without a target.
#include "game/ui/d2a_typed_lists.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/list_layout_writer.h"

namespace vask {
namespace typed_lists_test {

const std::uint32_t kRoot = ovn::crc32String("_root_");

class TypedListsTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
  }

  static FlexibleListRecords slots(std::initializer_list<std::int32_t> values) {
    FlexibleListRecords records;
    for (const std::int32_t value : values) {
      FlexibleListItemData entry;
      entry.text.assignCStr(u"slot");
      entry.value1 = value;
      records.push(entry);
    }
    return records;
  }

  // A save list of rows (pool of rows), loaded, rows of 40 from y 100.
  template <class List>
  std::unique_ptr<List> makeList(std::int32_t rows, const FlexibleListRecords& records, std::int32_t target) {
    auto list = std::make_unique<List>();
    list->setRows(rows);
    list->setColumns(1);
    list->setPoolSize(rows);
    list->createItems("list_g_item_vertical_00.d2b");
    for (int pass = 0; pass < 200 && (list->updateLoading() || list->isIconsLoading()); ++pass) {
      ovn::Loader::getInstance()->update();
    }
    EXPECT_FALSE(list->updateLoading());
    list->prepareItems();
    list->setFirstRowY(100.0f);
    list->addColumnX(0.0f);
    list->setViewRange(80.0f, 80.0f + static_cast<float>(rows) * 40.0f);
    list->setRecords(records);
    list->setItems(records, target);
    return list;
  }

  static const char* playing(const D2aObjBase& part) { return part.isPlaying() ? part.labelName(part.state()) : "-"; }
  static std::u16string text(ovn::D2aTask* task, const char* name) {
    const auto* message = static_cast<const ovn::D2aMessage*>(task->data().findObjectByHash(ovn::crc32String(name)));
    if (!message || message->varString.channels[0].count() == 0) return u"";
    const char16_t* value = message->varString.channels[0].keyAt(0)->value.c_str();
    return value ? value : u"";
  }
  static float overlayAlpha(ovn::D2aTask* task) {
    const ovn::D2aVarColor* colour = task->findObjectVarColor(ovn::crc32String("n_disable_anim"));
    return colour ? colour->channels[0].keyAt(0)->value : -1.0f;
  }
};

TEST_F(TypedListsTest, SaveSlotValuesPlayTheirMarksAndDisabledSlotsGrey) {
  const FlexibleListRecords records = slots({0, 1, 10, 11, 12});
  auto list = makeList<D2aDressListScroll>(5, records, 0);
  struct Case {
    const char* mark;
    std::int32_t number;
    const char16_t* shown;
  };
  const Case cases[] = {{"loop_autosave", 0, u""}, {"loop_num", 1, u"1"}, {"loop_num", 1, u"10"},
                        {"loop_network", 11, u""}, {"loop_network", 12, u""}};
  for (std::int32_t id = 0; id < 5; ++id) {
    auto* item = static_cast<D2aDressListItem*>(list->findItemById(id));
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(playing(item->saveSlot()), cases[id].mark) << id;
    EXPECT_EQ(item->slotNumber(), cases[id].number) << id;
    EXPECT_EQ(text(item->task(), "m_num_00_anim_a"), cases[id].shown) << id;
    EXPECT_FLOAT_EQ(overlayAlpha(item->task()), 0.0f) << id;
  }

  // Disabled: the autosave and slot 11 grey, the numbered slots disable
  // their mark, slot 12 is left as it was.
  FlexibleListRecords disabled = records;
  for (FlexibleListItemData& entry : disabled) entry.isEnabled = 0;
  list->setRecords(disabled);
  list->applyRecords(disabled);
  const float grey[5] = {127.5f, 0.0f, 0.0f, 127.5f, 0.0f};
  const char* marks[5] = {"loop_autosave", "loop_disable", "loop_disable", "loop_network", "loop_network"};
  for (std::int32_t id = 0; id < 5; ++id) {
    auto* item = static_cast<D2aDressListItem*>(list->findItemById(id));
    EXPECT_FALSE(item->isEntryEnabled());
    EXPECT_FLOAT_EQ(overlayAlpha(item->task()), grey[id]) << id;
    EXPECT_STREQ(playing(item->saveSlot()), marks[id]) << id;
  }
  // Enabled again: the overlay clears and the mark loops.
  list->applyRecords(records);
  auto* numbered = static_cast<D2aDressListItem*>(list->findItemById(1));
  EXPECT_STREQ(playing(numbered->saveSlot()), "loop_num");
  EXPECT_FLOAT_EQ(overlayAlpha(list->findItemById(0)->task()), 0.0f);
}

TEST_F(TypedListsTest, SaveListAnchorsFollowTheWidthFactor) {
  auto list = makeList<D2aDressListScroll>(3, slots({1, 2, 3}), 0);
  EXPECT_FLOAT_EQ(typedListIconX(1.0f), -356.0f);
  list->setItemWidthScale(1.0f);
  ovn::D2aTask* layout = list->itemLayout(0);
  EXPECT_FLOAT_EQ(d2aPosKey(layout, ovn::crc32String("n_icon"), 0), -356.0f);
  EXPECT_FLOAT_EQ(d2aPosKey(layout, ovn::crc32String("n_msg_name"), 0), 60.0f);  // q is 1
  // Factor 0.5: x = 54 - 205 = -151, q = 151 / 356.
  list->setItemWidthScale(0.5f);
  EXPECT_FLOAT_EQ(d2aPosKey(layout, ovn::crc32String("n_icon"), 0), -151.0f);
  EXPECT_NEAR(d2aPosKey(layout, ovn::crc32String("n_msg_qp"), 0), 480.0f * 151.0f / 356.0f, 1e-3);
  // The slot mark takes the attach object's scale less 0.03.
  EXPECT_FLOAT_EQ(d2aPosKey(list->icon(0), kRoot, 2), 32.0f - 0.03f);
}

TEST_F(TypedListsTest, SaveListWithoutATargetFocusesNoSlot) {
  const FlexibleListRecords records = slots({0, 1, 2});
  auto list = makeList<D2aDressListScroll>(3, records, 1);
  EXPECT_EQ(list->getItemId(list->cursor()), 1);
  EXPECT_EQ(static_cast<D2aFrexibleListItem*>(list->findItemById(1))->itemState(), D2aFrexibleListItem::kFocus);
  list->setItems(records, -1);
  EXPECT_EQ(list->getItemId(list->cursor()), 1);
  for (std::int32_t id = 0; id < 3; ++id) {
    EXPECT_EQ(static_cast<D2aFrexibleListItem*>(list->findItemById(id))->itemState(), D2aFrexibleListItem::kNormal)
        << id;
  }
}

}  // namespace typed_lists_test
}  // namespace vask
