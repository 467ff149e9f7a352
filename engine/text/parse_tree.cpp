/*
 * Turns a formula text into a node tree, then evaluates the tree directly or flattens it into byte
 * code for a small stack evaluator. Parsing takes two passes: the first checks the text and counts
 * its operators, the second builds nodes into a store sized from that count, so both passes must
 * split the text into words alike. Nodes point at each other without owning anything, and they
 * vanish when the store is released. Tree evaluation and byte-code evaluation share one arithmetic
 * routine, which keeps their results in step.
 */
#include "engine/text/parse_tree.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/text_parse.h"

namespace ovn {
namespace {

// Slot sizes are rounded up to a multiple of 16, for example 24 to 32, so operator and leaf slots
// can follow each other in any order and each offset stays a multiple of 16.
constexpr std::uint64_t kOperatorBytes = (sizeof(OperatorNode) + 15) & ~std::uint64_t{15};
constexpr std::uint64_t kLeafBytes =
    ((sizeof(ValueNode) > sizeof(VariableNode) ? sizeof(ValueNode) : sizeof(VariableNode)) + 15) & ~std::uint64_t{15};

bool isNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  // The range from 0x41 to 0x7A has no gap, so the characters between 'Z' and 'a', the underscore
  // among them, count as name characters too.
  return (u >= 0x41 && u <= 0x7A) || (u >= '0' && u <= '9') || u == '.';
}

bool isOperatorChar(char c) { return c == '+' || c == '-' || c == '*' || c == '/' || c == '%'; }

// The end of the word that starts at p: its first character and the run of
// name characters after it.
const char* wordEnd(const char* p, const char* end) {
  ++p;
  while (p < end && isNameChar(*p)) ++p;
  return p;
}

bool startsWith(const char* p, const char* end, const char* prefix) {
  const std::size_t n = std::strlen(prefix);
  // The length test comes first, so memcmp does not read past end.
  return static_cast<std::size_t>(end - p) >= n && std::memcmp(p, prefix, n) == 0;
}

// 0 MAX, 1 MIN, 2 POW, 3 MOD; -1 for none (INT is told apart first).
std::int32_t functionIndex(const char* p, const char* end) {
  static constexpr const char* kNames[4] = {"MAX", "MIN", "POW", "MOD"};
  // The position in kNames is the function index that buildNode uses to pick from "xnpm"; both
  // orders must change together. A prefix is enough for a match, so a longer word that begins with
  // MAX also gives 0.
  for (std::int32_t i = 0; i < 4; ++i) {
    if (startsWith(p, end, kNames[i])) return i;
  }
  return -1;
}

// The end of the group whose "(" is at open: the matching ")", or end when
// there is none.
const char* groupEnd(const char* open, const char* end) {
  std::int32_t depth = 0;
  for (const char* p = open; p < end; ++p) {
    if (*p == '(') {
      ++depth;
    } else if (*p == ')' && --depth == 0) {
      return p;
    }
  }
  return end;
}

// Truncation toward zero that saturates and maps NaN to 0, so that no
// float-to-int conversion is undefined.
std::int32_t truncateToInt(float v) {
  if (!(v == v)) return 0;
  // 2147483648.0f is exactly 2^31. INT32_MAX itself has no exact float, so the comparison uses the
  // first value out of range.
  if (v >= 2147483648.0f) return INT32_MAX;
  if (v <= -2147483648.0f) return INT32_MIN;
  return static_cast<std::int32_t>(v);
}

float modulo(float l, float r) {
  const std::int32_t a = truncateToInt(l);
  const std::int32_t b = truncateToInt(r);
  // Both excluded cases are undefined for the integer % operator. Otherwise the operands lose
  // their fractions first: 7.9 and 3.2 become 7 and 3 and give 1, while -7 and 3 give -1.
  if (b == 0 || (a == INT32_MIN && b == -1)) return 0.0f;
  return static_cast<float>(a % b);
}

float combine(std::uint8_t op, float l, float r) {
  switch (op) {
    case formula::kOpAdd:
      return l + r;
    case formula::kOpSub:
      return l - r;
    case formula::kOpMul:
      return l * r;
    case formula::kOpDiv:
      return l / r;
    case formula::kOpMax:
      // With a NaN on either side the comparison is false and the right operand is returned; MIN
      // below behaves the same way.
      return l >= r ? l : r;
    case formula::kOpMin:
      return r >= l ? l : r;
    case formula::kOpPow:
      return std::pow(l, r);
    case formula::kOpMod:
      return modulo(l, r);
    default:
      // INT lands here, so -1.5 gives -2. A new opcode needs its own case above, or it would be
      // treated as a floor of the left operand.
      return std::floor(l);
  }
}

// The opcode of an operator character; 0 for a character without one.
std::uint8_t opcodeOf(char op) {
  switch (op) {
    case '+':
      return formula::kOpAdd;
    case '-':
      return formula::kOpSub;
    case '*':
      return formula::kOpMul;
    case '/':
      return formula::kOpDiv;
    case 'x':
      return formula::kOpMax;
    case 'n':
      return formula::kOpMin;
    case 'p':
      return formula::kOpPow;
    case 'm':
      return formula::kOpMod;
    case 'i':
      return formula::kOpInt;
    default:
      return 0;
  }
}

void putRecord(std::uint8_t*& out, std::uint8_t op, std::uint32_t bits) {
  *out++ = op;
  // The operand sits one byte after the opcode and is usually unaligned, hence memcpy rather than
  // a 32-bit store.
  std::memcpy(out, &bits, 4);
  out += 4;
}

void putValue(std::uint8_t*& out, float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, 4);
  putRecord(out, formula::kOpValue, bits);
}

// Indices start at 1 because 0 means no value. An address already in the list gets its earlier
// index back, so a name used twice takes one entry; a new one gets the count after the push.
std::uint32_t internValue(SimpleVector<const float*>* values, const float* address) {
  if (!values || !address) return 0;
  for (std::uint32_t i = 0; i < values->count(); ++i) {
    if ((*values)[i] == address) return i + 1;
  }
  values->push(address);
  return values->count();
}

// Writes operands before their operator: 1+2*3 becomes 1, 2, 3, *, +. Each subtree leaves exactly
// one stack entry, which is why an absent operand still pushes 0. With n operators there are at
// most n + 1 pushes of 5 bytes, n opcodes and the end byte, which is the 6 * (n + 1) of
// maxByteCodeSize.
void emitNode(const BaseNode* node, std::uint8_t*& out, SimpleVector<const float*>* values) {
  switch (node->nodeKind()) {
    case BaseNode::kValue:
      putValue(out, static_cast<const ValueNode*>(node)->value_);
      return;
    case BaseNode::kVariable: {
      const auto* leaf = static_cast<const VariableNode*>(node);
      putRecord(out, formula::kOpVariable, leaf->input_ ? formula::kInputIndex : internValue(values, leaf->value_));
      return;
    }
    case BaseNode::kOperator: {
      const auto* op = static_cast<const OperatorNode*>(node);
      const std::uint8_t code = opcodeOf(op->getOperator());
      // An operator without opcode ("%") evaluates to 0 in the tree; the
      // code pushes that 0 in place of its operands.
      if (code == 0) {
        putValue(out, 0.0f);
        return;
      }
      if (op->getLeft()) {
        emitNode(op->getLeft(), out, values);
      } else {
        putValue(out, 0.0f);
      }
      if (op->getRight()) {
        emitNode(op->getRight(), out, values);
      } else {
        putValue(out, 0.0f);
      }
      *out++ = code;
      return;
    }
    default:
      return;
  }
}

}  // namespace

// Recurses once per tree level. A chain such as 1+1+1 grows to the left by one level per operator,
// so kMaxNodes also bounds this depth.
float OperatorNode::evaluate(float input) const {
  const std::uint8_t code = opcodeOf(op_);
  if (code == 0) return 0.0f;
  const float l = left_ ? left_->evaluate(input) : 0.0f;
  const float r = right_ ? right_->evaluate(input) : 0.0f;
  return combine(code, l, r);
}

// During construction the virtual makeLeaf resolves to the version of this class. A derived class
// with its own leaves has to call parse after its base is constructed.
ParseTree::ParseTree(const char* text) { parse(text); }

ParseTree::~ParseTree() { releaseStore(); }

// Drops the nodes as raw memory without running their destructors, so node types must not hold
// resources. root_ may still point into the store afterwards; the caller has to reset or rebuild
// it.
void ParseTree::releaseStore() {
  memory::release(store_);
  store_ = nullptr;
  storeCapacity_ = 0;
}

void ParseTree::clear() {
  releaseStore();
  root_ = nullptr;
  nodeCount_ = 0;
  firstLeafFree_ = false;
  std::memset(static_cast<void*>(&firstLeaf_), 0, sizeof(firstLeaf_));
}

bool ParseTree::countNodes(const char* text, std::int32_t& count) {
  if (!text || !*text) return false;
  const char* end = text + std::strlen(text);
  std::int32_t nodes = 0;
  std::int32_t depth = 0;
  std::int32_t functions = 0;
  bool operand = false;
  bool lastClose = false;
  for (const char* p = text; p < end;) {
    const char c = *p;
    lastClose = false;
    if (isOperatorChar(c)) {
      ++nodes;
      operand = false;
      ++p;
    } else if (c == ',') {
      // Each MAX, MIN, POW or MOD adds one and each comma takes one away, so the total must return
      // to 0. The node is counted at the function name but taken from the store at the comma.
      --functions;
      ++p;
    } else if (c == '(') {
      ++depth;
      operand = false;
      ++p;
    } else if (c == ')') {
      if (--depth < 0) return false;
      operand = false;
      lastClose = true;
      ++p;
    } else if (isNameChar(c)) {
      const char* stop = wordEnd(p, end);
      if (stop - p > kMaxWord) return false;
      if (startsWith(p, end, "INT")) {
        ++nodes;
      } else if (functionIndex(p, end) >= 0) {
        ++nodes;
        ++functions;
      } else {
        operand = true;
      }
      p = stop;
    } else {
      return false;
    }
    if (nodes > kMaxNodes) return false;
  }
  // The text has to end in an operand or a ")", so "1+" is refused, as are open parentheses and
  // unmatched commas.
  if (!(operand || lastClose) || depth != 0 || functions != 0) return false;
  count = nodes;
  return true;
}

bool ParseTree::allocateStore(std::int32_t capacity) {
  releaseStore();
  // A lone number or name has no operators and lives in the first-leaf slot, so no store is
  // needed.
  if (capacity <= 0) return true;
  const std::uint64_t bytes = static_cast<std::uint64_t>(capacity) * (kOperatorBytes + kLeafBytes);
  store_ = static_cast<std::uint8_t*>(memory::allocateFrom(bytes, "ParseTree", memory::getCurrentAllocator()));
  if (!store_) return false;
  storeCapacity_ = capacity;
  return true;
}

// count must not exceed the allocated capacity, since the limits set here come from count alone.
bool ParseTree::buildRoot(const char* text, std::int32_t count) {
  if (store_) {
    std::memset(store_, 0, static_cast<std::size_t>(storeCapacity_) * (kOperatorBytes + kLeafBytes));
  }
  storeUsed_ = 0;
  operatorsLeft_ = count;
  leavesLeft_ = count;
  firstLeafFree_ = true;
  failed_ = false;
  nodeCount_ = count;
  root_ = buildNode(text, text + std::strlen(text), -1);
  if (failed_) root_ = nullptr;
  return root_ != nullptr;
}

bool ParseTree::parse(const char* text) {
  clear();
  std::int32_t count = 0;
  if (!countNodes(text, count)) return false;
  if (!allocateStore(count)) return false;
  if (buildRoot(text, count)) return true;
  clear();
  return false;
}

OperatorNode* ParseTree::newOperatorNode() {
  if (operatorsLeft_ <= 0 || !store_) {
    failed_ = true;
    return nullptr;
  }
  --operatorsLeft_;
  void* slot = store_ + storeUsed_;
  storeUsed_ += kOperatorBytes;
  return new (slot) OperatorNode();
}

void* ParseTree::takeLeafStorage() {
  // n binary operators need n + 1 leaves. The store provides n and this member slot the extra one,
  // so root_ may point into the tree object itself.
  if (firstLeafFree_) {
    firstLeafFree_ = false;
    return &firstLeaf_;
  }
  if (leavesLeft_ <= 0 || !store_) {
    failed_ = true;
    return nullptr;
  }
  --leavesLeft_;
  void* slot = store_ + storeUsed_;
  storeUsed_ += kLeafBytes;
  return slot;
}

ValueNode* ParseTree::newValueNode() {
  void* slot = takeLeafStorage();
  return slot ? new (slot) ValueNode() : nullptr;
}

VariableNode* ParseTree::newVariableNode() {
  void* slot = takeLeafStorage();
  return slot ? new (slot) VariableNode() : nullptr;
}

BaseNode* ParseTree::makeLeaf(const char* word) {
  ValueNode* leaf = newValueNode();
  if (leaf) leaf->value_ = parseFloat(word);
  return leaf;
}

BaseNode* ParseTree::buildNode(const char* begin, const char* end, std::int32_t f) {
  BaseNode* root = nullptr;
  OperatorNode* last = nullptr;
  // An operand fills the free right side of the latest operator, or becomes the root if there is
  // none yet.
  auto attach = [&](BaseNode* x) {
    if (last && !last->getRight()) {
      last->setRight(x);
    } else if (!root) {
      root = x;
    }
  };
  // The group whose "(" is at p: built with function index g; p moves past
  // its ")". Null, marking the build failed, when it is too long.
  auto group = [&](const char*& p, std::int32_t g) -> BaseNode* {
    const char* close = groupEnd(p, end);
    const char* inner = p + 1;
    p = close < end ? close + 1 : end;
    // The length limit also bounds the recursion, as each nested group is shorter than the one
    // around it.
    if (close - inner > kMaxWord) {
      failed_ = true;
      return nullptr;
    }
    return buildNode(inner, close, g);
  };
  const char* p = begin;
  while (p < end && !failed_) {
    const char c = *p;
    if (isNameChar(c) && startsWith(p, end, "INT")) {
      p = wordEnd(p, end);
      OperatorNode* node = newOperatorNode();
      if (!node) break;
      node->setOperator('i');
      if (p < end && *p == '(') {
        node->setLeft(group(p, 0));
        // The operator pops two entries in byte code, so INT gets a dummy right operand.
        node->setRight(makeLeaf("0"));
        attach(node);
      }
    } else if (isNameChar(c) && functionIndex(p, end) >= 0) {
      const std::int32_t g = functionIndex(p, end);
      p = wordEnd(p, end);
      if (p < end && *p == '(') attach(group(p, g));
    } else if (isNameChar(c)) {
      const char* stop = wordEnd(p, end);
      if (stop - p > kMaxWord) {
        failed_ = true;
        break;
      }
      char word[kMaxWord + 1];
      std::memcpy(word, p, static_cast<std::size_t>(stop - p));
      word[stop - p] = '\0';
      p = stop;
      attach(makeLeaf(word));
    } else if (c == '(') {
      attach(group(p, -1));
    } else if (c == ',' && f >= 0 && f <= 3) {
      ++p;
      OperatorNode* node = newOperatorNode();
      if (!node) break;
      node->setOperator("xnpm"[f]);
      // The function takes everything built so far as its left operand, and a later "+" in turn
      // takes the function: MAX(5,1+2) is MAX(5,1)+2, which is 7.
      node->setLeft(root);
      root = node;
      last = node;
    } else if (isOperatorChar(c)) {
      ++p;
      OperatorNode* node = newOperatorNode();
      if (!node) break;
      node->setOperator(c);
      if (last && (c == '*' || c == '/')) {
        if (last->getOperator() == '*' || last->getOperator() == '/') {
          // After "*" or "/", the new node slips in below the previous one and takes its left
          // operand: 8*6/2 becomes (8/2)*6, which is 24.
          node->setLeft(last->getLeft());
          last->setLeft(node);
        } else {
          // After another operator, the new node takes over its right operand: in 1+2*3 the 2
          // moves from "+" to "*", which becomes the right side of "+".
          node->setLeft(last->getRight());
          last->setRight(node);
        }
      } else {
        // "+", "-" and "%" take the whole tree so far as left operand, so 1+5%3 groups as (1+5)%3.
        node->setLeft(root);
        root = node;
      }
      last = node;
    } else {
      ++p;
    }
  }
  return failed_ ? nullptr : root;
}

std::int32_t ParseTree::writeByteCode(std::uint8_t* buffer, SimpleVector<const float*>* values) const {
  std::uint8_t* out = buffer;
  if (root_) emitNode(root_, out, values);
  *out++ = formula::kOpEnd;
  const std::int32_t written = static_cast<std::int32_t>(out - buffer);
  return (written + 1) & ~1;
}

// Without a root, out keeps its old block. Past that check the old block is released, and out is
// null if the allocation fails.
bool ParseTree::compileByteCode(std::uint8_t*& out, SimpleVector<const float*>* values) const {
  if (!root_) return false;
  memory::release(out);
  out = static_cast<std::uint8_t*>(memory::allocateFrom(static_cast<std::uint64_t>(maxByteCodeSize()),
                                                        "ParseByteCode", memory::getCurrentAllocator()));
  if (!out) return false;
  writeByteCode(out, values);
  return true;
}

float evaluateFormula(const std::uint8_t* code, std::uint32_t size, const FormulaValues& values, float input) {
  if (!code) return 0.0f;
  float stack[formula::kStackSize];
  std::int32_t depth = 0;
  std::uint32_t at = 0;
  while (at < size) {
    const std::uint8_t op = code[at];
    if (op == formula::kOpValue || op == formula::kOpVariable) {
      // at is below size here, so the unsigned subtraction cannot wrap.
      if (size - at < formula::kRecordBytes || depth == formula::kStackSize) break;
      std::uint32_t bits;
      std::memcpy(&bits, code + at + 1, 4);
      at += formula::kRecordBytes;
      float v = 0.0f;
      if (op == formula::kOpValue) {
        std::memcpy(&v, &bits, 4);
      } else if (bits == formula::kInputIndex) {
        // The input marker is tested before the range check, since it is not a list index.
        v = input;
      } else if (bits != 0 && bits <= values.count && values.addresses[bits - 1]) {
        v = *values.addresses[bits - 1];
      }
      stack[depth++] = v;
    } else if ((op >= formula::kOpAdd && op <= formula::kOpMod) || op == formula::kOpInt) {
      if (depth < 2) break;
      const float r = stack[--depth];
      const float l = stack[depth - 1];
      // The result overwrites the left operand, so a binary operator shrinks the stack by one.
      stack[depth - 1] = combine(op, l, r);
      ++at;
    } else {
      // The end byte stops the loop here, so size may be the full buffer size instead of the exact
      // code length.
      break;
    }
  }
  return depth > 0 ? stack[0] : 0.0f;
}

float evaluateByteCode(const std::uint8_t* code, std::uint32_t size) { return evaluateFormula(code, size, {}, 0.0f); }

}  // namespace ovn
