#pragma once
// What the accessory tests share: the gadget world with a group "A1", the
// timer, the game task, a gadget database of the test's rows, and records
// built as a relocated bundle gives them (texts and lists as pointers).

#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "engine/app/timer.h"
#include "game/stage/game_task.h"
#include "tests/game/stage/gadget/gadget_fixture.h"
#include "tests/support/item_table_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test {

// A record under construction; its texts are kept with the fixture.
class AccessoryRecord {
public:
  explicit AccessoryRecord(std::uint32_t size) : bytes_(size) {}
  AccessoryRecord& text(std::uint32_t offset, const char* value) {
    std::memcpy(bytes_.data() + offset, &value, sizeof value);
    return *this;
  }
  template <class T>
  AccessoryRecord& put(std::uint32_t offset, const T& value) {
    std::memcpy(bytes_.data() + offset, &value, sizeof value);
    return *this;
  }
  // A list of count elements at elements (kept by the caller).
  AccessoryRecord& list(std::uint32_t countOffset, std::uint32_t referenceOffset, const void* elements,
                        std::uint32_t count) {
    put(countOffset, count);
    return put(referenceOffset, elements);
  }
  const std::uint8_t* data() const { return bytes_.data(); }

private:
  std::vector<std::uint8_t> bytes_;
};

class AccessoryFixture : public GadgetFixture {
protected:
  void SetUp() override {
    GadgetFixture::SetUp();
    ovn::Timer::create(30);
    ovn::Timer::getInstance()->scaledDelta_ = kFrame;
    group_ = manager_->addGroup("A1");
    ASSERT_NE(group_, nullptr);
    group_->transform_ = ovn::math::matrixIdentity();
  }
  void TearDown() override {
    Gadget::destroyInstance();
    GadgetFixture::TearDown();
    ovn::Timer::destroy();
  }

  // The gadget database of the rows ({name, model offset, kind}), loaded.
  struct Row {
    std::string name;
    float offset[3];
    const char* kind = "EFFECT";
  };
  void loadDatabase(const std::vector<Row>& rows) {
    std::vector<ovn::test::GadgetRow> table;
    for (const Row& r : rows) {
      table.push_back({r.name,
                       {{"name", ovn::test::KeyedCell::string(r.name)},
                        {"type", ovn::test::KeyedCell::string("ACCESSORIES")},
                        {"kind", ovn::test::KeyedCell::string(r.kind)},
                        {"mdl_offset_x", ovn::test::KeyedCell::number(r.offset[0])},
                        {"mdl_offset_y", ovn::test::KeyedCell::number(r.offset[1])},
                        {"mdl_offset_z", ovn::test::KeyedCell::number(r.offset[2])}}});
    }
    addFile(Gadget::kPath, ovn::test::writeKeyedCellFile(9, {ovn::test::gadgetTable(table)}).bytes);
    Gadget::createInstance();
    for (int i = 0; i < 1000 && Gadget::getInstance()->updateLoading(); ++i) settle();
  }

  // A text kept for the test's life.
  const char* keep(const std::string& text) { return texts_.emplace_back(text).c_str(); }
  AccessoryRecord& newRecord(std::uint32_t size) { return records_.emplace_back(size); }

  // The first gadget of class Kind in group_, framing (at most 10 frames)
  // until a loading placement file has made one; null when none comes.
  template <class Kind>
  Kind* madeGadget() {
    for (int i = 0; i < 10; ++i) {
      for (ovn::TaskBase* t = group_->firstChild(); t; t = t->nextSibling()) {
        if (auto* kind = dynamic_cast<Kind*>(t)) return kind;
      }
      frame();
    }
    return nullptr;
  }

  // Frames until the gadget's set-up is done (at most 20).
  void setUp(GadgetBase* gadget) {
    for (int i = 0; i < 20 && gadget->isSettingUp(); ++i) frame();
    EXPECT_FALSE(gadget->isSettingUp());
  }

  GadgetGroup* group_ = nullptr;
  std::list<std::string> texts_;
  std::list<AccessoryRecord> records_;
};

}  // namespace vask::test
