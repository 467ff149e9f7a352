/*
 * Turns a chunk stream into one block of linked records. Census walks the stream once to count
 * what it holds, and both computeSize and build take the block's size from that count. build then
 * places all arrays, walks the stream again to give each record its initial values, and a third
 * time to fill in names and turn record numbers into pointers. The walks must agree on which
 * chunks count and in what order, since the running indexes are not checked against the array
 * sizes. The node tree comes last, once the variations it is bound to are filled.
 */
#include "engine/model/scene_graph.h"

#include <cstring>
#include <new>

#include "engine/core/byte_order.h"
#include "engine/core/name_id.h"
#include "engine/model/chunk_stream.h"
#include "engine/model/node_tree.h"
#include "engine/model/strings_block.h"

namespace ovn {
namespace {

// Compile-time constants, so the walks below can use them as case labels.
constexpr std::uint32_t kDSNA = fourCharTag("DSNA");
constexpr std::uint32_t kSceneGraphSTRB = fourCharTag("STRB");
constexpr std::uint32_t kBONE = fourCharTag("BONE");
constexpr std::uint32_t kBOIF = fourCharTag("BOIF");
constexpr std::uint32_t kIMTX = fourCharTag("IMTX");
constexpr std::uint32_t kEFFE = fourCharTag("EFFE");
constexpr std::uint32_t kTPAS = fourCharTag("TPAS");
constexpr std::uint32_t kTRSP = fourCharTag("TRSP");
constexpr std::uint32_t kCSTS = fourCharTag("CSTS");
constexpr std::uint32_t kCSTV = fourCharTag("CSTV");
constexpr std::uint32_t kSAMP = fourCharTag("SAMP");
constexpr std::uint32_t kSSTV = fourCharTag("SSTV");
constexpr std::uint32_t kMATE = fourCharTag("MATE");
constexpr std::uint32_t kVARI = fourCharTag("VARI");
constexpr std::uint32_t kPRIM = fourCharTag("PRIM");
constexpr std::uint32_t kSceneGraphNODE = fourCharTag("NODE");
constexpr std::uint32_t kSceneGraphBBOX = fourCharTag("BBOX");

// Fixed heads and payloads.
constexpr std::uint32_t kBoneHead = 4;
constexpr std::uint32_t kEffectHead = 16;
constexpr std::uint32_t kSetHead = 4;
constexpr std::uint32_t kVariationHead = 16;
// Stands for an absent reference in the stream and for a name id not yet set.
constexpr std::uint32_t kSceneGraphNone = 0xFFFFFFFFu;

// Index counts 32-bit words, not bytes: index 3 reads bytes 12 to 15. The caller must have checked
// the payload's length through head first.
std::uint32_t sceneGraphWord(const std::uint8_t* p, int index) { return loadLittleEndian32(p + 4 * index); }

// The children of chunk after a head of headBytes with the given tag.
std::uint64_t countTagged(const std::uint8_t* chunk, std::uint32_t headBytes, std::uint32_t tag) {
  ChunkCursor cursor(chunk);
  // Moves past the head so that its words are not read as child chunks. The fill walk uses the
  // same head size, or its children would differ from those counted here.
  cursor.head(headBytes);
  std::uint64_t n = 0;
  while (const std::uint8_t* child = cursor.next()) n += ChunkCursor::tagOf(child) == tag ? 1 : 0;
  return n;
}

// What the count walk finds; every later walk meets the same chunks.
struct Census {
  std::uint64_t effects = 0, passStates = 0, constantSets = 0, constantValues = 0, samplerSets = 0,
                samplerValues = 0, materials = 0, variations = 0, primitives = 0;
  std::uint64_t nodeBytes = 0, boxes = 0;
  bool anyNode = false;
  const std::uint8_t* names = nullptr;    // first "DSNA"
  const std::uint8_t* strings = nullptr;  // first "STRB"
  const std::uint8_t* bones = nullptr;    // first "BONE"
  std::uint64_t boneInfos = 0, boneMatrices = 0;

  // The cursor is taken by value, so counting does not advance the caller's copy, which build uses
  // again for its own walks.
  explicit Census(ChunkCursor stream) {
    while (const std::uint8_t* chunk = stream.next()) {
      switch (ChunkCursor::tagOf(chunk)) {
        case kDSNA:
          if (!names) names = chunk;
          break;
        case kSceneGraphSTRB:
          if (!strings) strings = chunk;
          break;
        case kBONE:
          if (!bones) {
            bones = chunk;
            // Children are counted for the first bone chunk alone, as build reads no other;
            // counting later ones would reserve room that stays unused.
            boneInfos = countTagged(chunk, kBoneHead, kBOIF);
            boneMatrices = countTagged(chunk, kBoneHead, kIMTX);
          }
          break;
        case kEFFE: ++effects; break;
        case kTRSP: ++passStates; break;
        case kCSTS:
          ++constantSets;
          constantValues += countTagged(chunk, kSetHead, kCSTV);
          break;
        case kSAMP:
          ++samplerSets;
          samplerValues += countTagged(chunk, kSetHead, kSSTV);
          break;
        case kMATE: ++materials; break;
        case kVARI:
          ++variations;
          primitives += countTagged(chunk, kVariationHead, kPRIM);
          break;
        case kSceneGraphNODE:
          anyNode = true;
          // Node bytes and boxes are only summed here. Boxes may come before the first node, so
          // whether they need room is decided in size, after the whole stream is seen.
          nodeBytes += NodeTree::nodeSize(chunk);
          break;
        case kSceneGraphBBOX:
          ++boxes;
          break;
        default: break;
      }
    }
  }

  // Has to add up the same pieces that build places, each rounded up by itself. A new array in
  // build needs its term here, or the region runs out. A stream with none of these chunks needs
  // just the 208 bytes of SceneGraph.
  std::uint64_t size() const {
    std::uint64_t bytes = sizeof(SceneGraph);
    if (bones) {
      bytes += roundUp16(sizeof(BoneTable)) + roundUp16(boneInfos * sizeof(BoneInfo)) +
               roundUp16(boneMatrices * sizeof(BoneMatrix));
    }
    if (strings) bytes += StringsBlock::computeSize(strings);
    bytes += roundUp16(effects * sizeof(ShaderEffect)) + roundUp16(passStates * sizeof(PassState)) +
             roundUp16(constantValues * sizeof(ConstantValue)) + roundUp16(constantSets * sizeof(ConstantSet)) +
             roundUp16(samplerValues * sizeof(SamplerValue)) + roundUp16(samplerSets * sizeof(SamplerSet)) +
             roundUp16(materials * sizeof(Material)) + roundUp16(variations * sizeof(Variation)) +
             roundUp16(primitives * sizeof(Primitive));
    // Boxes take room only along with a node tree; without a node chunk build makes no tree.
    if (anyNode) bytes += roundUp16(NodeTree::kTreeSize + nodeBytes) + NodeTree::kBoxSize * boxes;
    return bytes;
  }
};

// An array of count records of T from the region (null for none).
template <class T>
T* placeArray(BuildRegion& region, std::uint64_t count, bool* ok) {
  // An empty array is not a failure, so null is returned without touching ok.
  if (count == 0) return nullptr;
  void* at = region.place(count * sizeof(T));
  // The flag is cleared here but never set to true, so one flag can collect the failures of a
  // whole series of calls.
  if (!at) *ok = false;
  return static_cast<T*>(at);
}

// Record number n of an array of count, or null.
template <class T>
T* numbered(T* records, std::uint64_t count, std::uint32_t n) {
  // With 3 records, n = 2 gives the last one and n = 3 gives null. 0xFFFFFFFF, used for no
  // reference, gives null the same way for a count no larger than that.
  return n < count ? records + n : nullptr;
}

// The name id of a file name without its extension (the text before its
// last '.'); 0xFFFFFFFF without a name.
std::uint32_t sceneGraphPackIdOf(const char* fileName) {
  if (!fileName) return kSceneGraphNone;
  const char* dot = std::strrchr(fileName, '.');
  // Hashes just the bytes before the last dot: "a.b.fx" gives the id of "a.b", and a name without
  // a dot is hashed whole.
  return crc32Buffer(fileName, dot ? static_cast<std::uint64_t>(dot - fileName) : std::strlen(fileName));
}

}  // namespace

std::uint32_t sceneStreamBlendModes(const char* name) {
  // An entry's position is the mode number returned, so "Screen" gives 7. Reordering the table or
  // inserting a name in the middle would change the modes of existing streams.
  static constexpr const char* kNames[] = {"Disable",        "Normal", "Add",    "Subtract",
                                           "ReverseSubtract", "Multiply", "Multiply2Times", "Screen",
                                           "Darken",         "Lighten", "Average", "Exclusion"};
  if (!name) return 0;
  for (std::uint32_t i = 0; i < sizeof(kNames) / sizeof(kNames[0]); ++i) {
    if (std::strcmp(kNames[i], name) == 0) return i;
  }
  return 0;
}

std::uint64_t SceneGraph::computeSize(const std::uint8_t* stream, std::uint64_t length) {
  return Census(ChunkCursor::openStream(stream, length)).size();
}

SceneGraph* SceneGraph::build(void* memory, std::uint64_t memorySize, const std::uint8_t* stream,
                              std::uint64_t length) {
  if (!memory || reinterpret_cast<std::uintptr_t>(memory) % 16 != 0) return nullptr;
  const ChunkCursor top = ChunkCursor::openStream(stream, length);
  const Census census(top);
  // Tested before the first write, so a refused block is left untouched.
  if (memorySize < census.size()) return nullptr;

  auto* base = static_cast<std::uint8_t*>(memory);
  BuildRegion region{base, base + memorySize};
  // The first placement, so the graph starts at the block's own address. The result needs no null
  // test, because the size check above already covers these bytes.
  auto* graph = static_cast<SceneGraph*>(region.place(sizeof(SceneGraph)));
  // No constructor runs on the placed memory, so the pointers and counts are set by hand;
  // otherwise they would hold whatever the block held before.
  graph->name = graph->secondName = nullptr;
  graph->bounds = nullptr;
  graph->boneTable = nullptr;
  graph->nodeTree = nullptr;
  graph->variations = nullptr;
  graph->variationCount = 0;
  graph->shadowBufferCount = 0;
  graph->shadowBuffers = nullptr;
  graph->shadowBufferSpare = nullptr;
  graph->shadowBuffersBuilt = 0;
  graph->jointPaletteSize = 0;

  bool ok = true;
  StringsBlock* strings = census.strings ? StringsBlock::build(region, census.strings) : nullptr;
  // Fails only when the stream has a strings chunk that could not be built. A stream without one
  // is valid and leaves the names null.
  ok = ok && (strings || !census.strings);
  // Names are looked up in the strings block placed inside the region, so this has to be built
  // before the first record that uses a name.
  const auto str = [strings](std::uint32_t index) { return strings ? strings->get(index) : nullptr; };

  if (census.names) {
    ChunkCursor names(census.names);
    if (const std::uint8_t* p = names.head(8)) {
      graph->name = str(sceneGraphWord(p, 0));
      graph->secondName = str(sceneGraphWord(p, 1));
    }
  }

  if (census.bones) {
    auto* table = static_cast<BoneTable*>(region.place(sizeof(BoneTable)));
    BoneInfo* infos = placeArray<BoneInfo>(region, census.boneInfos, &ok);
    BoneMatrix* matrices = placeArray<BoneMatrix>(region, census.boneMatrices, &ok);
    if (table && ok) {
      *table = {nullptr, matrices, static_cast<std::uint32_t>(census.boneMatrices), infos, census.boneInfos};
      ChunkCursor bones(census.bones);
      if (const std::uint8_t* p = bones.head(kBoneHead)) table->name = str(sceneGraphWord(p, 0));
      std::uint64_t info = 0;
      std::uint64_t matrix = 0;
      while (const std::uint8_t* child = bones.next()) {
        ChunkCursor payload(child);
        if (ChunkCursor::tagOf(child) == kIMTX) {
          BoneMatrix& m = matrices[matrix++];
          // Zeroed first, so a payload shorter than 48 bytes leaves a zero matrix instead of old
          // memory.
          std::memset(&m, 0, sizeof(m));
          if (const std::uint8_t* p = payload.head(sizeof(BoneMatrix))) std::memcpy(&m, p, sizeof(m));
        } else if (ChunkCursor::tagOf(child) == kBOIF) {
          BoneInfo& b = infos[info++];
          b = {nullptr, nullptr, 0};
          if (const std::uint8_t* p = payload.head(8)) {
            b.name = str(sceneGraphWord(p, 0));
            // Only the matrix's address is taken, and the array is already placed, so a bone info
            // may come before the matrix it refers to.
            b.matrix = numbered(matrices, census.boneMatrices, sceneGraphWord(p, 1));
          }
        }
      }
      // The table is linked to the graph once its bones and matrices are in place; a failed
      // placement leaves the pointer null.
      graph->boneTable = table;
    }
    ok = ok && table;
  }

  ShaderEffect* effects = placeArray<ShaderEffect>(region, census.effects, &ok);
  PassState* passStates = placeArray<PassState>(region, census.passStates, &ok);
  ConstantValue* constantValues = placeArray<ConstantValue>(region, census.constantValues, &ok);
  ConstantSet* constantSets = placeArray<ConstantSet>(region, census.constantSets, &ok);
  SamplerValue* samplerValues = placeArray<SamplerValue>(region, census.samplerValues, &ok);
  SamplerSet* samplerSets = placeArray<SamplerSet>(region, census.samplerSets, &ok);
  Material* materials = placeArray<Material>(region, census.materials, &ok);
  Variation* variations = placeArray<Variation>(region, census.variations, &ok);
  Primitive* primitives = placeArray<Primitive>(region, census.primitives, &ok);
  // Sizing and placement follow the same walk, so this only fails when
  // they disagree: then nothing more is written.
  if (!ok) return nullptr;
  graph->variations = variations;
  graph->variationCount = census.variations;

  // Creation walk: every record exists, initialised, before any is filled,
  // so numbers may name records of later chunks.
  std::uint64_t nEffect = 0, nPass = 0, nValue = 0, nSet = 0, nSampler = 0, nSamplerSet = 0, nMaterial = 0,
                nVariation = 0, nPrimitive = 0;
  // Copying the cursor starts again from the first chunk; top itself is never advanced.
  ChunkCursor walk = top;
  while (const std::uint8_t* chunk = walk.next()) {
    switch (ChunkCursor::tagOf(chunk)) {
      case kSAMP: {
        SamplerSet& set = samplerSets[nSamplerSet++];
        // Each set takes the next slice of one shared value array. For sets of 2 and 3 values the
        // slices start at 0 and 2, and nSampler ends at 5.
        set = {0, samplerValues + nSampler, countTagged(chunk, kSetHead, kSSTV)};
        for (std::uint64_t i = 0; i < set.count; ++i) {
          samplerValues[nSampler++] = {nullptr,         nullptr, nullptr, kSceneGraphNone,
                                       kSceneGraphNone, nullptr, nullptr, -1};
        }
        // An empty set would otherwise point at the next set's values or past the end of the
        // array.
        if (set.count == 0) set.values = nullptr;
        break;
      }
      case kEFFE:
        effects[nEffect++] = {nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              {nullptr, nullptr},
                              kSceneGraphNone,
                              0};
        break;
      case kMATE:
        materials[nMaterial++] = {nullptr, nullptr, kSceneGraphNone, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
        break;
      case kVARI: {
        Variation& variation = variations[nVariation++];
        variation = {nullptr, primitives + nPrimitive, countTagged(chunk, kVariationHead, kPRIM)};
        for (std::uint64_t i = 0; i < variation.primitiveCount; ++i) {
          // Primitive holds a std::map, so it must be constructed in place, whereas the other
          // records can simply be assigned. The empty parentheses also zero its plain fields, so
          // only those with a non-zero start value are set below.
          Primitive* p = new (primitives + nPrimitive++) Primitive();
          p->nameId = kSceneGraphNone;
          p->paletteIndex = -1;
          p->baseId = kSceneGraphNone;
        }
        if (variation.primitiveCount == 0) variation.primitives = nullptr;
        break;
      }
      case kTRSP:
        passStates[nPass++] = {0, 0, 0};
        break;
      case kCSTS: {
        ConstantSet& set = constantSets[nSet++];
        set = {constantValues + nValue, countTagged(chunk, kSetHead, kCSTV)};
        for (std::uint64_t i = 0; i < set.count; ++i) {
          // An offset of 0xFFFFFFFF means the value has no place in a shader, which holds until it
          // is bound.
          constantValues[nValue++] = {nullptr, kSceneGraphNone, 0, nullptr, nullptr, nullptr, kSceneGraphNone, 0};
        }
        if (set.count == 0) set.values = nullptr;
        break;
      }
      default:
        break;
    }
  }

  // Fill walk, taking each kind's records in the same order.
  nEffect = nPass = nSet = nSamplerSet = nMaterial = nVariation = 0;
  walk = top;
  while (const std::uint8_t* chunk = walk.next()) {
    ChunkCursor cursor(chunk);
    switch (ChunkCursor::tagOf(chunk)) {
      case kTRSP: {
        PassState& state = passStates[nPass++];
        if (const std::uint8_t* p = cursor.head(32)) {
          state.cullIndex = static_cast<std::int32_t>(sceneGraphWord(p, 1));
          // Maps a word's position to its flag; the words are not in bit order. Non-zero words 3
          // and 6 give kAlphaTest (2) and kDepthTest (8), so flags becomes 10. Words 1 and 4 hold
          // the cull index and the blend mode name and have no bit.
          static constexpr std::uint32_t kBitOfWord[8] = {0, 0, PassState::kFlag0, PassState::kAlphaTest, 0,
                                                          PassState::kFlag4, PassState::kDepthTest,
                                                          PassState::kDepthWrite};
          for (int w : {2, 3, 5, 6, 7}) {
            if (sceneGraphWord(p, w) != 0) state.flags |= kBitOfWord[w];
          }
          // A missing name gives mode 0, the same as "Disable".
          state.blendMode = sceneStreamBlendModes(str(sceneGraphWord(p, 4)));
        }
        break;
      }
      case kCSTS: {
        ConstantSet& set = constantSets[nSet++];
        // Called for its effect on the cursor: it steps over the head so that next starts at the
        // first child. The result is not needed, as no field of the head is kept.
        cursor.head(kSetHead);
        std::uint64_t i = 0;
        while (const std::uint8_t* child = cursor.next()) {
          // The same test as in countTagged, which keeps i below the count the slice was made for.
          if (ChunkCursor::tagOf(child) != kCSTV) continue;
          ConstantValue& value = set.values[i++];
          ChunkCursor payload(child);
          if (const std::uint8_t* p = payload.head(8)) {
            value.name = str(sceneGraphWord(p, 0));
            value.valueName = str(sceneGraphWord(p, 1));
          }
          // Computed even after a short payload, so the id follows from the name as it stands and
          // replaces the initial 0xFFFFFFFF.
          value.nameId = crc32String(value.name);
        }
        break;
      }
      case kSAMP: {
        SamplerSet& set = samplerSets[nSamplerSet++];
        cursor.head(kSetHead);
        std::uint64_t i = 0;
        while (const std::uint8_t* child = cursor.next()) {
          if (ChunkCursor::tagOf(child) != kSSTV) continue;
          SamplerValue& value = set.values[i++];
          ChunkCursor payload(child);
          if (const std::uint8_t* p = payload.head(12)) {
            value.uniformName = str(sceneGraphWord(p, 0));
            value.textureName = str(sceneGraphWord(p, 1));
            value.samplerStateName = str(sceneGraphWord(p, 2));
          }
          value.textureId = crc32String(value.textureName);
          value.uniformId = crc32String(value.uniformName);
        }
        break;
      }
      case kEFFE: {
        ShaderEffect& effect = effects[nEffect++];
        if (const std::uint8_t* p = cursor.head(kEffectHead)) {
          effect.name = str(sceneGraphWord(p, 1));
          effect.fileName = str(sceneGraphWord(p, 2));
          effect.thirdName = str(sceneGraphWord(p, 3));
        }
        // Placed after the head is read, since it needs fileName. Without a file name the id stays
        // 0xFFFFFFFF.
        effect.packId = sceneGraphPackIdOf(effect.fileName);
        while (const std::uint8_t* child = cursor.next()) {
          if (ChunkCursor::tagOf(child) != kTPAS) continue;
          ChunkCursor payload(child);
          if (const std::uint8_t* p = payload.head(24)) {
            effect.passName0 = str(sceneGraphWord(p, 0));
            effect.passName1 = str(sceneGraphWord(p, 1));
            effect.passState = numbered(passStates, census.passStates, sceneGraphWord(p, 2));
            effect.vertexBindingName = str(sceneGraphWord(p, 3));
            effect.pixelBindingName = str(sceneGraphWord(p, 4));
            effect.renderStateName = str(sceneGraphWord(p, 5));
          }
          // Leaves the loop over the children, not the switch. A first pass with a short payload
          // ends the search too, so the pass fields then stay null.
          break;  // only the first pass
        }
        break;
      }
      case kMATE: {
        Material& material = materials[nMaterial++];
        if (const std::uint8_t* p = cursor.head(32)) {
          material.name = str(sceneGraphWord(p, 1));
          material.secondName = str(sceneGraphWord(p, 2));
          // Numbers count records of one kind over the whole stream: 1 means the second effect
          // chunk, wherever it stands. The effect may not be filled yet at this point, but its
          // address is final.
          material.effect = numbered(effects, census.effects, sceneGraphWord(p, 3));
          material.vertexConstants = numbered(constantSets, census.constantSets, sceneGraphWord(p, 4));
          material.vertexSamplers = numbered(samplerSets, census.samplerSets, sceneGraphWord(p, 5));
          // Vertex and pixel stages number into the same array of constant sets, so both may point
          // to one set; the sampler sets below work alike.
          material.pixelConstants = numbered(constantSets, census.constantSets, sceneGraphWord(p, 6));
          material.pixelSamplers = numbered(samplerSets, census.samplerSets, sceneGraphWord(p, 7));
        }
        material.nameId = crc32String(material.name);
        break;
      }
      case kVARI: {
        Variation& variation = variations[nVariation++];
        if (const std::uint8_t* p = cursor.head(kVariationHead)) variation.name = str(sceneGraphWord(p, 1));
        std::uint64_t i = 0;
        while (const std::uint8_t* child = cursor.next()) {
          if (ChunkCursor::tagOf(child) != kPRIM) continue;
          // The creation walk gave this variation as many primitives as it has matching children,
          // so i stays within the slice.
          Primitive& primitive = variation.primitives[i++];
          ChunkCursor payload(child);
          if (const std::uint8_t* p = payload.head(28)) {
            primitive.name = str(sceneGraphWord(p, 1));
            primitive.secondName = str(sceneGraphWord(p, 2));
            primitive.preboundMark = sceneGraphWord(p, 3);
            primitive.vertexStreamName = str(sceneGraphWord(p, 4));
            // Several primitives may name the same material; they share one record, and a number
            // out of range leaves the primitive without a material.
            primitive.material = numbered(materials, census.materials, sceneGraphWord(p, 5));
            primitive.baseId = sceneGraphWord(p, 6);
          }
          primitive.nameId = crc32String(primitive.name);
        }
        break;
      }
      default:
        break;
    }
  }

  if (census.anyNode) {
    // Uses what is left of the region, so it follows all other placements. It gets the untouched
    // cursor and the strings already built, and walks the stream itself.
    graph->nodeTree = NodeTree::buildNodes(region, top, strings);
    // Binding is given the whole graph, so the variations and their primitives must be filled by
    // now. If the tree could not be built, the graph is still returned, with a null nodeTree.
    if (graph->nodeTree) graph->nodeTree->bindVariations(graph);
  }
  return graph;
}

}  // namespace ovn
