/*
 * Keeps a picture part's textures in two rings of three slots and turns its evaluated state into
 * 2D draw calls. Name loads and shared textures both go to the next slot of a ring, and the ring's
 * current pointer then tells the draw which slot to show. A draw first waits on the loads, then
 * evaluates state and UVs, reports missing or misplaced pictures, and queues the clip object's
 * picture, the part's own quad and its shadow copies, in that order. The index and current pointer
 * of a ring are shared state that the slot methods change and the draw relies on.
 */
#include "engine/text/d2a_texture.h"

#include <cmath>
#include <cstring>

#include "engine/core/draw_error.h"
#include "engine/core/matrix.h"
#include "engine/core/value_packing.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/draw/draw_helper.h"
#include "engine/text/d2a_box_objects.h"
#include "engine/text/d2a_data.h"
#include "platform/d3d11/types.h"

namespace ovn {

// A null path counts as an empty name and succeeds. Writing the terminator before anything else
// means that a name too long for the buffer leaves an empty string behind, not a partial one.
bool getFileNameOfPath(char* out, std::size_t capacity, const char* path) {
  if (!out || capacity == 0) return false;
  out[0] = '\0';
  if (!path) return true;
  const char* base = path;
  for (const char* p = path; *p; ++p) {
    // Both separators count, and the last one wins: "ui\menu/icon.png" gives a base of "icon.png".
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  // The dot is searched from the base, so a dot in a directory name does not cut anything.
  // "a.b/icon" stays "icon", and "icon.v2.png" becomes "icon.v2".
  const char* dot = std::strrchr(base, '.');
  const std::size_t length = dot ? static_cast<std::size_t>(dot - base) : std::strlen(base);
  // The length must stay below the capacity because the terminator needs one byte: 8 bytes hold a
  // name of at most 7 characters.
  if (length >= capacity) return false;
  std::memcpy(out, base, length);
  out[length] = '\0';
  return true;
}

// The current pointers start on slot 0 to agree with the indices, which start at 0. They point
// into the object's own arrays, so they hold only while the object stays at its address.
D2aTexture::D2aTexture(D2aData* owner_, std::int32_t uniqueId_)
    : D2aCommon(owner_, uniqueId_), currentTexture_(&textures_[0]), currentMask_(&maskTextures_[0]) {
  type = kTypeTexture;
}

// The table lists groups by address, so what is added here has to be taken out by cleanup before
// the object goes away. Without an owner there is no list to join.
void D2aTexture::setup() {
  D2aCommon::setup();
  if (!owner) return;
  owner->variables.add(&varUv_);
  owner->variables.add(&varUvMask_);
}

void D2aTexture::cleanup() {
  D2aCommon::cleanup();
  if (!owner) return;
  owner->variables.remove(&varUv_);
  owner->variables.remove(&varUvMask_);
}

bool D2aTexture::isBusy() {
  // A loading picture answers at once, so the mask slot is not asked until the picture is done.
  // Without the mask flag the mask slot cannot hold the part back.
  if (textures_[textureIndex_].updateWhenLoaded()) return true;
  return (flags & kFlagMask) && maskTextures_[maskIndex_].updateWhenLoaded();
}

bool D2aTexture::hitTest(float x, float y) {
  D2aObjectState state;
  getCurrentState(state);
  const D2aObjectState::Transform& t = state.transform;
  const bool centred = (flags & kFlagCentred) != 0;
  float corners[4][2];
  // The box is passed by its middle: a part at x = 100 with w = 40 and no centre flag is tested
  // around x = 120. This is the same shift placementOf makes for the draw, so the two must change
  // together.
  d2aTurnedBox(corners, centred ? t.x : t.x + t.w * 0.5f, centred ? t.y : t.y + t.h * 0.5f, t.w, t.h,
               state.rotation);
  const float point[2] = {x, y};
  return hitTestQuad(point, corners);
}

bool D2aTexture::loadTextureSlot(Texture& slot, const char* name, bool allowWhite, bool load) {
  char file[kFileNameCapacity];
  // The limit of 251 characters plus the terminator leaves room to append ".dds" later: 251 + 4 +
  // 1 fills the 256 bytes exactly. The check comes before the slot is touched, so a refused name
  // leaves the slot as it was.
  if (!getFileNameOfPath(file, kMaxBareName + 1, name)) return false;
  std::size_t length = std::strlen(file);
  // Only the last two characters change, so the length stays valid: "title_jp" becomes "title_xx".
  // The test is case sensitive and needs the suffix at the very end of the bare name.
  if (length >= 3 && std::strcmp(file + length - 3, "_jp") == 0) {
    file[length - 2] = 'x';
    file[length - 1] = 'x';
  }
  if (!load) return false;
  slot.release();
  // A null name, a path ending in a separator and a name such as ".png" all arrive here as length
  // 0. The slot is already released, so refusing the white texture leaves it empty.
  if (length == 0) {
    if (!allowWhite) return false;
    std::strcpy(file, "sys_white");
    // The extension is written at this offset, so it must equal the 9 characters of "sys_white".
    length = 9;
  }
  // Five bytes are copied so that the terminator comes along with the four characters of ".dds".
  std::memcpy(file + length, ".dds", 5);
  slot.load(file);
  slot.setAddressMode(platform::d3d11::kAddressWrap, platform::d3d11::kAddressWrap, true);
  return true;
}

Texture* D2aTexture::advance(Texture* slots, std::int32_t& index, Texture*& current) {
  // The index wraps from 2 to 0, so a slot is reused on the third change after it was current.
  index = (index + 1) % 3;
  current = &slots[index];
  return current;
}

bool D2aTexture::setTexture(const char* name, bool load) {
  texName.assignCStr(name);
  // The slot advances while the arguments are evaluated, before loadTextureSlot can refuse. The
  // index and current pointer therefore move even when load is false or the name is too long.
  return loadTextureSlot(*advance(textures_, textureIndex_, currentTexture_), name, true, load);
}

bool D2aTexture::setMaskTexture(const char* name, bool load) {
  maskName.assignCStr(name);
  // Unlike setTexture, an empty name returns before the advance, so the current mask slot stays.
  // The stored name has already been replaced by then.
  if (!name || !*name) return false;
  return loadTextureSlot(*advance(maskTextures_, maskIndex_, currentMask_), name, true, load);
}

void D2aTexture::releaseTextures() {
  for (Texture& slot : textures_) slot.release();
  // With the index back at 0, the next picture goes to slot 1.
  textureIndex_ = 0;
}

void D2aTexture::releaseMaskTextures() {
  for (Texture& slot : maskTextures_) slot.release();
  maskIndex_ = 0;
}

Texture* D2aTexture::share(const Texture& texture, Texture* slots, std::int32_t& index, Texture*& current,
                           bool handle) {
  if (!texture.isReady()) return nullptr;
  // The next index is kept in a local until the slot is filled, because index and current must
  // change together and not at all for a texture that is not ready.
  const std::int32_t next = (index + 1) % 3;
  Texture& slot = slots[next];
  // A slot given itself keeps what it holds.
  if (&slot != &texture) {
    if (handle) {
      slot = texture;
    } else {
      slot.setSurface(texture.getSurface());
    }
  }
  // The result is not needed here. The call gives the slot the chance to finish its load before it
  // becomes current.
  slot.updateWhenLoaded();
  index = next;
  current = &slot;
  return current;
}

Texture* D2aTexture::setTextureObject(const Texture& texture) {
  return share(texture, textures_, textureIndex_, currentTexture_, true);
}

Texture* D2aTexture::setTextureResource(const Texture& texture) {
  return share(texture, textures_, textureIndex_, currentTexture_, false);
}

Texture* D2aTexture::setMaskTextureObject(const Texture& texture) {
  return share(texture, maskTextures_, maskIndex_, currentMask_, true);
}

// Works on copies, so formula results never flow back into the groups and repeated calls in one
// frame start from the same values. Without an owner there is nothing to evaluate formulas, and
// the plain values stand.
void D2aTexture::getUv(float uv[4], float maskUv[4]) const {
  for (int c = 0; c < 4; ++c) {
    uv[c] = varUv_.values[c];
    maskUv[c] = varUvMask_.values[c];
  }
  if (!owner) return;
  for (int c = 0; c < 4; ++c) {
    if (uvFormulas_[c]) uv[c] = owner->evaluateFormula(uvFormulas_[c], uv[c]);
  }
  for (int c = 0; c < 4; ++c) {
    if (maskUvFormulas_[c]) maskUv[c] = owner->evaluateFormula(maskUvFormulas_[c], maskUv[c]);
  }
}

void D2aTexture::getParentSize(float size[2]) const {
  // The caller must fill size beforehand, since it is left untouched on an early return. The draw
  // passes 1 and 1, which then serve as the border scale.
  if (!enable) return;
  const D2aCommon* up = getParentOrRoot();
  if (!up) return;
  D2aObjectState state;
  up->getCurrentState(state);
  size[0] = state.transform.w;
  size[1] = state.transform.h;
}

void D2aTexture::setUvFormula(const std::uint8_t* formula, std::int32_t channel) {
  // Only the pointer is kept, so the formula bytes must outlive this object's use of them. Null
  // removes a channel's formula.
  if (channel >= 0 && channel < 4) uvFormulas_[channel] = formula;
}

void D2aTexture::setMaskUvFormula(const std::uint8_t* formula, std::int32_t channel) {
  if (channel >= 0 && channel < 4) maskUvFormulas_[channel] = formula;
}

// ---- Draw ----

namespace {

// Turns the state's degrees into the radians a Placement holds: 90 becomes about 1.5708.
constexpr float kTextureDegreesToRadians = 6.2831855f / 360.0f;
// The renderer's blend mode of a negative (unmapped) blend type.
constexpr std::uint32_t kBlendOff = DrawHelper::kBlendOff;

std::uint32_t texturePacked(const D2aObjectState::Color& color) {
  const float rgba[4] = {color.r, color.g, color.b, color.a};
  return math::colorToArgb8(rgba);
}

void setAddressMode(Texture& slot, bool clamp) {
  const std::int32_t mode = clamp ? platform::d3d11::kAddressClamp : platform::d3d11::kAddressWrap;
  // Marking the sampler again every frame would rebuild it every frame.
  if (slot.addressU_ != mode || slot.addressV_ != mode) slot.setAddressMode(mode, mode, false);
}

math::Matrix4 toMatrix(const float (&m)[16]) {
  math::Matrix4 out;
  // The array is read row by row: elements 4 to 7 form row 1.
  for (int r = 0; r < 4; ++r) out.row[r] = math::Vector4{m[4 * r], m[4 * r + 1], m[4 * r + 2], m[4 * r + 3]};
  return out;
}

// A quad as the draw places it: centre, depth, size, pivot from the centre
// and the angle in radians.
struct Placement {
  float x, y, depth, w, h, px, py, angle;
};

Placement placementOf(const D2aCommon& object, const D2aObjectState& state) {
  const D2aObjectState::Transform& t = state.transform;
  Placement p{t.x, t.y, t.pri, t.w, t.h, object.anchor[0], object.anchor[1], state.rotation * kTextureDegreesToRadians};
  // The position names the top-left corner here, so the centre moves by half the size and the
  // pivot moves back by the same amount. With x = 100, w = 40 and anchor 0, the centre is 120 and
  // the pivot offset -20, which keeps the pivot at 100.
  if (!(object.flags & D2aCommon::kFlagCentred)) {
    p.x += t.w * 0.5f;
    p.y += t.h * 0.5f;
    p.px -= t.w * 0.5f;
    p.py -= t.h * 0.5f;
  }
  return p;
}

// The slot holds the white texture loadTextureSlot loads for an empty name.
bool showsFallbackWhite(const Texture& slot) {
  const char* path = slot.handle_.getPath();
  if (!path) return false;
  const std::size_t length = std::strlen(path);
  constexpr std::size_t kLength = sizeof "sys_white.dds" - 1;
  // The character before the match must be a separator, or the match must be the whole path.
  // Otherwise a file such as "my_sys_white.dds" would pass as the fallback.
  return length >= kLength && std::strcmp(path + length - kLength, "sys_white.dds") == 0 &&
         (length == kLength || path[length - kLength - 1] == '/' || path[length - kLength - 1] == '\\');
}

const char* layoutName(const D2aCommon& object) {
  return object.owner && !object.owner->sourcePath.empty() ? object.owner->sourcePath.c_str() : "(no file)";
}

// The quad's bounds lie wholly outside the 2D screen (with its letterbox
// margins); a turned quad is taken by the circle about its pivot that holds
// it at any angle. False without a context or for an empty quad.
// The quad's bounds as its middle and half extents.
struct QuadBounds {
  float cx;
  float cy;
  float ex;
  float ey;
};

QuadBounds boundsOf(const Placement& p) {
  QuadBounds b{p.x, p.y, p.w * 0.5f, p.h * 0.5f};
  if (p.angle != 0.0f) {
    b.cx += p.px;
    b.cy += p.py;
    // The radius is the pivot's distance from the centre plus half the diagonal, which no corner
    // can exceed. A 6 x 8 quad with its pivot at (3, 4) gets 5 + 5 = 10 around the pivot.
    b.ex = b.ey = std::sqrt(p.px * p.px + p.py * p.py) + std::sqrt(b.ex * b.ex + b.ey * b.ey);
  }
  return b;
}

bool outside(const QuadBounds& b, float left, float top, float right, float bottom) {
  // Edges that only touch count as outside: a quad whose right edge is exactly at left covers no
  // area within.
  return b.cx + b.ex <= left || b.cx - b.ex >= right || b.cy + b.ey <= top || b.cy - b.ey >= bottom;
}

bool whollyOffScreen(const Placement& p) {
  const GraphicsContext* context = GraphicsContext::getInstance();
  // The negated comparisons also turn away a NaN size, which a plain test for zero or less would
  // let through.
  if (!context || context->width2D_ == 0 || context->height2D_ == 0 || !(p.w > 0.0f) || !(p.h > 0.0f)) return false;
  const float left = -context->letterboxX_;
  const float top = -context->letterboxY_;
  const float right = static_cast<float>(context->width2D_) + context->letterboxX_;
  const float bottom = static_cast<float>(context->height2D_) + context->letterboxY_;
  return outside(boundsOf(p), left, top, right, bottom);
}

// The quad lies wholly outside its enabled clip rectangle: it shows nothing
// by its layout's design (a list's row scrolled past its view), wherever it
// stands.
bool whollyClipped(const Placement& p, const ClipRect& clip) {
  if (!clip.enable) return false;
  return outside(boundsOf(p), static_cast<float>(clip.left), static_cast<float>(clip.top),
                 static_cast<float>(clip.right), static_cast<float>(clip.bottom));
}

}  // namespace

void D2aTexture::draw(float deltaSeconds) {
  (void)deltaSeconds;
  if (!isVisible()) return;
  // Nothing shows while the picture (or its mask) for this frame arrives.
  if (isBusy()) return;
  DrawHelper* helper = DrawHelper::getInstance();
  if (!helper) return;
  D2aObjectState state;
  getCurrentState(state);
  float uv[4];
  float maskUv[4];
  getUv(uv, maskUv);
  float parentScale[2] = {1.0f, 1.0f};
  getParentSize(parentScale);
  // Written as a negation so that a NaN alpha also ends the draw. The packed test below catches
  // the rest: an alpha above 0 but too small to give a nonzero byte.
  if (!(state.color.a > 0.0f)) return;
  const std::uint32_t color = texturePacked(state.color);
  if ((color >> 24) == 0) return;
  const Placement p = placementOf(*this, state);
  const bool masked = (flags & kFlagMask) != 0;
  const bool untextured = (flags & kFlagUntextured) != 0;
  // The quad still draws (a picture that is not there shows the white
  // texture): the report names what is missing.
  if (!untextured) {
    if (!currentTexture_->isReady()) {
      reportDrawError("layout %s part %u: texture \"%s\" not loaded", layoutName(*this), uniqueId, texName.c_str());
    } else if (texName.empty() && showsFallbackWhite(*currentTexture_)) {
      // A picture part whose layout names no picture loads the white
      // texture (loadTextureSlot): a white block where an image belongs.
      // One that names "sys_white" asks for the white.
      reportDrawError("layout %s part %u: no texture named (drawn white)", layoutName(*this), uniqueId);
    }
  }
  if (masked && !currentMask_->isReady()) {
    reportDrawError("layout %s part %u: mask texture \"%s\" not loaded", layoutName(*this), uniqueId,
                                  maskName.c_str());
  }
  // A part that its own clip rectangle hides is not reported. The report does not stop the draw,
  // and it is made only when the owner asks for the check.
  if (owner && owner->checkPlacement && whollyOffScreen(p) && !whollyClipped(p, clipRect)) {
    reportDrawError("layout %s part %u: placed wholly off the screen", layoutName(*this), uniqueId);
  }
  const bool clamp = (flags & kFlagClamp) != 0;
  // Slots load with wrapped addressing, so the clamp flag has to be applied to whichever slot is
  // current at the time of the draw.
  setAddressMode(*currentTexture_, clamp);
  setAddressMode(*currentMask_, clamp);
  const Draw2DOptions options{absoluteDepth, 0};
  const ClipRect* clip = &clipRect;

  // The type test is what makes the downcast below valid. If the source's picture is not ready
  // this step is skipped, and the part's own quad is still queued.
  if (clipObject && clipObject->type == kTypeTexture) {
    auto* source = static_cast<D2aTexture*>(clipObject);
    if (source->currentTexture_->isReady()) {
      D2aObjectState sourceState;
      source->getCurrentState(sourceState);
      float sourceUv[4];
      float sourceMaskUv[4];
      source->getUv(sourceUv, sourceMaskUv);
      const Placement s = placementOf(*source, sourceState);
      setAddressMode(*source->currentTexture_, (source->flags & kFlagClamp) != 0);
      // The source's picture fades with this part: 0.5 on both sides gives 0.25.
      sourceState.color.a *= state.color.a;
      const std::int32_t blend = sourceState.blendMode;
      // The source supplies the picture's placement, UVs, colour and blend mode. This part
      // supplies the mask's placement and UVs, the draw options and the clip rectangle.
      helper->drawTextureMaskProjected(s.x, s.y, s.depth, s.w, s.h, s.px, s.py, s.angle, sourceUv[0], sourceUv[1],
                                       sourceUv[2], sourceUv[3], p.x, p.y, p.w, p.h, p.px, p.py, p.angle, maskUv[0],
                                       maskUv[1], maskUv[2], maskUv[3], texturePacked(sourceState.color),
                                       source->currentTexture_, currentMask_,
                                       blend >= 0 ? static_cast<std::uint32_t>(blend) : kBlendOff, options, clip);
    }
  }

  const std::int32_t mode = state.blendMode;
  // Placed after the clip object's draw, so a part that exists only to mask another picture still
  // shows that picture while drawing no quad of its own.
  if (masked && untextured && mode < 0) return;
  const std::uint32_t blend = mode >= 0 ? static_cast<std::uint32_t>(mode) : kBlendOff;
  const bool matrix = colorMatrixEnable_ != 0;
  // Slicing gives way to the colour matrix and to a negative blend mode. In those cases the part
  // is drawn as one ordinary quad even with enable at 1.
  const bool sliced = enable == 1 && mode >= 0 && !matrix;
  const Texture* white = &helper->whiteTexture_;
  const Texture* picture = untextured ? white : currentTexture_;

  // One quad of the object's variant: at (x, y) and depth, in colour, with
  // the picture (the white texture for a shadow); slices only for the
  // object itself.
  auto quad = [&](float x, float y, float depth, std::uint32_t tint, const Texture* texture, bool slice) {
    // This branch comes first, so it wins over slicing and the colour matrix, and the texture
    // argument goes unused. Shadow copies take it too and so keep the mask's shape.
    if (masked && untextured) {
      helper->drawAlphaMapRotate(x, y, depth, p.w, p.h, p.px, p.py, p.angle, maskUv[0], maskUv[1], maskUv[2],
                                 maskUv[3], tint, currentMask_, blend, options, clip);
    } else if (slice) {
      NineSliceDesc desc;
      desc.centerX = x;
      desc.centerY = y;
      desc.key = depth;
      desc.width = p.w;
      desc.height = p.h;
      desc.pivotX = p.px;
      desc.pivotY = p.py;
      desc.angle = p.angle;
      desc.u0 = uv[0];
      desc.v0 = uv[1];
      desc.u1 = uv[2];
      desc.v1 = uv[3];
      desc.color = tint;
      desc.texture = texture;
      desc.blendKind = static_cast<std::int32_t>(blend);
      desc.borderLeft = border_l;
      desc.borderRight = border_r;
      desc.borderTop = border_t;
      desc.borderBottom = border_b;
      // The parent's evaluated size goes in as the border scale, next to the reference texture
      // size that the border widths refer to.
      desc.borderScaleX = parentScale[0];
      desc.borderScaleY = parentScale[1];
      desc.refWidth = slice_tex_w;
      desc.refHeight = slice_tex_h;
      if (masked) {
        helper->drawTextureMaskNineSlice(desc, options, currentMask_, clip);
      } else {
        helper->drawTextureNineSlice(desc, options, clip);
      }
    } else if (masked && matrix) {
      // The choice depends on the part's switches and not on the texture passed in, so shadow
      // copies of such a part also go through its matrix and filter.
      helper->drawTextureMaskColorMatrixRotate(x, y, depth, p.w, p.h, p.px, p.py, p.angle, uv[0], uv[1], uv[2], uv[3],
                                               maskUv[0], maskUv[1], maskUv[2], maskUv[3], tint, texture,
                                               currentMask_, toMatrix(colorMatrix_), colorFilter_, blend, options,
                                               clip);
    } else if (masked) {
      helper->drawTextureMaskRotateQuad(x, y, depth, p.w, p.h, p.px, p.py, p.angle, uv[0], uv[1], uv[2], uv[3],
                                        maskUv[0], maskUv[1], maskUv[2], maskUv[3], tint, texture, currentMask_,
                                        blend, options, clip);
    } else if (matrix) {
      helper->drawTextureColorMatrixRotate(x, y, depth, p.w, p.h, p.px, p.py, p.angle, uv[0], uv[1], uv[2], uv[3],
                                           tint, texture, toMatrix(colorMatrix_), colorFilter_, blend, options, clip);
    } else {
      helper->drawTextureRotateBlend(x, y, depth, p.w, p.h, p.px, p.py, p.angle, uv[0], uv[1], uv[2], uv[3], tint,
                                     texture, blend, options, clip);
    }
  };
  quad(p.x, p.y, p.depth, color, picture, sliced);

  // Only shadow types 1 to 3 make copies.
  if (sdwType < 1 || sdwType > 3) return;
  // Built from the evaluated shadow state, so animated shadow values take effect in the same
  // frame.
  const D2aShadowCopies copies(sdwType, state.shadow);
  if (copies.count == 0) return;
  D2aObjectState::Color shadowTint = state.shadow.color;
  // The shadow fades with the part: a shadow alpha of 0.8 on a part at 0.5 is drawn at 0.4.
  shadowTint.a *= state.color.a;
  const std::uint32_t shadowColor = texturePacked(shadowTint);
  // The copies occupy a range of the offset table that begins at first, so the loop must not start
  // from 0.
  for (std::int32_t i = copies.first; i < copies.first + copies.count; ++i) {
    // Each copy keeps the part's size, pivot, angle and UVs, and only position, depth, colour and
    // texture differ. Slicing is switched off for it, even when the part itself is sliced.
    quad(p.x + copies.offsets[i][0], p.y + copies.offsets[i][1], p.depth + D2aShadowCopies::kDepthStep, shadowColor,
         white, false);
  }
}

}  // namespace ovn
