// Compiled shader packs (".csp") from raw bytes, read through the loader by
// LH_CSP: the pack must end ready or failed; a ready pack has at most three
// pairs whose programs lie inside the file, and it is bound to a fixed
// scene graph whose effect names it, which makes the shader sets of its
// programs (the stand-in reads each program's reflection). The core is
// destroyed at once, releasing the sets.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/model/scene_graph.h"
#include "engine/model/shader_pack.h"
#include "engine/render/resource/shader_manager.h"
#include "fuzz/check.h"
#include "platform/file/file.h"
#include "tests/support/scene_stream_writer.h"

namespace {

using ovn::fuzz::require;

// Two primitives whose effect names the pack "fz".
ovn::SceneGraph* fixedGraph() {
  static ovn::SceneGraph* graph = [] {
    ovn::test::SceneStreamWriter w;
    const auto s = [&w](const char* text) { return w.str(text); };
    w.passState({0, 1, 0, 1, s("Add"), 0, 1, 1});
    w.effect(s("e"), s("fz.fx"), ovn::test::kNoString,
             {ovn::test::kNoString, ovn::test::kNoString, 0, ovn::test::kNoString, ovn::test::kNoString,
              ovn::test::kNoString});
    w.material(s("m"), ovn::test::kNoString, 0, ovn::test::kNoString, ovn::test::kNoString, ovn::test::kNoString,
               ovn::test::kNoString);
    w.variation(s("v"), {{s("a"), ovn::test::kNoString, 0, ovn::test::kNoString, 0, 0},
                         {s("b"), ovn::test::kNoString, 0, ovn::test::kNoString, 0, 0}});
    static const std::vector<std::uint8_t> stream = w.bytes();
    const std::uint64_t bytes = ovn::SceneGraph::computeSize(stream.data(), stream.size());
    return ovn::SceneGraph::build(std::aligned_alloc(16, bytes), bytes, stream.data(), stream.size());
  }();
  return graph;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = [] {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::ShaderManager::create();
    return ovn::Loader::getInstance() != nullptr;
  }();
  require(started && fixedGraph());
  ovn::Loader* loader = ovn::Loader::getInstance();
  platform::file::addMemoryFile("fz.csp", data, size);
  {
    ovn::LH_CSP pack;
    pack.load("fz.csp");
    for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
    const ovn::LoadState state = pack.getState();
    require(state == ovn::LOAD_STATE_READY || state == ovn::LOAD_STATE_FAILED);
    if (state == ovn::LOAD_STATE_READY) {
      const ovn::LoadCSP* core = pack.pack();
      require(core && core->pairCount() <= ovn::LoadCSP::kMaxPairs);
      const std::uint8_t* begin = core->data();
      const std::uint8_t* end = begin + core->size();
      for (std::uint32_t k = 0; k < core->pairCount(); ++k) {
        for (const ovn::LoadCSP::Program& program : {core->vertexProgram(k), core->pixelProgram(k)}) {
          const auto* at = static_cast<const std::uint8_t*>(program.data);
          require(!at || (at >= begin && at <= end && program.size <= static_cast<std::uint64_t>(end - at)));
        }
      }
      require(pack.bind(fixedGraph()) == true);
      require(core->bindingCount() == 2);
    }
    pack.release(true);
  }
  loader->collect(true);
  // The frame's publish frees the shader entries the pack's release retired.
  ovn::ShaderManager::getInstance()->publish();
  platform::file::clearMemoryFiles();
  return 0;
}
