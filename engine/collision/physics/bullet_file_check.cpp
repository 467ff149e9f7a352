/*
 * Walks a serialized Bullet file the way Bullet's reader does and accepts it only when its header,
 * chunk list and type tables (DNA) hold together and fit the reader's own tables. check works in
 * that order, and parses the DNA before judging any chunk, because a chunk's size depends on its
 * structure's length. Comparing both sets of tables tells which chunks the reader rebuilds in its
 * own layout. Once the reader has parsed the same bytes at the same address, mapBlocks asks it
 * where each chunk ended up, and blockAt and blockOf then answer what lies at an address.
 */
#include "engine/collision/physics/bullet_file_check.h"

#include <BulletFileLoader/btBulletFile.h>
#include <LinearMath/btSerializer.h>

#include <cstring>
#include <limits>
#include <string>

#include "engine/core/byte_order.h"

namespace jux::detail {

namespace {

// Type, name and member counts are stored or indexed as signed 16-bit values in the DNA, so these
// limits stay below 32768. They also bound the vectors sized from counts in the file.
constexpr std::uint32_t kMaxNames = 16384;
constexpr std::uint32_t kMaxTypes = 4096;
constexpr std::uint32_t kMaxStructs = 4096;
constexpr std::int32_t kMaxMembers = 1024;
constexpr std::uint64_t kMaxNameLength = 63;
// Two dimensions of at most 65535 multiply to less than 2^32. With 16-bit type lengths and at most
// 1024 members, a structure's size sum stays below 2^57, so the 64-bit arithmetic cannot wrap.
constexpr std::uint64_t kMaxDimension = 65535;
// Matches the '-' (64-bit) marker that check demands in the header.
constexpr std::uint64_t kPointerSize = 8;
// The reader allocates nr x length bytes (plus a pointer) in an int.
constexpr std::uint64_t kMaxConvertedBytes = std::numeric_limits<std::int32_t>::max() - 64;

// The check accepts little-endian files only.
std::int32_t readI32(const std::uint8_t* p) { return static_cast<std::int32_t>(ovn::loadLittleEndian32(p)); }
// The sign is kept so that parse can refuse negative lengths, counts and indices.
std::int16_t readI16(const std::uint8_t* p) { return static_cast<std::int16_t>(ovn::loadLittleEndian16(p)); }

bool isIdentifierStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isIdentifierChar(char c) { return isIdentifierStart(c) || (c >= '0' && c <= '9'); }

}  // namespace

// ---- DNA tables ---------------------------------------------------------------------------

struct BulletFileCheck::Tables {
  // A member name as spelled in the DNA, stars and brackets included: "*m_a[2][3]" has pointer set
  // and dims 6. The text is a view into the parsed block, which must outlive the tables.
  struct Name {
    std::string_view text;
    bool pointer = false;
    bool pointerToPointer = false;
    std::uint64_t dims = 1;
  };
  // Both fields are indices, into types and names; parse has checked them against the counts.
  struct Member {
    std::int16_t type;
    std::int16_t name;
  };
  struct Struct {
    std::int16_t type;
    std::vector<Member> members;
  };

  std::vector<Name> names;
  std::vector<std::string_view> types;
  // Indexed by type, not by structure; structLength goes through the structure's type to reach it.
  std::vector<std::int16_t> lengths;
  std::vector<Struct> structs;
  std::vector<std::int32_t> structOfType;  // type index -> struct index, -1 for basic types
  // Type index of the first structure. isNested treats a non-pointer member with this type index
  // or a higher one as a structure.
  std::int32_t firstStructType = 0;

  // Reads a DNA block the way the reader's table builder does (names, 4-byte
  // alignment of the address origin + offset, types, lengths, structures)
  // and validates it whole.
  bool parse(const std::uint8_t* block, std::uint64_t size, std::uintptr_t origin);

  // The first match is the only one, since parse refuses duplicate type names.
  std::int32_t typeByName(std::string_view name) const {
    for (std::size_t i = 0; i < types.size(); ++i) {
      if (types[i] == name) return static_cast<std::int32_t>(i);
    }
    return -1;
  }
  // Returns -1 both for an unknown name and for a basic type.
  std::int32_t structByName(std::string_view name) const {
    const std::int32_t type = typeByName(name);
    return type < 0 ? -1 : structOfType[static_cast<std::size_t>(type)];
  }
  // Bytes the member takes in its structure, arrays included: "*m_p[4]" takes 8 x 4 = 32 whatever
  // its type, "m_v[3]" of a 4-byte type takes 12.
  std::uint64_t elementSize(const Member& m) const {
    const Name& name = names[static_cast<std::size_t>(m.name)];
    const std::uint64_t one = name.pointer ? kPointerSize : static_cast<std::uint64_t>(lengths[m.type]);
    return one * name.dims;
  }
  std::uint64_t structLength(std::int32_t index) const {
    return static_cast<std::uint64_t>(lengths[static_cast<std::size_t>(structs[index].type)]);
  }
  // A non-pointer member of structure type: the reader descends into it.
  bool isNested(const Member& m) const {
    return !names[static_cast<std::size_t>(m.name)].pointer && m.type >= firstStructType;
  }

private:
  static bool parseName(std::string_view text, Name& out);
  bool checkNesting(std::int32_t index, std::vector<std::uint8_t>& state, std::vector<std::uint32_t>& depth) const;
};

// Accepts up to two stars, an identifier, then up to two bracketed dimensions, and nothing after
// them. A third star is left for the identifier test, which refuses it.
bool BulletFileCheck::Tables::parseName(std::string_view text, Name& out) {
  if (text.empty() || text.size() > kMaxNameLength) return false;
  std::size_t at = 0;
  while (at < text.size() && at < 2 && text[at] == '*') ++at;
  // The whole spelling is kept, so comparing two texts also compares pointer level and array
  // sizes.
  out.text = text;
  out.pointer = at > 0;
  out.pointerToPointer = at > 1;
  if (at >= text.size() || !isIdentifierStart(text[at])) return false;
  while (at < text.size() && isIdentifierChar(text[at])) ++at;
  out.dims = 1;
  for (int bracket = 0; at < text.size(); ++bracket) {
    if (bracket == 2 || text[at] != '[') return false;
    ++at;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    // Six digits at most keep value below 1,000,000. A seventh digit is left standing where ']' is
    // expected, and the name is refused.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && digits < 6) {
      value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
      ++at;
      ++digits;
    }
    if (digits == 0 || value == 0 || value > kMaxDimension || at >= text.size() || text[at] != ']') return false;
    ++at;
    out.dims *= value;
  }
  return true;
}

// Each step starts where the last one stopped, so the order of the sections is fixed. On false the
// tables may be half filled and must not be used.
bool BulletFileCheck::Tables::parse(const std::uint8_t* block, std::uint64_t size, std::uintptr_t origin) {
  std::uint64_t at = 0;
  // Testing bytes against size first keeps size - bytes from wrapping.
  auto need = [&](std::uint64_t bytes) { return bytes <= size && at <= size - bytes; };
  // Adds 0 to 3 bytes: an address ending in 6 moves on by 2, one ending in 8 stays. It may carry
  // at past the end, which the next need then refuses.
  auto align4 = [&]() { at += (4 - ((origin + at) & 3)) & 3; };
  // Reads one zero-terminated string and steps over its terminator. The search stops at the
  // block's end, so an unterminated string fails.
  auto text = [&](std::string_view& out) {
    const void* end = at < size ? std::memchr(block + at, 0, size - at) : nullptr;
    if (!end) return false;
    const std::uint64_t length = static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(end) - (block + at));
    out = std::string_view(reinterpret_cast<const char*>(block + at), length);
    at += length + 1;
    return true;
  };
  // Reads a four-letter tag and its count. Zero is refused as well, which is why structs[0] exists
  // further down.
  auto count = [&](const char* tag, std::uint32_t limit, std::uint32_t& out) {
    if (!need(8) || std::memcmp(block + at, tag, 4) != 0) return false;
    const std::int32_t value = readI32(block + at + 4);
    at += 8;
    if (value <= 0 || static_cast<std::uint32_t>(value) > limit) return false;
    out = static_cast<std::uint32_t>(value);
    return true;
  };

  // "SDNA" is followed by "NAME" and the name count.
  std::uint32_t nameCount = 0;
  if (!need(4) || std::memcmp(block, "SDNA", 4) != 0) return false;
  at = 4;
  if (!count("NAME", kMaxNames, nameCount)) return false;
  names.resize(nameCount);
  for (Name& name : names) {
    std::string_view raw;
    if (!text(raw) || !parseName(raw, name)) return false;
  }
  align4();
  std::uint32_t typeCount = 0;
  if (!count("TYPE", kMaxTypes, typeCount)) return false;
  types.resize(typeCount);
  for (std::string_view& type : types) {
    if (!text(type) || type.empty() || type.size() > kMaxNameLength || !isIdentifierStart(type[0])) return false;
    for (char c : type) {
      if (!isIdentifierChar(c)) return false;
    }
  }
  // Types are looked up by name across the two tables, so a name has to stand for one type only.
  for (std::size_t i = 0; i < types.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (types[i] == types[j]) return false;
    }
  }
  align4();
  if (!need(4) || std::memcmp(block + at, "TLEN", 4) != 0) return false;
  at += 4;
  // An odd number of 2-byte lengths is padded to a multiple of four: 3 types take 6 + 2 = 8 bytes.
  const std::uint64_t lengthBytes = 2 * static_cast<std::uint64_t>(typeCount) + ((typeCount & 1) ? 2 : 0);
  if (!need(lengthBytes)) return false;
  lengths.resize(typeCount);
  for (std::uint32_t i = 0; i < typeCount; ++i) {
    lengths[i] = readI16(block + at + 2 * i);
    // Lengths are later cast to unsigned, where a negative one would become huge.
    if (lengths[i] < 0) return false;
  }
  at += lengthBytes;
  std::uint32_t structCount = 0;
  if (!count("STRC", kMaxStructs, structCount)) return false;
  structs.resize(structCount);
  structOfType.assign(typeCount, -1);
  for (std::uint32_t i = 0; i < structCount; ++i) {
    if (!need(4)) return false;
    Struct& s = structs[i];
    s.type = readI16(block + at);
    const std::int16_t memberCount = readI16(block + at + 2);
    at += 4;
    // The last condition refuses a second structure for the same type, which keeps structOfType
    // one to one.
    if (s.type < 0 || static_cast<std::uint32_t>(s.type) >= typeCount || memberCount < 0 ||
        memberCount > kMaxMembers || structOfType[static_cast<std::size_t>(s.type)] != -1) {
      return false;
    }
    structOfType[static_cast<std::size_t>(s.type)] = static_cast<std::int32_t>(i);
    if (!need(4 * static_cast<std::uint64_t>(memberCount))) return false;
    s.members.resize(static_cast<std::size_t>(memberCount));
    for (Member& m : s.members) {
      m.type = readI16(block + at);
      m.name = readI16(block + at + 2);
      at += 4;
      if (m.type < 0 || static_cast<std::uint32_t>(m.type) >= typeCount || m.name < 0 ||
          static_cast<std::uint32_t>(m.name) >= nameCount) {
        return false;
      }
    }
  }
  firstStructType = structs[0].type;

  // Every structure is exactly as long as its members; the reader descends
  // into every non-pointer member whose type index is at or past the first
  // structure's, which must therefore be a structure; nesting is acyclic and
  // shallow; the pointer size comes from "ListBase" (two pointers).
  for (const Struct& s : structs) {
    std::uint64_t sum = 0;
    for (const Member& m : s.members) {
      // This must hold for all structures before checkNesting runs, since that uses structOfType
      // of a nested member as an index without testing for -1.
      if (isNested(m) && structOfType[static_cast<std::size_t>(m.type)] < 0) return false;
      sum += elementSize(m);
    }
    if (sum != static_cast<std::uint64_t>(lengths[static_cast<std::size_t>(s.type)])) return false;
  }
  const std::int32_t listBase = structByName("ListBase");
  if (listBase < 0 || structLength(listBase) != 2 * kPointerSize) return false;
  // Shared by all the calls below, so that a structure reached from several others is walked once.
  std::vector<std::uint8_t> state(structCount, 0);
  std::vector<std::uint32_t> depth(structCount, 0);
  for (std::uint32_t i = 0; i < structCount; ++i) {
    if (!checkNesting(static_cast<std::int32_t>(i), state, depth)) return false;
  }
  return true;
}

// Depth-first over nested members: state 1 while on the path (a cycle when
// met again), 2 when done with its depth known.
bool BulletFileCheck::Tables::checkNesting(std::int32_t index, std::vector<std::uint8_t>& state,
                                           std::vector<std::uint32_t>& depth) const {
  const std::size_t i = static_cast<std::size_t>(index);
  if (state[i] == 2) return true;
  if (state[i] == 1) return false;
  state[i] = 1;
  std::uint32_t deepest = 0;
  for (const Member& m : structs[i].members) {
    if (!isNested(m)) continue;
    const std::int32_t inner = structOfType[static_cast<std::size_t>(m.type)];
    if (!checkNesting(inner, state, depth)) return false;
    if (depth[static_cast<std::size_t>(inner)] > deepest) deepest = depth[static_cast<std::size_t>(inner)];
  }
  // A structure without nested members has depth 1, one that holds it has depth 2, and so on up to
  // kMaxNesting.
  depth[i] = deepest + 1;
  state[i] = 2;
  return depth[i] <= kMaxNesting;
}

namespace {

// The reader's own DNA, parsed once from a 16-byte aligned copy as the
// reader does.
const BulletFileCheck::Tables* memoryTables() {
  // Null when the reader's own tables do not pass parse; check then refuses every file. The tables
  // are kept for the life of the process, so views into them stay valid.
  static const BulletFileCheck::Tables* tables = []() -> const BulletFileCheck::Tables* {
    // Static because the tables hold views into this string.
    static std::string copy(sBulletDNAstr64, static_cast<std::size_t>(sBulletDNAlen64));
    auto* parsed = new BulletFileCheck::Tables();
    // Origin 0 gives the same padding as an aligned address, wherever the string's bytes really
    // lie.
    if (!parsed->parse(reinterpret_cast<const std::uint8_t*>(copy.data()), copy.size(), 0)) {
      delete parsed;
      return nullptr;
    }
    return parsed;
  }();
  return tables;
}

}  // namespace

// ---- Chunks -------------------------------------------------------------------------------

struct BulletFileCheck::Chunk {
  std::uint32_t code;
  std::int32_t length;
  std::uint64_t oldPtr;
  // Index into the file's structures; negative for raw data without a structure.
  std::int32_t dna;
  std::int32_t count;
  std::uint64_t head;      // offset of the chunk's data
  bool converted = false;  // the reader rebuilds it in its own layout
  // The reader's structure of the same name, or -1 when there is none or the chunk is raw.
  std::int32_t memoryStruct = -1;
};

namespace {

// Loads the tag as chunk codes are loaded, so the two compare as integers.
std::uint32_t fourCC(const char* tag) { return ovn::loadLittleEndian32(reinterpret_cast<const std::uint8_t*>(tag)); }

// The reader's structure comparison (file structure i against its own
// structure i), then the marking of every structure that contains a
// differing one; true marks a structure the reader copies unchanged.
std::vector<bool> equalStructs(const BulletFileCheck::Tables& file, const BulletFileCheck::Tables& memory) {
  std::vector<int> flags(file.structs.size(), 0);  // 0 none, 1 differs, 2 equal
  for (std::size_t i = 0; i < file.structs.size(); ++i) {
    // Structures past the end of the reader's list keep 0: they do not count as equal, but neither
    // do they mark the structures that hold them.
    if (i >= memory.structs.size()) continue;
    const auto& old = file.structs[i];
    const auto& cur = memory.structs[i];
    flags[i] = 1;
    if (old.members.size() != cur.members.size()) continue;
    if (file.lengths[static_cast<std::size_t>(old.type)] != memory.lengths[static_cast<std::size_t>(cur.type)]) continue;
    // Members must agree in order, type name and full spelling. Indices are not compared, as the
    // two tables may number names and types differently.
    bool same = true;
    for (std::size_t m = 0; m < old.members.size() && same; ++m) {
      same = file.types[static_cast<std::size_t>(old.members[m].type)] ==
                 memory.types[static_cast<std::size_t>(cur.members[m].type)] &&
             file.names[static_cast<std::size_t>(old.members[m].name)].text ==
                 memory.names[static_cast<std::size_t>(cur.members[m].name)].text;
    }
    if (same) flags[i] = 2;
  }
  // A structure holding a differing one (not through a pointer) differs.
  bool changed = true;
  // Repeats until a pass changes nothing. If C (index 0) holds B (1), which holds a differing A
  // (2), the first pass marks B and the second marks C. Flags only go from 2 to 1, so it ends.
  while (changed) {
    changed = false;
    for (std::size_t i = 0; i < file.structs.size(); ++i) {
      if (flags[i] != 1) continue;
      const std::int16_t type = file.structs[i].type;
      for (std::size_t j = 0; j < file.structs.size(); ++j) {
        if (j == i || flags[j] != 2) continue;
        for (const auto& m : file.structs[j].members) {
          if (m.type == type && !file.names[static_cast<std::size_t>(m.name)].pointer) {
            flags[j] = 1;
            changed = true;
            break;
          }
        }
      }
    }
  }
  std::vector<bool> equal(flags.size());
  for (std::size_t i = 0; i < flags.size(); ++i) equal[i] = flags[i] == 2;
  return equal;
}

// Whether the reader may rebuild file structure fileIndex into its own
// structure memIndex: it looks a nested member's array length and stride up
// in the file's tables with its own name and type indices (those entries
// must agree), and it cannot rebuild pointer-to-pointer members safely.
bool convertible(const BulletFileCheck::Tables& file, const BulletFileCheck::Tables& memory, std::int32_t memIndex,
                 std::int32_t fileIndex, std::uint32_t depth) {
  if (memIndex < 0 || fileIndex < 0) return true;  // the reader skips it
  if (depth > BulletFileCheck::kMaxNesting) return false;
  const auto& cur = memory.structs[static_cast<std::size_t>(memIndex)];
  const auto& old = file.structs[static_cast<std::size_t>(fileIndex)];
  // Walks the reader's members, not the file's, because the reader's layout is the one being
  // filled.
  for (const auto& m : cur.members) {
    const auto& memName = memory.names[static_cast<std::size_t>(m.name)];
    const std::string_view memType = memory.types[static_cast<std::size_t>(m.type)];
    if (memName.pointerToPointer) return false;
    if (!(memory.isNested(m) && memory.structOfType[static_cast<std::size_t>(m.type)] >= 0)) continue;
    bool present = false;
    for (const auto& f : old.members) {
      present = present || (file.names[static_cast<std::size_t>(f.name)].text == memName.text &&
                            file.types[static_cast<std::size_t>(f.type)] == memType);
    }
    // A member the file does not have, by name and type together, needs no lookup.
    if (!present) continue;
    const std::size_t nameIndex = static_cast<std::size_t>(m.name);
    const std::size_t typeIndex = static_cast<std::size_t>(m.type);
    // These are the reader's indices applied to the file's tables: if a name is number 40 in the
    // reader's table, the file's number 40 must exist and be spelled the same.
    if (nameIndex >= file.names.size() || typeIndex >= file.types.size()) return false;
    if (file.names[nameIndex].text != memName.text || file.types[typeIndex] != memType) return false;
    if (!convertible(file, memory, memory.structOfType[typeIndex], file.structByName(memType), depth + 1)) {
      return false;
    }
  }
  return true;
}

}  // namespace

BulletFileCheck::BulletFileCheck() : file_(new Tables()), chunks_(new std::vector<Chunk>()) {}

BulletFileCheck::~BulletFileCheck() {
  delete file_;
  delete chunks_;
}

bool BulletFileCheck::check(const std::uint8_t* data, std::uint64_t size) {
  // Kept for mapBlocks, which compares addresses against it. The file's tables also point into
  // these bytes.
  data_ = data;
  *file_ = Tables();
  chunks_->clear();
  blocks_.clear();
  const Tables* memory = memoryTables();
  if (!memory || !data || size < kHeaderSize + kChunkHeaderSize ||
      size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    return false;
  }

  // Header: "BULLET", precision, '-' (64-bit pointers), 'v' (little
  // endian), three version digits; version 276 takes the reader's
  // broken-DNA paths.
  if (std::memcmp(data, "BULLET", 6) != 0 || (data[6] != 'f' && data[6] != 'd') || data[7] != '-' ||
      data[8] != 'v') {
    return false;
  }
  for (int i = 9; i < 12; ++i) {
    if (data[i] < '0' || data[i] > '9') return false;
  }
  if (std::memcmp(data + 9, "276", 3) == 0) return false;

  // The chunk list, as the reader walks it from offset 12 up to "DNA1".
  const std::uint32_t dna1 = fourCC("DNA1");
  const std::uint32_t sdna = fourCC("SDNA");
  // Old addresses must be unique and not null, since mapBlocks finds a chunk's data again by its
  // old address alone.
  std::unordered_map<std::uint64_t, std::size_t> pointers;
  std::uint64_t at = kHeaderSize;
  bool ended = false;
  while (!ended) {
    // at never exceeds size: the header fits, and each chunk's length is checked against what
    // remains before at moves on.
    if (size - at < kChunkHeaderSize) return false;
    Chunk chunk;
    chunk.code = ovn::loadLittleEndian32(data + at);
    chunk.length = readI32(data + at + 4);
    chunk.oldPtr = ovn::loadLittleEndian64(data + at + 8);
    chunk.dna = readI32(data + at + 16);
    chunk.count = readI32(data + at + 20);
    chunk.head = at + kChunkHeaderSize;
    if (chunk.code == sdna) return false;
    if (chunk.length < 0 || static_cast<std::uint64_t>(chunk.length) > size - chunk.head) return false;
    at = chunk.head + static_cast<std::uint64_t>(chunk.length);
    // Leaves before the tests below, so the DNA chunk's own old address and count do not matter.
    // Reaching it is the only way out of the loop without failing.
    if (chunk.code == dna1) {
      ended = true;
      break;
    }
    if (chunk.oldPtr == 0 || chunk.count < 0 || !pointers.emplace(chunk.oldPtr, chunks_->size()).second) return false;
    // The reader stops once nothing is left after a chunk.
    if (at == size) return false;
    chunks_->push_back(chunk);
  }

  // The DNA block the reader will use: its scan over the whole file keeps the
  // last "SDNANAME" (directly, or 24 bytes after a "DNA1" chunk header),
  // stopping early only after a "REND" seen past offset 0.
  std::uint64_t dnaAt = 0;
  std::uint64_t dnaLength = 0;
  bool rend = false;
  // Goes byte by byte, so tags inside chunk data count too. With "DNA1" at 1000 in a 5000-byte
  // file, dnaAt becomes 1024 with the chunk's length; at 1024 the direct match replaces that
  // length with the 3976 bytes left. After a "REND" the loop stops first, and the chunk's length
  // stands.
  for (std::uint64_t i = 0; i < size; ++i) {
    const std::uint8_t* p = data + i;
    const std::uint64_t left = size - i;
    if (!rend && i > 0 && left >= 4 && std::memcmp(p, "REND", 4) == 0) rend = true;
    if (left >= 4 && std::memcmp(p, "DNA1", 4) == 0) {
      if (left < kChunkHeaderSize) return false;  // the reader would read a header past the end
      const std::int32_t length = readI32(p + 4);
      if (length >= 0 && left - kChunkHeaderSize >= 8 && std::memcmp(p + kChunkHeaderSize, "SDNANAME", 8) == 0) {
        dnaAt = i + kChunkHeaderSize;
        dnaLength = static_cast<std::uint64_t>(length);
      } else {
        // A later "DNA1" without tables behind it cancels an earlier find.
        dnaAt = 0;
        dnaLength = 0;
      }
    } else if (left >= 8 && std::memcmp(p, "SDNANAME", 8) == 0) {
      dnaAt = i;
      dnaLength = left;
    }
    if (rend && dnaAt) break;
  }
  if (!dnaAt || !dnaLength || dnaLength > size - dnaAt) return false;
  Tables& file = *file_;
  // The real address is passed as origin because the padding depends on it: the same bytes at
  // another alignment could parse differently.
  if (!file.parse(data + dnaAt, dnaLength, reinterpret_cast<std::uintptr_t>(data + dnaAt))) return false;

  // Basic types the reader copies by their file length must have its own.
  for (std::size_t t = 0; t < file.types.size(); ++t) {
    const std::int32_t mine = memory->typeByName(file.types[t]);
    // Structures are left out here because equalStructs compares them, and types the reader does
    // not know are skipped. A file giving a 4-byte basic type 8 bytes is refused.
    if (mine >= 0 && memory->structOfType[static_cast<std::size_t>(mine)] < 0 &&
        memory->lengths[static_cast<std::size_t>(mine)] != file.lengths[t]) {
      return false;
    }
  }

  const std::vector<bool> equal = equalStructs(file, *memory);
  for (Chunk& chunk : *chunks_) {
    if (chunk.dna < 0) continue;  // kept raw by the reader
    if (static_cast<std::uint64_t>(chunk.dna) >= file.structs.size()) return false;
    const std::uint64_t oldLength = file.structLength(chunk.dna);
    const std::uint64_t count = static_cast<std::uint64_t>(chunk.count);
    // The product stays below 2^46, so it cannot wrap. Spare bytes after the last element are
    // allowed.
    if (count * oldLength > static_cast<std::uint64_t>(chunk.length)) return false;
    const std::string_view name = file.types[static_cast<std::size_t>(file.structs[chunk.dna].type)];
    // Found by name, whereas equalStructs compares by index. A structure that merely moved to
    // another index can therefore count as different and be rebuilt.
    chunk.memoryStruct = memory->structByName(name);
    chunk.converted = !equal[static_cast<std::size_t>(chunk.dna)] && chunk.memoryStruct >= 0 && name != "Link";
    if (!chunk.converted) continue;
    // Rebuilding can enlarge a chunk: 1,000,000 elements of 3,000 bytes would need 3,000,000,000
    // bytes, more than an int holds.
    if (count * memory->structLength(chunk.memoryStruct) > kMaxConvertedBytes) return false;
    if (!convertible(file, *memory, chunk.memoryStruct, chunk.dna, 0)) return false;
  }
  return true;
}

// Call it after check has returned true and the reader has parsed the same bytes; it relies on the
// chunk list and structure indices check left behind.
void BulletFileCheck::mapBlocks(bParse::btBulletFile& file) {
  blocks_.clear();
  const Tables* memory = memoryTables();
  for (const Chunk& chunk : *chunks_) {
    void* lib = file.findLibPointer(reinterpret_cast<void*>(static_cast<std::uintptr_t>(chunk.oldPtr)));
    // Chunks the reader does not know by their old address get no block, so lookups there give
    // null.
    if (!lib) continue;
    Block block;
    block.count = static_cast<std::uint64_t>(chunk.count);
    block.bytes = static_cast<std::uint64_t>(chunk.length);
    // An address inside the file's own bytes means the reader did not make a copy. Such a chunk,
    // like a raw one or one of unknown structure, gets count 0: it can satisfy a request for bytes
    // but not one for typed elements.
    if (chunk.dna >= 0 && chunk.memoryStruct >= 0 && lib != data_ + chunk.head) {
      block.type = memory->types[static_cast<std::size_t>(memory->structs[chunk.memoryStruct].type)];
      // A rebuilt chunk has the reader's size, not the file's: 2 elements that grow from 40 to 48
      // bytes take 96 bytes, not 80.
      if (chunk.converted) block.bytes = block.count * memory->structLength(chunk.memoryStruct);
    } else {
      block.count = 0;
    }
    blocks_[lib] = block;
  }
}

// Matches only the start of a block; an address inside one gives null. The result is valid until
// the next check or mapBlocks, which clear the map.
const BulletFileCheck::Block* BulletFileCheck::blockAt(const void* pointer) const {
  auto found = blocks_.find(pointer);
  return found == blocks_.end() ? nullptr : &found->second;
}

const BulletFileCheck::Block* BulletFileCheck::blockOf(const void* pointer, std::string_view type,
                                                       std::uint64_t count) const {
  const Block* block = blockAt(pointer);
  if (!block) return nullptr;
  // Without a type, count is a number of bytes: three 16-byte elements are asked for as 48. With a
  // type it is a number of elements, and the type name must match exactly.
  if (type.empty()) return block->bytes >= count ? block : nullptr;
  return block->type == type && block->count >= count ? block : nullptr;
}

}  // namespace jux::detail
