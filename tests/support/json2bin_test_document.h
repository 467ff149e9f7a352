#pragma once
// A json2bin document core whose owner's layout (header kind, record size,
// block count) is chosen by the test, for the tests and fuzz targets of the
// json2bin and bundle readers. Header-only, for programs that link ovn_core.
//
// FixedJson2BinDocument<kind, size, blocks> fixes the layout at compile
// time, as a real owner does, so the loader can construct it from a path;
// LH_TestCore<Core> is the handle that requests it.

#include <cstdint>

#include "engine/core/json2bin.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/load/loader.h"

namespace ovn::test {

class TestJson2BinDocument : public Json2BinCore {
public:
  explicit TestJson2BinDocument(const char* path, std::int32_t kind = 0, std::uint32_t recordSize = 0,
                                std::uint32_t blocks = 0)
      : Json2BinCore(path), layoutKind_(kind), layoutRecordSize_(recordSize), layoutBlocks_(blocks) {}

  std::uint32_t blockCount() const override { return layoutBlocks_; }
  std::int32_t headerKind() const override { return layoutKind_; }
  std::uint32_t headerRecordSize() const override { return layoutRecordSize_; }
  bool onLoaded() override {
    ++loadedCalls_;
    stateAtOnLoaded_ = state();
    return true;
  }

  std::int32_t loadedCalls_ = 0;
  LoadState stateAtOnLoaded_ = LOAD_STATE_NONE;

private:
  std::int32_t layoutKind_;
  std::uint32_t layoutRecordSize_;
  std::uint32_t layoutBlocks_;
};

template <std::int32_t Kind, std::uint32_t RecordSize, std::uint32_t Blocks>
class FixedJson2BinDocument : public TestJson2BinDocument {
public:
  explicit FixedJson2BinDocument(const char* path) : TestJson2BinDocument(path, Kind, RecordSize, Blocks) {}
};

// Reads every byte of every header record, element, text and wide text
// that document lists (a parsed document's sections, or nothing), and
// returns a sum of them: the fuzz targets' walk, under the sanitizers.
inline std::uint64_t walkJson2BinDocument(const Json2BinCore& document) {
  std::uint64_t sum = 0;
  for (std::uint32_t i = 0; i < document.headerCount(); ++i) {
    const std::uint8_t* record = document.headerRecord(i);
    for (std::uint32_t b = 0; b < document.headerRecordSize(); ++b) sum += record[b];
  }
  for (const Json2BinBlock& block : document.blocks()) {
    if (!block.elements) continue;
    const std::uint64_t bytes = std::uint64_t{block.elementSize} * block.elementCount;
    for (std::uint64_t b = 0; b < bytes; ++b) sum += block.elements[b];
  }
  for (std::uint32_t i = 0; i < document.stringCount(); ++i) {
    for (const char* text = document.string(i); *text; ++text) sum += static_cast<std::uint8_t>(*text);
  }
  for (std::uint32_t i = 0; i < document.wideStringCount(); ++i) {
    // Unit by unit through bytes: a text's address need not be 2-aligned.
    const auto* unit = reinterpret_cast<const std::uint8_t*>(document.wideString(i));
    for (; unit[0] != 0 || unit[1] != 0; unit += 2) sum += unit[0] + (std::uint64_t{unit[1]} << 8);
  }
  return sum;
}

// Shared request of a Core; get() is null without a core or when the core of
// the path is of another class.
template <class Core>
class LH_TestCore : public LoadHandle {
public:
  void load(const char* path, std::int32_t = 0) override {
    release(false);
    if (Loader* loader = Loader::getInstance()) take(loader->request<Core>(path, true, nullptr));
  }
  Core* get() const { return dynamic_cast<Core*>(core()); }
};

}  // namespace ovn::test
