// The debug menu under arbitrary operation and key streams: items of every
// kind registered under random folders, deleted (also the folder being
// edited, also from a callback), navigated, opened, edited by pad steps and
// typed keys, and set from text; after every update the cursor names a row
// of the tree and every row is found again.

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <set>
#include <vector>

#include "engine/diag/mindows.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"

namespace {

using ovn::fuzz::require;

// Turns the input into operations of three bytes (op, a, b) that build, edit, delete from and
// drive one menu, made anew for each input. The menu reads pad and key state from the fields the
// loop last stored here; held, pressed and repeated keys all answer from the same set. Items that
// may be picked later sit in a pool that live points to, so that a callback running inside the
// menu can take deleted items out of it too. An update that leaves the menu open is followed by
// one without input, and then the rows are checked.
class StreamInput final : public ovn::MindowsInput {
public:
  bool hasController() override { return true; }
  void selectActivePad() override {}
  std::int32_t getOwner() override { return owner; }
  void setOwner(std::int32_t value) override { owner = value; }
  std::int32_t getReader() override { return reader; }
  void setReader(std::int32_t value) override { reader = value; }
  std::uint64_t padHeld() override { return held; }
  std::uint64_t padPressed() override { return pressed; }
  std::uint64_t padRepeat() override { return repeat; }
  bool hasKeyboard() override { return keyboard; }
  bool isKeyboardActive() override { return true; }
  bool isKeyHeld(std::uint16_t code) override { return keys.count(code) != 0; }
  bool isKeyPressed(std::uint16_t code) override { return keys.count(code) != 0; }
  bool isKeyRepeated(std::uint16_t code) override { return keys.count(code) != 0; }

  std::int32_t owner = 0, reader = 0;
  std::uint64_t held = 0, pressed = 0, repeat = 0;
  bool keyboard = true;
  std::set<std::uint16_t> keys;
};

// The keys the menu reads.
constexpr std::uint16_t kKeys[] = {0xF1C, 0xF9C, 0xF2A, 0xF1D, 0xFC8, 0xFD0, 0xFCB, 0xFCD, 0xF02,
                                   0xF0B, 0xF34, 0xF0C, 0xFD3, 0xF0E, 0xF4A, 0xF52};

// Set to the entry point's local pool for the length of one input and null between inputs, as
// deleteDoomed has no other way to reach that pool.
std::vector<ovn::MindowsCommon*>* live = nullptr;
ovn::MindowsCommon* doomed = nullptr;

// Must run before deleteItem: it finds descendants by walking getParent, which needs the item and
// its subtree still alive.
void forget(ovn::MindowsCommon* item) {
  // The item and everything below it leave the pool (and the callback's
  // choice).
  for (ovn::MindowsCommon* at = doomed; at; at = at->getParent()) {
    if (at == item) {
      doomed = nullptr;
      break;
    }
  }
  for (auto it = live->begin(); it != live->end();) {
    bool below = false;
    // The walk starts at the entry itself, so the item is dropped along with its descendants.
    for (ovn::MindowsCommon* at = *it; at; at = at->getParent()) below |= at == item;
    it = below ? live->erase(it) : it + 1;
  }
}

// A callback that deletes an item chosen beforehand.
void deleteDoomed(void*, void*) {
  // The choice is used up by the first callback that fires; later ones do nothing until operation
  // 10 chooses again.
  if (!doomed) return;
  ovn::MindowsCommon* item = doomed;
  doomed = nullptr;
  forget(item);
  ovn::Mindows::deleteItem(item);
}

OVN_FUZZ_UNTRACED void check(ovn::Mindows& menu) {
  ovn::MindowsFolder* root = menu.getRootFolder();
  const std::int32_t rows = root->countRows();
  require(rows >= 1);
  require(menu.cursor() >= 0 && menu.cursor() < rows);
  // The cap of 512 lookups bounds the cost for big trees. The counter is passed by reference, so
  // each lookup starts from a fresh 0.
  for (std::int32_t r = 0; r < rows && r < 512; ++r) {
    std::int32_t counter = 0;
    require(root->findByRow(r, counter) != nullptr);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ovn::fuzz::ByteReader in(data, size);
  ovn::Mindows::createInstance(true);
  ovn::Mindows* menu = ovn::Mindows::getInstance();
  StreamInput input;
  ovn::Mindows::setInput(&input);
  std::vector<ovn::MindowsCommon*> items;
  live = &items;
  // The values outlive the items.
  std::deque<std::int32_t> ints;
  // push_back on a deque leaves existing elements where they are, so the address given to an item
  // stays valid as more values are added; a growing vector would move them.
  std::deque<std::uint32_t> words;
  std::deque<std::uint64_t> sizes;
  std::deque<float> floats;
  std::deque<bool> bools;
  std::deque<std::array<float, 4>> vectors;
  // The root comes first, so the list is never empty and the modulo is defined. With two folders
  // in the pool, pick 5 gives 5 % 3 = 2, the second of them. It is rebuilt on each call because
  // deletions change the pool.
  const auto folder = [&](std::uint8_t pick) -> ovn::MindowsFolder* {
    std::vector<ovn::MindowsFolder*> folders{menu->getRootFolder()};
    for (ovn::MindowsCommon* item : items) {
      if (item->isFolder()) folders.push_back(static_cast<ovn::MindowsFolder*>(item));
    }
    return folders[pick % folders.size()];
  };
  // Keeping the temp folder out of the pool means operations 9 and 10 cannot choose it for
  // deletion.
  const auto remember = [&](ovn::MindowsCommon* item) {
    if (item && item != menu->getTempFolder()) items.push_back(item);
  };
  int steps = 0;
  while (in.more() && steps++ < 2000) {
    const std::uint8_t op = in.byte();
    const std::uint8_t a = in.padded<std::uint8_t>();
    const std::uint8_t b = in.padded<std::uint8_t>();
    // Only the names "a" to "d" occur, so equal names under one parent are common.
    char name[4] = {static_cast<char>('a' + b % 4), 0, 0, 0};
    ovn::MindowsFolder* parent = folder(a);
    switch (op % 16) {
      case 0:
        remember(parent->addFolder(name));
        break;
      case 1:
        // The start value may lie outside the limits: b = 200 is stored as -56, below the minimum
        // of -10 that a = 10 gives.
        ints.push_back(static_cast<std::int8_t>(b));
        remember(parent->addInt(name, &ints.back(), -static_cast<std::int32_t>(a), b, 1 + a % 7));
        break;
      case 2:
        words.push_back(b);
        remember(parent->addUInt(name, &words.back(), a % 4, 200u + b, 1 + a % 5));
        break;
      case 3:
        sizes.push_back((std::uint64_t{a} << 32) | b);
        remember(parent->addSize(name, &sizes.back(), 0, ~0ull, 1 + b % 3));
        break;
      case 4:
        // Any b above 100 starts beyond the upper limit (101 gives about 1.01e30), and a = 0 gives
        // a step of zero.
        floats.push_back(static_cast<float>(b) * 1e28f);
        remember(parent->addFloat(name, &floats.back(), -1e30f, 1e30f, 0.01f * a));
        break;
      case 5:
        floats.push_back(static_cast<float>(b) / 10.0f);
        remember(parent->addRadian(name, &floats.back(), -360.0f, 360.0f, 1.0f));
        break;
      case 6:
        bools.push_back(b & 1);
        remember(parent->addBool(name, &bools.back(), (a & 1) ? &deleteDoomed : nullptr));
        break;
      case 7:
        words.push_back(b);
        remember(parent->addFlag(name, &words.back(), a, (b & 1) ? &deleteDoomed : nullptr));
        break;
      case 8: {
        // Four consecutive floats (a deque's elements are not).
        vectors.push_back({0.5f, 0.5f, 0.5f, 0.5f});
        float* values = vectors.back().data();
        if (a & 1) {
          parent->addColorHSV(name, values, 0.0f, 1.0f, 0.1f, nullptr, b & 1);
        } else {
          parent->addVector4(name, values, 0.0f, 1.0f, 0.1f);
        }
        // The item is taken from the folder's tail, which serves both branches above.
        remember(parent->getTail());
        break;
      }
      case 9:
        if (!items.empty()) {
          ovn::MindowsCommon* item = items[a % items.size()];
          forget(item);
          ovn::Mindows::deleteItem(item);
        }
        break;
      case 10:
        // Only marks the item. It is deleted when the callback of some bool or flag fires, and it
        // may be the very item whose callback that is.
        doomed = items.empty() ? nullptr : items[a % items.size()];
        break;
      case 11:
        input.keys.clear();
        for (int k = 0; k < 8; ++k) {
          // Bit k of a puts key (b + k) % 16 down: a = 0x03 with b = 8 holds 0xF02 and 0xF0B. They
          // stay down until the next operation 11.
          if (a & (1 << k)) input.keys.insert(kKeys[(b + k) % std::size(kKeys)]);
        }
        break;
      case 12:
        if (!items.empty()) {
          ovn::MindowsCommon* item = items[a % items.size()];
          char text[8] = {};
          // Seven characters from 32 to 127; the eighth byte stays 0 and ends the text.
          for (int k = 0; k < 7; ++k) text[k] = static_cast<char>(in.padded<std::uint8_t>() % 96 + 32);
          // The kind decides which cast is valid. Setting a bool or flag may run deleteDoomed on
          // this same item, so nothing touches it after the call.
          switch (item->kind()) {
            case ovn::MindowsCommon::kInt:
              static_cast<ovn::MindowsInt*>(item)->setFromText(text);
              break;
            case ovn::MindowsCommon::kFloat:
            case ovn::MindowsCommon::kAngle:
              static_cast<ovn::MindowsFloat*>(item)->setFromText(text);
              break;
            case ovn::MindowsCommon::kBool:
              static_cast<ovn::Mindowsbool*>(item)->setFromTextIfEnabled(text);
              break;
            case ovn::MindowsCommon::kFlag:
              static_cast<ovn::MindowsFlag*>(item)->setFromText(text);
              break;
            default:
              break;
          }
        }
        break;
      case 13:
        menu->setOpen(a & 1);
        break;
      default:
        // Operations 14 and 15 both land here, leaving the upper bits of op free: 0x3E is 62, 62 %
        // 16 = 14, and its bits 0x10 and 0x20 give pressed 0x1 and held 0x81.
        input.pressed = (op & 0x10) ? 0x1 : 0;
        input.held = input.pressed | ((op & 0x20) ? 0x80 : 0);
        // a fills bits 2 to 9 and b adds bits 9 and 11: a = 0x02 gives 0x8, b = 0x08 gives 0x800.
        input.repeat = (static_cast<std::uint64_t>(a) << 2) | (static_cast<std::uint64_t>(b & 0xA) << 8);
        input.keyboard = (b & 0x80) == 0;
        menu->update();
        // Pad state lasts for one update, while keys persist and so need the save and restore
        // below.
        input.pressed = input.held = input.repeat = 0;
        if (menu->isOpen()) {
          // A callback may have deleted rows under the cursor: the next
          // update (here one without input) clamps it.
          const std::set<std::uint16_t> keys = input.keys;
          input.keys.clear();
          menu->update();
          input.keys = keys;
          check(*menu);
        }
        break;
    }
  }
  doomed = nullptr;
  live = nullptr;
  // The input object is a local, so the menu must let go of it before this function returns. The
  // instance is destroyed while the deques its items point into still exist.
  ovn::Mindows::setInput(nullptr);
  ovn::Mindows::destroyInstance();
  return 0;
}
