#pragma once
// Vertex layouts: what the graphics device's input-layout builder reads of a
// vertex shader, and the built-in vertex layout table.
//
// The builder (GraphicsDevice::buildVertexElements, declared in
// graphics_device.h with the other geometry helpers) turns a model's
// vertex-format table into input elements named after the vertex shader's
// inputs. The built-in table (GraphicsDevice::getVertexLayout) holds the 21
// layouts the built-in vertex shaders are paired with: every element on
// input slot 0, per-vertex, the first at offset 0 and the others appended
// aligned; the stride is the sum of the element sizes.
//
// Threads: the table is constant; the builder touches only its arguments.

#include <cstdint>

namespace ovn {

// A vertex shader's input signature and bytecode as the input-layout
// builder reads them. The renderer's vertex shader objects implement it from
// their reflection.
class VertexShaderInputs {
public:
  // The number of input parameters, -1 when the shader cannot describe
  // itself.
  virtual std::int32_t getInputCount() const = 0;
  // Input parameter index: its semantic name (null on failure) and, through
  // semanticIndex, its semantic index.
  virtual const char* getInputName(std::uint32_t index, std::uint32_t* semanticIndex) const = 0;
  // The register of the input with exactly this semantic name and index, -1
  // when there is none.
  virtual std::int32_t findInputRegister(const char* semanticName, std::uint32_t semanticIndex) const = 0;
  virtual const void* getBytecode() const = 0;
  virtual std::uint32_t getBytecodeSize() const = 0;

protected:
  ~VertexShaderInputs() = default;
};

}  // namespace ovn
