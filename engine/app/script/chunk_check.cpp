#include "engine/app/script/chunk_check.h"

#include <cstdint>
#include <cstring>

namespace ovn {
namespace {

// Lua 5.2's chunk format and instruction layout (lundump.h, lopcodes.h).
constexpr std::size_t kChunkCheckHeaderSize = 18;
constexpr unsigned char kTail[] = {0x19, 0x93, '\r', '\n', 0x1a, '\n'};
constexpr int kTypeNil = 0;
constexpr int kTypeBoolean = 1;
constexpr int kTypeNumber = 3;
constexpr int kTypeString = 4;
constexpr std::int64_t kMaxSignedBx = (1 << 18) / 2 - 1;
constexpr std::uint32_t kConstantBit = 1u << 8;

enum Op : std::uint32_t {
  kMove, kLoadK, kLoadKx, kLoadBool, kLoadNil, kGetUpval, kGetTabUp, kGetTable, kSetTabUp, kSetUpval,
  kSetTable, kNewTable, kSelf, kAdd, kSub, kMul, kDiv, kMod, kPow, kUnm, kNot, kLen, kConcat, kJmp, kEq,
  kLt, kLe, kTest, kTestSet, kCall, kTailCall, kReturn, kForLoop, kForPrep, kTForCall, kTForLoop, kSetList,
  kClosure, kVararg, kExtraArg, kOpCount,
};

std::uint32_t opOf(std::uint32_t i) { return i & 0x3F; }
std::int64_t argA(std::uint32_t i) { return (i >> 6) & 0xFF; }
std::int64_t argC(std::uint32_t i) { return (i >> 14) & 0x1FF; }
std::int64_t argB(std::uint32_t i) { return (i >> 23) & 0x1FF; }
std::int64_t argBx(std::uint32_t i) { return i >> 14; }
std::int64_t argSBx(std::uint32_t i) { return argBx(i) - kMaxSignedBx; }
std::int64_t argAx(std::uint32_t i) { return i >> 6; }

// The header this build's compiler writes (luaU_header).
void expectedHeader(unsigned char (&h)[kChunkCheckHeaderSize]) {
  const int one = 1;
  h[0] = 0x1b;
  h[1] = 'L';
  h[2] = 'u';
  h[3] = 'a';
  h[4] = 0x52;  // version 5.2
  h[5] = 0;     // official format
  h[6] = static_cast<unsigned char>(*reinterpret_cast<const char*>(&one));
  h[7] = sizeof(int);
  h[8] = sizeof(std::size_t);
  h[9] = sizeof(std::uint32_t);  // an instruction
  h[10] = sizeof(double);        // a number
  h[11] = 0;                     // numbers are not integral
  std::memcpy(h + 12, kTail, sizeof kTail);
}

class Reader {
public:
  Reader(const unsigned char* data, std::size_t size) : p_(data), left_(size) {}

  const unsigned char* at() const { return p_; }
  bool skip(std::uint64_t bytes) {
    if (bytes > left_) return false;
    p_ += bytes;
    left_ -= static_cast<std::size_t>(bytes);
    return true;
  }
  bool byte(std::uint8_t& out) {
    if (left_ < 1) return false;
    out = *p_;
    return skip(1);
  }
  // A count or line: a native int that Lua refuses when negative.
  bool count(std::int64_t& out) {
    int value = 0;
    if (left_ < sizeof value) return false;
    std::memcpy(&value, p_, sizeof value);
    out = value;
    return value >= 0 && skip(sizeof value);
  }
  bool array(std::int64_t& n, std::uint64_t elementBytes) {
    return count(n) && skip(static_cast<std::uint64_t>(n) * elementBytes);
  }
  // A string: its size with the terminator (0: none), then the bytes.
  bool string() {
    std::size_t size = 0;
    if (left_ < sizeof size) return false;
    std::memcpy(&size, p_, sizeof size);
    return skip(sizeof size) && skip(size);
  }

private:
  const unsigned char* p_;
  std::size_t left_;
};

// What a function's instructions may name.
struct Limits {
  std::int64_t registers = 0;
  std::int64_t constants = 0;
  std::int64_t upvalues = 0;
  std::int64_t functions = 0;
  std::int64_t code = 0;
};

bool isRegister(const Limits& f, std::int64_t r) { return r < f.registers; }
// A register or constant operand (RK).
bool isRk(const Limits& f, std::int64_t x) {
  return (x & kConstantBit) ? (x & ~static_cast<std::int64_t>(kConstantBit)) < f.constants : x < f.registers;
}
bool isTarget(const Limits& f, std::int64_t pc) { return pc >= 0 && pc < f.code; }

std::uint32_t instructionAt(const unsigned char* code, std::int64_t pc) {
  std::uint32_t i = 0;
  std::memcpy(&i, code + 4 * pc, sizeof i);
  return i;
}

// Whether the instruction may write register r. The instructions that write
// a range write it upwards from their A; those that write nothing (stores,
// comparisons, tests, jumps, returns, list stores) never do.
bool mayWrite(std::uint32_t i, std::int64_t r) {
  const std::int64_t a = argA(i);
  switch (opOf(i)) {
    case kSetTabUp: case kSetUpval: case kSetTable: case kJmp: case kEq: case kLt: case kLe: case kTest:
    case kReturn: case kSetList: case kExtraArg:
      return false;
    case kLoadNil: case kSelf: case kCall: case kTailCall: case kForLoop: case kForPrep: case kTForCall:
    case kTForLoop: case kVararg:
      return a <= r;
    default:
      return a == r;
  }
}

// The places control may go from pc other than pc + 1 (-1 for none).
void jumpsOf(const Limits& f, const unsigned char* code, std::int64_t pc, std::int64_t (&to)[2]) {
  to[0] = to[1] = -1;
  const std::uint32_t i = instructionAt(code, pc);
  switch (opOf(i)) {
    case kJmp: case kForLoop: case kForPrep: case kTForLoop:
      to[0] = pc + 1 + argSBx(i);
      break;
    case kLoadBool:
      if (argC(i) != 0) to[0] = pc + 2;
      break;
    case kEq: case kLt: case kLe: case kTest: case kTestSet:
      to[0] = pc + 2;
      break;
    default:
      break;
  }
  if (to[0] >= f.code) to[0] = -1;
}

// SETLIST stores into R(A) as a table without looking: it must fill the
// table its constructor made. So the last instruction before it that may
// write R(A) is a NEWTABLE of R(A), and control enters the code between
// them only through that NEWTABLE (no jump from outside lands in it).
bool setListFillsItsTable(const Limits& f, const unsigned char* code, std::int64_t setList) {
  const std::int64_t a = argA(instructionAt(code, setList));
  std::int64_t made = setList - 1;
  while (made >= 0 && !mayWrite(instructionAt(code, made), a)) --made;
  if (made < 0) return false;
  const std::uint32_t maker = instructionAt(code, made);
  if (opOf(maker) != kNewTable || argA(maker) != a) return false;
  for (std::int64_t pc = 0; pc < f.code; ++pc) {
    if (pc >= made && pc < setList) continue;
    std::int64_t to[2];
    jumpsOf(f, code, pc, to);
    for (std::int64_t t : to) {
      if (t > made && t <= setList) return false;
    }
  }
  return true;
}

bool checkCode(const Limits& f, const unsigned char* code) {
  if (f.code < 1 || opOf(instructionAt(code, f.code - 1)) != kReturn) return false;
  for (std::int64_t pc = 0; pc < f.code; ++pc) {
    const std::uint32_t i = instructionAt(code, pc);
    const std::int64_t a = argA(i);
    const std::int64_t b = argB(i);
    const std::int64_t c = argC(i);
    const bool hasNext = pc + 1 < f.code;
    const std::uint32_t next = hasNext ? instructionAt(code, pc + 1) : 0;
    auto followedBy = [&](Op op) { return hasNext && opOf(next) == op; };
    bool ok = true;
    switch (opOf(i)) {
      case kMove: case kUnm: case kNot: case kLen:
        ok = isRegister(f, a) && isRegister(f, b);
        break;
      case kLoadK:
        ok = isRegister(f, a) && argBx(i) < f.constants;
        break;
      case kLoadKx:
        ok = isRegister(f, a) && followedBy(kExtraArg) && argAx(next) < f.constants;
        break;
      case kLoadBool:
        ok = isRegister(f, a) && (c == 0 || pc + 2 < f.code);
        break;
      case kLoadNil:
        ok = a + b < f.registers;
        break;
      case kGetUpval: case kSetUpval:
        ok = isRegister(f, a) && b < f.upvalues;
        break;
      case kGetTabUp:
        ok = isRegister(f, a) && b < f.upvalues && isRk(f, c);
        break;
      case kGetTable:
        ok = isRegister(f, a) && isRegister(f, b) && isRk(f, c);
        break;
      case kSetTabUp:
        ok = a < f.upvalues && isRk(f, b) && isRk(f, c);
        break;
      case kSetTable:
        ok = isRegister(f, a) && isRk(f, b) && isRk(f, c);
        break;
      case kNewTable:
        ok = isRegister(f, a);
        break;
      case kSelf:
        ok = a + 1 < f.registers && isRegister(f, b) && isRk(f, c);
        break;
      case kAdd: case kSub: case kMul: case kDiv: case kMod: case kPow:
        ok = isRegister(f, a) && isRk(f, b) && isRk(f, c);
        break;
      case kConcat:
        ok = isRegister(f, a) && b < c && isRegister(f, c);
        break;
      case kJmp:
        // A > 0 closes the upvalues from register A - 1 on.
        ok = a - 1 < f.registers && isTarget(f, pc + 1 + argSBx(i));
        break;
      case kEq: case kLt: case kLe:
        // A is the expected outcome; the next instruction is the jump.
        ok = isRk(f, b) && isRk(f, c) && followedBy(kJmp);
        break;
      case kTest:
        ok = isRegister(f, a) && followedBy(kJmp);
        break;
      case kTestSet:
        ok = isRegister(f, a) && isRegister(f, b) && followedBy(kJmp);
        break;
      case kCall:
        // B - 1 arguments after the function, C - 1 results (0: open).
        ok = isRegister(f, a) && a + b <= f.registers && a + c - 1 <= f.registers;
        break;
      case kTailCall:
        ok = isRegister(f, a) && a + b <= f.registers;
        break;
      case kReturn:
        ok = isRegister(f, a) && a + b - 1 <= f.registers;
        break;
      case kForLoop: case kForPrep:
        ok = a + 3 < f.registers && isTarget(f, pc + 1 + argSBx(i));
        break;
      case kTForCall:
        // The call's copies at A + 3 to A + 5, its C results from A + 3.
        ok = a + 5 < f.registers && a + 2 + c < f.registers && followedBy(kTForLoop);
        break;
      case kTForLoop:
        ok = a + 1 < f.registers && isTarget(f, pc + 1 + argSBx(i));
        break;
      case kSetList:
        ok = isRegister(f, a) && a + b < f.registers && (c != 0 || followedBy(kExtraArg)) &&
             setListFillsItsTable(f, code, pc);
        break;
      case kClosure:
        ok = isRegister(f, a) && argBx(i) < f.functions;
        break;
      case kVararg:
        ok = isRegister(f, a) && a + b - 1 <= f.registers;
        break;
      case kExtraArg:
        break;
      default:
        ok = false;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Reads one function (LoadFunction's order) and checks it. parentRegisters
// bounds the registers its upvalues may capture; the largest index of an
// upvalue it takes from its parent's upvalues is raised into
// parentUpvalueIndex, which the parent checks once it has read its own.
bool checkFunction(Reader& in, int depth, std::int64_t parentRegisters, std::int64_t& parentUpvalueIndex,
                   bool isMain) {
  if (depth > kMaxChunkNesting) return false;
  std::int64_t line = 0;
  std::uint8_t parameters = 0, vararg = 0, registers = 0;
  if (!in.count(line) || !in.count(line) || !in.byte(parameters) || !in.byte(vararg) || !in.byte(registers)) {
    return false;
  }
  if (parameters > registers) return false;
  Limits f;
  f.registers = registers;
  if (!in.count(f.code)) return false;
  const unsigned char* code = in.at();
  if (!in.skip(static_cast<std::uint64_t>(f.code) * 4) || !in.count(f.constants)) return false;
  for (std::int64_t k = 0; k < f.constants; ++k) {
    std::uint8_t type = 0;
    if (!in.byte(type)) return false;
    bool ok = false;
    switch (type) {
      case kTypeNil: ok = true; break;
      case kTypeBoolean: ok = in.skip(1); break;
      case kTypeNumber: ok = in.skip(sizeof(double)); break;
      case kTypeString: ok = in.string(); break;
      default: break;
    }
    if (!ok) return false;
  }
  std::int64_t childUpvalueIndex = -1;
  if (!in.count(f.functions)) return false;
  for (std::int64_t p = 0; p < f.functions; ++p) {
    if (!checkFunction(in, depth + 1, f.registers, childUpvalueIndex, false)) return false;
  }
  if (!in.count(f.upvalues)) return false;
  // The main function's one upvalue is its environment, set by the host.
  if (isMain && f.upvalues != 1) return false;
  for (std::int64_t u = 0; u < f.upvalues; ++u) {
    std::uint8_t inStack = 0, index = 0;
    if (!in.byte(inStack) || !in.byte(index)) return false;
    if (isMain) continue;
    if (inStack) {
      if (index >= parentRegisters) return false;
    } else if (index > parentUpvalueIndex) {
      parentUpvalueIndex = index;
    }
  }
  if (childUpvalueIndex >= f.upvalues) return false;
  // Debug information: source, lines, locals, upvalue names.
  std::int64_t lines = 0, locals = 0, names = 0;
  if (!in.string() || !in.array(lines, sizeof(int)) || !in.count(locals)) return false;
  if (lines != 0 && lines != f.code) return false;
  for (std::int64_t l = 0; l < locals; ++l) {
    std::int64_t pc = 0;
    if (!in.string() || !in.count(pc) || !in.count(pc)) return false;
  }
  if (!in.count(names) || names > f.upvalues) return false;
  for (std::int64_t n = 0; n < names; ++n) {
    if (!in.string()) return false;
  }
  return checkCode(f, code);
}

}  // namespace

bool isWellFormedBinaryChunk(const char* data, std::size_t size) {
  if (!data || size < kChunkCheckHeaderSize) return false;
  unsigned char header[kChunkCheckHeaderSize];
  expectedHeader(header);
  if (std::memcmp(data, header, kChunkCheckHeaderSize) != 0) return false;
  Reader in(reinterpret_cast<const unsigned char*>(data) + kChunkCheckHeaderSize, size - kChunkCheckHeaderSize);
  std::int64_t unused = -1;
  return checkFunction(in, 0, 0, unused, true);
}

}  // namespace ovn
