// One gadget kind's parameter blob: the first byte picks the kind, the rest
// is read and relocated by that kind's holder; every record's text fields
// are then read to their end and every list's elements touched, so a
// relocation that let a pointer leave the blob is caught.
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/core/tagged_object.h"
#include "game/stage/gadget/gadget_kind.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size - 1 > (1u << 20)) return 0;
  vask::GadgetKindData* holder = vask::createGadgetKindData(data[0] % vask::kGadgetKindLimit, "fuzz.gdt");
  if (!holder) return 0;
  // A block of exactly the blob's size, so that a read past it is caught.
  const std::size_t length = size - 1;
  std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[length ? length : 1]);
  if (length) std::memcpy(bytes.get(), data + 1, length);
  holder->setSource(length ? bytes.get() : nullptr, static_cast<std::uint32_t>(length));
  holder->step();
  const vask::GadgetRecordLayout& layout = holder->core()->layout();
  volatile std::uint64_t sink = 0;
  for (std::uint32_t r = 0; r < holder->getRecordCount(); ++r) {
    const std::uint8_t* record = holder->getRecord(r);
    for (std::uint8_t i = 0; i < layout.textCount; ++i)
      sink = sink + std::strlen(vask::gadgetRecordText(record, layout.textFields[i]));
    for (std::uint8_t i = 0; i < layout.listCount; ++i) {
      const vask::GadgetListField& list = layout.lists[i];
      std::uint32_t count = 0;
      const std::uint8_t* first = nullptr;
      std::memcpy(&count, record + list.countOffset, 4);
      std::memcpy(&first, record + list.referenceOffset, sizeof first);
      for (std::uint64_t b = 0; b < std::uint64_t{count} * list.elementSize; ++b) sink = sink + first[b];
    }
  }
  ovn::memory::destroyTagged(holder);
  return 0;
}
