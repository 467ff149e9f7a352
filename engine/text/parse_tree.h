#pragma once
// ovn::ParseTree: the formula language of D2a layouts. A short 8-bit text of
// numbers, names, "+", "-", "*", "/", "%", parentheses and the functions
// INT, MAX, MIN, POW and MOD becomes a tree of nodes, which evaluates in
// 32-bit floats and flattens into a stack byte code that is evaluated
// without the tree.
//
// The tree is built by fixed attachment rules, not by precedence climbing:
// "*" and "/" bind tighter than "+" and "-", but a run of "*" and "/"
// combines its first operand with the later ones in reverse order
// (a*b/c is (a / c) * b), a comma makes the function node the root of what
// stands before it in the argument list (MAX(a,b+c) is MAX(a, b) + c), and
// an operator without a left operand takes 0 (-a is 0 - a). Those rules
// decide every result.
//
// Limits: a word (number or name) and the text inside one pair of
// parentheses hold at most kMaxWord characters, and a text needs at most
// kMaxNodes operator nodes; longer ones are refused. A text in which an
// operand follows a complete operand ("2(3)") needs more leaves than its
// operators provide and is refused too.
//
// Byte code: records read left to right, ended by 0xFF. Opcode 0 and 5
// bytes: push the float that follows (host byte order). Opcode 1 and 5
// bytes: push a bound value, the 32-bit index that follows (host byte
// order) naming it: 0 none (reads 0), kInputIndex the evaluation's input
// value ("this"), k >= 1 the k-th address of the FormulaValues beside the
// code. One byte each: 2 +, 3 -, 4 *, 5 /, 6 MAX, 7 MIN, 8 POW, 9 MOD (both
// operands truncated toward zero to 32-bit integers, sign of the left; 0
// for a zero divisor or INT_MIN by -1), 16 INT (floor of the left; the
// right is dropped). The result is the bottom entry of a 32-entry stack.
//
// Ownership: a tree owns its node store (one allocation per parse, tag
// "ParseTree", none for a single number or name); nodes never own nodes.
// Byte code is independent of the tree; bound addresses must outlive it.
//
// Threads: a tree is used by one thread at a time and keeps its parse state
// itself; byte-code evaluation keeps no state, so any number of threads may
// evaluate the same code at once.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace ovn {

// The float addresses that the opcode-1 records of a block name by index.
struct FormulaValues {
  const float* const* addresses = nullptr;
  std::uint32_t count = 0;
};

namespace formula {
constexpr std::uint8_t kOpValue = 0;
constexpr std::uint8_t kOpVariable = 1;
constexpr std::uint8_t kOpAdd = 2;
constexpr std::uint8_t kOpSub = 3;
constexpr std::uint8_t kOpMul = 4;
constexpr std::uint8_t kOpDiv = 5;
constexpr std::uint8_t kOpMax = 6;
constexpr std::uint8_t kOpMin = 7;
constexpr std::uint8_t kOpPow = 8;
constexpr std::uint8_t kOpMod = 9;
constexpr std::uint8_t kOpInt = 16;
constexpr std::uint8_t kOpEnd = 0xFF;
constexpr std::uint32_t kInputIndex = 0xFFFFFFFFu;
constexpr std::int32_t kStackSize = 32;
// Opcodes 0 and 1 take 5 bytes, the others 1.
constexpr std::uint32_t kRecordBytes = 5;
}  // namespace formula

class BaseNode {
public:
  enum Kind : std::int32_t { kBase = 0, kValue = 1, kVariable = 2, kOperator = 3 };
  virtual ~BaseNode() = default;
  // input: the evaluation's input value, which leaves bound to it read.
  virtual float evaluate(float input) const {
    (void)input;
    return 0.0f;
  }
  virtual std::int32_t nodeKind() const { return kBase; }
};

class ValueNode : public BaseNode {
public:
  float evaluate(float input) const override {
    (void)input;
    return value_;
  }
  std::int32_t nodeKind() const override { return kValue; }
  float value_ = 0.0f;
};

class VariableNode : public BaseNode {
public:
  // The input value when input_ is set; otherwise *value_, 0 for none.
  float evaluate(float input) const override { return input_ ? input : (value_ ? *value_ : 0.0f); }
  std::int32_t nodeKind() const override { return kVariable; }
  const float* value_ = nullptr;
  bool input_ = false;
};

class OperatorNode : public BaseNode {
public:
  // Absent operands read 0. "+", "-", "*", "/" (IEEE), "x" MAX, "n" MIN,
  // "p" POW, "m" MOD, "i" INT; any other character, "%" included, gives 0.
  float evaluate(float input) const override;
  std::int32_t nodeKind() const override { return kOperator; }

  char getOperator() const { return op_; }
  void setOperator(char op) { op_ = op; }
  BaseNode* getLeft() const { return left_; }
  BaseNode* getRight() const { return right_; }
  void setLeft(BaseNode* node) { left_ = node; }
  void setRight(BaseNode* node) { right_ = node; }

private:
  char op_ = 0;
  BaseNode* left_ = nullptr;
  BaseNode* right_ = nullptr;
};

class ParseTree {
public:
  static constexpr std::int32_t kMaxWord = 63;
  static constexpr std::int32_t kMaxNodes = 4096;

  ParseTree() = default;
  // Parses text at once.
  explicit ParseTree(const char* text);
  virtual ~ParseTree();
  ParseTree(const ParseTree&) = delete;
  ParseTree& operator=(const ParseTree&) = delete;

  // Replaces what the tree held by the tree of text (NUL-terminated); true
  // when a root was built. An invalid text leaves the tree empty.
  bool parse(const char* text);
  // The validity check: true, with the count of operator nodes the text
  // needs, when the text is well formed (null and "" are not).
  static bool countNodes(const char* text, std::int32_t& count);
  // Frees the node store; root, count and first-leaf slot empty.
  void clear();

  BaseNode* getRoot() const { return root_; }
  std::int32_t getNodeCount() const { return nodeCount_; }
  // The root's value; 0 without root.
  float evaluate(float input = 0.0f) const { return root_ ? root_->evaluate(input) : 0.0f; }

  // (node count + 1) x 6: room for the byte code and its end byte.
  std::int32_t maxByteCodeSize() const { return (nodeCount_ + 1) * 6; }
  // Writes the byte code of the root and the end byte into buffer (at
  // least maxByteCodeSize bytes); returns the bytes written rounded up to
  // an even count (the pad byte is not written); 2 without root. Variable
  // leaves bound to an address take its index in values, appended when it
  // is new; with values null they refer to nothing.
  std::int32_t writeByteCode(std::uint8_t* buffer, SimpleVector<const float*>* values) const;
  // False without root; otherwise out (freed first; tag "ParseByteCode")
  // receives maxByteCodeSize bytes holding the byte code.
  bool compileByteCode(std::uint8_t*& out, SimpleVector<const float*>* values) const;

protected:
  // The leaf of a word (a number or a name, at most kMaxWord characters).
  // The base: a value leaf of parseFloat(word), so a name gives 0. Null
  // when the store is used up (the parse then fails).
  virtual BaseNode* makeLeaf(const char* word);

  // The next node of its kind from the store (the first leaf from the
  // first-leaf slot); null when the text's count is used up.
  OperatorNode* newOperatorNode();
  ValueNode* newValueNode();
  VariableNode* newVariableNode();

  // The tree of text [begin, end) with function index f (-1 none, 0 MAX or
  // INT, 1 MIN, 2 POW, 3 MOD).
  BaseNode* buildNode(const char* begin, const char* end, std::int32_t f);
  // Makes the store hold room for capacity operator and capacity leaf
  // nodes (zeroed); false when it cannot be allocated.
  bool allocateStore(std::int32_t capacity);
  // Zeroes the store and starts a build that may take count nodes of
  // each kind; then builds the root from text.
  bool buildRoot(const char* text, std::int32_t count);
  void releaseStore();
  // Root and count empty; the store stays.
  void emptyRoot() {
    root_ = nullptr;
    nodeCount_ = 0;
  }

  // Nodes of each kind the store holds room for.
  std::int32_t storeCapacity_ = 0;

private:
  union LeafSlot {
    ValueNode value;
    VariableNode variable;
    LeafSlot() {}
    ~LeafSlot() {}
  };
  void* takeLeafStorage();

  BaseNode* root_ = nullptr;
  std::uint8_t* store_ = nullptr;
  LeafSlot firstLeaf_;
  std::int32_t nodeCount_ = 0;
  // The running build: bytes of the store handed out, nodes of each kind
  // still allowed, whether the first-leaf slot is free, and whether the
  // build met a limit.
  std::uint64_t storeUsed_ = 0;
  std::int32_t operatorsLeft_ = 0;
  std::int32_t leavesLeft_ = 0;
  bool firstLeafFree_ = false;
  bool failed_ = false;
};

// The value of the byte code at code, reading at most size bytes; values
// resolves opcode-1 indices, input is "this". Byte code that needs more
// than 32 stack entries, pops an empty stack, holds an unknown opcode or
// runs past size ends there with the bottom entry (0 when empty).
float evaluateFormula(const std::uint8_t* code, std::uint32_t size, const FormulaValues& values, float input);
// The same without bound values and with input 0.
float evaluateByteCode(const std::uint8_t* code, std::uint32_t size);

}  // namespace ovn
