#pragma once
// TextureSurface: a plain record of graphics-device references, a texture
// resource and the views made on it, with the operations that create the
// resource in its usual shapes (shader texture, render target, depth buffer
// or depth array, staging copy, dynamic texture, texture with initial
// pixels, unordered-access target, cube, volume).
//
// Ownership: every non-null member holds one reference of its own. Copies
// share the objects (one more reference each); release drops them. Every
// shaped creation releases what the surface held first; on failure the
// members it could not make stay null (what was made is kept, as the views
// report it).
//
// Creation uses the graphics context's device (GraphicsContext, free
// threaded); without a graphics context every creation returns false.
//
// Threads: a surface is written by its owner's thread; readers on other
// threads (binding on the render threads) only read the pointers of a
// surface that is no longer being changed.

#include <cstdint>
#include <vector>

namespace platform::d3d11 {
class DepthStencilView;
class RenderTargetView;
class Resource;
class ShaderResourceView;
}  // namespace platform::d3d11

namespace ovn {

class TextureSurface {
public:
  TextureSurface() = default;
  // Shares other's objects (one more reference each, slice views included).
  TextureSurface(const TextureSurface& other);
  // Releases this surface's references first, then shares other's.
  TextureSurface& operator=(const TextureSurface& other);
  ~TextureSurface();

  // Releases and nulls, in this order: the render-target view, the depth
  // view, every slice depth view (the list is emptied), the shader-resource
  // view, the resource.
  void release();

  // ---- Shaped creation (every texture has one sample; "view" is a shader
  // resource view of all mips, TEXTURE2D or TEXTURE2DARRAY over all slices)
  // ----

  // 2D, 1 slice, mipLevels levels, bound as render target and shader
  // resource (generate-mips flag when mipLevels > 1): view and render-target
  // view. True when the render-target view was made.
  bool createRenderTarget(std::uint32_t width, std::uint32_t height, std::uint32_t format, std::uint32_t mipLevels);
  // 2D, count slices, 1 level, bound as depth-stencil and shader resource,
  // in the typeless format of depthFormat (40 -> 39 / view 41, 45 -> 44 /
  // view 46, 55 -> 53 / view 56; others unchanged): a view in the read
  // format; a depth view TEXTURE2D for count < 2, else TEXTURE2DARRAY over
  // all slices plus one single-slice depth view per slice. True when the
  // last depth view was made.
  bool createDepth(std::uint32_t width, std::uint32_t height, std::uint32_t count, std::uint32_t depthFormat);
  // 2D, 1 level, staging usage, CPU read, no views. True when made.
  bool createStaging(std::uint32_t width, std::uint32_t height, std::uint32_t format);
  // 2D, 1 level, default usage, shader resource, initial pixels of the DDS
  // reader's row pitch for (width, format); view of exactly 1 mip.
  bool createWithData(std::uint32_t width, std::uint32_t height, std::uint32_t format, const void* pixels);
  // 2D, 1 level, shader resource and unordered access: view (the caller
  // makes the unordered-access view it needs).
  bool createUnorderedTarget(std::uint32_t width, std::uint32_t height, std::uint32_t format);
  // 2D, 1 level, default usage, shader resource: view.
  bool createShaderResource(std::uint32_t width, std::uint32_t height, std::uint32_t format);
  // 2D, 1 level, dynamic usage, shader resource, CPU write: view.
  bool createDynamic(std::uint32_t width, std::uint32_t height, std::uint32_t format);
  // 2D, 6 slices, the full mip chain, cube flag: view TEXTURECUBE. True when
  // the view was made.
  bool createCube(std::uint32_t size, std::uint32_t format);
  // 3D, 1 level, shader resource: view TEXTURE3D. True when the view was
  // made.
  bool createVolume(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t format);

  // 1D, width texels, 1 level, 1 slice. With pixels (width texels of the
  // format): immutable, shader resource, view TEXTURE1D. Without: default
  // usage, bound as shader resource and render target, with both views.
  // True when every view was made.
  bool create1D(std::uint32_t width, std::uint32_t format, const void* pixels);

  // The texture and view the DDS reader makes from the image in memory (its
  // defaults, dds.h), through setViews. False, leaving the surface as it
  // was, without a graphics context or when the reader refuses the image;
  // readerResult (may be null) then receives the reader's result code (0
  // when the reader did not run).
  bool createFromDds(const void* data, std::uint64_t size, std::uint32_t* readerResult = nullptr);

  // False without change unless both are non-null; otherwise releases the
  // surface and keeps both with one added reference each.
  bool setViews(platform::d3d11::ShaderResourceView* view, platform::d3d11::Resource* resource);

  // ---- Description (0 without a resource) ----
  std::uint32_t getWidth() const;
  std::uint32_t getHeight() const;  // 1 for a 1D texture
  std::uint32_t getMipLevels() const;
  std::int32_t getMaxMipLevel() const { return static_cast<std::int32_t>(getMipLevels()) - 1; }
  std::uint32_t getFormat() const;
  // Bytes of device memory the resource's levels take (every level, array
  // slice and volume slice); 0 without a resource.
  std::uint64_t getMemorySize() const;

  platform::d3d11::RenderTargetView* renderTargetView_ = nullptr;
  // The depth view of the whole resource (all slices).
  platform::d3d11::DepthStencilView* depthStencilView_ = nullptr;
  // One view per slice of a depth array; empty otherwise.
  std::vector<platform::d3d11::DepthStencilView*> sliceDepthViews_;
  platform::d3d11::ShaderResourceView* shaderResourceView_ = nullptr;
  // The texture (1D, 2D or 3D).
  platform::d3d11::Resource* resource_ = nullptr;

private:
  void copyFrom(const TextureSurface& other);
};

}  // namespace ovn
