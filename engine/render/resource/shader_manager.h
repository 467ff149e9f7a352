#pragma once
// ShaderManager: owns the renderer's built-in shaders (19 vertex and 41
// pixel shaders, builtin_shaders.h) and the 46 programs draw code fetches by
// id, supplies the projection constants "gVPMatrix" and "gD2VPMatrix", and
// keeps the registry of shaders the model code creates at run time.
//
// Programs: a fixed table of ids 0 to 45 built by setup. getShader returns
// null for any other id and before setup (and after shutdown): the caller
// skips the draw. Reading the table needs no lock.
//
// Registry: three groups (vertex entries and pixel entries keyed by blob
// address, and plain values keyed by pointer), each kept as three map
// copies: a read copy that lookups read without the lock, a write copy that
// every change edits under "ShaderMutex", and a spare. publish, once per
// frame in the frame hand-off (while the render thread waits), refreshes the
// spare from the write copy and swaps it in as the read copy; every change
// asks for two such refreshes so both non-write copies catch up. Entries
// whose count has dropped to 0 are treated as absent, retired under the lock
// and freed at the next publish.
//
// Lifetime: created (graphics heap, tag "ShaderManager") and destroyed by
// the render manager; setup on the main thread during the render manager's
// set-up, after the graphics context exists; shutdown from the destructor.
//
// Threads: setup, publish, shutdown and destroy run while no render thread
// records. getShader and the projection setters run on any recording
// thread. Registry changes may come from any thread. Lookups on a thread
// marked a hand-off reader (setHandOffReader: the screens' recording
// threads, which are idle whenever publish runs) read the read copy without
// the lock; every other thread (the loader's, the task threads) looks up
// under the lock, since a publish may refresh the copy it would read.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/thread.h"

namespace platform::d3d11 {
class InputLayout;
}

namespace ovn {

class FragmentShader;
class RenderContext;
class ShaderProgram;
class VertexShader;
struct ShaderRegistryPixelEntry;
struct ShaderRegistryVertexEntry;
struct ShaderVariableRecord;

class ShaderManager {
public:
  static constexpr std::int32_t kProgramCount = 46;
  static constexpr std::uint32_t kVertexShaderCount = 19;
  static constexpr std::uint32_t kFragmentShaderCount = 41;
  static constexpr std::int32_t kCopies = 3;
  // 2D projection modes (RenderContext::projection2DMode_).
  static constexpr std::uint32_t kProjectionContext2D = 0;
  static constexpr std::uint32_t kProjectionCamera = 1;
  static constexpr std::uint32_t kProjectionSideBySide = 2;
  static constexpr std::uint32_t kProjectionRenderTarget2D = 3;
  static constexpr std::uint32_t kProjectionColorTarget = 4;

  // ---- Singleton ----
  // The existing manager, or a new one (null when allocation fails).
  static ShaderManager* create();
  // shutdown (through the destructor), free, clear the instance.
  static void destroy();
  static ShaderManager* getInstance();

  // Creates the built-in shaders on the graphics context's device, the
  // input layouts of the vertex shaders from their built-in vertex layouts,
  // and the programs (blend kind 7). A shader that fails stays without its
  // stage object and a failed input layout stays null; nothing is reported.
  void setup(const char* shaderPath);
  // The program of id 0 to 45, null for other ids and while not set up.
  ShaderProgram* getShader(std::int32_t id);

  // "gVPMatrix" of the program's vertex shader: the render-side camera
  // (kind 0) of the context's screen, view x projection. Nothing is written
  // for a context without a screen; the first such call of a manager posts
  // kNoCameraNotice on the error list.
  void setViewProjection(RenderContext& context, ShaderProgram* program);
  // "gD2VPMatrix" of the program's vertex shader by the context's 2D
  // projection mode: 0 the graphics context's 2D matrix; 1 the matrix
  // setViewProjection uses; 2 orthographic over (0, 0)-(2 x render width,
  // render height); 3 the render manager's 2D target matrix; 4 orthographic
  // over the context's colour target (identity without one); other modes
  // the identity. Orthographic: top 0, near -12000, far 12000. Modes 1 and
  // 3 write nothing while their camera (a context without a screen) or the
  // render manager's 2D target does not exist (mode 1 posting the notice as
  // setViewProjection does).
  void set2DProjection(RenderContext& context, ShaderProgram* program);
  static constexpr const char* kNoCameraNotice = "[ShaderManager]no render camera: camera matrices are not written";

  // Frees retired entries, refreshes the spare map copies when changes are
  // pending and swaps the fresh copy in for reading. Under "ShaderMutex".
  void publish();
  // publish, then releases the built-in shaders and input layouts; the
  // programs are gone afterwards (getShader returns null).
  void shutdown();

  // ---- Registry ----
  // Lookups: on a hand-off reader the read copy without the lock, then (on
  // every thread) the write copy under it. Entries with a count of 0 or less
  // are absent.
  ShaderRegistryVertexEntry* findVertexEntry(const void* bytecode);
  ShaderRegistryPixelEntry* findPixelEntry(const void* bytecode);
  // 0 when absent.
  std::int32_t findValue(const void* key);
  // Takes the entry over (see shader_registry_entry.h).
  void addVertexEntry(const void* bytecode, ShaderRegistryVertexEntry* entry);
  void addPixelEntry(const void* bytecode, ShaderRegistryPixelEntry* entry);
  void addValue(const void* key, std::int32_t value);
  void removeValue(const void* key);
  // Drops one reference; at 0 releases the entry's device objects, destroys
  // its owned object and retires it (freed at the next publish).
  void releaseVertexEntry(const void* bytecode);
  void releasePixelEntry(const void* bytecode);
  // Stage 0: the vertex entry of bytecode, 1: the pixel entry; the first
  // variable record with that id; null otherwise.
  const ShaderVariableRecord* findVariableRecord(std::int32_t id, const void* bytecode, std::uint32_t stage);
  // A variable record of the stage's entry whose name is a prefix of name.
  bool hasVariable(const void* bytecode, const char* name, std::uint32_t stage);
  // Marks the calling thread (or clears the mark): it looks entries up only
  // between two publishes, never while one runs.
  static void setHandOffReader(bool on);
  // "ShaderMutex" (re-entrant), for callers that make several registry
  // changes as one step.
  thread::Mutex& mutex() { return mutex_; }

  // ---- Built-in objects (null outside their tables) ----
  VertexShader* getVertexShader(std::uint32_t index) const;
  FragmentShader* getFragmentShader(std::uint32_t index) const;
  platform::d3d11::InputLayout* getInputLayout(std::uint32_t index) const;
  const std::string& shaderPath() const { return shaderPath_; }

private:
  template <class Entry>
  using EntryMap = std::map<const void*, Entry*>;
  using ValueMap = std::map<const void*, std::int32_t>;

  ShaderManager();
  ~ShaderManager();
  ShaderManager(const ShaderManager&) = delete;
  ShaderManager& operator=(const ShaderManager&) = delete;

  template <class Entry>
  Entry* findEntry(EntryMap<Entry> (&maps)[kCopies], const void* key);
  template <class Entry>
  void retire(EntryMap<Entry> (&maps)[kCopies], std::vector<Entry*>& retired, Entry* entry, const void* key);

  // Posts kNoCameraNotice once per manager (any thread).
  void reportNoCamera();

  ShaderProgram* programs_ = nullptr;  // kProgramCount, built by setup
  std::atomic<bool> noCameraReported_{false};
  bool programsReady_ = false;
  std::int32_t pendingCopies_ = 0;
  std::atomic<std::int32_t> readIndex_{0};
  std::int32_t writeIndex_ = 1;
  std::int32_t spareIndex_ = 2;
  EntryMap<ShaderRegistryVertexEntry> vertexEntries_[kCopies];
  EntryMap<ShaderRegistryPixelEntry> pixelEntries_[kCopies];
  ValueMap values_[kCopies];
  std::vector<ShaderRegistryVertexEntry*> retiredVertexEntries_;
  std::vector<ShaderRegistryPixelEntry*> retiredPixelEntries_;
  std::string shaderPath_;

  VertexShader* vertexShaders_[kVertexShaderCount] = {};
  FragmentShader* fragmentShaders_[kFragmentShaderCount] = {};
  platform::d3d11::InputLayout* inputLayouts_[kVertexShaderCount] = {};
  // "ShaderMutex"
  thread::Mutex mutex_;
};

}  // namespace ovn
