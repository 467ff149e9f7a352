// Loading a gadget bundle of the 18 kinds with records, 1,000 records each:
// the bundle reads its directory, builds a holder per kind and relocates
// every record in place (texts and list elements become pointers), then
// each record's name and first list element are read where they lie.
// Beside it, the same records as a FlatBuffers buffer (a table per record:
// the texts as shared strings, the lists as vectors of structs, the other
// fields as one struct) checked whole by FlatBuffers' Verifier, then read
// in place through its tables.
//
// CPU time of the calling thread; our side's copy of the file bytes (the
// relocation rewrites them) is made before its timing starts, as the
// loader's read would, and the bundle frees it within. The counters give the time per record of each side
// and the ratio.

#include <benchmark/benchmark.h>

#include <flatbuffers/flatbuffers.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/core/error_message.h"
#include "engine/core/memory.h"
#include "game/stage/gadget/gadget_j2b_bundle.h"
#include "game/stage/gadget/gadget_kind.h"
#include "tests/support/bundle_writer.h"
#include "tests/support/gadget_bundle_writer.h"

namespace {

// With 18 kinds, one pass covers 18 x 1,000 = 18,000 records on each side.
constexpr std::uint32_t kRecords = 1000;
// Texts and list elements are drawn from pools of 16, and the record number modulo the pool size
// picks the entry, so many records refer to the same one.
constexpr std::uint32_t kTexts = 16;
constexpr std::uint32_t kElements = 16;

// ---- FlatBuffers side: the tables generated code would give ----

struct Element48 {
  // Twelve floats make exactly 48 bytes with no padding. The size has to match the layout's
  // elementSize, because the vectors store these structs inline.
  float v[12];
};
struct Element16 {
  float v[4];
};
struct Element4 {
  float v;
};
struct Scalars {
  float v[16];
};

// A FlatBuffers vtable opens with two 16-bit entries, its own size and the table's, so field i has
// its entry at byte 4 + 2 * i: field 0 at 4, field 8 at 20, field 20 at 44.
constexpr flatbuffers::voffset_t field(int index) { return static_cast<flatbuffers::voffset_t>(4 + 2 * index); }
// Record fields: texts 0 to 7, lists 8 to 11 (elements of 48 bytes), 12 to
// 15 (16 bytes), 16 to 19 (4 bytes), the scalars 20.
constexpr int kListField48 = 8;
// Each element size owns four consecutive field numbers, one for each possible list position in a
// layout, so a layout may have at most four lists.
constexpr int kListField16 = 12;
constexpr int kListField4 = 16;
constexpr int kScalarsField = 20;

struct FbRecord : flatbuffers::Table {
  const flatbuffers::String* text(int i) const { return GetPointer<const flatbuffers::String*>(field(i)); }
  // The pointer element type tells FlatBuffers that the structs lie inline in the vector: Get(i)
  // returns an address inside the buffer instead of following an offset. The result is null when
  // the record has no such field.
  template <class T>
  const flatbuffers::Vector<const T*>* list(int f) const {
    return GetPointer<const flatbuffers::Vector<const T*>*>(field(f));
  }
  bool Verify(flatbuffers::Verifier& v) const {
    if (!VerifyTableStart(v)) return false;
    // All eight text fields are checked whatever the kind uses, since an absent field passes both
    // tests as null. The offset test must come first, because text(i) follows that offset.
    for (int i = 0; i < 8; ++i) {
      if (!VerifyOffset(v, field(i)) || !v.VerifyString(text(i))) return false;
    }
    for (int i = 0; i < 4; ++i) {
      if (!VerifyOffset(v, field(kListField48 + i)) || !v.VerifyVector(list<Element48>(kListField48 + i)) ||
          !VerifyOffset(v, field(kListField16 + i)) || !v.VerifyVector(list<Element16>(kListField16 + i)) ||
          !VerifyOffset(v, field(kListField4 + i)) || !v.VerifyVector(list<Element4>(kListField4 + i)))
        return false;
    }
    // The 4 is the alignment the struct of floats needs. EndTable undoes the nesting depth that
    // VerifyTableStart added, so sibling tables don't add up against the depth limit.
    return VerifyField<Scalars>(v, field(kScalarsField), 4) && v.EndTable();
  }
};

struct FbKind : flatbuffers::Table {
  const flatbuffers::String* name() const { return GetPointer<const flatbuffers::String*>(field(0)); }
  const flatbuffers::Vector<flatbuffers::Offset<FbRecord>>* records() const {
    return GetPointer<const flatbuffers::Vector<flatbuffers::Offset<FbRecord>>*>(field(1));
  }
  bool Verify(flatbuffers::Verifier& v) const {
    // VerifyVectorOfTables calls FbRecord::Verify on every element, so one call on the root walks
    // down through kinds and records.
    return VerifyTableStart(v) && VerifyOffset(v, field(0)) && v.VerifyString(name()) &&
           VerifyOffset(v, field(1)) && v.VerifyVectorOfTables(records()) && v.EndTable();
  }
};

struct FbBundle : flatbuffers::Table {
  const flatbuffers::Vector<flatbuffers::Offset<FbKind>>* kinds() const {
    return GetPointer<const flatbuffers::Vector<flatbuffers::Offset<FbKind>>*>(field(0));
  }
  bool Verify(flatbuffers::Verifier& v) const {
    return VerifyTableStart(v) && VerifyOffset(v, field(0)) && v.VerifyVectorOfTables(kinds()) && v.EndTable();
  }
};

// ---- The data ----

struct Data {
  std::vector<std::uint8_t> bundle;
  flatbuffers::FlatBufferBuilder flat;
  // Filled by buildBundle in kind order and read by buildFlatBuffer, so the bundle has to be built
  // first. The layouts are not owned here.
  std::vector<const vask::GadgetRecordLayout*> layouts;
  std::uint32_t records = 0;
};

std::string textOf(std::uint32_t i) { return "gadget_text_" + std::to_string(i); }

void buildBundle(Data& data) {
  std::vector<ovn::test::BundleEntrySpec> entries;
  for (std::int32_t kind = 0; kind < vask::kGadgetKindLimit; ++kind) {
    const vask::GadgetRecordLayout* layout = vask::gadgetRecordLayout(kind);
    // Kind numbers without a record layout are passed over and count neither as kinds nor as
    // records.
    if (!layout) continue;
    data.layouts.push_back(layout);
    ovn::test::GadgetBlobSpec spec;
    spec.recordSize = layout->recordSize;
    for (std::uint32_t t = 0; t < kTexts; ++t) spec.texts.push_back(textOf(t));
    spec.tables.resize(layout->tableCount);
    for (std::uint32_t l = 0; l < layout->listCount; ++l) {
      const vask::GadgetListField& list = layout->lists[l];
      // Lists name their table by index, so the slot is set by list.table and not by the list's
      // own position.
      spec.tables[list.table] = {list.elementSize, kElements, {}, {}};
    }
    for (std::uint32_t r = 0; r < kRecords; ++r) {
      ovn::test::GadgetRecordWriter record(layout->recordSize);
      // The field is written 64 bits wide and holds a text number until the relocation puts a
      // pointer there. Record 15 with text field 3 gets (15 + 3) % 16 = text 2.
      for (std::uint32_t t = 0; t < layout->textCount; ++t) record.u64(layout->textFields[t], (r + t) % kTexts);
      for (std::uint32_t l = 0; l < layout->listCount; ++l) {
        // With a count of 1 and a reference of at most 15, every list stays within its table of 16
        // elements.
        record.u32(layout->lists[l].countOffset, 1);
        record.u64(layout->lists[l].referenceOffset, r % kElements);
      }
      spec.records.push_back(record.bytes());
    }
    entries.push_back({vask::gadgetKindName(kind), ovn::test::writeGadgetBlob(spec)});
    data.records += kRecords;
  }
  data.bundle = ovn::test::writeBundle(entries);
}

// FlatBuffers are built from the leaves up: strings and vectors must be finished before the table
// that refers to them is started, since the builder allows no nesting.
void buildFlatBuffer(Data& data) {
  flatbuffers::FlatBufferBuilder& b = data.flat;
  std::vector<flatbuffers::Offset<FbKind>> kinds;
  const Element48 e48{};
  const Element16 e16{};
  const Element4 e4{};
  const Scalars scalars{};
  for (const vask::GadgetRecordLayout* layout : data.layouts) {
    std::vector<flatbuffers::Offset<FbRecord>> records;
    for (std::uint32_t r = 0; r < kRecords; ++r) {
      flatbuffers::Offset<flatbuffers::String> texts[8];
      // Shared strings are pooled across the whole builder, so the 16 different texts are stored
      // once for all kinds.
      for (std::uint32_t t = 0; t < layout->textCount; ++t) texts[t] = b.CreateSharedString(textOf((r + t) % kTexts));
      flatbuffers::uoffset_t lists[4] = {};
      for (std::uint32_t l = 0; l < layout->listCount; ++l) {
        switch (layout->lists[l].elementSize) {
          case 48: lists[l] = b.CreateVectorOfStructs(&e48, 1).o; break;
          case 16: lists[l] = b.CreateVectorOfStructs(&e16, 1).o; break;
          default: lists[l] = b.CreateVectorOfStructs(&e4, 1).o; break;
        }
      }
      const flatbuffers::uoffset_t start = b.StartTable();
      for (std::uint32_t t = 0; t < layout->textCount; ++t) b.AddOffset(field(static_cast<int>(t)), texts[t]);
      for (std::uint32_t l = 0; l < layout->listCount; ++l) {
        // The list's position in the layout is added to the base of its size, not a count per
        // size. A second list with 16-byte elements therefore goes to field 12 + 1 = 13, even if
        // the first one has 48-byte elements.
        const int base = layout->lists[l].elementSize == 48   ? kListField48
                         : layout->lists[l].elementSize == 16 ? kListField16
                                                              : kListField4;
        b.AddOffset(field(base + static_cast<int>(l)), flatbuffers::Offset<void>(lists[l]));
      }
      // A struct field is written even when all its values are zero, unlike a plain scalar equal
      // to its default, so every record carries the 64 bytes.
      b.AddStruct(field(kScalarsField), &scalars);
      // The builder reuses an identical vtable, so records of the same shape share one.
      records.push_back(flatbuffers::Offset<FbRecord>(b.EndTable(start)));
    }
    const auto name = b.CreateString("KIND");
    const auto vector = b.CreateVector(records);
    const flatbuffers::uoffset_t start = b.StartTable();
    b.AddOffset(field(0), name);
    b.AddOffset(field(1), vector);
    kinds.push_back(flatbuffers::Offset<FbKind>(b.EndTable(start)));
  }
  const auto vector = b.CreateVector(kinds);
  const flatbuffers::uoffset_t start = b.StartTable();
  b.AddOffset(field(0), vector);
  b.Finish(flatbuffers::Offset<FbBundle>(b.EndTable(start)));
}

// Ours: the bundle's load step over a fresh copy, then the reads in place.
std::uint64_t loadOurs(const std::vector<std::uint8_t>& file, double& seconds, std::uint64_t& read) {
  auto* bytes = static_cast<std::uint8_t*>(ovn::memory::allocateAligned(16, file.size() + 1, "bench", 0));
  std::memcpy(bytes, file.data(), file.size());
  // The extra byte ends the image with a zero; the size given to the bundle leaves it out.
  bytes[file.size()] = 0;
  std::uint64_t sum = 0;
  seconds += ovn::bench::seconds([&] {
    vask::GadgetJ2bBundle bundle("resource/common/gadget/bench.gdt");
    bundle.storeData(bytes, static_cast<std::uint32_t>(file.size()));
    bundle.setState(ovn::LOAD_STATE_READ);
    // On failure the lambda returns early and read stays as it was, which shows up in the "records
    // read" counter.
    if (bundle.process() != ovn::LOAD_STATE_READY) return;
    // The holders are walked only after stepKindData has no step left.
    while (bundle.stepKindData()) {
    }
    for (const vask::GadgetKindEntry& entry : bundle.kindData()) {
      const vask::GadgetRecordLayout* layout = vask::gadgetRecordLayout(entry.kind);
      for (std::uint32_t i = 0; i < entry.holder->getRecordCount(); ++i) {
        const std::uint8_t* record = entry.holder->getRecord(i);
        ++read;
        sum += static_cast<std::uint8_t>(vask::gadgetRecordText(record, 0)[0]);
        if (layout->listCount) {
          const float* element = nullptr;
          // After the relocation the reference field holds an address. Copying its bytes out
          // avoids reading a pointer through a byte array, with its alignment and aliasing rules.
          std::memcpy(&element, record + layout->lists[0].referenceOffset, sizeof element);
          sum += element ? static_cast<std::uint64_t>(element[0]) : 0u;
        }
      }
    }
  });
  return sum;
}

std::uint64_t loadFlat(const flatbuffers::FlatBufferBuilder& flat) {
  // The verifier counts depth and tables as it goes, so each pass needs a new one. The table limit
  // is far above the 18,019 tables of 18 kinds: the root, the kinds and their records.
  flatbuffers::Verifier verifier(flat.GetBufferPointer(), flat.GetSize(), 64, 10'000'000);
  const auto* root = flatbuffers::GetRoot<FbBundle>(flat.GetBufferPointer());
  // A buffer that fails the check yields 0 and none of its records are read.
  if (!root->Verify(verifier)) return 0;
  std::uint64_t sum = 0;
  for (const FbKind* kind : *root->kinds()) {
    for (const FbRecord* record : *kind->records()) {
      sum += static_cast<std::uint8_t>(record->text(0)->c_str()[0]);
      // Field 8 is present only when the layout's first list has 48-byte elements; for other kinds
      // the pointer is null and only the text is read.
      if (const auto* list = record->list<Element48>(kListField48))
        sum += static_cast<std::uint64_t>(list->Get(0)->v[0]);
    }
  }
  return sum;
}

void BM_LoadGadgetKinds(benchmark::State& state) {
  ovn::ErrorMessage::create();
  Data data;
  buildBundle(data);
  buildFlatBuffer(data);
  double seconds[2] = {0.0, 0.0};
  std::uint64_t sum = 0;
  std::uint64_t read = 0;
  for (auto _ : state) {
    // Reset for each pass, so the counter reports the records of the last pass and not a running
    // total.
    read = 0;
    sum += loadOurs(data.bundle, seconds[0], read);
    // Reading leaves the FlatBuffers buffer unchanged, so the same one serves every pass without a
    // copy.
    seconds[1] += ovn::bench::seconds([&] { sum += loadFlat(data.flat); });
  }
  // Using the sum keeps the compiler from dropping the reads that produced it.
  benchmark::DoNotOptimize(sum);
  // The seconds add up over all iterations, so they are divided by iterations times records per
  // pass.
  const double records = static_cast<double>(state.iterations()) * data.records;
  state.counters["ns per record"] = seconds[0] * 1e9 / records;
  state.counters["FlatBuffers ns per record"] = seconds[1] * 1e9 / records;
  state.counters["ours/FlatBuffers"] = seconds[0] / seconds[1];
  state.counters["kinds"] = static_cast<double>(data.layouts.size());
  state.counters["records read"] = static_cast<double>(read);
  ovn::ErrorMessage::destroy();
}
BENCHMARK(BM_LoadGadgetKinds);

}  // namespace
