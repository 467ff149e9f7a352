/*
 * Checks that a scene stream is measured, then built into one block of memory, and that the
 * records in that block end up pointing at each other. Most tests fill a SceneStreamWriter, whose
 * str() gives the number by which chunks name a string, and hand its bytes to Built, which calls
 * computeSize, allocates and calls build in that order. Sets, effects, pass states and materials
 * are named by their order in the stream, so the order of writer calls decides what each number
 * means. The tests go from refused or damaged input, through single rules, to whole streams with a
 * node tree.
 */
#include "engine/model/scene_graph.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/model/node_tree.h"
#include "engine/model/strings_block.h"
#include "tests/support/exact_buffer.h"
#include "tests/support/scene_stream_writer.h"

namespace ovn {
namespace {

using test::ChunkWriter;
using test::ExactBuffer;
using test::kNoString;
using test::SceneStreamWriter;

// A graph built from an exact-size copy of the stream into a block of
// exactly computeSize bytes, as the loader does (the address sanitizer
// catches a read past the stream or a write past the block).
struct Built {
  // The order is fixed: build needs a block at least as large as computeSize says for the same
  // bytes, aligned to 16. The arguments to build are the same ones that were measured.
  explicit Built(const std::vector<std::uint8_t>& stream) : source(stream) {
    size = SceneGraph::computeSize(source.data(), source.size());
    memory = std::aligned_alloc(16, size);
    graph = SceneGraph::build(memory, size, source.data(), source.size());
  }
  // Freeing the block is the whole teardown, because the graph sits at its start and its records
  // lie inside it. Pointers taken from graph end with this object; a temporary Built is therefore
  // good only for copying out a number such as size.
  ~Built() { std::free(memory); }

  ExactBuffer source;
  std::uint64_t size = 0;
  void* memory = nullptr;
  SceneGraph* graph = nullptr;
};

// Measures the strings as a chunk of their own, so a test can state a graph's expected size as a
// fixed part plus this, without working out the layout of the strings by hand.
std::uint64_t stringsSize(const std::vector<std::string>& strings) {
  ExactBuffer chunk(test::stringsChunk(static_cast<std::uint32_t>(strings.size()), &strings, nullptr));
  return StringsBlock::computeSize(chunk.data());
}

// ---- Invalid input ----

TEST(SceneGraph, StreamThatDoesNotFitItsLengthBuildsAnEmptyGraph) {
  SceneStreamWriter w;
  w.names(w.str("model"), w.str("second"));
  std::vector<std::uint8_t> stream = w.bytes();
  // A chunk header takes 8 bytes, so 0 and 7 cannot even hold one. The last length keeps a
  // complete header whose stated payload runs one byte past the end.
  for (std::uint64_t length : {std::uint64_t{0}, std::uint64_t{7}, std::uint64_t{stream.size() - 1}}) {
    ExactBuffer cut(std::vector<std::uint8_t>(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(length)));
    const std::uint64_t size = SceneGraph::computeSize(cut.data(), cut.size());
    // Input that cannot be walked still costs the graph struct itself, since build answers with an
    // empty graph and not with null. A caller has to look at the contents to notice a damaged
    // stream.
    EXPECT_EQ(size, sizeof(SceneGraph)) << length;
    void* memory = std::aligned_alloc(16, size);
    SceneGraph* graph = SceneGraph::build(memory, size, cut.data(), cut.size());
    ASSERT_NE(graph, nullptr) << length;
    EXPECT_EQ(graph->name, nullptr) << length;
    EXPECT_EQ(graph->variationCount, 0u) << length;
    std::free(memory);
  }
}

TEST(SceneGraph, BlockThatIsNullMisalignedOrTooSmallIsRefused) {
  SceneStreamWriter w;
  w.names(w.str("model"), w.str("second"));
  ExactBuffer stream(w.bytes());
  const std::uint64_t size = SceneGraph::computeSize(stream.data(), stream.size());
  // The 16 spare bytes keep the misaligned attempt at memory + 8 inside the allocation and serve
  // as a guard area behind the block.
  auto* memory = static_cast<std::uint8_t*>(std::aligned_alloc(16, size + 16));
  std::memset(memory, 0x5A, size + 16);
  EXPECT_EQ(SceneGraph::build(nullptr, size, stream.data(), stream.size()), nullptr);
  EXPECT_EQ(SceneGraph::build(memory + 8, size, stream.data(), stream.size()), nullptr);
  // Taking off 16 keeps the size a multiple of the alignment, so being too small is the only thing
  // wrong with this call.
  EXPECT_EQ(SceneGraph::build(memory, size - 16, stream.data(), stream.size()), nullptr);
  // This has to run before the successful build below, which overwrites the pattern.
  for (std::uint64_t i = 0; i < size + 16; ++i) ASSERT_EQ(memory[i], 0x5A) << i;  // nothing written
  // The same stream and block succeed here, which shows that each refusal came from the one
  // argument that was changed.
  EXPECT_NE(SceneGraph::build(memory, size, stream.data(), stream.size()), nullptr);
  std::free(memory);
}

TEST(SceneGraph, ChildRunningPastItsParentEndsTheWalk) {
  // A variation whose second primitive claims 4 bytes more than the
  // variation holds: it and the primitive after it are ignored.
  SceneStreamWriter w;
  const std::uint32_t name = w.str("prim");
  w.body.open("VARI").words({0, kNoString, 0, 0});
  w.body.chunk("PRIM", {0, name, name, 0, name, 0, 0});
  // The payload is 7 words, 28 bytes, and the following chunk takes 8 + 28 = 36, so 64 bytes are
  // left in the variation after this header. The claim is 68; a claim of 64 would just fit and the
  // overrun would go untested.
  w.body.header("PRIM", 28 + 4 + 36).words({0, name, name, 0, name, 0, 0});
  w.body.chunk("PRIM", {0, name, name, 0, name, 0, 0});
  w.body.close();
  Built built(w.bytes());
  ASSERT_NE(built.graph, nullptr);
  ASSERT_EQ(built.graph->variationCount, 1u);
  EXPECT_EQ(built.graph->variations[0].primitiveCount, 1u);
  EXPECT_STREQ(built.graph->variations[0].primitives[0].name, "prim");

  // A trailing chunk with an empty payload is never visited.
  w.body.header("TRSP", 0);
  // The writer keeps its earlier chunks, so this stream is the previous one plus a bare header.
  // Built copied its bytes, so the first graph is unaffected and the two sizes can be compared.
  EXPECT_EQ(Built(w.bytes()).size, built.size);
}

TEST(SceneGraph, ShortPayloadsKeepInitialValues) {
  // A variation too short for its head: its child is searched from the
  // payload's start; the primitive is too short for its payload.
  SceneStreamWriter w;
  // Puts a string in the table, so that the null names below come from the short payloads and not
  // from an empty table.
  w.str("name");
  // A variation's head is 4 words, 16 bytes, but this payload is just one chunk of 8 + 4 = 12.
  // That chunk in turn holds 4 of the 28 bytes a primitive needs.
  w.body.open("VARI").chunk("PRIM", {1}).close();
  Built built(w.bytes());
  ASSERT_NE(built.graph, nullptr);
  ASSERT_EQ(built.graph->variationCount, 1u);
  EXPECT_EQ(built.graph->variations[0].name, nullptr);
  ASSERT_EQ(built.graph->variations[0].primitiveCount, 1u);
  const Primitive& p = built.graph->variations[0].primitives[0];
  EXPECT_EQ(p.name, nullptr);
  // Unset ids are all ones and an unset index is -1, because 0 is a valid value for them.
  EXPECT_EQ(p.nameId, 0xFFFFFFFFu);
  EXPECT_EQ(p.baseId, 0xFFFFFFFFu);
  EXPECT_EQ(p.preboundMark, 0u);
  EXPECT_EQ(p.paletteIndex, -1);
  EXPECT_EQ(p.material, nullptr);
  EXPECT_TRUE(p.resources.empty());
}

// ---- Stated values ----

TEST(SceneGraph, NamesAndStringsOnlyTakeTheGraphAndTheStrings) {
  SceneStreamWriter w;
  w.names(w.str("model_a"), w.str("alias"));
  Built built(w.bytes());
  ASSERT_NE(built.graph, nullptr);
  // The names chunk adds nothing of its own: the graph points into the strings, so the size is the
  // 208 fixed bytes plus the table.
  EXPECT_EQ(built.size, 208 + stringsSize(w.strings()));
  EXPECT_STREQ(built.graph->name, "model_a");
  EXPECT_STREQ(built.graph->secondName, "alias");
  EXPECT_EQ(built.graph->boneTable, nullptr);
  EXPECT_EQ(built.graph->nodeTree, nullptr);
  EXPECT_EQ(built.graph->variations, nullptr);
  EXPECT_EQ(built.graph->variationCount, 0u);
  EXPECT_EQ(built.graph->bounds, nullptr);
  EXPECT_EQ(built.graph->jointPaletteSize, 0u);

  // Without "STRB" every string is null.
  w.writeStrings = false;
  // The names chunk still carries its string numbers, but with no table to look them up in they
  // become null, and the size drops to the fixed part.
  Built bare(w.bytes());
  ASSERT_NE(bare.graph, nullptr);
  EXPECT_EQ(bare.size, 208u);
  EXPECT_EQ(bare.graph->name, nullptr);
}

TEST(SceneGraph, BlendModesByExactName) {
  const char* names[] = {"Disable", "Normal",         "Add",    "Subtract", "ReverseSubtract", "Multiply",
                         "Multiply2Times", "Screen", "Darken", "Lighten",  "Average",         "Exclusion"};
  // The position in the array is the expected value, so the order of the names matters. Unknown
  // names and null give 0, the same as "Disable", so the result alone cannot tell them apart.
  for (std::uint32_t i = 0; i < 12; ++i) EXPECT_EQ(sceneStreamBlendModes(names[i]), i) << names[i];
  EXPECT_EQ(sceneStreamBlendModes("multiply2times"), 0u);
  EXPECT_EQ(sceneStreamBlendModes("Add "), 0u);
  EXPECT_EQ(sceneStreamBlendModes(nullptr), 0u);
}

// One primitive per material and one material per effect, so a test
// reaches effect i (and its pass state) through primitive i.
void addChain(SceneStreamWriter& w, std::uint32_t count) {
  std::vector<std::vector<std::uint32_t>> primitives;
  for (std::uint32_t i = 0; i < count; ++i) {
    // The third argument is the effect number and the fifth word of a primitive is its material
    // number. Both start at 0 here, so call this once, on a writer that has no materials or
    // variations yet.
    w.material(kNoString, kNoString, i, kNoString, kNoString, kNoString, kNoString);
    primitives.push_back({kNoString, kNoString, 0, kNoString, i, i});
  }
  w.variation(kNoString, primitives);
}

// Returns null when either link of the chain is missing. The graph must exist and i must be below
// the primitive count, as neither is checked.
const ShaderEffect* effectOf(const SceneGraph* graph, std::uint32_t i) {
  const Material* material = graph->variations[0].primitives[i].material;
  return material ? material->effect : nullptr;
}

TEST(SceneGraph, PassStateFlagsTakeAnyNonZeroWordAsOne) {
  struct Case {
    std::vector<std::uint32_t> words;  // words 1 to 7
    std::int32_t cull;
    std::uint32_t flags;
    std::uint32_t blend;
  };
  SceneStreamWriter w;
  const std::uint32_t multiply = w.str("Multiply2Times");
  const std::uint32_t lower = w.str("multiply2times");
  // In the first case words 2, 6 and 7 are 5, 7 and 1, and each gives a single bit: 1 + 4 + 8 =
  // 13. In the second, words 3 and 5 give 2 + 16 = 0x12. The last sets all five, reads the cull
  // word as signed -1, and names string 999, which is not in the table, so its blend mode falls
  // back to 0.
  const Case cases[] = {
      {{2, 5, 0, kNoString, 0, 7, 1}, 2, 13, 0},
      {{1, 0, 1, multiply, 1, 0, 0}, 1, 0x12, 6},
      {{0, 0, 0, lower, 0, 0, 0}, 0, 0, 0},
      {{0xFFFFFFFF, 1, 1, 999, 1, 1, 1}, -1, 0x1F, 0},
  };
  const std::uint32_t count = sizeof(cases) / sizeof(cases[0]);
  for (const Case& c : cases) {
    const auto& v = c.words;
    w.passState({0, v[0], v[1], v[2], v[3], v[4], v[5], v[6]});
  }
  // The third word of the pass is the pass state's number, which ties effect i to case i.
  for (std::uint32_t i = 0; i < count; ++i) w.effect(kNoString, kNoString, kNoString, {kNoString, kNoString, i, 0, 0, 0});
  addChain(w, count);
  Built built(w.bytes());
  ASSERT_NE(built.graph, nullptr);
  for (std::uint32_t i = 0; i < count; ++i) {
    const ShaderEffect* effect = effectOf(built.graph, i);
    ASSERT_NE(effect, nullptr) << i;
    ASSERT_NE(effect->passState, nullptr) << i;
    EXPECT_EQ(effect->passState->cullIndex, cases[i].cull) << i;
    EXPECT_EQ(effect->passState->flags, cases[i].flags) << i;
    EXPECT_EQ(effect->passState->blendMode, cases[i].blend) << i;
  }
}

TEST(SceneGraph, PackIdIsTheNameIdOfTheFileNameWithoutItsExtension) {
  struct Case {
    const char* fileName;  // null: no file name
    const char* hashed;
  };
  // Only the part after the last dot is dropped, so "chara.skin.fx" hashes as "chara.skin". An
  // effect with no file name keeps the all-ones id.
  const Case cases[] = {
      {"shader.fx", "shader"}, {"chara.skin.fx", "chara.skin"}, {"plain", "plain"}, {".fx", ""}, {nullptr, nullptr},
  };
  SceneStreamWriter w;
  const std::uint32_t count = sizeof(cases) / sizeof(cases[0]);
  // Every effect has the same name "e", so an id taken from the effect name instead of the file
  // name would fail the comparison.
  for (const Case& c : cases) w.effect(w.str("e"), c.fileName ? w.str(c.fileName) : kNoString, kNoString, {});
  addChain(w, count);
  Built built(w.bytes());
  ASSERT_NE(built.graph, nullptr);
  for (std::uint32_t i = 0; i < count; ++i) {
    const ShaderEffect* effect = effectOf(built.graph, i);
    ASSERT_NE(effect, nullptr) << i;
    EXPECT_EQ(effect->packId, cases[i].hashed ? crc32String(cases[i].hashed) : 0xFFFFFFFFu) << i;
  }
}

// ---- A whole stream ----

TEST(SceneGraph, WholeStreamBuildsEveryRecordAndResolvesNumbersBothWays) {
  SceneStreamWriter w;
  const auto s = [&w](const char* text) { return w.str(text); };
  w.names(s("hero"), s("hero_alt"));
  // A material before the effect, constant and sampler sets it names.
  w.material(s("skin"), s("skin2"), 0, 0, 1, 1, 0);
  w.passState({0, 1, 0, 1, s("Normal"), 0, 1, 1});
  w.body.open("EFFE").words({0, s("lit"), s("lit.fx"), kNoString});
  w.body.chunk("TPAS", {s("p0"), kNoString, 0, s("vs_lit"), s("ps_lit"), s("rs_opaque")});
  // An effect holds one pass, the first. If this one replaced it, the vertex binding name checked
  // below would be "ignored" instead of "vs_lit".
  w.body.chunk("TPAS", {s("ignored"), kNoString, 0, s("ignored"), kNoString, kNoString});
  w.body.close();
  // Set 0 has entries and set 1 is empty, for constants and samplers alike. The "skin" material
  // takes constants 0 and 1 but samplers 1 and 0 for vertex and pixel, so swapped stages would
  // show up as wrong counts.
  w.constantSet({{s("color"), s("color_default")}, {s("gloss"), s("gloss_default")}});
  w.constantSet({});
  w.samplerSet({{s("diffuseSampler"), s("hero_d.dds"), s("linear")}});
  w.samplerSet({});
  w.body.open("BONE").words({s("bones")});
  w.body.open("IMTX").floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 5}).close();
  w.body.chunk("BOIF", {s("root"), 0});
  // Matrix 4 does not exist, as there is only one. The bone is still counted and its matrix
  // pointer is null.
  w.body.chunk("BOIF", {s("stray"), 4});
  w.body.close();
  w.material(s("m1"), kNoString, 0, kNoString, kNoString, kNoString, kNoString);
  w.material(s("m2"), kNoString, 5, kNoString, kNoString, kNoString, kNoString);
  // The fifth word picks the material: 0 is "skin", 9 is out of range and 2 is "m2", the third
  // material written. A bad number costs the primitive its material, not its place in the list.
  w.variation(s("main"), {{s("body"), s("body2"), 0, s("body_stream"), 0, 7},
                          {s("lost"), kNoString, 1, s("lost_stream"), 9, 0},
                          {s("third"), kNoString, 0, kNoString, 2, 0}});
  w.variation(kNoString, {});
  Built built(w.bytes());
  SceneGraph* g = built.graph;
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(g), built.memory);
  EXPECT_STREQ(g->name, "hero");

  ASSERT_NE(g->boneTable, nullptr);
  EXPECT_STREQ(g->boneTable->name, "bones");
  ASSERT_EQ(g->boneTable->boneCount, 2u);
  ASSERT_EQ(g->boneTable->matrixCount, 1u);
  EXPECT_STREQ(g->boneTable->bones[0].name, "root");
  ASSERT_EQ(g->boneTable->bones[0].matrix, &g->boneTable->matrices[0]);
  EXPECT_EQ(g->boneTable->bones[0].matrix->m[11], 5.0f);
  EXPECT_EQ(g->boneTable->bones[1].matrix, nullptr);

  ASSERT_EQ(g->variationCount, 2u);
  EXPECT_STREQ(g->variations[0].name, "main");
  EXPECT_EQ(g->variations[1].name, nullptr);
  EXPECT_EQ(g->variations[1].primitives, nullptr);
  ASSERT_EQ(g->variations[0].primitiveCount, 3u);
  const Primitive& body = g->variations[0].primitives[0];
  EXPECT_STREQ(body.name, "body");
  EXPECT_EQ(body.nameId, crc32String("body"));
  EXPECT_STREQ(body.secondName, "body2");
  EXPECT_STREQ(body.vertexStreamName, "body_stream");
  EXPECT_EQ(body.baseId, 7u);
  // Building records the stream's name only; the pointers to the vertex data are left null.
  EXPECT_EQ(body.vertexStream, nullptr);
  EXPECT_EQ(body.vertexBuffers, nullptr);
  const Primitive& lost = g->variations[0].primitives[1];
  EXPECT_EQ(lost.preboundMark, 1u);
  EXPECT_EQ(lost.material, nullptr);  // material 9 of 3
  const Material* third = g->variations[0].primitives[2].material;
  ASSERT_NE(third, nullptr);
  EXPECT_STREQ(third->name, "m2");
  EXPECT_EQ(third->effect, nullptr);  // effect 5 of 1
  EXPECT_EQ(third->vertexConstants, nullptr);

  const Material* material = body.material;
  ASSERT_NE(material, nullptr);
  EXPECT_STREQ(material->name, "skin");
  EXPECT_EQ(material->nameId, crc32String("skin"));
  EXPECT_EQ(material->bound, 0);
  const ShaderEffect* effect = material->effect;
  ASSERT_NE(effect, nullptr);
  EXPECT_STREQ(effect->name, "lit");
  EXPECT_STREQ(effect->fileName, "lit.fx");
  EXPECT_EQ(effect->thirdName, nullptr);
  EXPECT_STREQ(effect->passName0, "p0");
  EXPECT_EQ(effect->passName1, nullptr);
  EXPECT_STREQ(effect->vertexBindingName, "vs_lit");
  EXPECT_STREQ(effect->pixelBindingName, "ps_lit");
  EXPECT_STREQ(effect->renderStateName, "rs_opaque");
  EXPECT_EQ(effect->vertexCode, nullptr);
  EXPECT_EQ(effect->packId, crc32String("lit"));
  ASSERT_NE(effect->passState, nullptr);
  EXPECT_EQ(effect->passState->flags, PassState::kAlphaTest | PassState::kDepthTest | PassState::kDepthWrite);
  EXPECT_EQ(effect->passState->blendMode, 1u);

  ASSERT_NE(material->vertexConstants, nullptr);
  ASSERT_EQ(material->vertexConstants->count, 2u);
  const ConstantValue& gloss = material->vertexConstants->values[1];
  EXPECT_STREQ(gloss.name, "gloss");
  EXPECT_EQ(gloss.nameId, crc32String("gloss"));
  EXPECT_STREQ(gloss.valueName, "gloss_default");
  // The stream gives a constant just two names, so offset and size hold their unset values after a
  // build.
  EXPECT_EQ(gloss.offset, 0xFFFFFFFFu);
  EXPECT_EQ(gloss.size, 0u);
  ASSERT_NE(material->pixelConstants, nullptr);
  // An empty set is a real record with count 0 and null values, unlike the null pointer that "m2"
  // gets for naming no set.
  EXPECT_EQ(material->pixelConstants->count, 0u);
  EXPECT_EQ(material->pixelConstants->values, nullptr);
  ASSERT_NE(material->pixelSamplers, nullptr);
  ASSERT_EQ(material->pixelSamplers->count, 1u);
  const SamplerValue& sampler = material->pixelSamplers->values[0];
  EXPECT_STREQ(sampler.textureName, "hero_d.dds");
  EXPECT_EQ(sampler.textureId, crc32String("hero_d.dds"));
  EXPECT_EQ(sampler.uniformId, crc32String("diffuseSampler"));
  EXPECT_STREQ(sampler.samplerStateName, "linear");
  EXPECT_EQ(sampler.slot, -1);
  EXPECT_EQ(sampler.texture, nullptr);
  EXPECT_EQ(material->vertexSamplers->count, 0u);
}

TEST(SceneGraph, NodeChunksBuildTheTreeInTheGraphsBlockAndBindItsMeshes) {
  SceneStreamWriter w;
  const std::uint32_t name = w.str("n");
  w.names(name, name);
  w.variation(w.str("body_mesh"), {{w.str("arm"), kNoString, 0, kNoString, 0, 0}});
  // Every string used further down is already in the table at this point, so the size difference
  // measured later comes from the node and box chunks alone.
  const std::uint64_t withoutNodes = Built(w.bytes()).size;
  // A node of 224 bytes with one annotation (48), a mesh with one cluster
  // (64 + 64) and a group with one reference (64 + 48): 512.
  w.openNode(test::kNoNode, test::kNoNode, name);
  w.body.open("ANNR").words({0}).chunk("ANNO", {0, 0xFFFFFFFFu, 0xFFFFFFFFu, name, name}).close();
  w.body.open("INST");
  w.body.open("MESC").words({0, w.str("body_mesh")}).chunk("CLUS", {0, w.str("arm"), 1}).close();
  w.body.open("GRP").words({0, name}).chunk("GRPN", {0}).close();
  // A tag that is not a known instance kind adds neither bytes nor a list entry; the list checked
  // below ends after the group.
  w.body.chunk("XXXX", {0});
  w.body.close();
  w.body.close();
  w.box(7, test::kIdentityMatrix);  // names no node: still placed
  Built built(w.bytes());
  ASSERT_NE(built.graph, nullptr);
  EXPECT_EQ(built.size - withoutNodes, 32u + 512u + 144u);

  const NodeTree* tree = built.graph->nodeTree;
  ASSERT_NE(tree, nullptr);
  const auto* begin = static_cast<const std::uint8_t*>(built.memory);
  // The tree must lie within the graph's block, since freeing that block is all the cleanup there
  // is.
  EXPECT_TRUE(reinterpret_cast<const std::uint8_t*>(tree) >= begin &&
              reinterpret_cast<const std::uint8_t*>(tree) < begin + built.size);
  const Node* root = tree->root;
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->name, "n");
  ASSERT_NE(root->annotation, nullptr);
  EXPECT_STREQ(root->annotation->value, "n");
  // The box names node 7 and the root is the only node, so no node takes it even though it counts
  // in the size.
  EXPECT_EQ(root->customBox, nullptr);
  // The list links instances by their base type in stream order. Check kind before using the
  // fields of a derived type: the mesh comes first here, then the group.
  const auto* mesh = static_cast<const Node::InstanceMesh*>(root->instances.head);
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->kind, Node::InstanceBase::kMesh);
  // Build itself matches the mesh's name to a variation and the cluster's name to a primitive in
  // it. The pointers lead to the graph's own records, not to copies.
  EXPECT_EQ(mesh->variation, &built.graph->variations[0]);
  ASSERT_NE(mesh->clusters.head, nullptr);
  EXPECT_EQ(mesh->clusters.head->primitive, &built.graph->variations[0].primitives[0]);
  ASSERT_NE(mesh->next, nullptr);
  EXPECT_EQ(mesh->next->kind, Node::InstanceBase::kGroup);
  EXPECT_EQ(mesh->next->next, nullptr);
}

}  // namespace
}  // namespace ovn
