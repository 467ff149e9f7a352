#pragma once
// Builds D2a layout files in the binary form (".d2b", big-endian): the
// header with the object counts, the table sizes, the formula byte code,
// the three key pools, an empty formula block, the sections, point and
// sound tags, the user float variables and the object records with their
// channel groups; and the key pools of that form on their own.
//
// Channels carry their keys: the writer appends them to the pool of their
// kind and writes the index and count it gave them (index -1 and count 0
// for a channel without keys), unless the channel names its own words.

#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct D2bSection {
  std::string name;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
};

// One key of a key pool: its frame, its value (a float, or an integer held
// as a float for the integer pool) and the curve of the segment it begins.
struct D2bKey {
  std::int32_t frame = 0;
  float value = 0.0f;
  std::int32_t curve = 0;
};

// The float key pool ("KeyFloat") as the file stores it: 12 bytes per key,
// big-endian; with intValues the integer pool ("KeyInt"), each value
// truncated to a 32-bit integer word.
std::vector<std::uint8_t> writeD2bKeyPool(const std::vector<D2bKey>& keys, bool intValues);

// One channel of a group. keyList and keyListSize, when not kAuto, are
// written as given (the keys still go to the pool).
struct D2bChannel {
  static constexpr std::int32_t kAuto = INT32_MIN;
  std::vector<D2bKey> keys;
  std::int32_t keyList = kAuto;
  std::int32_t keyListSize = kAuto;
};
// A channel holding one key at frame 0.
D2bChannel d2bValue(float value);

struct D2bTextKey {
  std::int32_t frame = 0;
  std::u16string value;
  std::int32_t curve = 0;
};

struct D2bObject {
  std::uint16_t type = 0;
  std::uint16_t uniqueId = 0;
  std::uint32_t nameId = 0;
  std::uint16_t clipId = 0;
  std::uint32_t flags = 0;
  float dispStart = 0.0f;
  float dispEnd = 60.0f;
  std::uint8_t absoluteDepth = 0;
  std::uint32_t posName = 0;
  D2bChannel pos[5];  // x, y, w, h, pri
  D2bChannel color[4];  // a, r, g, b
  D2bChannel rotation;
  D2bChannel blend;  // integer pool
  float anchor[2] = {0.0f, 0.0f};
  std::int16_t sdwType = 0;
  D2bChannel sdwColor[4];
  D2bChannel sdwOffset;
  std::int32_t formulas[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  float anchorScale[2] = {1.0f, 1.0f};
  // Texture (type 0).
  std::string texName;
  std::string maskName;
  D2bChannel uv[4];
  D2bChannel maskUv[4];
  std::int32_t uvFormulas[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  std::uint8_t slice = 0;
  float borders[4] = {};
  std::uint32_t sliceTexture[2] = {};
  // Message and message tag (types 1 and 7).
  std::uint16_t font = 1;
  // 0 left, 1 centre, 2 right of the position (align across, alignV down).
  std::uint8_t align = 0;
  std::uint8_t alignV = 0;
  std::vector<D2bTextKey> text;
  // The text window (width, height; a negative width: none) and the line
  // space.
  float window[2] = {-1.0f, -1.0f};
  float lineSpace = 0.0f;
  // Window (type 3).
  std::int32_t windowType = 1;
  // Reference (type 5).
  std::vector<std::uint16_t> children;
  std::int32_t refType = 0;
  std::string file;
  std::string command;
  std::int32_t refFlag = 0;
  std::uint8_t anchorEnable = 0;
  std::int32_t anchorType = 0;
};

// A texture object of size w x h at (x, y) (the top-left corner), alpha
// 255, showing texName whole.
D2bObject d2bTexture(std::uint16_t uniqueId, const std::string& name, const std::string& texName, float x, float y,
                     float w, float h);
// An object of type keyed at frame 0: position (x, y, w, h, depth 0) and
// colour (255 in every channel), shown from frame 0 to length; a message
// (type 1) gets an empty text key, a texture (type 0) its whole picture
// (UVs 0 to 1).
D2bObject d2bKeyed(std::uint16_t type, std::uint16_t uniqueId, const std::string& name, float x, float y, float w,
                   float h, float length);
// A reference object naming a layout file (without extension), starting in
// command and looping with bit 0 of flag.
D2bObject d2bReference(std::uint16_t uniqueId, const std::string& name, const std::string& file,
                       const std::string& command = "", std::int32_t flag = 0);

struct D2bTag {
  std::string name;
  std::uint32_t frame = 0;
};

struct D2bVariable {
  std::uint32_t nameId = 0;
  D2bChannel channel;
};

struct D2bLayout {
  std::int32_t version = 1612;
  float loopStart = 0.0f;
  float loopEnd = -1.0f;
  std::vector<std::uint8_t> byteCode;
  std::vector<D2bSection> sections;
  std::vector<D2bTag> pointTags;
  std::vector<D2bTag> soundTags;
  std::vector<D2bVariable> variables;
  std::vector<D2bObject> objects;
  // The header's counts in file order (textures, messages, frames, lines,
  // references, windows, message tags, collisions); empty: counted from
  // the objects by type, any other type counted as a texture.
  std::vector<std::int32_t> counts;
};

// A frame (type 2) none of whose width and height keys is over one unit
// either way is an anchor: it places, scales and fades what hangs on it and
// what the game finds by its name, and is no picture. writeD2b writes such
// a frame as a collision box (type 8), which carries the same channels and
// is never drawn, so that no anchor draws as a dot (a layout whose counts
// are given keeps its frames).
bool isD2bAnchorFrame(const D2bObject& object);

std::vector<std::uint8_t> writeD2b(const D2bLayout& layout);

// A version-1612 layout using every part of the form: a texture with a
// mask, UV formulas, slicing and a clip object; a message whose text names
// message 0x123456; a frame, a window, a line, a collision, a message tag,
// a variable record; a reference parenting the frame and naming
// "child_layout" (section "loop", looping); sections "in" and "loop", a
// point tag, sound tags "se_hit_01" at 60, "se_b" at 0 and "se_c" at 30;
// a user float variable "speed" that the formulas read.
D2bLayout d2bFeatureLayout();

// A layout without objects (version 1400) of the named sections.
std::vector<std::uint8_t> writeD2bLayout(const std::vector<D2bSection>& sections);
// A layout of the named sections whose timeline reaches past the last
// section's end (one frame object shown from frame 0 until 10 frames after
// it), so that a label played by jumping the frame runs its whole range.
std::vector<std::uint8_t> writeD2bTimeline(const std::vector<D2bSection>& sections);
// A layout of the named sections with one reference object per file
// (layout name without extension, no start section), in order; each shows
// on frame 0 only, so that the layout's timeline stays 1 frame long.
std::vector<std::uint8_t> writeD2bLayoutReferring(const std::vector<std::string>& files,
                                                  const std::vector<D2bSection>& sections = {});

}  // namespace ovn::test
