// The controller screens' model and the choice popup over a 260-byte work
// table of any bytes (as the save data hands it over), then a stream of
// choices picked by the rest of the input: pad choices from the offered
// candidates or any button, captured keys of any code, blocked-key lists,
// the pad diagram's popups and choices and cursor steps, resets, and the
// record's load and store. Every offered candidate is a pad button, every
// diagram popup holds the row's own action and at most 8, positions stay on
// their side, and a table that the pad layer took stays one it takes after
// the stores while every choice was one the screens offer. Every word of
// the table, as a signed and an unsigned id, also goes through the tables'
// lookups, which stay within their tables.
//
// Time limit: a run holds at most 200 choices.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/app/cpad.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "game/menu/option/d2a_other_option_controller.h"
#include "game/menu/option/key_assign_model.h"

namespace {

using ovn::fuzz::require;
using T = vask::KeyAssignTables;

constexpr int kMaxChoices = 200;

// Any id through every lookup of the tables.
void lookUp(std::uint32_t word) {
  const auto id = static_cast<std::int32_t>(word);
  for (std::int32_t layout = -1; layout <= 2; ++layout) {
    const std::int32_t slot = T::rowSlot(id, id % 6 - 1, layout);
    require(slot >= 0 && slot <= T::kNoSlot);
  }
  require(T::rowStick(id) >= 0 && T::rowStick(id) <= T::kNoStick);
  require(T::rowCount(id) >= 0 && T::rowCount(id) <= 15);
  (void)T::rowTitleId(id, id);
  require(T::buttonStick(id) >= 0 && T::buttonStick(id) <= T::kNoStick);
  require(T::buttonGroup(id) >= 0 && T::buttonGroup(id) <= T::kFaceGroup);
  const std::int32_t byMask = T::buttonIndexByMask(word);
  require(byMask >= 0 && byMask < T::kButtonCount);
  const std::int32_t byStick = T::buttonIndexByStick(id);
  require(byStick >= 0 && byStick < T::kButtonCount);
  require(T::buttonIcon(id) != nullptr && T::actionIcon(id) != nullptr);
  require(T::keyboardRowGroup(id) >= 0 && T::keyboardRowGroup(id) <= 5);
  require(T::keyboardRowStick(id) >= 0 && T::keyboardRowStick(id) <= T::kNoStick);
  require(T::keyboardSlot(id) >= 0 && T::keyboardSlot(id) <= T::kNoSlot);
  require(T::keyboardSlotStick(id) >= 0 && T::keyboardSlotStick(id) <= T::kNoStick);
  (void)T::keyboardRowKind(id);
  (void)T::isKeyboardSlot(id);
  const vask::PadDiagramRow cell = T::layoutCell(id);
  require(cell.side == 0 || cell.side == 1);
}

struct World {
  World() { ovn::CPAD::create(0); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World world;
  ovn::fuzz::ByteReader in(data, size);
  vask::ControllerOptionRecord record;
  for (std::size_t i = 0; i < sizeof record.table; ++i) {
    reinterpret_cast<std::uint8_t*>(&record.table)[i] = in.padded<std::uint8_t>();
  }
  const bool validTable = ovn::CPAD::isValidWork(&record.table, sizeof record.table);
  {
    std::uint32_t words[sizeof record.table / 4];
    std::memcpy(words, &record.table, sizeof words);
    for (std::uint32_t word : words) lookUp(word);
  }
  record.item21 = in.padded<float>();
  record.vibration = in.padded<std::uint8_t>();

  vask::KeyAssignModel model;
  model.loadOptions(record);
  model.loadDiagramFromWork(record.table);
  vask::D2aKeyAssignPopup popup;
  ovn::SimpleVector<std::int32_t> choices;
  ovn::SimpleVector<std::uint32_t> blocked;
  // A choice the screens would not offer (any button, key or action).
  bool arbitrary = false;
  for (int n = 0; n < kMaxChoices && in.more(); ++n) {
    const std::uint8_t op = in.byte();
    const std::uint32_t row = in.padded<std::uint8_t>();
    switch (op % 9) {
      case 0: {
        const std::uint32_t r = row % vask::KeyAssignModel::kPadRowCount;
        const vask::KeyAssignRow& pad = model.padRows()[r];
        model.collectPadChoices(pad.id, pad.value, choices);
        for (std::int32_t c : choices) require(c >= 0 && c < T::kButtonCount);
        popup.fillChoices(choices, pad.value);
        const std::uint32_t pick = in.padded<std::uint8_t>();
        model.applyPadChoice(r, choices.count() ? choices[pick % choices.count()] : 0);
        break;
      }
      case 1:
        model.applyPadChoice(row, static_cast<std::int32_t>(in.padded<std::int8_t>()));
        arbitrary = true;
        break;
      case 2:
        model.collectBlockedKeys(row, blocked);
        popup.startKeyCapture(blocked, (op & 0x10) != 0);
        popup.updateKeyCapture();
        break;
      case 3:
        model.applyCapturedKey(row, static_cast<std::int32_t>(in.padded<std::int16_t>()));
        arbitrary = true;
        break;
      case 4: {
        model.collectActionChoices(row, choices);
        if (row < model.diagramRows().count()) {
          bool own = false;
          for (std::int32_t c : choices) own = own || c == model.diagramRows()[row].action;
          require(own);
        }
        const std::uint32_t pick = in.padded<std::uint8_t>();
        if (choices.count()) model.applyActionChoice(row, choices[pick % choices.count()]);
        break;
      }
      case 5:
        model.applyActionChoice(row, static_cast<std::int32_t>(in.padded<std::int8_t>()));
        arbitrary = true;
        break;
      case 6: {
        const std::int32_t side = op & 1;
        const std::int32_t position = static_cast<std::int32_t>(row % 12) - 1;
        const std::int32_t stepped = model.stepPosition(side, position, (op & 2) != 0);
        require(stepped >= 0 && stepped <= model.labelCount(side));
        const std::int32_t switched = model.switchSidePosition(1 - side, position);
        require(switched >= 0 && switched <= model.labelCount(1 - side));
        break;
      }
      case 7:
        if (op & 0x10) {
          model.resetToDefaults(row & 3);
        } else {
          model.resetDiagramToDefaults(row & 3);
        }
        break;
      default:
        model.loadFromWork(record.table);
        break;
    }
  }
  vask::ControllerOptionRecord out = record;
  model.storeOptions(out, model.items());
  model.storeDiagram(out, true);
  if (validTable && !arbitrary) require(ovn::CPAD::isValidWork(&out.table, sizeof out.table));
  return 0;
}
