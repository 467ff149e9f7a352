/*
 * Builds a tree of nodes, instances, annotations and bounding boxes from a chunk stream inside one
 * block supplied by the caller. A sizing walk adds up fixed reservations, and the building walk
 * then places the same objects, so the two must accept the same chunks. Chunks name each other by
 * number and may point forward, so TreeBuilder first creates the objects and records their links,
 * then resolves the numbers in link(), and boxes follow in a walk of their own. The sibling and
 * child operations of Node and Annotation keep the links consistent, and bindVariations connects
 * mesh instances to a scene graph by name.
 */
#include "engine/model/node_tree.h"

#include <cmath>
#include <cstring>
#include <new>
#include <numeric>
#include <vector>

#include "engine/core/byte_order.h"
#include "engine/model/chunk_stream.h"
#include "engine/model/material_binding.h"
#include "engine/model/scene_graph.h"
#include "engine/model/strings_block.h"

namespace ovn {
namespace {

using Cluster = Node::InstanceMesh::PrimitiveCluster;

// Sizes are computed from these reservations and not from sizeof. A type that outgrew its
// reservation would run into the object placed after it, so the build stops here instead.
static_assert(sizeof(Node) <= NodeTree::kNodeSize);
static_assert(sizeof(Node::InstanceMesh) <= NodeTree::kInstanceSize);
static_assert(sizeof(Node::InstanceSelectorGroup) <= NodeTree::kInstanceSize);
static_assert(sizeof(Node::InstanceTypeGroup) <= NodeTree::kInstanceSize);
static_assert(sizeof(Cluster) <= NodeTree::kClusterSize);
static_assert(sizeof(Node::ReferencePrimitiveCluster) <= NodeTree::kReferenceSize);
static_assert(sizeof(Annotation) <= NodeTree::kAnnotationSize);
static_assert(sizeof(CustomBoundingBox) <= NodeTree::kBoxSize);
static_assert(sizeof(NodeTree) <= NodeTree::kTreeSize);

// Bytes of fixed fields in front of a chunk's children. The node head is 21 words, 84 bytes: words
// 1 and 2 are the next-sibling and first-child numbers, 3 the name, 4 to 19 the matrix (bytes 16
// to 79) and 20 the attribute. Sizing and building must skip the same head, or they would find
// different children.
constexpr std::uint32_t kNodeHead = 84;
constexpr std::uint32_t kGroupHead = 8;
constexpr std::uint32_t kSelectorHead = 12;
constexpr std::uint32_t kMeshHead = 8;
constexpr std::uint32_t kClusterPayload = 12;
constexpr std::uint32_t kReferencePayload = 4;
constexpr std::uint32_t kAnnotationRootHead = 4;
constexpr std::uint32_t kAnnotationPayload = 20;
// The node number is word 0 and the matrix fills bytes 16 to 79, which makes 80.
constexpr std::uint32_t kBoxPayload = 80;

constexpr std::uint32_t kNODE = fourCharTag("NODE");
constexpr std::uint32_t kBBOX = fourCharTag("BBOX");
constexpr std::uint32_t kSTRB = fourCharTag("STRB");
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

std::uint32_t word(const std::uint8_t* p, int index) { return loadLittleEndian32(p + 4 * index); }

// Decides which children of a group nodeSize reserves room for; createGroup must make a reference
// for exactly these four tags.
bool isReference(std::uint32_t tag) { return tag == kGRPN || tag == kGRPG || tag == kGRPM || tag == kGRPC; }

// A plain group's head ends after word 1, the name. The other two kinds carry one more word: the
// number of the selected node or the type value.
std::uint32_t groupHead(std::uint32_t tag) { return tag == kGRP ? kGroupHead : kSelectorHead; }

// Children of chunk (after a head of headBytes) for which count(tag).
template <class Pred>
std::uint64_t countChildren(const std::uint8_t* chunk, std::uint32_t headBytes, Pred count) {
  // The head has to be passed first, since the children begin behind it; headBytes must be the
  // value that the building code uses for the same chunk.
  ChunkCursor cursor(chunk);
  cursor.head(headBytes);
  std::uint64_t n = 0;
  while (const std::uint8_t* child = cursor.next()) n += count(ChunkCursor::tagOf(child)) ? 1 : 0;
  return n;
}

// Copied with memcpy, so p needs no particular alignment.
math::Matrix4 matrixAt(const std::uint8_t* p) {
  math::Matrix4 m;
  std::memcpy(&m, p, sizeof(m));
  return m;
}

// Links between numbered objects (nodes, or annotations) that never close a
// cycle and never give an object two parents: a link a -> b is made only
// when b has no incoming link yet and a and b are not already in one tree.
class LinkGuard {
public:
  // Each object starts as a tree of its own, represented by itself and without an incoming link.
  explicit LinkGuard(std::size_t count) : root_(count), linked_(count, false) {
    std::iota(root_.begin(), root_.end(), std::size_t{0});
  }
  // Answers whether the link may be made and, if so, records it, so a caller must make the link
  // after a true result. With links 0 -> 1 and 1 -> 2 recorded, 2 -> 0 is refused because both are
  // in tree 0, and 0 -> 2 because 2 already has an incoming link. A link to itself is refused as
  // well.
  bool allow(std::size_t from, std::size_t to) {
    if (linked_[to]) return false;
    const std::size_t a = find(from);
    const std::size_t b = find(to);
    if (a == b) return false;
    // The target has no incoming link yet, so it is the top of its own tree, and hanging it under
    // the other top joins the two trees whole.
    root_[b] = a;
    linked_[to] = true;
    return true;
  }

private:
  std::size_t find(std::size_t i) {
    while (root_[i] != i) {
      // Points each visited entry at its grandparent, which shortens the path for later searches;
      // a long sibling chain would otherwise be walked in full again and again.
      root_[i] = root_[root_[i]];
      i = root_[i];
    }
    return i;
  }
  std::vector<std::size_t> root_;
  std::vector<bool> linked_;
};

// Places T in a reservation of bytes; null when the region is full.
template <class T>
T* placeObject(BuildRegion& region, std::uint64_t bytes) {
  // A full region gives null and constructs nothing. The reservation may be larger than the
  // object.
  void* at = region.place(bytes);
  return at ? new (at) T() : nullptr;
}

// The stream's objects by number, and what their links name.
struct TreeBuilder {
  TreeBuilder(BuildRegion& buildRegion, const StringsBlock* stringsBlock)
      : region(buildRegion), strings(stringsBlock) {}

  BuildRegion& region;
  const StringsBlock* strings;
  // In each of these tables the index is the object's number in the stream: objects are appended
  // as they are created, and the order must not change before link() has run.
  std::vector<Node*> nodes;
  std::vector<Annotation*> annotations;
  std::vector<Node::InstanceGroup*> groups;
  std::vector<Node::InstanceMesh*> meshes;
  std::vector<Cluster*> clusters;
  // Turns false on the first placement that fails and stays false; the walks test it to stop, and
  // buildNodes then returns null.
  bool ok = true;

  struct NodeLinks {
    std::size_t node;
    std::uint32_t next, child;
  };
  // self names the annotation that receives the values. It is read from the chunk and need not be
  // the number of the annotation created for that chunk.
  struct AnnotationFill {
    std::uint32_t self, child, next;
    const char* name;
    const char* value;
  };
  // The reference exists already, but its target may be created later in the stream, so only the
  // number is kept until link().
  struct PendingReference {
    Node::ReferenceBase* reference;
    std::uint32_t number;
  };
  struct PendingSelection {
    Node::InstanceSelectorGroup* group;
    std::uint32_t number;
  };
  struct PendingRoot {
    Node* node;
    std::uint32_t number;
  };
  // In stream order: a node's links, then the annotations of its "ANNR"s.
  struct Step {
    bool isNode;
    std::size_t index;
  };
  std::vector<NodeLinks> nodeLinks;
  std::vector<AnnotationFill> annotationFills;
  std::vector<Step> steps;
  std::vector<PendingReference> references;
  std::vector<PendingSelection> selections;
  std::vector<PendingRoot> annotationRoots;

  // Without a strings block every name is null.
  const char* str(std::uint32_t index) const { return strings ? strings->get(index) : nullptr; }

  template <class T>
  T* place(std::uint64_t bytes) {
    T* object = placeObject<T>(region, bytes);
    ok = ok && object;
    return object;
  }

  // Creates the node and everything below its chunk. The links to other nodes are only recorded,
  // as those nodes may not exist yet.
  void createNode(const std::uint8_t* chunk) {
    Node* node = place<Node>(NodeTree::kNodeSize);
    if (!node) return;
    // Appended before the head is read: a node whose head cannot be read still takes its number,
    // and the numbers of the nodes after it do not shift.
    nodes.push_back(node);
    ChunkCursor cursor(chunk);
    if (const std::uint8_t* head = cursor.head(kNodeHead)) {
      node->name = str(word(head, 3));
      node->localMatrix = matrixAt(head + 16);
      node->attribute = word(head, 20);
      nodeLinks.push_back({nodes.size() - 1, word(head, 1), word(head, 2)});
      steps.push_back({true, nodeLinks.size() - 1});
    }
    while (const std::uint8_t* child = ok ? cursor.next() : nullptr) {
      const std::uint32_t tag = ChunkCursor::tagOf(child);
      if (tag == kANNR) createAnnotations(node, child);
      if (tag == kINST) createInstances(node, child);
    }
    // createInstances pushes to the front, so the list is backwards after the last instance chunk.
    // It is reversed once, here, because a node may have several such chunks; reversing after each
    // of them would mix up the order.
    node->instances.reverse();
  }

  // Each annotation chunk takes a number and a reservation even when its payload cannot be read,
  // just as nodeSize counts it.
  void createAnnotations(Node* node, const std::uint8_t* chunk) {
    ChunkCursor cursor(chunk);
    if (const std::uint8_t* head = cursor.head(kAnnotationRootHead)) annotationRoots.push_back({node, word(head, 0)});
    while (const std::uint8_t* child = cursor.next()) {
      if (ChunkCursor::tagOf(child) != kANNO) continue;
      Annotation* annotation = place<Annotation>(NodeTree::kAnnotationSize);
      if (!annotation) return;
      annotations.push_back(annotation);
      ChunkCursor payload(child);
      if (const std::uint8_t* p = payload.head(kAnnotationPayload)) {
        annotationFills.push_back({word(p, 0), word(p, 1), word(p, 2), str(word(p, 3)), str(word(p, 4))});
        steps.push_back({false, annotationFills.size() - 1});
      }
    }
  }

  void createInstances(Node* node, const std::uint8_t* chunk) {
    ChunkCursor cursor(chunk);
    while (const std::uint8_t* child = cursor.next()) {
      const std::uint32_t tag = ChunkCursor::tagOf(child);
      Node::InstanceBase* instance = nullptr;
      if (tag == kMESC) instance = createMesh(child);
      if (tag == kGRP || tag == kGRPS || tag == kGRPT) instance = createGroup(tag, child);
      // Tested before the null check: a null instance with ok set is just a tag of no interest,
      // while a cleared ok means the region is full and the walk must end.
      if (!ok) return;
      if (instance) node->instances.pushFront(instance);
    }
  }

  // The mesh gets its number before its clusters are read. Clusters are numbered through the whole
  // stream and not from 0 in each mesh.
  Node::InstanceMesh* createMesh(const std::uint8_t* chunk) {
    auto* mesh = place<Node::InstanceMesh>(NodeTree::kInstanceSize);
    if (!mesh) return nullptr;
    meshes.push_back(mesh);
    ChunkCursor cursor(chunk);
    if (const std::uint8_t* head = cursor.head(kMeshHead)) mesh->name = str(word(head, 1));
    while (const std::uint8_t* child = cursor.next()) {
      if (ChunkCursor::tagOf(child) != kCLUS) continue;
      // Not made through place(), because a cluster takes its mesh in the constructor; the failure
      // therefore has to clear ok by hand.
      void* at = region.place(NodeTree::kClusterSize);
      if (!at) {
        ok = false;
        return nullptr;
      }
      auto* cluster = new (at) Cluster(mesh);
      clusters.push_back(cluster);
      ChunkCursor payload(child);
      if (const std::uint8_t* p = payload.head(kClusterPayload)) {
        cluster->name = str(word(p, 1));
        cluster->clusterValue = word(p, 2);
      }
      mesh->clusters.pushFront(cluster);
    }
    // The clusters were pushed to the front, so this restores stream order.
    mesh->clusters.reverse();
    return mesh;
  }

  // The three group kinds share one number sequence: with a plain group first and a selector
  // second, reference number 1 means the selector.
  Node::InstanceGroup* createGroup(std::uint32_t tag, const std::uint8_t* chunk) {
    Node::InstanceGroup* group = nullptr;
    ChunkCursor cursor(chunk);
    // Taken before the object is made, so that the cursor stands at the first child for the loop
    // below. If the head cannot be read, the group still exists, with its default name and value.
    const std::uint8_t* head = cursor.head(groupHead(tag));
    if (tag == kGRP) {
      group = place<Node::InstanceGroup>(NodeTree::kInstanceSize);
    } else if (tag == kGRPS) {
      auto* selector = place<Node::InstanceSelectorGroup>(NodeTree::kInstanceSize);
      // The selected node may come later in the stream, so its number waits for link().
      if (selector && head) selections.push_back({selector, word(head, 2)});
      group = selector;
    } else {
      auto* typed = place<Node::InstanceTypeGroup>(NodeTree::kInstanceSize);
      if (typed && head) typed->typeValue = word(head, 2);
      group = typed;
    }
    if (!group) return nullptr;
    groups.push_back(group);
    if (head) group->name = str(word(head, 1));
    while (const std::uint8_t* child = cursor.next()) {
      const std::uint32_t kind = ChunkCursor::tagOf(child);
      Node::ReferenceBase* reference = nullptr;
      if (kind == kGRPN) reference = place<Node::ReferenceNode>(NodeTree::kReferenceSize);
      if (kind == kGRPG) reference = place<Node::ReferenceGroup>(NodeTree::kReferenceSize);
      if (kind == kGRPM) reference = place<Node::ReferenceMesh>(NodeTree::kReferenceSize);
      if (kind == kGRPC) reference = place<Node::ReferencePrimitiveCluster>(NodeTree::kReferenceSize);
      if (!ok) return nullptr;
      if (!reference) continue;
      ChunkCursor payload(child);
      // A reference without a readable payload stays in the group but is not queued, so link()
      // leaves its target at the default.
      if (const std::uint8_t* p = payload.head(kReferencePayload)) references.push_back({reference, word(p, 0)});
      group->references.pushFront(reference);
    }
    group->references.reverse();
    return group;
  }

  template <class T>
  static T* numbered(const std::vector<T*>& table, std::uint32_t n) {
    // A number outside the table gives null instead of an error: with three nodes, 0 to 2 are
    // found and 3 or 0xFFFFFFFF yields null.
    return n < table.size() ? table[n] : nullptr;
  }

  // Every object exists: links and targets by number, in stream order.
  void link() {
    // Nodes and annotations have separate number ranges, so each needs its own guard.
    LinkGuard nodeGuard(nodes.size());
    LinkGuard annotationGuard(annotations.size());
    for (const Step& step : steps) {
      if (step.isNode) {
        const NodeLinks& l = nodeLinks[step.index];
        Node* node = nodes[l.node];
        // The guard must be asked last, because a true answer records the link. Asked before the
        // range or free-slot test, it could mark the target as linked without linking it, and a
        // later valid link to that node would be refused. The same order is kept in the three
        // tests below.
        if (l.next < nodes.size() && !node->nextSibling && nodeGuard.allow(l.node, l.next)) {
          node->insertNextSibling(nodes[l.next]);
        }
        if (l.child < nodes.size() && !node->firstChild && nodeGuard.allow(l.node, l.child)) {
          node->setFirstChild(nodes[l.child]);
        }
        continue;
      }
      const AnnotationFill& f = annotationFills[step.index];
      // A fill for an annotation that does not exist is dropped. When several name the same one,
      // the last sets name and value, while its sibling and child links keep the first that was
      // accepted.
      if (f.self >= annotations.size()) continue;
      Annotation* annotation = annotations[f.self];
      annotation->name = f.name;
      annotation->value = f.value;
      if (f.next < annotations.size() && !annotation->next && annotationGuard.allow(f.self, f.next)) {
        annotation->insertNextSibling(annotations[f.next]);
      }
      if (f.child < annotations.size() && !annotation->firstChild && annotationGuard.allow(f.self, f.child)) {
        annotation->setFirstChild(annotations[f.child]);
      }
    }
    for (const PendingRoot& root : annotationRoots) root.node->annotation = numbered(annotations, root.number);
    for (const PendingSelection& selection : selections) {
      selection.group->selectedNode = numbered(nodes, selection.number);
    }
    for (const PendingReference& pending : references) {
      Node::ReferenceBase* reference = pending.reference;
      // The same number means a different object for each kind, as each kind indexes its own
      // table.
      switch (reference->kind) {
        case Node::ReferenceBase::kNode: reference->target = numbered(nodes, pending.number); break;
        case Node::ReferenceBase::kGroup: reference->target = numbered(groups, pending.number); break;
        case Node::ReferenceBase::kMesh: reference->target = numbered(meshes, pending.number); break;
        case Node::ReferenceBase::kCluster: reference->target = numbered(clusters, pending.number); break;
        default: break;
      }
    }
  }

  // Runs only after the nodes exist. The box is placed even when its number names no node, and
  // when two boxes name the same node the later one is kept.
  void placeBox(const std::uint8_t* chunk) {
    ChunkCursor cursor(chunk);
    const std::uint8_t* p = cursor.head(kBoxPayload);
    if (!p) return;
    auto* box = place<CustomBoundingBox>(NodeTree::kBoxSize);
    if (!box) return;
    box->set(matrixAt(p + 16));
    if (Node* node = numbered(nodes, word(p, 0))) node->customBox = box;
  }
};

// What a node-only stream holds at its top level.
struct NodeCensus {
  const std::uint8_t* strings = nullptr;
  std::uint64_t nodeBytes = 0;
  std::uint64_t boxes = 0;

  explicit NodeCensus(ChunkCursor stream) {
    while (const std::uint8_t* chunk = stream.next()) {
      const std::uint32_t tag = ChunkCursor::tagOf(chunk);
      // Only the first strings chunk counts; build uses this same pointer, so the size and the
      // content come from one chunk.
      if (tag == kSTRB && !strings) strings = chunk;
      if (tag == kNODE) nodeBytes += NodeTree::nodeSize(chunk);
      if (tag == kBBOX) ++boxes;
    }
  }
  // The part in front of the strings. A stream with one node without children and two boxes needs
  // kTreeSize + kNodeSize + 2 * kBoxSize.
  std::uint64_t treeBytes() const { return NodeTree::kTreeSize + nodeBytes + NodeTree::kBoxSize * boxes; }
  std::uint64_t size() const { return roundUp16(treeBytes() + (strings ? StringsBlock::computeSize(strings) : 0)); }
};

}  // namespace

// ---- Annotation ----

void Annotation::insertNextSibling(Annotation* annotation) {
  // A null argument changes nothing. The inserted annotation takes over this one's parent and its
  // old next sibling, so it should not have following siblings of its own: that link is
  // overwritten.
  if (!annotation) return;
  annotation->previous = this;
  annotation->parent = parent;
  annotation->next = next;
  if (next) next->previous = annotation;
  next = annotation;
}

// Sets the parent on the whole sibling chain as it stands; one inserted later copies its parent in
// insertNextSibling. A child list held before is replaced, not released.
void Annotation::setFirstChild(Annotation* annotation) {
  firstChild = annotation;
  for (Annotation* at = annotation; at; at = at->next) at->parent = this;
}

// ---- CustomBoundingBox ----

void CustomBoundingBox::set(const math::Matrix4& m) {
  // Keeps the given matrix as it is and also folds it into the box's present position, rotation
  // and scale.
  matrix = m;
  // The current transform: scale, then rotation, then position.
  math::Matrix4 current = math::matrixFromQuaternion(rotation);
  const float scales[3] = {scale.x, scale.y, scale.z};
  for (int r = 0; r < 3; ++r) current.row[r] = math::multiply(current.row[r], math::broadcast(scales[r]));
  current.row[3] = math::Vector4{position.x, position.y, position.z, 1.0f};
  math::Matrix4 result = math::matrixMultiply(m, current);
  float lengths[3];
  // The row lengths must be measured before the orthonormalizing below, which brings the rows to
  // unit length and would lose them; the rotation can only be read from the matrix after it.
  for (int r = 0; r < 3; ++r) lengths[r] = std::sqrt(math::dot3Scalar(result.row[r], result.row[r]));
  position = result.row[3];
  math::orthonormalizeKeepZ(result);
  rotation = math::quaternionFromMatrix(result);
  scale = math::Vector4{lengths[0] * scales[0], lengths[1] * scales[1], lengths[2] * scales[2], scale.w};
}

// ---- Node ----

void Node::insertNextSibling(Node* node) {
  // The new node's links are set before this node's are changed: nextSibling is still needed for
  // the node itself and for the back link of the old successor, and is overwritten last.
  if (!node) return;
  node->previousSibling = this;
  node->parent = parent;
  node->nextSibling = nextSibling;
  if (nextSibling) nextSibling->previousSibling = node;
  nextSibling = node;
}

// The parent is set along the whole chain, so siblings that were linked before the child link also
// lead back up to this node.
void Node::setFirstChild(Node* node) {
  firstChild = node;
  for (Node* at = node; at; at = at->nextSibling) at->parent = this;
}

// Takes this node and its children out of the tree and returns the sibling that followed it, so
// that a caller walking the list can go on. When this was the first child, the parent's list now
// starts at that sibling. Nothing is freed.
Node* Node::detach() {
  Node* next = nextSibling;
  if (previousSibling) previousSibling->nextSibling = nextSibling;
  if (nextSibling) nextSibling->previousSibling = previousSibling;
  if (parent && parent->firstChild == this) parent->firstChild = nextSibling;
  nextSibling = previousSibling = parent = nullptr;
  return next;
}

// Counts this node, its descendants and also the siblings after it with theirs. For a root without
// siblings whose children are A and B, with C below B, the root gives 4, A gives 3 and B gives 2.
std::uint32_t Node::countSubtree() const {
  // Iterative: a long sibling chain must not run the stack out.
  std::vector<const Node*> pending{this};
  std::uint32_t count = 0;
  while (!pending.empty()) {
    const Node* node = pending.back();
    pending.pop_back();
    ++count;
    if (node->firstChild) pending.push_back(node->firstChild);
    if (node->nextSibling) pending.push_back(node->nextSibling);
  }
  return count;
}

// Starting at the first child covers all the children, since the count runs on through the
// following siblings; for the root of that example it gives 3.
std::uint32_t Node::countDescendants() const { return firstChild ? firstChild->countSubtree() : 0; }

std::uint32_t Node::setAttribute(std::uint32_t value) {
  const std::uint32_t previous = attribute;
  attribute = value;
  return previous;
}

Node* Node::lastSibling() {
  Node* at = this;
  while (at->nextSibling) at = at->nextSibling;
  return at;
}

Node* Node::firstSibling() {
  Node* at = this;
  while (at->previousSibling) at = at->previousSibling;
  return at;
}

void Node::bindVariations(SceneGraph* graph) {
  if (!graph) return;
  for (InstanceBase* instance = instances.head; instance; instance = instance->next) {
    // Only mesh instances have a variation to bind; groups are passed over.
    if (instance->kind != InstanceBase::kMesh) continue;
    auto* mesh = static_cast<InstanceMesh*>(instance);
    const std::uint32_t v = findVariation(*graph, mesh->name);
    // The value for a name that was not found. Such a mesh is left as it was, and its clusters
    // too, because a primitive can only be looked up inside a variation.
    if (v == 0xFFFFFFFFu) continue;
    mesh->variation = &graph->variations[v];
    for (Cluster* cluster = mesh->clusters.head; cluster; cluster = cluster->next) {
      const std::uint32_t p = findPrimitive(*mesh->variation, cluster->name);
      if (p != 0xFFFFFFFFu) cluster->primitive = &mesh->variation->primitives[p];
    }
  }
}

// ---- NodeTree ----

std::uint64_t NodeTree::nodeSize(const std::uint8_t* nodeChunk) {
  // Must reserve for precisely what createNode places. A node with two annotations and one mesh of
  // three clusters needs kNodeSize + 2 * kAnnotationSize + kInstanceSize + 3 * kClusterSize. A
  // chunk type added on one side only would make the build run out of room or leave space unused.
  std::uint64_t bytes = kNodeSize;
  ChunkCursor node(nodeChunk);
  node.head(kNodeHead);
  while (const std::uint8_t* child = node.next()) {
    const std::uint32_t tag = ChunkCursor::tagOf(child);
    if (tag == kANNR) {
      bytes += kAnnotationSize * countChildren(child, kAnnotationRootHead, [](std::uint32_t t) { return t == kANNO; });
    }
    if (tag != kINST) continue;
    ChunkCursor instances(child);
    while (const std::uint8_t* instance = instances.next()) {
      const std::uint32_t kind = ChunkCursor::tagOf(instance);
      if (kind == kGRP || kind == kGRPS || kind == kGRPT) {
        // Each group kind takes the same instance reservation, but its children must be counted
        // behind the head of its own kind.
        bytes += kInstanceSize + kReferenceSize * countChildren(instance, groupHead(kind), isReference);
      } else if (kind == kMESC) {
        bytes += kInstanceSize +
                 kClusterSize * countChildren(instance, kMeshHead, [](std::uint32_t t) { return t == kCLUS; });
      }
    }
  }
  return bytes;
}

// Places the tree and then the nodes with their parts, in stream order, and the boxes last. On
// failure null is returned and the objects already placed are simply left in the region, whose
// memory belongs to the caller.
NodeTree* NodeTree::buildNodes(BuildRegion& region, const ChunkCursor& stream, const StringsBlock* strings) {
  NodeTree* tree = placeObject<NodeTree>(region, kTreeSize);
  if (!tree) return nullptr;
  tree->strings = strings;
  TreeBuilder builder(region, strings);
  ChunkCursor walk = stream;
  while (const std::uint8_t* chunk = builder.ok ? walk.next() : nullptr) {
    if (ChunkCursor::tagOf(chunk) == kNODE) builder.createNode(chunk);
  }
  if (!builder.ok) return nullptr;
  builder.link();
  // A second walk from the start, because a box may stand before its node in the stream and needs
  // the finished node table.
  walk = stream;
  while (const std::uint8_t* chunk = walk.next()) {
    if (ChunkCursor::tagOf(chunk) == kBBOX) builder.placeBox(chunk);
    if (!builder.ok) return nullptr;
  }
  // The first node of the stream is the root. A stream without nodes still gives a tree, with a
  // null root.
  tree->root = builder.nodes.empty() ? nullptr : builder.nodes.front();
  return tree;
}

std::uint64_t NodeTree::computeSize(const std::uint8_t* stream, std::uint64_t length) {
  return NodeCensus(ChunkCursor::openStream(stream, length)).size();
}

NodeTree* NodeTree::build(void* memory, std::uint64_t memorySize, const std::uint8_t* stream, std::uint64_t length) {
  // The reservations are laid out from this address, so it has to be 16-byte aligned like the
  // matrices inside the objects.
  if (!memory || reinterpret_cast<std::uintptr_t>(memory) % 16 != 0) return nullptr;
  const ChunkCursor top = ChunkCursor::openStream(stream, length);
  const NodeCensus census(top);
  // A strings chunk is required here, and the size is counted again from the stream, so a block
  // that is too small is refused before anything is written.
  if (!census.strings || memorySize < census.size()) return nullptr;
  auto* base = static_cast<std::uint8_t*>(memory);
  // The strings go after the tree's objects, so they are built first there.
  BuildRegion stringsRegion{base + census.treeBytes(), base + memorySize};
  const StringsBlock* strings = StringsBlock::build(stringsRegion, census.strings);
  // Ends exactly where the strings begin, so a placement that would reach into them fails instead
  // of overwriting them.
  BuildRegion region{base, base + census.treeBytes()};
  return strings ? buildNodes(region, top, strings) : nullptr;
}

void NodeTree::bindVariations(SceneGraph* graph) {
  if (!root) return;
  root->bindVariations(graph);
  if (root->firstChild) root->firstChild->bindVariations(graph);
  if (root->nextSibling) root->nextSibling->bindVariations(graph);
}

}  // namespace ovn
