// Any bytes as the text form of a D2a layout, read as the D2a task reads a
// layout that is no ".d2b" file; then one update and draw of the data: its
// length, its channels at a frame, every object's state, visibility, hit
// test and UV rectangles, and the draw pass.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/memory.h"
#include "engine/text/d2a_data.h"
#include "engine/text/d2a_texture.h"
#include "engine/text/d2a_xml_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  // An exact copy, so that reading past the text is seen.
  auto* text = static_cast<char*>(ovn::memory::allocateFrom(size ? size : 1, "fuzz", ovn::memory::getCurrentAllocator()));
  if (!text) return 0;
  std::memcpy(text, data, size);
  {
    ovn::D2aData layout;
    ovn::readD2aXml(text, static_cast<std::uint32_t>(size), layout, false);
    layout.computeLength();
    for (const float frame : {0.0f, 15.0f}) {
      layout.currentFrame = frame;
      layout.variables.evaluateAll(frame);
      layout.evaluate();
      for (ovn::D2aCommon* object : layout.objects) {
        ovn::D2aObjectState state;
        object->getCurrentState(state);
        (void)object->isVisible();
        (void)object->hitTest(10.0f, 10.0f);
        if (object->type == ovn::D2aCommon::kTypeTexture) {
          float uv[4];
          float mask[4];
          float size2[2] = {1.0f, 1.0f};
          static_cast<ovn::D2aTexture*>(object)->getUv(uv, mask);
          static_cast<ovn::D2aTexture*>(object)->getParentSize(size2);
        }
        for (const std::uint8_t* formula : object->formulas) (void)layout.evaluateFormula(formula, 1.0f);
      }
      layout.draw(1.0f / 30.0f);
    }
    (void)layout.findSection("in");
  }
  ovn::memory::release(text);
  return 0;
}
