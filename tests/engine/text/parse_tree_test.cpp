// The formula language: the validity check, the attachment rules' results
// in the tree and in the byte code alike, and an evaluator that stays
// within its stack and its bytes whatever code it is given.
#include "engine/text/parse_tree.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/d2a_formula_writer.h"

namespace ovn {
namespace {

// The byte code of a parsed tree, evaluated.
float viaByteCode(const ParseTree& tree) {
  std::vector<std::uint8_t> code(static_cast<std::size_t>(tree.maxByteCodeSize()));
  tree.writeByteCode(code.data(), nullptr);
  return evaluateByteCode(code.data(), static_cast<std::uint32_t>(code.size()));
}

// In-memory code from stored records (host order equals the test host's).
std::vector<std::uint8_t> memoryForm(const std::vector<std::uint8_t>& stored) {
  std::vector<std::uint8_t> code = stored;
  for (std::size_t at = 0; at < code.size();) {
    if (code[at] <= 1 && at + 5 <= code.size()) {
      std::swap(code[at + 1], code[at + 4]);
      std::swap(code[at + 2], code[at + 3]);
      at += 5;
    } else {
      ++at;
    }
  }
  return code;
}

TEST(ParseTree, InvalidTextsLeaveNoTree) {
  const std::string longWord(64, 'a');
  const char* cases[] = {"1 + 2", "a)+(b", "(1",   "",    "MAX(1)", "MAXSPEED", "1+",
                         "MAX(1,2,3)", "1\t", "2(3)", "()", "1#2",    longWord.c_str()};
  for (const char* text : cases) {
    ParseTree tree;
    EXPECT_FALSE(tree.parse(text)) << text;
    EXPECT_EQ(tree.getRoot(), nullptr) << text;
  }
  ParseTree tree;
  EXPECT_FALSE(tree.parse(nullptr));
  // A word of 63 characters is the longest.
  EXPECT_TRUE(tree.parse(std::string(63, 'a').c_str()));
  // A group of more than 63 characters is refused.
  EXPECT_FALSE(tree.parse(("(" + std::string(32, '1') + "+" + std::string(31, '1') + ")").c_str()));
  EXPECT_TRUE(tree.parse(("(" + std::string(31, '1') + "+" + std::string(31, '1') + ")").c_str()));
}

TEST(ParseTree, TreeAndByteCodeGiveTheRulesResults) {
  struct Case {
    const char* text;
    float expected;
  };
  const Case cases[] = {
      {"2+3*4", 14.0f},        {"(2+3)*4", 20.0f},       {"10-4-3", 3.0f},          {"(-5)", -5.0f},
      {"2*-3", -3.0f},         {"12/2/3", 2.0f},         {"MAX(10,2+5)", 15.0f},    {"MAX(10,(2+5))", 10.0f},
      {"MAX(2+5,10)", 10.0f},  {"MIN(4,3)", 3.0f},       {"POW(2,10)", 1024.0f},    {"MOD(7,3)", 1.0f},
      {"MOD(-7,3)", -1.0f},    {"INT(2.7)", 2.0f},       {"INT(-1.5)", -2.0f},      {"MAX(1,2,3)+MIN(4)", 7.0f},
      {"speed", 0.0f},         {"8/4*2", 4.0f},          {"MAX(MIN(5,1),3)", 3.0f}, {"INT(7/2)", 3.0f},
      {"MOD(5,0)", 0.0f},      {"1e3", 1.0f},            {".5", 0.5f},              {"5%3", 0.0f},
      {"a*b+c*d", 0.0f},
  };
  for (const Case& c : cases) {
    ParseTree tree;
    ASSERT_TRUE(tree.parse(c.text)) << c.text;
    EXPECT_EQ(tree.evaluate(), c.expected) << c.text;
    EXPECT_EQ(viaByteCode(tree), c.expected) << c.text;
  }
  // The run is computed as (3e38 / 10) * 10: finite.
  const std::string bigText = "3" + std::string(38, '0') + "*10/10";
  ParseTree big(bigText.c_str());
  EXPECT_TRUE(std::isfinite(big.evaluate()));
  EXPECT_NEAR(big.evaluate(), 3.0e38f, 1.0e32f);
  EXPECT_EQ(viaByteCode(big), big.evaluate());
  ParseTree infinite("1/0");
  EXPECT_EQ(infinite.evaluate(), INFINITY);
  EXPECT_EQ(viaByteCode(infinite), INFINITY);
}

TEST(ParseTree, ASingleNumberNeedsNoStoreAndWritesSixBytes) {
  ParseTree tree;
  ASSERT_TRUE(tree.parse("5"));
  EXPECT_EQ(tree.getNodeCount(), 0);
  EXPECT_EQ(tree.maxByteCodeSize(), 6);
  std::uint8_t code[6] = {};
  EXPECT_EQ(tree.writeByteCode(code, nullptr), 6);
  EXPECT_EQ(code[0], 0);
  EXPECT_EQ(code[5], 0xFF);
  EXPECT_EQ(evaluateByteCode(code, 6), 5.0f);
  // No root: the end byte alone, 2 with its pad; compiling refuses.
  ParseTree empty;
  EXPECT_EQ(empty.writeByteCode(code, nullptr), 2);
  EXPECT_EQ(code[0], 0xFF);
  std::uint8_t* compiled = nullptr;
  EXPECT_FALSE(empty.compileByteCode(compiled, nullptr));
  EXPECT_EQ(compiled, nullptr);
}

TEST(ParseTree, EvaluatorStaysInsideItsStackAndBytes) {
  using test::StoredFormulaWriter;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> stored;
    float expected;
  };
  StoredFormulaWriter deep;
  for (int i = 0; i < 40; ++i) deep.value(static_cast<float>(i + 1));
  deep.end();
  const Case cases[] = {
      {"empty formula", StoredFormulaWriter().end().bytes(), 0.0f},
      {"33rd push ends it", deep.bytes(), 1.0f},
      {"a pop without a value ends it", StoredFormulaWriter().value(4.0f).op(2).end().bytes(), 4.0f},
      {"an unknown opcode ends it", StoredFormulaWriter().value(4.0f).op(12).value(5.0f).op(2).end().bytes(), 4.0f},
      {"INT_MIN mod -1 is 0",
       StoredFormulaWriter().value(-2147483648.0f).value(-1.0f).op(9).end().bytes(), 0.0f},
      {"huge mod is defined", StoredFormulaWriter().value(1e30f).value(NAN).op(9).end().bytes(), 0.0f},
      {"no input without a value table", StoredFormulaWriter().variable(7).end().bytes(), 0.0f},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> code = memoryForm(c.stored);
    EXPECT_EQ(evaluateByteCode(code.data(), static_cast<std::uint32_t>(code.size())), c.expected) << c.what;
  }
  // A record cut by the end of the bytes is not read.
  const std::vector<std::uint8_t> cut = memoryForm(StoredFormulaWriter().value(3.0f).value(9.0f).bytes());
  EXPECT_EQ(evaluateByteCode(cut.data(), 8), 3.0f);
}

}  // namespace
}  // namespace ovn
