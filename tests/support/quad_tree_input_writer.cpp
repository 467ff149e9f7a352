/*
 * Serialises a quad tree fuzz input field by field into one byte vector, so no struct padding gets
 * in: 17 bytes of header, then 19 for each box.
 */
#include "tests/support/quad_tree_input_writer.h"

#include <cstring>

namespace ovn::test {

namespace {

template <class T>
void quadTreeInputWriterPut(std::vector<std::uint8_t>& out, T value) {
  std::uint8_t bytes[sizeof(T)];
  // Copies the bytes in host order, so the little-endian form needs a little-endian host.
  std::memcpy(bytes, &value, sizeof(T));
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

}  // namespace

std::vector<std::uint8_t> writeQuadTreeInput(std::uint8_t depth, float minX, float maxZ, float maxX, float minZ,
                                             const std::vector<QuadTreeBox>& boxes) {
  std::vector<std::uint8_t> out;
  quadTreeInputWriterPut(out, depth);
  for (float v : {minX, maxZ, maxX, minZ}) quadTreeInputWriterPut(out, v);
  for (const QuadTreeBox& box : boxes) {
    quadTreeInputWriterPut(out, box.operation);
    for (float v : {box.minX, box.maxZ, box.maxX, box.minZ}) quadTreeInputWriterPut(out, v);
    quadTreeInputWriterPut(out, box.id);
  }
  return out;
}

}  // namespace ovn::test
