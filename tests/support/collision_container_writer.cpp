/*
 * Gathers triangles, attributes, meshes and nodes in memory and serialises them into a relocatable
 * image, either as a collision tree or as a collision object. The add methods hand out plain
 * indices; build() turns those indices into blob numbers, so it adds the blobs first and links
 * them by byte offset afterwards. bytes() runs build() and passes the image to containerBytes(),
 * which stamps the container header. packTriangle() supplies the 64-byte triangle core that both
 * payloads embed in records of their own size. The terrain helpers at the end produce a grid soup
 * and load it into a tree writer.
 */
#include "tests/support/collision_container_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace ovn::test {
namespace {

// Stands for an absent blob or an absent entry name throughout, so later steps compare with it
// before linking or listing.
constexpr int kNone = RelocatableImageWriter::kNone;

// Copies the value in the host's byte order. The caller must have sized the buffer already, as
// nothing here grows it.
void put(std::vector<std::uint8_t>& bytes, std::size_t at, const void* value, std::size_t size) {
  std::memcpy(bytes.data() + at, value, size);
}

void putFloats(std::vector<std::uint8_t>& bytes, std::size_t at, const Point3& v) { put(bytes, at, v.data(), 12); }

// Each record is 32 bytes apart but only its first 12 are filled; the rest stay zero. Links to
// attribute i rely on this stride and point at byte 32 * i.
std::vector<std::uint8_t> attributeBlob(const std::vector<ContainerAttribute>& attributes) {
  std::vector<std::uint8_t> blob(32 * attributes.size(), 0);
  for (std::size_t i = 0; i < attributes.size(); ++i) {
    put(blob, 32 * i, &attributes[i].id, 4);
    put(blob, 32 * i + 4, &attributes[i].bitFlag, 4);
    put(blob, 32 * i + 8, &attributes[i].color, 4);
  }
  return blob;
}

// With names off no text is added to the image at all, and the entry is listed with kNone as its
// name.
int nameOf(RelocatableImageWriter& image, bool names, const std::string& name) {
  return names ? image.addText(name) : kNone;
}

}  // namespace

// The corner order decides the side the normal points to: a = (0, 0, 0), b = (0, 0, 1), c = (1, 0,
// 0) gives (0, 1, 0), and swapping b and c turns it down.
std::vector<std::uint8_t> packTriangle(const Point3& a, const Point3& b, const Point3& c) {
  const float ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const float ac[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  float n[3] = {ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2], ab[0] * ac[1] - ab[1] * ac[0]};
  const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // A triangle without area has a zero cross product; it keeps the zero normal instead of dividing
  // by zero.
  if (length > 0.0f) {
    for (float& x : n) x /= length;
  }
  const Point3 center = {(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3, (a[2] + b[2] + c[2]) / 3};
  // The radius reaches the corner farthest from the centroid, so the sphere holds the whole
  // triangle, though it need not be the smallest one that does.
  float radius = 0.0f;
  for (const Point3* p : {&a, &b, &c}) {
    const float dx = (*p)[0] - center[0], dy = (*p)[1] - center[1], dz = (*p)[2] - center[2];
    radius = std::max(radius, std::sqrt(dx * dx + dy * dy + dz * dz));
  }
  std::vector<std::uint8_t> bytes(64, 0);
  putFloats(bytes, 0, a);
  putFloats(bytes, 12, b);
  putFloats(bytes, 24, c);
  put(bytes, 36, n, 12);
  putFloats(bytes, 48, center);
  put(bytes, 60, &radius, 4);
  return bytes;
}

// Version and flags go into the image's own header before it is serialised, so the image passed in
// is changed. The size is known only once the bytes exist, so it is patched into the result alone.
std::vector<std::uint8_t> containerBytes(RelocatableImageWriter& image, std::uint32_t version, std::uint32_t flags) {
  std::memcpy(image.header + 4, &version, 4);
  std::memcpy(image.header + 12, &flags, 4);
  std::vector<std::uint8_t> bytes = image.bytes();
  const auto size = static_cast<std::uint32_t>(bytes.size());
  std::memcpy(bytes.data() + 8, &size, 4);
  return bytes;
}

// ---- Tree ----

int ColliTreeWriter::addAttribute(const ContainerAttribute& attribute) {
  attributes_.push_back(attribute);
  return static_cast<int>(attributes_.size()) - 1;
}

// The attribute is an index returned by addAttribute(), or negative for none. The returned index
// is what addToNode() expects.
int ColliTreeWriter::addTriangle(const Point3& a, const Point3& b, const Point3& c, int attribute) {
  triangles_.push_back({{a, b, c}, attribute});
  return static_cast<int>(triangles_.size()) - 1;
}

int ColliTreeWriter::addNode(const Point3& spos, const Point3& epos) {
  Node node;
  node.spos = spos;
  node.epos = epos;
  nodes_.push_back(node);
  return static_cast<int>(nodes_.size()) - 1;
}

// The child is a node index, not a blob number, and may name a node that is added later, since
// build() links only after every node has its blob. The slot must be 0 to 7.
void ColliTreeWriter::setChild(int node, int slot, int child) { nodes_.at(node).child[slot] = child; }

void ColliTreeWriter::addToNode(int node, int triangle) { nodes_.at(node).triangles.push_back(triangle); }

// Nodes added by hand are dropped and their indices become meaningless. Without triangles no node
// is made, and build() then leaves the root unlinked.
void ColliTreeWriter::buildOctree(std::size_t maxPerNode, int maxDepth) {
  nodes_.clear();
  std::vector<int> all(triangles_.size());
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  if (!all.empty()) buildNode(all, maxPerNode, maxDepth);
}

// Adds the node before its children, so the root of the whole build is node 0 and a child's index
// is higher than its parent's. The list must not be empty, or the box would keep its inverted
// start values. The depth counts the levels left including this one: a maxDepth of 1 gives a
// single leaf.
int ColliTreeWriter::buildNode(const std::vector<int>& triangles, std::size_t maxPerNode, int depth) {
  Point3 low = {1e30f, 1e30f, 1e30f};
  Point3 high = {-1e30f, -1e30f, -1e30f};
  for (int t : triangles) {
    for (const Point3& v : triangles_[t].v) {
      for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], v[k]);
        high[k] = std::max(high[k], v[k]);
      }
    }
  }
  const int index = addNode(low, high);
  if (triangles.size() <= maxPerNode || depth <= 1) {
    nodes_[index].triangles = triangles;
    return index;
  }
  // The queries skip a half by the z mid-plane of this box: a triangle that
  // straddles it stays here. So the plane goes through the corner z nearest
  // the middle (on a grid, between two rows) and the box widens in z to
  // keep it in the middle.
  float mid[3] = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
  // With corner z values 0, 1, 2 and 3 the middle is 1.5, and 1 and 2 are equally near; the first
  // one met wins. If that is 1, half becomes max(1, 2) = 2 and the box runs from -1 to 3, whose
  // middle is 1 again.
  float nearest = mid[2];
  float distance = 1e30f;
  for (int t : triangles) {
    for (const Point3& v : triangles_[t].v) {
      if (std::fabs(v[2] - mid[2]) < distance) {
        distance = std::fabs(v[2] - mid[2]);
        nearest = v[2];
      }
    }
  }
  mid[2] = nearest;
  const float half = std::max(nearest - low[2], high[2] - nearest);
  low[2] = nearest - half;
  high[2] = nearest + half;
  nodes_[index].spos[2] = low[2];
  nodes_[index].epos[2] = high[2];
  std::vector<int> stay;
  std::vector<int> octants[8];
  for (int t : triangles) {
    const Triangle& tri = triangles_[t];
    float zLow = tri.v[0][2], zHigh = tri.v[0][2], cx = 0, cz = 0;
    for (const Point3& v : tri.v) {
      zLow = std::min(zLow, v[2]);
      zHigh = std::max(zHigh, v[2]);
      cx += v[0] / 3;
      cz += v[2] / 3;
    }
    // Both comparisons are strict, so touching the plane is not straddling. For a plane at z = 1,
    // a triangle from 0 to 1 goes to the lower half, one from 1 to 2 to the upper, and one from
    // 0.5 to 1.5 stays. A triangle lying flat in the plane counts as lower.
    if (zLow < mid[2] && zHigh > mid[2]) {
      stay.push_back(t);
      continue;
    }
    const bool upper = zLow >= mid[2] && zHigh > mid[2];
    // Within its half, the quadrant of the centroid in x and in z (the
    // half's own mid-plane): cells of the ground plane, as grounds need.
    const float quarter = upper ? (mid[2] + high[2]) / 2 : (low[2] + mid[2]) / 2;
    // The octant number adds 4 for the upper z half, 2 for the far quarter of that half and 1 for
    // the upper x side. In a box with x 0 to 4 and z -1 to 3, an upper triangle with its centroid
    // at x 3, z 2.5 passes 2 in x and the quarter plane at 2, giving 4 + 1 + 2 = 7.
    octants[(upper ? 4 : 0) + (cx >= mid[0] ? 1 : 0) + (cz >= quarter ? 2 : 0)].push_back(t);
  }
  for (int o = 0; o < 8; ++o) {
    // A split that makes no progress ends here.
    if (octants[o].size() == triangles.size()) {
      // This check comes before any child is built, so stopping leaves no unlinked nodes behind.
      // The leaf may hold more than maxPerNode triangles.
      nodes_[index].triangles = triangles;
      return index;
    }
  }
  nodes_[index].triangles = stay;
  for (int o = 0; o < 8; ++o) {
    if (octants[o].empty()) continue;
    // The recursion appends to nodes_ and may move its storage, so the child's index is taken
    // first and the parent is looked up again by index; a reference held across the call could
    // dangle.
    const int child = buildNode(octants[o], maxPerNode, depth - 1);
    nodes_[index].child[o] = child;
  }
  return index;
}

TreeImage ColliTreeWriter::build() const {
  TreeImage out;
  RelocatableImageWriter& image = out.image;
  std::vector<std::uint8_t> header(24, 0);
  put(header, 0, &treeVersion, 2);
  put(header, 2, &treeFlag, 2);
  putFloats(header, 4, offset);
  out.header = image.addBlob(header);

  // A record is 80 bytes: a 16-byte head, then the packed triangle. Byte 0 of the head is set to 1
  // when there is no attribute; otherwise the link to the attribute record is placed there.
  std::vector<std::uint8_t> records(80 * triangles_.size(), 0);
  for (std::size_t i = 0; i < triangles_.size(); ++i) {
    const Triangle& t = triangles_[i];
    const std::vector<std::uint8_t> packed = packTriangle(t.v[0], t.v[1], t.v[2]);
    std::memcpy(records.data() + 80 * i + 16, packed.data(), 64);
    if (t.attribute < 0) records[80 * i] = 1;
  }
  out.triangles = triangles_.empty() ? kNone : image.addBlob(records);
  out.attributes = attributes_.empty() ? kNone : image.addBlob(attributeBlob(attributes_));
  for (std::size_t i = 0; i < triangles_.size(); ++i) {
    if (triangles_[i].attribute >= 0) {
      // The false here and on the links below keeps them out of the listed relocation slots; the
      // object writer passes true for its pointers.
      image.addPointer({out.triangles, 80 * i}, {out.attributes, 32 * static_cast<std::uint64_t>(triangles_[i].attribute)},
                       false);
    }
  }

  // All node blobs are made before any link, because a child usually comes after its parent and
  // its blob number must exist by then. out.nodes and out.tables stay parallel to nodes_.
  for (const Node& node : nodes_) {
    std::vector<std::uint8_t> blob(104, 0);
    const auto count = static_cast<std::int64_t>(node.triangles.size());
    put(blob, 0, &count, 8);
    putFloats(blob, 8, node.spos);
    putFloats(blob, 20, node.epos);
    out.nodes.push_back(image.addBlob(blob));
    out.tables.push_back(node.triangles.empty() ? kNone : image.addBlob(std::vector<std::uint8_t>(8 * node.triangles.size(), 0)));
  }
  if (!nodes_.empty()) image.addPointer({out.header, 16}, {out.nodes[0], 0}, false);
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const Node& node = nodes_[i];
    for (int slot = 0; slot < 8; ++slot) {
      if (node.child[slot] >= 0) image.linkChild(out.nodes[i], out.nodes[node.child[slot]], slot);
    }
    if (out.tables[i] == kNone) continue;
    image.setTable(out.nodes[i], out.tables[i]);
    for (std::size_t k = 0; k < node.triangles.size(); ++k) {
      // A table is an array of 8-byte links; triangle 3, for example, is reached at byte 240 of
      // the triangle array.
      image.addPointer({out.tables[i], 8 * k}, {out.triangles, 80 * static_cast<std::uint64_t>(node.triangles[k])}, false);
    }
  }

  image.addEntry(512, nameOf(image, names, "tree"), out.header);
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    image.addEntry(513, nameOf(image, names, "node" + std::to_string(i)), out.nodes[i]);
  }
  // Nodes without triangles are skipped, but the name keeps the node's number, so "table3" belongs
  // to "node3" even if it is the first table listed.
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    if (out.tables[i] != kNone) image.addEntry(514, nameOf(image, names, "table" + std::to_string(i)), out.tables[i]);
  }
  if (out.triangles != kNone) image.addEntry(515, nameOf(image, names, "triangles"), out.triangles);
  if (out.attributes != kNone) image.addEntry(516, nameOf(image, names, "attributes"), out.attributes);
  return out;
}

// Each call builds a fresh image, so changes made to an earlier build() result do not show up
// here; such an image has to go through containerBytes() itself.
std::vector<std::uint8_t> ColliTreeWriter::bytes() const {
  TreeImage tree = build();
  return containerBytes(tree.image, version, flags);
}

// ---- Object ----

int ColliObjectWriter::addAttribute(const ContainerAttribute& attribute) {
  attributes_.push_back(attribute);
  return static_cast<int>(attributes_.size()) - 1;
}

int ColliObjectWriter::addMesh(const Point3& center, float radius, bool withArray) {
  meshes_.push_back({center, radius, withArray, {}, {}});
  return static_cast<int>(meshes_.size()) - 1;
}

// The triangle is packed at once, and its attribute is kept in a parallel list at the same
// position, which build() pairs up again.
void ColliObjectWriter::addMeshTriangle(int mesh, const Point3& a, const Point3& b, const Point3& c, int attribute) {
  Mesh& m = meshes_.at(static_cast<std::size_t>(mesh));
  m.triangles.push_back(packTriangle(a, b, c));
  m.attributes.push_back(attribute);
}

int ColliObjectWriter::addNode(const Node& node) {
  nodes_.push_back(node);
  return static_cast<int>(nodes_.size()) - 1;
}

ObjectImage ColliObjectWriter::build() const {
  ObjectImage out;
  RelocatableImageWriter& image = out.image;
  out.header = image.addBlob(std::vector<std::uint8_t>(24, 0));
  out.attributes = attributes_.empty() ? kNone : image.addBlob(attributeBlob(attributes_));
  for (const Mesh& mesh : meshes_) {
    std::vector<std::uint8_t> blob(32, 0);
    const auto count = static_cast<std::uint32_t>(mesh.triangles.size());
    // The count is written even for a mesh without an array, whose pointer at byte 8 then stays
    // null.
    put(blob, 4, &count, 4);
    putFloats(blob, 16, mesh.center);
    put(blob, 28, &mesh.radius, 4);
    out.meshes.push_back(image.addBlob(blob));
    int array = kNone;
    if (mesh.withArray) {
      std::vector<std::uint8_t> triangles(72 * mesh.triangles.size(), 0);
      for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
        std::memcpy(triangles.data() + 72 * i, mesh.triangles[i].data(), 64);
      }
      array = image.addBlob(triangles);
      image.addPointer({out.meshes.back(), 8}, {array, 0}, true);
      for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
        if (mesh.attributes[i] >= 0) {
          // Object triangles put the packed 64 bytes first and the attribute pointer after them,
          // so the pointer of triangle 1 sits at 72 + 64 = 136. Without an attribute it stays
          // null.
          image.addPointer({array, 72 * i + 64}, {out.attributes, 32 * static_cast<std::uint64_t>(mesh.attributes[i])},
                           true);
        }
      }
    }
    out.triangleArrays.push_back(array);
  }
  for (const Node& node : nodes_) {
    std::vector<std::uint8_t> blob(80, 0);
    blob[8] = node.flags;
    putFloats(blob, 24, node.translation);
    putFloats(blob, 36, node.rotation);
    putFloats(blob, 52, node.scale);
    out.nodes.push_back(image.addBlob(blob));
  }
  // A second pass, since a first child or next sibling may have a higher index than the node that
  // names it. Negative indices leave the pointer null.
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const Node& node = nodes_[i];
    if (node.mesh >= 0) image.addPointer({out.nodes[i], 16}, {out.meshes[node.mesh], 0}, true);
    if (node.firstChild >= 0) image.addPointer({out.nodes[i], 64}, {out.nodes[node.firstChild], 0}, true);
    if (node.nextSibling >= 0) image.addPointer({out.nodes[i], 72}, {out.nodes[node.nextSibling], 0}, true);
  }
  if (root >= 0) image.addPointer({out.header, 16}, {out.nodes[root], 0}, true);
  // The header is the only entry; nodes, meshes and arrays are reached from it through the
  // pointers.
  image.addEntry(520, image.addText("object"), out.header);
  return out;
}

std::vector<std::uint8_t> ColliObjectWriter::bytes() const {
  ObjectImage object = build();
  return containerBytes(object.image, version, flags);
}

// ---- Terrain ----

float rollingHeight(float x, float z) { return 1.5f * std::sin(x * 0.3f) * std::cos(z * 0.23f) + 0.4f * std::sin(x * 1.7f + z); }

// cells must be positive, as the step divides by it. With 2 cells there are 3 x 3 = 9 vertices and
// 8 triangles.
TriangleSoup rollingTerrain(int cells, float halfSize) {
  TriangleSoup soup;
  const float step = 2.0f * halfSize / static_cast<float>(cells);
  for (int z = 0; z <= cells; ++z) {
    for (int x = 0; x <= cells; ++x) {
      const float px = -halfSize + step * static_cast<float>(x);
      const float pz = -halfSize + step * static_cast<float>(z);
      soup.vertices.push_back({px, rollingHeight(px, pz), pz});
    }
  }
  for (int z = 0; z < cells; ++z) {
    for (int x = 0; x < cells; ++x) {
      const int a = z * (cells + 1) + x;
      const int b = a + cells + 1;  // one row further in z
      // The two triangles share the edge from b to a + 1, and both orders make the normal point to
      // +y. For 2 cells the first quad has a = 0 and b = 3, giving 0, 3, 1 and 4, 1, 3.
      soup.indices.insert(soup.indices.end(), {a, b, a + 1, b + 1, a + 1, b});
    }
  }
  return soup;
}

ColliTreeWriter treeOf(const TriangleSoup& soup, std::size_t maxPerNode) {
  ColliTreeWriter w;
  w.names = false;
  // Indices are taken in threes; one or two left over at the end are ignored.
  for (std::size_t i = 0; i + 2 < soup.indices.size(); i += 3) {
    w.addTriangle(soup.vertices[soup.indices[i]], soup.vertices[soup.indices[i + 1]], soup.vertices[soup.indices[i + 2]]);
  }
  w.buildOctree(maxPerNode);
  return w;
}

}  // namespace ovn::test
