/*
 * Serialises nested tagged chunks into one byte buffer and builds small complete scenes from them.
 * Opening a chunk remembers where its size field lies, and closing it fills in the size, so opens
 * and closes must pair up, innermost first. The scene writer appends records to a body while
 * strings are gathered separately and referred to by index. Only when the final bytes are
 * requested are the strings placed ahead of the body, so strings may be added at any point until
 * then.
 */
#include "tests/support/scene_stream_writer.h"

#include <cstring>

namespace ovn::test {
namespace {

void putTag(ByteWriter& out, const char* tag) {
  char letters[4] = {0, 0, 0, 0};
  // A shorter tag keeps zeros in its remaining bytes and a longer one is cut, so the tag always
  // takes four bytes and the copy never reads past the text's end.
  std::memcpy(letters, tag, std::strlen(tag) < 4 ? std::strlen(tag) : 4);
  out.raw(letters, 4);
}

}  // namespace

ChunkWriter& ChunkWriter::open(const char* tag) {
  putTag(out_, tag);
  // The offset is taken after the tag, so it points at the size placeholder written next.
  open_.push_back(out_.size());
  out_.u32(0);
  return *this;
}

ChunkWriter& ChunkWriter::close() {
  // Needs an open chunk: calling back() on an empty vector is undefined.
  const std::size_t sizeAt = open_.back();
  open_.pop_back();
  // The size counts the payload only, without the tag or the size field. For a first chunk holding
  // two words, sizeAt is 4 and the buffer 16 bytes, giving 16 - 4 - 4 = 8. Nested chunks count in
  // full, heads included.
  out_.patchU32(sizeAt, static_cast<std::uint32_t>(out_.size() - sizeAt - 4));
  return *this;
}

ChunkWriter& ChunkWriter::words(std::initializer_list<std::uint32_t> values) {
  for (std::uint32_t v : values) out_.u32(v);
  return *this;
}

ChunkWriter& ChunkWriter::floats(std::initializer_list<float> values) {
  for (float v : values) out_.f32(v);
  return *this;
}

ChunkWriter& ChunkWriter::raw(const std::vector<std::uint8_t>& bytes) {
  out_.raw(bytes.data(), bytes.size());
  return *this;
}

ChunkWriter& ChunkWriter::chunk(const char* tag, std::initializer_list<std::uint32_t> values) {
  return open(tag).words(values).close();
}

// Nothing is pushed on the open stack, so this chunk must not be closed; a close would patch the
// enclosing chunk instead.
ChunkWriter& ChunkWriter::header(const char* tag, std::uint32_t size) {
  putTag(out_, tag);
  out_.u32(size);
  return *this;
}

std::vector<std::uint8_t> stringsChunk(std::uint32_t count, const std::vector<std::string>* list,
                                       const std::vector<std::string>* slots, bool slotsFirst) {
  ChunkWriter w;
  // The count is written as given and is not compared with the list or slots, so a test can make
  // them disagree.
  w.open("STRB").words({count});
  for (int pass = 0; pass < 2; ++pass) {
    // Each pass writes one kind. With slotsFirst false, pass 0 writes the list and pass 1 the
    // slots; with true they swap. A null pointer leaves its kind out.
    const bool writeSlots = (pass == 0) == slotsFirst;
    if (writeSlots && slots) {
      w.open("STRS");
      for (const std::string& s : *slots) {
        // Unused bytes stay zero, but a text of 16 or more characters fills the slot and has no
        // terminating zero.
        std::vector<std::uint8_t> slot(16, 0);
        std::memcpy(slot.data(), s.data(), s.size() < 16 ? s.size() : 16);
        w.raw(slot);
      }
      w.close();
    }
    if (!writeSlots && list) {
      w.open("STRL");
      // The extra byte is the terminating zero that separates the strings: "main" takes five
      // bytes.
      for (const std::string& s : *list) w.raw(std::vector<std::uint8_t>(s.c_str(), s.c_str() + s.size() + 1));
      w.close();
    }
  }
  w.close();
  return w.bytes();
}

std::uint32_t SceneStreamWriter::str(const std::string& text) {
  // The size is read before the push, so a new string's index equals its position in strings_. A
  // repeated string keeps its first index and the list does not grow.
  const auto [at, added] = indices_.try_emplace(text, static_cast<std::uint32_t>(strings_.size()));
  if (added) strings_.push_back(text);
  return at->second;
}

void SceneStreamWriter::effect(std::uint32_t name, std::uint32_t fileName, std::uint32_t third,
                               std::initializer_list<std::uint32_t> pass) {
  body.open("EFFE").words({0, name, fileName, third});
  body.chunk("TPAS", pass);
  body.close();
}

void SceneStreamWriter::constantSet(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& values) {
  body.open("CSTS").words({0});
  for (const auto& [name, value] : values) body.chunk("CSTV", {name, value});
  body.close();
}

void SceneStreamWriter::samplerSet(const std::vector<std::vector<std::uint32_t>>& values) {
  body.open("SAMP").words({0});
  // Entries after the third are ignored; fewer than three make at() throw std::out_of_range.
  for (const std::vector<std::uint32_t>& v : values) body.chunk("SSTV", {v.at(0), v.at(1), v.at(2)});
  body.close();
}

void SceneStreamWriter::material(std::uint32_t name, std::uint32_t secondName, std::uint32_t effect,
                                 std::uint32_t vertexConstants, std::uint32_t vertexSamplers,
                                 std::uint32_t pixelConstants, std::uint32_t pixelSamplers) {
  body.chunk("MATE", {0, name, secondName, effect, vertexConstants, vertexSamplers, pixelConstants, pixelSamplers});
}

void SceneStreamWriter::variation(std::uint32_t name, const std::vector<std::vector<std::uint32_t>>& primitives) {
  body.open("VARI").words({0, name, 0, 0});
  for (const std::vector<std::uint32_t>& p : primitives) {
    body.chunk("PRIM", {0, p.at(0), p.at(1), p.at(2), p.at(3), p.at(4), p.at(5)});
  }
  body.close();
}

void SceneStreamWriter::openNode(std::uint32_t next, std::uint32_t firstChild, std::uint32_t name,
                                 const NodeMatrix& matrix, std::uint32_t attribute) {
  body.open("NODE").words({0, next, firstChild, name});
  // The 16 floats are copied as they lie in memory, 64 bytes in the host's byte order.
  body.raw(std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(matrix.data()),
                                     reinterpret_cast<const std::uint8_t*>(matrix.data() + matrix.size())));
  // The node is left open here so that its children land inside it and count towards its size.
  body.words({attribute});
}

void SceneStreamWriter::box(std::uint32_t node, const NodeMatrix& matrix) {
  body.open("BBOX").words({node, 0, 0, 0});
  body.raw(std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(matrix.data()),
                                     reinterpret_cast<const std::uint8_t*>(matrix.data() + matrix.size())));
  body.close();
}

std::vector<std::uint8_t> SceneStreamWriter::bytes() const {
  ChunkWriter stream;
  stream.open("SCNE");
  // The count comes from the collected strings, so here it always matches the list.
  if (writeStrings) stream.raw(stringsChunk(static_cast<std::uint32_t>(strings_.size()), &strings_, nullptr));
  stream.raw(body.bytes());
  stream.close();
  return stream.bytes();
}

namespace {

// The order in which function arguments are evaluated is unspecified, so string numbers can differ
// between compilers. Each reference still resolves, because it uses the index str returned.
void writeOnePrimitive(SceneStreamWriter& w, const char* name, const char* effect, const char* stream) {
  const auto s = [&w](const std::string& text) { return w.str(text); };
  w.names(s(name), kNoString);
  w.passState({0, 1, 0, 1, s("Normal"), 0, 1, 1});
  w.effect(s(effect), s(std::string(effect) + ".fx"), kNoString, {kNoString, kNoString, 0, s("vs"), s("ps"), kNoString});
  // Effect 0 is the single effect written just above, and the primitive below refers to this
  // material as 0 in the same way.
  w.material(s("skin"), kNoString, 0, kNoString, kNoString, kNoString, 0);
  w.variation(s("main"), {{s("body"), kNoString, 0, s(stream), 0, 0}});
}

}  // namespace

std::vector<std::uint8_t> onePrimitiveScene(const char* name) {
  SceneStreamWriter w;
  writeOnePrimitive(w, name, "lit", "tri");
  return w.bytes();
}

std::vector<std::uint8_t> placedSkinnedScene(const char* name, const char* part, const NodeMatrix& placement,
                                             const std::string& note) {
  SceneStreamWriter w;
  writeOnePrimitive(w, name, "skin", "skin");
  // The name, "main" and "body" were already added by writeOnePrimitive, so these lookups return
  // the same indices its records use.
  const std::uint32_t nameIndex = w.str(name);
  const std::uint32_t noteName = w.str("note");
  const std::uint32_t noteText = w.str(note);
  const std::uint32_t partIndex = w.str(part);
  const std::uint32_t group = w.str(std::string(part) + "s");
  const std::uint32_t variationIndex = w.str("main");
  const std::uint32_t primitiveIndex = w.str("body");
  // Node 0, the scene's own, over node 1.
  w.openNode(kNoNode, 1, nameIndex);
  // The chained close ends "ANNR" only; node 0 stays open for its "INST".
  w.body.open("ANNR").words({0}).chunk("ANNO", {0, kNoNode, kNoNode, noteName, noteText}).close();
  // The group holds one entry, naming node 1. The two closes end "GRPS" and "INST", and the
  // separate close that follows ends the node.
  w.body.open("INST").open("GRPS").words({0, group, 1}).chunk("GRPN", {1}).close().close();
  w.body.close();
  // Nodes are numbered in the order they are written, so this must come second to be the node 1
  // that the group, node 0's first child and the box refer to.
  w.openNode(kNoNode, kNoNode, partIndex, placement);
  w.body.open("INST").open("MESC").words({0, variationIndex}).chunk("CLUS", {0, primitiveIndex, 1}).close().close();
  w.body.close();
  w.box(1, placement);
  return w.bytes();
}

}  // namespace ovn::test
