/*
 * Maps a resource name to a path by hashing its extension, finding that hash in a fixed table and
 * joining a platform folder, a sub-folder and the bare file name. The index found selects the
 * table entry, its precomputed id and its use counter, so the three arrays stay parallel. Window
 * settings may swap the sub-folder before the path is assembled through a bounded builder. The
 * installer hooks the resolver into the loader first and then sets the loader's root from the
 * working directory.
 */
#include "engine/app/resource_path_resolver.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

#include "engine/app/window_settings.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"

namespace ovn {
namespace {

// The extension has no dot and the sub-folder ends in '/', because the resolver joins base,
// sub-folder and file name with no separator of its own.
struct ExtensionEntry {
  const char* extension;
  const char* subFolder;
  std::uint8_t platform;  // 1: under "resource/target/win/", 0: under "resource/common/"
};

// The search takes the first matching id, so an extension listed twice would never reach its
// second entry.
constexpr ExtensionEntry kExtensions[] = {
    {"bntx", "texture/", 1},    {"gxt", "texture/", 1},         {"gnf", "texture/", 1},
    {"dds", "texture/", 1},     {"eff", "eff/", 0},             {"d2b", "d2anime/", 0},
    {"mtb", "motion/", 1},      {"amtb", "motion/", 1},         {"efp", "efp/", 0},
    {"efmdl", "efmodel/", 0},   {"mntx", "mdltex/", 1},         {"mxt", "mdltex/", 1},
    {"mnf", "mdltex/", 1},      {"mds", "mdltex/", 1},          {"mdl", "model/", 1},
    {"uchr", "utilitymodel/", 0}, {"chr", "character/", 0},     {"xsca", "camera/", 0},
    {"csp", "shader/", 1},      {"sxd", "sound/sndx/", 1},      {"sxd1", "sound/stream/", 1},
    {"sxd2", "sound/stream/", 1}, {"sxd3", "sound/stream/", 1}, {"blc", "collision/", 0},
    {"hmap", "collision/", 0},  {"acf", "sound/", 1},           {"acb", "sound/binary/", 1},
    {"awb", "sound/stream/", 1}, {"blp", "collision/", 0},      {"btr", "model/", 1},
    {"cgfx", "shader/win/", 1}, {"ckd", "model/", 1},           {"crash", "event/", 0},
    {"enmy", "enemy_area/", 0}, {"ensec", "database/minion/", 0}, {"ensp", "enemy_area/sub_param/", 0},
    {"envs", "envs/", 0},       {"event", "event/", 0},         {"egm", "gimmick/", 0},
    {"gdt", "gadget/", 0},      {"gpr", "model/", 1},           {"hocb", "collision/", 0},
    {"ict", "introcamera/", 0}, {"lua", "script/", 1},          {"luac", "script/", 1},
    {"la", "area/", 0},         {"map", "map/", 0},             {"mbp", "motion/", 0},
    {"mef", "mapeffect/", 0},   {"mp4", "video/", 1},           {"mpef", "gadget/", 0},
    {"msn", "mission/list/", 0}, {"sa", "sa/", 0},              {"scene", "scene/", 0},
    {"shlt", "shdata/", 0},     {"skl", "skeleton/", 0},        {"sndloc", "sound/locate/", 0},
    {"wp", "waypoint/", 0},
};
constexpr std::uint32_t kExtensionCount = sizeof kExtensions / sizeof kExtensions[0];
// Changes to the list must update this number too, or the build stops.
static_assert(kExtensionCount == 58);

// Longest extension text looked up; a longer one matches nothing.
constexpr std::uint64_t kMaxExtensionLength = 15;
// Longest file name resolved.
constexpr std::uint64_t kMaxFileNameLength = 255;

struct Substitution {
  const char* from;
  const char* to;
};
// Both tables hold "mdltex/", so the order in which the resolver applies them decides which
// replacement wins.
constexpr Substitution kModelTable[] = {{"model/", "model_low/"}, {"mdltex/", "mdltex_low/"}};
constexpr Substitution kTextureTable[] = {{"texture/", "texture12/"}, {"mdltex/", "mdltex12/"}};

// Slot i of both arrays belongs to kExtensions[i]. Static storage and the constructor's stores
// start each count at zero.
struct ExtensionTable {
  std::uint32_t ids[kExtensionCount];
  std::atomic<std::uint32_t> useCounts[kExtensionCount];

  ExtensionTable() {
    for (std::uint32_t i = 0; i < kExtensionCount; ++i) {
      ids[i] = crc32String(kExtensions[i].extension);
      useCounts[i].store(0, std::memory_order_relaxed);
    }
  }
};

// Built on the first use, once, whichever thread comes first.
ExtensionTable& extensionTable() {
  static ExtensionTable table;
  return table;
}

// The table index of an extension, or -1.
std::int32_t findExtension(const char* extension) {
  if (std::strlen(extension) > kMaxExtensionLength) return -1;
  // Only hashes are compared from here on, never the text itself.
  const std::uint32_t id = crc32String(extension);
  const ExtensionTable& table = extensionTable();
  for (std::uint32_t i = 0; i < kExtensionCount; ++i) {
    if (table.ids[i] == id) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// Matches the whole sub-folder, not a prefix: "model/" is replaced, "utilitymodel/" is not. The
// result is either a string literal or the caller's own pointer, so nothing has to be freed.
template <std::uint64_t N>
const char* substitute(const Substitution (&table)[N], const char* folder) {
  const std::uint32_t id = crc32String(folder);
  for (const Substitution& entry : table) {
    if (crc32String(entry.from) == id) return entry.to;
  }
  return folder;
}

// Appends texts into a sized buffer; the first that does not fit fails the
// whole result.
class PathBuilder {
public:
  // Capacity must be at least 1; the resolver rejects a zero size before it builds one.
  PathBuilder(char* output, std::uint64_t capacity) : output_(output), capacity_(capacity) {}

  bool append(const char* text, std::uint64_t length) {
    // Keeps a byte for the terminator: with capacity 8 and 3 characters written, 5 remain, so 4
    // more fit and 5 fail. length_ thus stays below capacity_ and the subtraction cannot wrap.
    if (length >= capacity_ - length_) return false;
    std::memcpy(output_ + length_, text, length);
    length_ += length;
    output_[length_] = '\0';
    return true;
  }
  bool append(const char* text) { return append(text, std::strlen(text)); }

private:
  char* output_;
  std::uint64_t capacity_;
  std::uint64_t length_ = 0;
};

// Accepts a null output or a zero size, since the argument check itself ends here.
std::int32_t fail(char* output, std::uint64_t outputSize) {
  if (output && outputSize > 0) output[0] = '\0';
  return -1;
}

}  // namespace

std::int32_t resolveResourcePath(char* output, std::uint64_t outputSize, const char* path) {
  if (!output || outputSize == 0 || !path) return fail(output, outputSize);
  // Clears the buffer before path is read, so path must not point to the start of output. It also
  // makes "" and "/" succeed with an empty result.
  output[0] = '\0';
  PathBuilder builder(output, outputSize);

  const char* rest = path[0] == '/' ? path + 1 : path;
  if (rest[0] == '\0') return 0;

  // The last dot may sit in a directory: "a.b/c" yields "b/c", which is no table extension, so the
  // name passes through unchanged.
  const char* dot = std::strrchr(rest, '.');
  const std::int32_t index = dot ? findExtension(dot + 1) : -1;
  // Copies path rather than rest, so an unlisted name keeps its leading '/'; a listed one loses
  // it.
  if (index < 0) return builder.append(path) ? 0 : fail(output, outputSize);

  const char* name = rest;
  // Both slash styles end a directory: "chara/ch001.chr" and "chara\ch001.chr" each leave
  // "ch001.chr", giving "resource/common/character/ch001.chr".
  for (const char* c = rest; *c; ++c) {
    if (*c == '/' || *c == '\\') name = c + 1;
  }
  const std::uint64_t nameLength = std::strlen(name);
  if (nameLength > kMaxFileNameLength) return fail(output, outputSize);

  const ExtensionEntry& entry = kExtensions[index];
  const char* folder = entry.subFolder;
  if (const WindowSettings* settings = WindowSettings::getInstance()) {
    // With both switches on, "mdltex/" becomes "mdltex_low/" here, which the texture table does
    // not hold, so the model choice stands.
    if (settings->getLowQualityModelInEffect()) folder = lowQualityModelFolder(folder);
    if (settings->getLowQualityTextureInEffect()) folder = lowQualityTextureFolder(folder);
  }
  const char* base = entry.platform ? "resource/target/win/" : "resource/common/";
  // The placed test compares against the substituted folder: with low-quality textures on,
  // "resource/target/win/texture/a.dds" does not count as placed and is rebuilt under
  // "texture12/". Its first comparison must come first, as it proves rest is long enough to be
  // read at baseLength.
  const std::uint64_t baseLength = std::strlen(base);
  const std::uint64_t folderLength = std::strlen(folder);
  // A path already in its place (a resolved one, or one a file walk found
  // in a folder of that place) is kept whole with the folders below it.
  const bool placed = std::strncmp(rest, base, baseLength) == 0 &&
                      std::strncmp(rest + baseLength, folder, folderLength) == 0;
  if (placed) {
    if (!builder.append(rest)) return fail(output, outputSize);
  } else if (!builder.append(base, baseLength) || !builder.append(folder, folderLength) ||
             !builder.append(name, nameLength)) {
    return fail(output, outputSize);
  }
  // Reached only by table extensions whose path fitted. Relaxed order suffices, as no other data
  // depends on the count.
  extensionTable().useCounts[index].fetch_add(1, std::memory_order_relaxed);
  return 0;
}

std::int32_t resolveResourcePath(char* output, const char* path) {
  return resolveResourcePath(output, Loader::kPathCapacity, path);
}

const char* lowQualityModelFolder(const char* folder) { return substitute(kModelTable, folder); }

const char* lowQualityTextureFolder(const char* folder) { return substitute(kTextureTable, folder); }

std::uint32_t resourceExtensionUseCount(const char* extension) {
  if (!extension) return 0;
  const std::int32_t index = findExtension(extension);
  return index < 0 ? 0 : extensionTable().useCounts[index].load(std::memory_order_relaxed);
}

bool installResourcePathResolver(Loader& loader) {
  // Done before anything can fail, so the resolver stays installed even when false is returned.
  Loader::setPathResolver(&resolveResourcePath);
  char directory[Loader::kPathCapacity];
  if (!::getcwd(directory, sizeof directory)) return false;
  const std::uint64_t length = std::strlen(directory);
  // The '/' and the terminator take indices length and length + 1, so both must lie inside the
  // array.
  if (length + 1 >= sizeof directory) return false;
  directory[length] = '/';
  directory[length + 1] = '\0';
  return loader.setRoot(directory);
}

}  // namespace ovn
