#pragma once
// NodeTree: the placement hierarchy of a scene graph ("NODE" and "BBOX"
// chunks): nodes with a local matrix, instances that show a variation's
// primitives (InstanceMesh with its PrimitiveClusters) or group other
// objects (InstanceGroup, InstanceSelectorGroup, InstanceTypeGroup with
// their references), annotation trees and custom bounding boxes. It is
// built inside a scene graph's block (SceneGraph::build) or alone from a
// node-only stream (block 2 of a model pack, the scene conditions).
//
// Chunks (framing as in chunk_stream.h; word k = the u32 at 4k; node,
// annotation, group, mesh and cluster numbers count their chunks from 0 in
// stream order over the whole stream, groups of the three kinds together;
// a number past its count gives null):
//   "NODE" head 84: word 1 next sibling number, word 2 first child number,
//     word 3 name (string index), bytes 16-79 the local matrix (16 floats,
//     row-vector convention), word 20 attribute; children "ANNR", "INST".
//   "ANNR" head 4: word 0 the node's root annotation; children "ANNO" (20:
//     the annotation it describes, its first child, its next sibling, name,
//     value).
//   "INST": children "GRP\0" (head 8: word 1 name), "GRPS" (head 12: name,
//     selected node), "GRPT" (head 12: name, type value), each with
//     reference children "GRPN", "GRPG", "GRPM", "GRPC" (4: a node, group,
//     mesh or cluster number); "MESC" (head 8: word 1 the variation's name)
//     with "CLUS" children (12: word 1 the primitive's name, word 2 value).
//   "BBOX" (80, top level): word 0 node number, bytes 16-79 the box matrix.
// Missing heads leave construction values; unknown tags are skipped.
//
// Links are made as the numbers say, except that a link is refused when its
// slot is already set, when the node (or annotation) it would attach
// already has a parent or previous sibling, or when it would close a cycle:
// the nodes always form trees, so every walk over them ends.
//
// Memory: everything is placed in the caller's block, each object at a
// 16-byte boundary, at fixed reservations (Node 224, any instance 64,
// cluster 64, reference 48, annotation 48, box 144, tree 32); nodeSize and
// computeSize give exactly what the build places. Nothing is freed one by
// one; the objects hold no resources.
//
// Threads: built on the loader thread; afterwards only bindVariations
// writes (the variation and primitive fields), on the same thread.

#include <cstdint>

#include "engine/core/matrix.h"

namespace ovn {

class ChunkCursor;
class StringsBlock;
struct BuildRegion;
struct Primitive;
struct SceneGraph;
struct Variation;

class Annotation {
public:
  // Chaining as Node's operations of the same names.
  void insertNextSibling(Annotation* annotation);
  void setFirstChild(Annotation* annotation);

  Annotation* parent = nullptr;
  Annotation* firstChild = nullptr;
  Annotation* previous = nullptr;
  Annotation* next = nullptr;
  const char* name = nullptr;
  const char* value = nullptr;
};

class CustomBoundingBox {
public:
  // Stores matrix only.
  void setMatrix(const math::Matrix4& m) { matrix = m; }
  // Stores matrix and its decomposition: the box's current transform is
  // applied to it first; rows 0-2 of the result, made orthonormal around
  // row 2, give rotation; row 3 gives position; the rows' lengths times the
  // current scale give scale.
  void set(const math::Matrix4& m);

  std::uint64_t reserved0 = 0;
  math::Matrix4 matrix = math::matrixIdentity();
  std::uint64_t reserved1 = 0;
  math::Vector4 rotation{0.0f, 0.0f, 0.0f, 1.0f};
  math::Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
  math::Vector4 scale{1.0f, 1.0f, 1.0f, 0.0f};
};

class Node {
public:
  template <class T>
  struct ListElement {
    T* next = nullptr;
    T* previous = nullptr;
  };
  // An intrusive doubly linked list; built by pushing at the front, then
  // reversed once complete so that it holds the chunks' order.
  template <class T>
  struct ElementList {
    T* head = nullptr;
    void pushFront(T* element) {
      element->next = head;
      element->previous = nullptr;
      if (head) head->previous = element;
      head = element;
    }
    void reverse() {
      T* at = head;
      while (at) {
        T* next = at->next;
        at->next = at->previous;
        at->previous = next;
        head = at;
        at = next;
      }
    }
  };

  class InstanceBase : public ListElement<InstanceBase> {
  public:
    static constexpr std::uint32_t kBase = 0;
    static constexpr std::uint32_t kMesh = 1;
    static constexpr std::uint32_t kGroup = 2;
    static constexpr std::uint32_t kSelectorGroup = 3;
    static constexpr std::uint32_t kTypeGroup = 4;

    explicit InstanceBase(std::uint32_t instanceKind) : kind(instanceKind) {}
    virtual ~InstanceBase() = default;

    std::uint32_t kind;
    const char* name = nullptr;
  };

  class InstanceMesh : public InstanceBase {
  public:
    class PrimitiveCluster : public ListElement<PrimitiveCluster> {
    public:
      explicit PrimitiveCluster(InstanceMesh* mesh) : owner(mesh) {}
      virtual ~PrimitiveCluster() = default;

      const char* name = nullptr;
      std::uint32_t clusterValue = 0;
      InstanceMesh* owner;
      Primitive* primitive = nullptr;  // bound by name
    };

    InstanceMesh() : InstanceBase(kMesh) {}

    Variation* variation = nullptr;  // bound by name
    ElementList<PrimitiveCluster> clusters;
  };

  class ReferenceBase : public ListElement<ReferenceBase> {
  public:
    static constexpr std::uint32_t kBase = 0;
    static constexpr std::uint32_t kNode = 1;
    static constexpr std::uint32_t kGroup = 2;
    static constexpr std::uint32_t kMesh = 3;
    static constexpr std::uint32_t kCluster = 4;

    explicit ReferenceBase(std::uint32_t referenceKind) : kind(referenceKind) {}
    virtual ~ReferenceBase() = default;

    std::uint32_t kind;
    // A Node, an InstanceGroup (of any of its three kinds), an InstanceMesh
    // or a PrimitiveCluster by kind; null when the number is out of range.
    void* target = nullptr;
  };
  class ReferenceNode : public ReferenceBase {
  public:
    ReferenceNode() : ReferenceBase(kNode) {}
    Node* node() const { return static_cast<Node*>(target); }
  };
  class InstanceGroup;
  class ReferenceGroup : public ReferenceBase {
  public:
    ReferenceGroup() : ReferenceBase(kGroup) {}
    InstanceGroup* group() const { return static_cast<InstanceGroup*>(target); }
  };
  class ReferenceMesh : public ReferenceBase {
  public:
    ReferenceMesh() : ReferenceBase(kMesh) {}
    InstanceMesh* mesh() const { return static_cast<InstanceMesh*>(target); }
  };
  class ReferencePrimitiveCluster : public ReferenceBase {
  public:
    ReferencePrimitiveCluster() : ReferenceBase(kCluster) {}
    InstanceMesh::PrimitiveCluster* cluster() const { return static_cast<InstanceMesh::PrimitiveCluster*>(target); }
  };

  class InstanceGroup : public InstanceBase {
  public:
    InstanceGroup() : InstanceBase(kGroup) {}

    ElementList<ReferenceBase> references;

  protected:
    explicit InstanceGroup(std::uint32_t groupKind) : InstanceBase(groupKind) {}
  };
  class InstanceSelectorGroup : public InstanceGroup {
  public:
    InstanceSelectorGroup() : InstanceGroup(kSelectorGroup) {}
    Node* selectedNode = nullptr;
  };
  class InstanceTypeGroup : public InstanceGroup {
  public:
    InstanceTypeGroup() : InstanceGroup(kTypeGroup) {}
    std::uint32_t typeValue = 0;
  };

  Node() = default;
  virtual ~Node() = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // node becomes this node's next sibling (with this node's parent; it
  // takes this node's former next sibling as its own).
  void insertNextSibling(Node* node);
  // node becomes the first child; it and every node after it get this
  // node as parent.
  void setFirstChild(Node* node);
  // Unlinks the node from its parent and siblings; returns the former next
  // sibling.
  Node* detach();
  // 1 + the subtree of the first child + that of the next sibling (so the
  // node, its descendants and its later siblings with theirs).
  std::uint32_t countSubtree() const;
  // The first child's countSubtree, 0 without one.
  std::uint32_t countDescendants() const;
  void setLocalMatrix(const math::Matrix4& m) { localMatrix = m; }
  // Returns the previous attribute.
  std::uint32_t setAttribute(std::uint32_t value);
  Node* lastSibling();
  Node* firstSibling();
  // Binds each mesh instance to the graph's variation of its name and each
  // of its clusters to that variation's primitive of the cluster's name
  // (fields unchanged when nothing matches, or graph is null).
  void bindVariations(SceneGraph* graph);

  Node* parent = nullptr;
  Node* firstChild = nullptr;
  Node* previousSibling = nullptr;
  Node* nextSibling = nullptr;
  const char* name = nullptr;
  std::uint32_t attribute = 1;
  math::Matrix4 worldMatrix = math::matrixIdentity();  // not written here
  math::Matrix4 localMatrix = math::matrixIdentity();
  ElementList<InstanceBase> instances;
  Annotation* annotation = nullptr;
  CustomBoundingBox* customBox = nullptr;
};

class NodeTree {
public:
  // Reservations of the placed objects (bytes).
  static constexpr std::uint64_t kTreeSize = 32;
  static constexpr std::uint64_t kNodeSize = 224;
  static constexpr std::uint64_t kInstanceSize = 64;
  static constexpr std::uint64_t kClusterSize = 64;
  static constexpr std::uint64_t kReferenceSize = 48;
  static constexpr std::uint64_t kAnnotationSize = 48;
  static constexpr std::uint64_t kBoxSize = 144;

  // Memory the objects of one "NODE" chunk (header and payload readable)
  // take: the node, each "ANNO" of its "ANNR" children, and for each child
  // of its "INST" children a group with its references or a mesh with its
  // clusters.
  static std::uint64_t nodeSize(const std::uint8_t* nodeChunk);

  // Builds the tree of the stream's top-level chunks at the region's cursor
  // (kTreeSize, the nodes, then the boxes) and advances it; names point into
  // strings (null strings give null names). Null when the region is too
  // small.
  static NodeTree* buildNodes(BuildRegion& region, const ChunkCursor& stream, const StringsBlock* strings);

  // For a node-only stream of length bytes: 32 + the first "STRB"'s strings
  // block + the node sizes + 144 per "BBOX", rounded up to 16.
  static std::uint64_t computeSize(const std::uint8_t* stream, std::uint64_t length);
  // Builds a node-only tree into memory (16-byte aligned, memorySize bytes):
  // the tree's objects from memory, its strings block after them. Null,
  // with nothing written, without a "STRB" or when memory is null,
  // misaligned or smaller than computeSize; a stream without "NODE" gives a
  // tree with a null root.
  static NodeTree* build(void* memory, std::uint64_t memorySize, const std::uint8_t* stream, std::uint64_t length);

  // Binds the mesh instances of the root, the root's first child and the
  // root's next sibling (deeper nodes keep theirs unbound).
  void bindVariations(SceneGraph* graph);

  Node* root = nullptr;
  const StringsBlock* strings = nullptr;
};

}  // namespace ovn
