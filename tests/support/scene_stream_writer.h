#pragma once
// Builds scene-graph chunk streams: chunks {tag, size, payload} nested by
// open/close (the size is patched when the chunk closes), and a stream
// writer that collects the strings into an "STRB" chunk and offers the
// top-level records as word lists, so a test writes a stream the way the
// format reads and can also write damaged chunks by hand.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include "tests/support/byte_writer.h"

namespace ovn::test {

inline constexpr std::uint32_t kNoString = 0xFFFFFFFFu;
// A node or box number that names nothing.
inline constexpr std::uint32_t kNoNode = 0xFFFFFFFFu;

// A node or box matrix: four rows of four floats, translation in row 3.
using NodeMatrix = std::array<float, 16>;
inline constexpr NodeMatrix kIdentityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// The identity with row 3 = (x, y, z, 1).
constexpr NodeMatrix translation(float x, float y, float z) {
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

class ChunkWriter {
public:
  // Opens a chunk of that tag (4 characters; "GRP" gets its zero byte).
  ChunkWriter& open(const char* tag);
  // Closes the innermost open chunk, patching its size.
  ChunkWriter& close();
  ChunkWriter& words(std::initializer_list<std::uint32_t> values);
  ChunkWriter& floats(std::initializer_list<float> values);
  ChunkWriter& raw(const std::vector<std::uint8_t>& bytes);
  // open, words, close.
  ChunkWriter& chunk(const char* tag, std::initializer_list<std::uint32_t> values);
  // A chunk whose size field says size, whatever follows.
  ChunkWriter& header(const char* tag, std::uint32_t size);

  // The chunks written so far (every chunk closed).
  const std::vector<std::uint8_t>& bytes() const { return out_.bytes(); }

private:
  ByteWriter out_;
  std::vector<std::size_t> open_;
};

// An "STRB" chunk of count indices with a "STRL" list and/or a "STRS" slot
// array (slots cut to 16 characters), in the order given by slotsFirst.
std::vector<std::uint8_t> stringsChunk(std::uint32_t count, const std::vector<std::string>* list,
                                       const std::vector<std::string>* slots, bool slotsFirst = false);

class SceneStreamWriter {
public:
  // The index of a string (added once).
  std::uint32_t str(const std::string& text);

  // Top-level chunks, by their words (see the scene graph's format).
  void names(std::uint32_t name, std::uint32_t secondName) { body.chunk("DSNA", {name, secondName}); }
  void passState(std::initializer_list<std::uint32_t> words8) { body.chunk("TRSP", words8); }
  // An effect with one pass: {pass0, pass1, state, vertex, pixel, render}.
  void effect(std::uint32_t name, std::uint32_t fileName, std::uint32_t third,
              std::initializer_list<std::uint32_t> pass);
  void constantSet(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& values);
  void samplerSet(const std::vector<std::vector<std::uint32_t>>& values);
  void material(std::uint32_t name, std::uint32_t secondName, std::uint32_t effect, std::uint32_t vertexConstants,
                std::uint32_t vertexSamplers, std::uint32_t pixelConstants, std::uint32_t pixelSamplers);
  // A variation of primitives, each {name, second, prebound, stream, material, baseId}.
  void variation(std::uint32_t name, const std::vector<std::vector<std::uint32_t>>& primitives);
  // Opens a "NODE" with its head (next sibling and first child numbers,
  // name, matrix, attribute); the caller writes its "ANNR" and "INST"
  // children into body and closes it.
  void openNode(std::uint32_t next, std::uint32_t firstChild, std::uint32_t name,
                const NodeMatrix& matrix = kIdentityMatrix, std::uint32_t attribute = 1);
  // A whole "NODE" without children.
  void node(std::uint32_t next, std::uint32_t firstChild, std::uint32_t name,
            const NodeMatrix& matrix = kIdentityMatrix) {
    openNode(next, firstChild, name, matrix);
    body.close();
  }
  // A "BBOX" for node number with its matrix.
  void box(std::uint32_t node, const NodeMatrix& matrix);

  // The top-level chunks after the strings.
  ChunkWriter body;
  // Without strings, the stream has no "STRB".
  bool writeStrings = true;

  // The stream: one chunk ("SCNE") holding the "STRB" and the body.
  std::vector<std::uint8_t> bytes() const;
  const std::vector<std::string>& strings() const { return strings_; }

private:
  std::vector<std::string> strings_;
  std::unordered_map<std::string, std::uint32_t> indices_;
};

// The scene of a model of one primitive ("body" of variation "main", with
// material "skin" drawn by effect "lit"), named name.
std::vector<std::uint8_t> onePrimitiveScene(const char* name);
// The scene of a skinned model of one primitive ("body" of variation
// "main", of the stream "skin" with material "skin" drawn by the effect
// "skin", as figure_writer.h's figures), named name, with its placement
// tree: node 0 named name, annotated ("note" = note), whose selector group
// (part + "s") chooses its one child, node 1 named part at placement, which
// shows the primitive (cluster "body") and has its box at placement.
std::vector<std::uint8_t> placedSkinnedScene(const char* name, const char* part, const NodeMatrix& placement,
                                             const std::string& note);

}  // namespace ovn::test
