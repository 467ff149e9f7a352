// The font manager's configuration: the font table built from the rows of
// "font_config_xx.csv", each set's files loaded as the row names them.

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "engine/core/delimited_text.h"
#include "engine/core/error_message.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/load/loader.h"
#include "engine/core/localisation.h"
#include "engine/core/memory.h"
#include "engine/core/text_parse.h"
#include "engine/text/font.h"
#include "engine/text/glyph_set.h"
#include "engine/text/outline_font.h"

namespace ovn {
namespace {

constexpr const char* kGlyphFolder = "resource/common/fontglyph/";
constexpr const char* kTextureFolder = "resource/target/win/texture/";
// The header and 65,535 records of 20 bytes fit well within it.
constexpr std::uint64_t kMaxGlyphFileSize = 2ull << 20;

// An empty first field counts as a comment too, so readFontRows passes over blank rows along with
// those starting with '#' or ';'.
bool startsComment(const char* field) { return field[0] == 0 || field[0] == '#' || field[0] == ';'; }

// An id or set index read from a field, or -1 when outside 0 to limit - 1.
std::int32_t indexField(const char* field, std::int32_t limit) {
  const std::int32_t value = parseInt(field);
  return value >= 0 && value < limit ? value : -1;
}

}  // namespace

// One bitmap set waiting for its glyph file. The record owns the file handle and the path, so it
// has to outlive the load and whatever reads the file's data.
struct Font::PendingGlyphSet {
  std::int32_t id = 0;
  std::int32_t set = 0;
  LH_Binary file{kMaxGlyphFileSize};
  std::string path;
};

// Returns false when a path is empty, the set index is out of range or no font can be had for the
// id. True means the set was accepted, not that its files have loaded: bitmap sets finish later in
// updateFontLoading.
bool Font::addGlyphSet(std::int32_t id, std::int32_t setIndex, const char* glyphPath, const char* texturePath,
                       bool outline) {
  if (!glyphPath || !glyphPath[0] || !texturePath || !texturePath[0]) return false;
  if (setIndex < 0 || setIndex >= FontPack::kSetCount) return false;
  FontPack* font = findOrCreateFont(id, outline);
  if (!font) return false;
  // The debug items name a set after its texture's file.
  std::string_view name = texturePath;
  if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  // Only the last suffix is cut. A path ending in "/menu.dds" gives "menu", while an outline
  // font's "/menu.ttf.dds" gives "menu.ttf".
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  font->textureNames[setIndex].assignCStr(std::string(name).c_str());
  if (font->outline) {
    // An outline font has one OutlineFont per id, so a further call for the same id only renames
    // the set and starts no second load.
    if (outlineFonts_[id]) return true;
    void* block = memory::allocateFrom(sizeof(OutlineFont), "OutlineFont", memory::getCurrentAllocator());
    if (!block) return true;
    outlineFonts_[id] = new (block) OutlineFont(id, glyphPath);
    font->outlineFont = outlineFonts_[id];
    outlineFonts_[id]->requestFile();
    return true;
  }
  void* block = memory::allocateFrom(sizeof(PendingGlyphSet), "Font", memory::getCurrentAllocator());
  if (!block) return true;
  auto* pending = new (block) PendingGlyphSet();
  pending->id = id;
  pending->set = setIndex;
  pending->path = glyphPath;
  // The texture belongs to the font and the glyph file to the pending record. Both loads run side
  // by side, and updateFontLoading waits for the two of them.
  font->textures[setIndex].load(texturePath);
  pending->file.load(glyphPath);
  pendingSets_.push_back(pending);
  return true;
}

// The records were built by placement new in allocator memory, so each is destroyed by hand before
// its block is released.
void Font::dropPendingLoads() {
  for (PendingGlyphSet* pending : pendingSets_) {
    pending->~PendingGlyphSet();
    memory::release(pending);
  }
  pendingSets_.clear();
  pendingSetups_.clear();
}

// Polled until it returns false. True means that a glyph set or an outline setup is still waiting.
bool Font::updateFontLoading() {
  // The index moves on only past an entry that stays. Erasing entry 1 of three brings the former
  // entry 2 to index 1, which the next turn then looks at.
  for (std::size_t i = 0; i < pendingSets_.size();) {
    PendingGlyphSet* pending = pendingSets_[i];
    FontPack* font = findFont(pending->id);
    Texture* texture = font ? &font->textures[pending->set] : nullptr;
    // The glyph file is handed over only once its texture has finished as well, since
    // loadGlyphFile is given both.
    if ((texture && texture->updateWhenLoaded()) || pending->file.isLoading()) {
      ++i;
      continue;
    }
    // A set whose file does not load keeps no glyphs (the loader reported
    // it); a file the reader refuses is reported as a load error too.
    if (pending->file.getState() == LOAD_STATE_READY &&
        !loadGlyphFile(pending->id, pending->set, pending->file.getData(), pending->file.getSize(), texture))
      ErrorMessage::reportLoadError(pending->path.c_str());
    // The file's data and the path used above live in this record, so it goes only after they have
    // been read.
    pending->~PendingGlyphSet();
    memory::release(pending);
    pendingSets_.erase(pendingSets_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  for (std::size_t i = 0; i < pendingSetups_.size();) {
    const PendingOutlineSetup setup = pendingSetups_[i];
    OutlineFont* outline = getOutlineFont(setup.id);
    // Setup needs the outline file, so it is held back while that loads. An entry whose outline
    // font is gone is dropped without a setup.
    if (outline && outline->isFileLoading()) {
      ++i;
      continue;
    }
    if (outline) outline->setup(setup.id, setup.pageCount, setup.atlasSize, setup.pixelSize, setup.faceIndex);
    pendingSetups_.erase(pendingSetups_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (!pendingSets_.empty() || !pendingSetups_.empty()) return true;
  // Runs once per request, after the last load: the proportions are taken from the reference
  // fonts' sizes and the menu lists only sets in use. Clearing the flag keeps later polls from
  // repeating it.
  if (proportionsPending_) {
    proportionsPending_ = false;
    applyOutlineProportions();
    addWidthRateItems();
  }
  return false;
}

// Starts the loads and returns at once; the caller then polls updateFontLoading. The result is
// false when the data is missing, holds a zero byte or has a row with a required field empty.
bool Font::requestFonts(const void* data, std::uint32_t size) {
  const bool whole = readFontRows(data, size);
  proportionsPending_ = true;
  return whole;
}

// The blocking form of requestFonts: it drives the loader itself until nothing is pending.
bool Font::loadFonts(const void* data, std::uint32_t size) {
  requestFonts(data, size);
  while (updateFontLoading()) {
    Loader* loader = Loader::getInstance();
    if (!loader) continue;  // without a loader nothing stays loading
    loader->update();
    loader->waitForProgress(10);
  }
  return true;
}

bool Font::readFontRows(const void* data, std::uint32_t size) {
  if (!data || size == 0) return false;
  if (std::memchr(data, 0, size)) return false;
  bool whole = true;
  // The reader takes a signed 32-bit length, so a larger size is capped at 0x7FFFFFFF rather than
  // turning negative.
  Csv csv(static_cast<const char*>(data), static_cast<std::int32_t>(size > 0x7FFFFFFFu ? 0x7FFFFFFFu : size));
  bool more = csv.nextLine();  // the header line, whatever it holds
  for (; more; more = csv.nextLine()) {
    const std::string keyword = csv.nextField();
    if (startsComment(keyword.c_str())) continue;
    if (keyword == "Font") {
      const std::string idField = csv.nextField();
      const std::int32_t id = indexField(idField.c_str(), kMaxFonts);
      const std::string name = csv.nextField();
      const std::string outlineField = csv.nextField();
      const bool outline = parseInt(outlineField.c_str()) != 0;
      // An empty field here marks the table as incomplete, but the row is still used as far as its
      // id allows.
      if (idField.empty() || outlineField.empty()) whole = false;
      if (id < 0) continue;
      for (std::int32_t set = 0; set < FontPack::kSetCount; ++set) {
        const std::string setName = csv.nextField();
        // An empty column keeps its place: "a", "", "b" fills sets 0 and 2.
        if (setName.empty()) continue;
        // An outline font reads one file, named in its first set column.
        if (outline && set > 0) break;
        // A bitmap name gets its suffix here, so "menu" reads "menu.gly" and "menu.dds". An
        // outline font's field carries its own suffix, and its texture path serves only to name
        // the set.
        const std::string glyphPath = kGlyphFolder + setName + (outline ? "" : ".gly");
        const std::string texturePath = kTextureFolder + setName + ".dds";
        addGlyphSet(id, set, glyphPath.c_str(), texturePath.c_str(), outline);
      }
      // The name is set last because addGlyphSet creates the font. A row that names no set may
      // leave none to find.
      if (FontPack* font = findFont(id)) font->name.assignCStr(name.c_str());
    } else if (keyword == "FontWRate") {
      const std::int32_t id = indexField(csv.nextField(), kMaxFonts);
      const std::int32_t set = indexField(csv.nextField(), FontPack::kSetCount);
      const float rate = parseFloat(csv.nextField());
      // The rate applies only to a font that already exists, so this row has to follow the "Font"
      // row of its id.
      FontPack* font = id >= 0 ? findFont(id) : nullptr;
      if (font && set >= 0) font->sets[set].widthRate = rate;
    } else if (keyword == "OutlineFontOption") {
      const std::int32_t id = indexField(csv.nextField(), kMaxFonts);
      const std::int32_t pixelSize = parseInt(csv.nextField());
      const std::int32_t atlasSize = parseInt(csv.nextField());
      const std::int32_t pageCount = parseInt(csv.nextField());
      const std::string faceField = csv.nextField();
      const std::int32_t faceIndex = parseInt(faceField.c_str());
      if (faceField.empty()) whole = false;
      FontPack* font = id >= 0 ? findFont(id) : nullptr;
      OutlineFont* outline = id >= 0 ? outlineFonts_[id] : nullptr;
      // The page count is checked before the loop below uses it as the bound for indexing the
      // font's sets.
      if (!font || !font->outline || !outline || pageCount < 0 || pageCount > OutlineFont::kMaxPages) continue;
      // The outline file may still be loading, so the setup is queued for updateFontLoading
      // instead of being run here.
      pendingSetups_.push_back({id, pageCount, atlasSize, pixelSize, faceIndex});
      for (std::int32_t set = 0; set < pageCount; ++set) {
        GlyphSet& glyphs = font->sets[set];
        // Equal sizes make emSize / cellSize 1 until applyOutlineProportions rescales cellSize.
        glyphs.emSize = glyphs.nominalSize = glyphs.cellSize = static_cast<float>(pixelSize);
        glyphs.baselineShift = 0.0f;
      }
    }
  }
  return whole;
}

// Fits outline fonts to a bitmap font's proportions, using the first set of font 9 for font 2 and
// of font 7 for the others. Without that reference a font keeps the sizes from its option row.
void Font::applyOutlineProportions() {
  const std::int32_t language = getLanguageIndex();
  for (FontPack* font : fonts_) {
    if (!font->outline) continue;
    const FontPack* reference = findFont(font->id == 2 ? 9 : 7);
    if (!reference) continue;
    const GlyphSet& r = reference->sets[0];
    // A reference without sizes would divide by zero.
    if (r.nominalSize == 0.0f || r.emSize == 0.0f) continue;
    // Kept apart from the value so that a font or language without a case leaves baselineShift as
    // it was.
    bool shift = false;
    float value = 0.0f;
    if (font->id == 1) {
      if (language == 0) shift = true, value = 6.5f;
      if (language == 1) shift = true, value = 5.5f;
      if (language >= 13 && language <= 15) shift = true, value = -4.0f;
    } else if (font->id == 2) {
      if (language == 1) shift = true, value = 9.5f;
      if (language >= 13 && language <= 15) shift = true, value = -5.0f;
    }
    for (GlyphSet& s : font->sets) {
      // With an emSize of 32 and a reference cellSize of 40 for a nominalSize of 30, the cell
      // becomes 32 * 40 / 30, about 42.7.
      s.cellSize = s.emSize * r.cellSize / r.nominalSize;
      // Stored as a fraction of the reference's emSize, which beginRun multiplies by the text
      // height. A value of 6.5 over an emSize of 26 is 0.25, and at height 26 the row is floor(6.5
      // + 0.1) = 6.
      if (shift) s.baselineShift = value / r.emSize;
    }
  }
}

}  // namespace ovn
