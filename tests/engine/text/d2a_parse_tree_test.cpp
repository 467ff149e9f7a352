// Layout formulas: names bound to a layout's variables and to "this", the
// kept store of a global parse, and the formula block's stored form, which
// is checked as it is resolved.
#include "engine/text/d2a_parse_tree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/text/d2a_channel_names.h"
#include "engine/text/d2a_formula_block.h"
#include "engine/text/d2a_variable_table.h"
#include "tests/support/d2a_formula_writer.h"

namespace ovn {
namespace {

using test::StoredFormulaWriter;

// Checks layout formulas from text to result. The fixture binds a parse tree to a small variable
// table, turns text into byte code plus a list of value addresses, and requires the code and the
// tree to give the same number. The later tests reuse one parse store across texts, then work on
// stored blocks: resolving fits a block to a set of values in place, evaluation reads it with
// those values, and export turns it back into its stored bytes. Compaction and the channel name
// lookups close the file.
class D2aFormulaBinding : public ::testing::Test {
protected:
  // GoogleTest builds a new fixture for each test, so a value changed in one test, such as gauge_
  // set to 10, does not reach another.
  void SetUp() override {
    gauge_.nameId = crc32String("gauge");
    gauge_.values[0] = 3.0f;
    cursor_.nameId = crc32String("cursor");
    cursor_.values[1] = 40.0f;
    table_.add(&gauge_);
    table_.add(&cursor_);
  }
  // Compiles text against the table with "this" as the input, evaluates it.
  float compiled(const char* text, float input) {
    // A text that does not parse returns -999, a number no expectation here uses, so the failure
    // shows up in the caller's comparison.
    D2aParseTree tree;
    tree.variables_ = &table_;
    // Without this flag "this" reads 0 whatever input is passed, as the unbound tree in the next
    // test shows.
    tree.thisBinding_.input = true;
    if (!tree.parse(text)) return -999.0f;
    // The size is an upper bound known before writing; writeByteCode gets only a bare pointer, so
    // the buffer must be large enough beforehand.
    std::vector<std::uint8_t> code(static_cast<std::size_t>(tree.maxByteCodeSize()));
    SimpleVector<const float*> values;
    tree.writeByteCode(code.data(), &values);
    const float viaCode =
        evaluateFormula(code.data(), static_cast<std::uint32_t>(code.size()), {values.data(), values.count()}, input);
    // Compares the two ways of evaluating, so a fault in the code writer shows even where the
    // caller's expected value would not tell which side is wrong.
    EXPECT_EQ(viaCode, tree.evaluate(input)) << text;
    return viaCode;
  }

  D2aVariableTable table_;
  D2aVarFloat gauge_;
  D2aVarPos cursor_;
};

TEST_F(D2aFormulaBinding, NamesReadTheLayoutsChannelsAndThis) {
  EXPECT_EQ(compiled("gauge.val*2", 0.0f), 6.0f);
  EXPECT_EQ(compiled("gauge*2", 0.0f), 6.0f);
  EXPECT_EQ(compiled("gauge.foo*2", 0.0f), 6.0f);
  EXPECT_EQ(compiled("cursor.y+this", 2.0f), 42.0f);
  EXPECT_EQ(compiled("this*2", 0.25f), 0.5f);
  // No position z and no float cursor: the constant 0.
  EXPECT_EQ(compiled("cursor.z+1", 0.0f), 1.0f);
  // With this = 30 the MAX picks 60 over 40, and INT cuts 3/2 = 1.5 down to 1, which gives 61.
  EXPECT_EQ(compiled("MAX(this*2,cursor.y)+INT(gauge/2)", 30.0f), 61.0f);
  // The code reads the value as it is when evaluated.
  D2aParseTree tree;
  tree.variables_ = &table_;
  ASSERT_TRUE(tree.parse("gauge+gauge"));
  std::uint8_t code[32];
  SimpleVector<const float*> values;
  tree.writeByteCode(code, &values);
  EXPECT_EQ(values.count(), 1u);  // one address, named twice
  gauge_.values[0] = 10.0f;
  EXPECT_EQ(evaluateFormula(code, sizeof(code), {values.data(), values.count()}, 0.0f), 20.0f);
  // Unbound, "this" names nothing.
  D2aParseTree unbound;
  // The input 5 is passed but not read: "this" counts as 0, so the sum is 1.
  ASSERT_TRUE(unbound.parse("this+1"));
  EXPECT_EQ(unbound.evaluate(5.0f), 1.0f);
}

TEST(D2aGlobalParse, ReparseKeepsItsStoreUntilATextNeedsMore) {
  D2aGlobalParse parse;
  EXPECT_EQ(parse.capacity_, -1);
  ASSERT_TRUE(parse.reparse("1+2*3-4"));
  EXPECT_EQ(parse.capacity_, 10);
  EXPECT_EQ(parse.evaluate(), 3.0f);
  // Thirteen ones joined by twelve plus signs do not fit the store of 10, so it grows to 12.
  ASSERT_TRUE(parse.reparse("1+1+1+1+1+1+1+1+1+1+1+1+1"));
  EXPECT_EQ(parse.capacity_, 12);
  EXPECT_EQ(parse.evaluate(), 13.0f);
  // A failed parse drops the tree but not the store, so the next short text still finds a capacity
  // of 12.
  EXPECT_FALSE(parse.reparse("1 +"));
  EXPECT_EQ(parse.getRoot(), nullptr);
  EXPECT_EQ(parse.capacity_, 12);
  ASSERT_TRUE(parse.reparse("2*2"));
  EXPECT_EQ(parse.capacity_, 12);
  EXPECT_EQ(parse.evaluate(), 4.0f);
  // After parse has let the store go, reparse makes one again.
  ASSERT_TRUE(parse.parse("5"));
  ASSERT_TRUE(parse.reparse("2*3"));
  EXPECT_EQ(parse.evaluate(), 6.0f);
}

TEST(D2aFormulaBlock, ResolvedBlockReadsVariablesAndInputAndExportsBack) {
  const std::vector<std::uint8_t> stored = test::writeSampleFormulaBlock();
  std::vector<std::uint8_t> block = stored;
  const float v1 = 25.0f;
  const float v2 = 9.0f;
  const float* addresses[2] = {&v1, &v2};
  const FormulaValues values{addresses, 2};
  ASSERT_TRUE(resolveFormulaBlock(block.data(), static_cast<std::uint32_t>(block.size()), values));
  const auto size = static_cast<std::uint32_t>(block.size());
  // MAX(this*2, v1) + INT(v2/2).
  EXPECT_EQ(evaluateFormula(block.data(), size, values, 20.0f), 44.0f);
  EXPECT_EQ(evaluateFormula(block.data(), size, values, 5.0f), 29.0f);
  // The length of the formula at offset 0 is also where the next one starts, since formulas lie
  // back to back.
  const std::uint32_t first = formulaLength(block.data(), size, 0);
  ASSERT_GT(first, 0u);
  // Index 0xFFFFFFFF reads the input; the empty formula 0.
  EXPECT_EQ(evaluateFormula(block.data() + first, size - first, values, 7.5f), 7.5f);
  EXPECT_EQ(evaluateFormula(block.data() + size - 1, 1, values, 7.5f), 0.0f);
  // Export must undo what resolving wrote, byte for byte, or a block saved again would differ from
  // the one loaded.
  ASSERT_TRUE(exportFormulaBlock(block.data(), size, values));
  EXPECT_EQ(block, stored);
}

TEST(D2aFormulaBlock, ResolveRefusesCodeThatIsNotSound) {
  const float v = 4.0f;
  const float* addresses[1] = {&v};
  const FormulaValues values{addresses, 1};
  // Variable indices in stored code count from 1, so variable(1) is v. Under op 4 the values 2 and
  // 4 give 8.
  const std::vector<std::uint8_t> good = StoredFormulaWriter().value(2.0f).variable(1).op(4).end().bytes();
  // The bad formula goes behind a good one, to show that refusing the one leaves the other
  // working.
  auto withGood = [&](const std::vector<std::uint8_t>& bad) {
    std::vector<std::uint8_t> block = good;
    block.insert(block.end(), bad.begin(), bad.end());
    return block;
  };
  StoredFormulaWriter deep;
  // 33 values and 32 operations balance to a single result, so only the depth of the stack can be
  // the reason for refusal.
  for (int i = 0; i < 33; ++i) deep.value(1.0f);
  for (int i = 0; i < 32; ++i) deep.op(2);
  deep.end();
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bad;
  };
  const Case emptied[] = {
      {"33 pushes", deep.bytes()},
      {"a pop without two values", StoredFormulaWriter().value(1.0f).op(3).end().bytes()},
      {"an unknown opcode", StoredFormulaWriter().value(1.0f).op(12).value(1.0f).end().bytes()},
      {"no end byte", StoredFormulaWriter().value(1.0f).value(2.0f).op(2).bytes()},
      {"a cut record", StoredFormulaWriter().op(0).op(0x3F).op(0x80).bytes()},
  };
  const std::uint32_t goodSize = static_cast<std::uint32_t>(good.size());
  for (const Case& c : emptied) {
    std::vector<std::uint8_t> block = withGood(c.bad);
    const auto size = static_cast<std::uint32_t>(block.size());
    // The result is false if even one formula was refused, so false does not mean that the whole
    // block is unusable.
    EXPECT_FALSE(resolveFormulaBlock(block.data(), size, values)) << c.what;
    EXPECT_EQ(evaluateFormula(block.data(), size, values, 0.0f), 8.0f) << c.what;  // kept
    // A formula that cannot be trusted reads 0 from any byte of it.
    for (std::uint32_t at = goodSize; at < size; ++at) {
      // Clearing just the first byte would not be enough: a read starting further in would still
      // find the leftover records.
      EXPECT_EQ(evaluateFormula(block.data() + at, size - at, values, 0.0f), 0.0f) << c.what << " at " << at;
    }
  }
  // An index past the values refers to nothing.
  std::vector<std::uint8_t> past = StoredFormulaWriter().variable(2).value(1.0f).op(2).end().bytes();
  // Unlike the cases above, this formula is not emptied. The missing variable reads 0 and the rest
  // still runs, giving 1.
  EXPECT_FALSE(resolveFormulaBlock(past.data(), static_cast<std::uint32_t>(past.size()), values));
  EXPECT_EQ(evaluateFormula(past.data(), static_cast<std::uint32_t>(past.size()), values, 0.0f), 1.0f);
}

TEST(D2aFormulaBlock, CompactKeepsReferencedFormulasAndMovesTheirSlots) {
  const float a = 1.0f;
  const float b = 2.0f;
  const float* addresses[2] = {&a, &b};
  const FormulaValues values{addresses, 2};
  std::vector<std::uint8_t> stored = StoredFormulaWriter().variable(1).end().variable(2).value(3.0f).op(4).end().bytes();
  SimpleArray<std::uint8_t> block;
  block.resize(static_cast<std::uint32_t>(stored.size()));
  std::memcpy(block.data(), stored.data(), stored.size());
  ASSERT_TRUE(resolveFormulaBlock(block.data(), block.count(), values));
  // A variable record takes 5 bytes and the end byte 1, so the second formula starts at 6. It is 5
  // + 5 + 1 + 1 = 12 bytes long, which is the size left after compaction.
  const std::uint8_t* second = block.data() + 6;
  const std::uint8_t* none = nullptr;
  // The slots are addresses of the caller's pointers, so that compaction can redirect them when
  // the bytes move. A null pointer refers to no formula and stays null.
  const std::uint8_t** slots[2] = {&second, &none};
  FormulaVariableEntry entries[2] = {{&a, false}, {&b, false}};
  compactFormulaBlock(block, entries, 2, slots, 2, values);
  ASSERT_EQ(block.count(), 12u);
  EXPECT_EQ(second, block.data());
  EXPECT_EQ(none, nullptr);
  // Only the dropped first formula read a, so its entry ends up unused, while b is still read by
  // the one kept.
  EXPECT_FALSE(entries[0].used);
  EXPECT_TRUE(entries[1].used);
  EXPECT_EQ(evaluateFormula(second, block.count(), values, 0.0f), 6.0f);
}

TEST(D2aChannelNames, LookupsByNameAndByKey) {
  struct Case {
    std::int32_t got;
    std::int32_t expected;
  };
  // A failed lookup returns the number after the last channel: 5 for positions, 4 for colours, 1
  // for val. The key forms take the suffix without its dot, so ".pri" fails. The name "a.b.v1" is
  // read from its last dot. A name without a dot is kind 0, but "c.val" matches no kind and gives
  // 6.
  const Case cases[] = {
      {posChannelFromName("cursor.pri"), 4}, {posChannelFromName("cursor"), 5}, {posChannelFromKey("pri"), 4},
      {posChannelFromKey(".pri"), 5},        {uvChannelFromName("a.b.v1"), 3},  {uvChannelFromKey("u0"), 0},
      {colorChannelFromName("c.g"), 2},      {colorChannelFromKey("x"), 4},     {valChannelFromName("g.val"), 0},
      {valChannelFromKey("val"), 0},         {valChannelFromName("g.v"), 1},    {paramChannelFromName("p.param3"), 3},
      {paramChannelFromKey("param4"), 4},    {variableKindFromName("color"), 3}, {variableKindFromName(nullptr), 6},
      {channelVariableKind("gauge"), 0},     {channelVariableKind("c.h"), 1},   {channelVariableKind("c.v0"), 2},
      {channelVariableKind("c.a"), 3},       {channelVariableKind("c.val"), 6},
  };
  // The cases carry no text, so the index printed on failure is what identifies one.
  for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) EXPECT_EQ(cases[i].got, cases[i].expected) << i;
}

}  // namespace
}  // namespace ovn
