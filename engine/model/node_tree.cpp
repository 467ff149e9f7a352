#include "engine/model/node_tree.h"

#include "engine/model/chunk_stream.h"

namespace ovn {
namespace {

constexpr std::uint32_t kNodeHead = 84;
constexpr std::uint64_t kNodeBytes = 224;
constexpr std::uint64_t kInstanceBytes = 64;
constexpr std::uint64_t kReferenceBytes = 48;
constexpr std::uint64_t kAnnotationBytes = 48;
constexpr std::uint64_t kClusterBytes = 64;

constexpr std::uint32_t kANNR = fourCharTag("ANNR");
constexpr std::uint32_t kANNO = fourCharTag("ANNO");
constexpr std::uint32_t kINST = fourCharTag("INST");
constexpr std::uint32_t kGRP = fourCharTag("GRP\0");
constexpr std::uint32_t kGRPS = fourCharTag("GRPS");
constexpr std::uint32_t kGRPT = fourCharTag("GRPT");
constexpr std::uint32_t kMESC = fourCharTag("MESC");
constexpr std::uint32_t kCLUS = fourCharTag("CLUS");
constexpr std::uint32_t kGRPN = fourCharTag("GRPN");
constexpr std::uint32_t kGRPG = fourCharTag("GRPG");
constexpr std::uint32_t kGRPM = fourCharTag("GRPM");
constexpr std::uint32_t kGRPC = fourCharTag("GRPC");

// Children of chunk (after a head of headBytes) whose tag is one of tags.
template <std::size_t N>
std::uint64_t countChildren(const std::uint8_t* chunk, std::uint32_t headBytes, const std::uint32_t (&tags)[N]) {
  ChunkCursor cursor(chunk);
  cursor.head(headBytes);
  std::uint64_t n = 0;
  while (const std::uint8_t* child = cursor.next()) {
    for (std::uint32_t tag : tags) n += ChunkCursor::tagOf(child) == tag ? 1 : 0;
  }
  return n;
}

}  // namespace

std::uint64_t NodeTree::nodeSize(const std::uint8_t* nodeChunk) {
  std::uint64_t bytes = kNodeBytes;
  ChunkCursor node(nodeChunk);
  node.head(kNodeHead);
  while (const std::uint8_t* child = node.next()) {
    const std::uint32_t tag = ChunkCursor::tagOf(child);
    if (tag == kANNR) bytes += kAnnotationBytes * countChildren(child, 4, {kANNO});
    if (tag != kINST) continue;
    ChunkCursor instances(child);
    while (const std::uint8_t* instance = instances.next()) {
      const std::uint32_t kind = ChunkCursor::tagOf(instance);
      if (kind == kGRP) {
        bytes += kInstanceBytes + kReferenceBytes * countChildren(instance, 8, {kGRPN, kGRPG, kGRPM, kGRPC});
      } else if (kind == kGRPS || kind == kGRPT) {
        bytes += kInstanceBytes + kReferenceBytes * countChildren(instance, 12, {kGRPN, kGRPG, kGRPM, kGRPC});
      } else if (kind == kMESC) {
        bytes += kInstanceBytes + kClusterBytes * countChildren(instance, 8, {kCLUS});
      }
    }
  }
  return bytes;
}

}  // namespace ovn
