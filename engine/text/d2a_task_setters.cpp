// The value setters and queries of ovn::D2aTask (see d2a_task.h): game
// code's way to change what a layout shows.
#include <cstdio>
#include <string>
#include <utility>

#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/core/unicode_helper.h"
#include "engine/text/d2a_manager.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/d2a_texture.h"

namespace ovn {
namespace {

// Formatted numbers and texts of the setters are at most this long.
constexpr std::size_t kTextCapacity = 256;

// A null name gives id 0 instead of being hashed, and the search then runs with that id.
std::uint32_t idOf(const char* name) { return name ? crc32String(name) : 0; }

// A checked downcast that also takes null, so a search result can be passed in directly. Callers
// need one test for both "not found" and "not a texture".
D2aTexture* asTexture(D2aCommon* object) {
  return object && object->type == D2aCommon::kTypeTexture ? static_cast<D2aTexture*>(object) : nullptr;
}

// N is the group's own channel count, so a channel outside 0 to N - 1 is dropped here without a
// write. The public setters pass their channel on unchecked and rely on this.
template <class V, std::int32_t N, D2aVarKind K>
void setChannel(D2aVariable<V, N, K>& group, float value, std::int32_t channel, std::int32_t key) {
  if (channel >= 0 && channel < N) group.channels[channel].setValue(key, value);
}

// Walks the keys by index and overwrites each value, whatever its frame, so an animated channel
// becomes constant. An empty list stays empty, as no key is added.
template <class V, std::int32_t N, D2aVarKind K>
void setAllKeys(D2aVariable<V, N, K>& group, float value, std::int32_t channel) {
  if (channel < 0 || channel >= N) return;
  D2aKeyList<V>& list = group.channels[channel];
  for (std::int32_t k = 0; k < list.count(); ++k) list.setValueAt(k, static_cast<V>(value));
}

// Multibyte text through the two-byte code table (at most 2047 units); each
// byte widened on its own without the table.
std::u16string widen(const char* text) {
  // A null text returns this empty string, so a caller that wants null to mean "no change" has to
  // test for it first.
  std::u16string wide;
  if (!text) return wide;
  if (UnicodeHelper::instance_) {
    UnicodeHelper::instance_->multiByteToWideStd(wide, text);
  } else {
    // The cast keeps bytes from 0x80 up positive. Where char is signed, byte 0xE9 would otherwise
    // widen to 0xFFE9 instead of 0x00E9.
    for (std::size_t i = 0; text[i] && i < 2047; ++i) wide.push_back(static_cast<unsigned char>(text[i]));
  }
  return wide;
}

// The number rule: digits > 0 pads with blanks, < 0 with zeros, 0 not at
// all; the digits pass through a 32-character format. No field is wider
// than the text it is written into.
std::u16string formatNumber(std::int32_t value, std::int32_t digits) {
  // One less than the capacity leaves room for the terminator, so the widest field is 255
  // characters.
  constexpr std::int32_t kWidest = static_cast<std::int32_t>(kTextCapacity) - 1;
  char format[32];
  if (digits > 0) {
    // "%%" yields the percent sign and "%d" the width, so digits 3 builds "%3d" and the value 7
    // becomes two blanks and a 7.
    std::snprintf(format, sizeof format, "%%%dd", digits < kWidest ? digits : kWidest);
  } else if (digits < 0) {
    // With digits -3 the format is "%03d" and 7 becomes 007. The comparison is made before the
    // sign is turned, so the lowest 32-bit value takes the limit and is never negated, which would
    // overflow.
    std::snprintf(format, sizeof format, "%%0%dd", digits > -kWidest ? -digits : kWidest);
  } else {
    std::snprintf(format, sizeof format, "%%d");
  }
  char text[kTextCapacity];
  // The width is a minimum: 12345 with digits 3 is still written in full.
  std::snprintf(text, sizeof text, format, value);
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::u16string formatFloat(float value) {
  char text[kTextCapacity];
  // "%f" writes six decimals, so 1.5 becomes 1.500000. Even the largest float needs fewer than 50
  // characters and fits the buffer.
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

}  // namespace

// ---- Visibility and position ----

D2aCommon* D2aTask::setObjectVisible(const char* name, bool visible) {
  // Like most setters by name, this only hashes the name and hands on to the form by hash. The 0
  // asks for the first match.
  return setObjectVisibleByHash(idOf(name), visible, 0);
}

// The flag stores the opposite of the argument: visible clears it, and not visible sets it. The
// object's other flag bits are kept.
void D2aTask::setObjectVisibleOf(D2aCommon* object, bool visible) {
  if (!object) return;
  if (visible) {
    object->flags &= ~D2aCommon::kFlagHidden;
  } else {
    object->flags |= D2aCommon::kFlagHidden;
  }
}

// Takes an object found earlier, which spares callers with several changes a search for each. A
// null object is ignored.
void D2aTask::setObjectPosOf(D2aCommon* object, float value, std::int32_t channel, std::int32_t key) {
  if (object) setChannel(object->varPos, value, channel, key);
}

void D2aTask::setTextureUvOf(D2aCommon* object, const float uv[4], std::int32_t key) {
  D2aTexture* texture = asTexture(object);
  if (!texture) return;
  for (std::int32_t c = 0; c < 4; ++c) setChannel(texture->varUv_, uv[c], c, key);
}

void D2aTask::setTextOf(D2aCommon* object, const char16_t* text) {
  // A null text means no change, while an empty one is written. Message tags are not accepted
  // here, although they are D2aMessage objects too.
  if (!object || object->type != D2aCommon::kTypeMessage || !text) return;
  // The first key at frame 0 takes the text, as setValue gives it, copied
  // straight from text; a key that already holds it is left as it is.
  D2aKeyList<SimpleStringWide>& channel = static_cast<D2aMessage*>(object)->varString.channels[0];
  for (std::int32_t i = 0; i < channel.count(); ++i) {
    // The const keyAt is used for looking, so the writable one is called only when a text really
    // changes.
    const D2aKey<SimpleStringWide>* key = std::as_const(channel).keyAt(i);
    // Keys at other frames are passed over, and the return below ends the search at the first key
    // of frame 0. If the list has no such key, nothing is changed.
    if (key->frame != 0) continue;
    if (!key->value.equals(text)) channel.keyAt(i)->value.assignCStr(text);
    return;
  }
}

// The object found is returned, so that the caller can go on with the setters that take an object.
// It is null when the search fails, and then nothing was changed.
D2aCommon* D2aTask::setObjectVisibleByHash(std::uint32_t nameId, bool visible, std::int32_t n) {
  D2aCommon* object = data_.findObjectByHashNth(nameId, n);
  setObjectVisibleOf(object, visible);
  return object;
}

void D2aTask::setObjectPos(const char* name, float value, std::int32_t channel, std::int32_t key) {
  setObjectPosByHash(idOf(name), value, channel, key);
}

void D2aTask::setObjectPosByHash(std::uint32_t nameId, float value, std::int32_t channel, std::int32_t key) {
  setObjectPosByHashNth(nameId, 0, value, channel, key);
}

void D2aTask::setObjectPosByHashNth(std::uint32_t nameId, std::int32_t n, float value, std::int32_t channel,
                                    std::int32_t key) {
  setObjectPosOf(data_.findObjectByHashNth(nameId, n), value, channel, key);
}

void D2aTask::setObjectTransform(const char* name, const float values[5], std::int32_t key) {
  setObjectTransformByHash(idOf(name), values, key);
}

void D2aTask::setObjectTransformByHash(std::uint32_t nameId, const float values[5], std::int32_t key) {
  // One search for the five channels: nothing between them moves the object.
  D2aCommon* object = data_.findObjectByHash(nameId);
  if (!object) return;
  // values[c] goes to position channel c, so the array must hold five values. All five are written
  // at the same key.
  for (std::int32_t c = 0; c < 5; ++c) setChannel(object->varPos, values[c], c, key);
}

void D2aTask::setObjectPosXY(const char* name, const float values[5], std::int32_t key) {
  setObjectPosXYByHash(idOf(name), values, key);
}

// Takes the same five-value array as setObjectTransformByHash but writes only channels 0, 1 and 4.
// Values 2 and 3 are not read, and those channels keep what they had.
void D2aTask::setObjectPosXYByHash(std::uint32_t nameId, const float values[5], std::int32_t key) {
  D2aCommon* object = data_.findObjectByHash(nameId);
  if (!object) return;
  setChannel(object->varPos, values[0], 0, key);
  setChannel(object->varPos, values[1], 1, key);
  setChannel(object->varPos, values[4], 4, key);
}

void D2aTask::setObjectRotation(const char* name, float degrees, std::int32_t key) {
  setObjectRotationByHash(idOf(name), degrees, key);
}

void D2aTask::setObjectRotationByHash(std::uint32_t nameId, float degrees, std::int32_t key) {
  if (D2aCommon* object = data_.findObjectByHash(nameId)) setChannel(object->varRotation, degrees, 0, key);
}

void D2aTask::setObjectBlendType(std::uint32_t nameId, std::int32_t value, std::int32_t key) {
  // The value goes straight to setValue because setChannel takes a float, and large integers would
  // lose digits on the way through one.
  if (D2aCommon* object = data_.findObjectByHash(nameId)) object->varBlendType.channels[0].setValue(key, value);
}

// ---- Colour ----

void D2aTask::setObjectColorChannel(const char* name, float value, std::int32_t channel) {
  setObjectColorChannelByHash(idOf(name), value, channel, 0);
}

// Channel 0 is alpha and 1 to 3 are red, green and blue, as setObjectColor fills them. The value
// is stored as given, on the scale of 0 to 255 that the packed colours use.
void D2aTask::setObjectColorChannelByHash(std::uint32_t nameId, float value, std::int32_t channel, std::int32_t key) {
  if (D2aCommon* object = data_.findObjectByHash(nameId)) setChannel(object->varColor, value, channel, key);
}

void D2aTask::setObjectColorChannelAllKeys(const char* name, float value, std::int32_t channel) {
  setObjectColorChannelAllKeysByHash(idOf(name), value, channel);
}

// Replaces the value in all keys of the channel, where setObjectColorChannelByHash addresses a
// single key.
void D2aTask::setObjectColorChannelAllKeysByHash(std::uint32_t nameId, float value, std::int32_t channel) {
  if (D2aCommon* object = data_.findObjectByHash(nameId)) setAllKeys(object->varColor, value, channel);
}

void D2aTask::setObjectColorU32ByName(const char* name, std::uint32_t color) { setObjectColorU32(idOf(name), color); }

// The colour setters of several channels search once, as the transform's.
void D2aTask::setObjectColorU32(std::uint32_t nameId, std::uint32_t color) {
  D2aCommon* object = data_.findObjectByHash(nameId);
  if (!object) return;
  for (std::int32_t c = 0; c < 4; ++c) {
    // The shifts are 24, 16, 8 and 0, so the highest byte is alpha. 0x80FF4000 gives alpha 128,
    // red 255, green 64 and blue 0.
    setChannel(object->varColor, static_cast<float>((color >> (24 - 8 * c)) & 0xFF), c, 0);
  }
}

void D2aTask::setObjectColorRGB(const char* name, float red, float green, float blue) {
  setObjectColorRGBByHash(idOf(name), red, green, blue);
}

// Channel 0 is not written, so the object keeps its alpha. The three values are on the 0 to 255
// scale.
void D2aTask::setObjectColorRGBByHash(std::uint32_t nameId, float red, float green, float blue) {
  D2aCommon* object = data_.findObjectByHash(nameId);
  if (!object) return;
  setChannel(object->varColor, red, 1, 0);
  setChannel(object->varColor, green, 2, 0);
  setChannel(object->varColor, blue, 3, 0);
}

void D2aTask::setObjectColorRGBf(const char* name, const float rgb[3]) { setObjectColorRGBfByHash(idOf(name), rgb); }

void D2aTask::setObjectColorRGBfByHash(std::uint32_t nameId, const float rgb[3]) {
  // Takes fractions and scales them without rounding or clamping: 0.5 becomes 127.5, and 1.2
  // becomes about 306.
  setObjectColorRGBByHash(nameId, rgb[0] * 255.0f, rgb[1] * 255.0f, rgb[2] * 255.0f);
}

void D2aTask::setObjectColorRGBAllKeys(std::uint32_t nameId, const float rgb[3]) {
  // c + 1 skips alpha, which keeps its keys. Each channel makes its own search by id.
  for (std::int32_t c = 0; c < 3; ++c) setObjectColorChannelAllKeysByHash(nameId, rgb[c] * 255.0f, c + 1);
}

// The input has alpha last and the channels have it first. {1, 0.5, 0, 0.25} puts 63.75 in channel
// 0, then 255, 127.5 and 0 in channels 1 to 3.
void D2aTask::setObjectColor(std::uint32_t nameId, const float rgba[4], std::int32_t key) {
  setObjectColorChannelByHash(nameId, rgba[3] * 255.0f, 0, key);
  for (std::int32_t c = 0; c < 3; ++c) setObjectColorChannelByHash(nameId, rgba[c] * 255.0f, c + 1, key);
}

void D2aTask::setObjectShadowColorChannel(const char* name, float value, std::int32_t channel) {
  setObjectShadowColorChannelByHash(idOf(name), value, channel);
}

void D2aTask::setObjectShadowColorChannelByHash(std::uint32_t nameId, float value, std::int32_t channel) {
  if (D2aCommon* object = data_.findObjectByHash(nameId)) setChannel(object->varSdwCol, value, channel, 0);
}

void D2aTask::setObjectShadowColorChannelAllKeys(const char* name, float value, std::int32_t channel) {
  setObjectShadowColorChannelAllKeysByHash(idOf(name), value, channel);
}

void D2aTask::setObjectShadowColorChannelAllKeysByHash(std::uint32_t nameId, float value, std::int32_t channel) {
  if (D2aCommon* object = data_.findObjectByHash(nameId)) setAllKeys(object->varSdwCol, value, channel);
}

void D2aTask::setObjectShadowColorRGB(const char* name, const float rgb[3]) {
  setObjectShadowColorRGBByHash(idOf(name), rgb);
}

void D2aTask::setObjectShadowColorRGBByHash(std::uint32_t nameId, const float rgb[3]) {
  // The values go to channels 1 to 3 unscaled, in contrast to setObjectColorRGBfByHash: 0.5 is
  // stored as 0.5. The shadow's channel 0 is left alone.
  for (std::int32_t c = 0; c < 3; ++c) setObjectShadowColorChannelByHash(nameId, rgb[c], c + 1);
}

void D2aTask::setObjectShadowOffsetByHash(std::uint32_t nameId, float value, std::int32_t key) {
  D2aCommon* object = data_.findObjectByHash(nameId);
  // Only channel 0 of the shadow offset is written.
  if (object) setChannel(object->varSdwOfs, value, 0, key);
}

void D2aTask::setObjectShadowColorRGBAllKeysByHash(std::uint32_t nameId, const float rgb[3]) {
  // As with the single-key form, there is no scaling and channel 0 keeps its keys.
  for (std::int32_t c = 0; c < 3; ++c) setObjectShadowColorChannelAllKeysByHash(nameId, rgb[c], c + 1);
}

// ---- Textures ----

void D2aTask::setTextureUvChannel(const char* name, float value, std::int32_t channel, std::int32_t key) {
  setTextureUvChannelByHash(idOf(name), value, channel, key);
}

void D2aTask::setTextureUvChannelByHash(std::uint32_t nameId, float value, std::int32_t channel, std::int32_t key) {
  if (D2aTexture* texture = asTexture(data_.findObjectByHash(nameId))) setChannel(texture->varUv_, value, channel, key);
}

void D2aTask::setTextureUv(const char* name, const float uv[4], std::int32_t key) {
  setTextureUvByHash(idOf(name), uv, key);
}

void D2aTask::setTextureUvByHash(std::uint32_t nameId, const float uv[4], std::int32_t key) {
  // The test for a texture is made in setTextureUvOf, so an id that is missing or belongs to
  // another type is ignored.
  setTextureUvOf(data_.findObjectByHash(nameId), uv, key);
}

void D2aTask::setMaskUv(const char* name, const float uv[4], std::int32_t key) { setMaskUvByHash(idOf(name), uv, key); }

// Follows the rules of setTextureUvOf, but writes the mask's own coordinates and leaves those of
// the picture alone.
void D2aTask::setMaskUvByHash(std::uint32_t nameId, const float uv[4], std::int32_t key) {
  D2aTexture* texture = asTexture(data_.findObjectByHash(nameId));
  if (!texture) return;
  for (std::int32_t c = 0; c < 4; ++c) setChannel(texture->varUvMask_, uv[c], c, key);
}

void D2aTask::setTexture(const char* name, const char* path) {
  D2aTexture* texture = asTexture(data_.findObject(name));
  char resolved[Loader::kPathCapacity];
  // The order of the tests matters: a null path must not reach resolvePath, and the buffer is
  // uninitialised until that call succeeds. If any test fails, the texture in place stays.
  if (texture && path && Loader::resolvePath(resolved, path)) texture->setTexture(resolved, true);
}

void D2aTask::setMaskTexture(const char* name, const char* path) {
  D2aTexture* texture = asTexture(data_.findObject(name));
  char resolved[Loader::kPathCapacity];
  if (texture && path && Loader::resolvePath(resolved, path)) texture->setMaskTexture(resolved, true);
}

// For a texture the caller already has: no path is resolved. A name that leads to no texture
// object is ignored.
void D2aTask::setTextureObject(const char* name, const Texture& texture) {
  if (D2aTexture* object = asTexture(data_.findObject(name))) object->setTextureObject(texture);
}

void D2aTask::releaseTexture(const char* name) {
  if (D2aTexture* texture = asTexture(data_.findObject(name))) texture->releaseTextures();
}

void D2aTask::releaseMaskTexture(const char* name) {
  if (D2aTexture* texture = asTexture(data_.findObject(name))) texture->releaseMaskTextures();
}

// ---- Texts ----

void D2aTask::setText(const char* name, const char16_t* text) { setTextByHash(idOf(name), text); }

// The other text setters of objects end here, so setTextOf's rules hold for them too: messages
// only, the first key at frame 0, and null ignored.
void D2aTask::setTextByHash(std::uint32_t nameId, const char16_t* text) {
  setTextOf(data_.findObjectByHash(nameId), text);
}

void D2aTask::setTextMb(const char* name, const char* text) { setTextMbByHash(idOf(name), text); }

void D2aTask::setTextMbByHash(std::uint32_t nameId, const char* text) {
  // Without the test, widen would turn null into an empty text and blank the message. The widened
  // string is a temporary that lives until the call returns, so the text has to be copied within
  // it.
  if (text) setTextByHash(nameId, widen(text).c_str());
}

void D2aTask::setTextNumber(const char* name, std::int32_t value, std::int32_t digits) {
  setTextNumberByHash(idOf(name), value, digits);
}

// The digits follow formatNumber: positive pads with blanks, negative with zeros, and 0 does not
// pad.
void D2aTask::setTextNumberByHash(std::uint32_t nameId, std::int32_t value, std::int32_t digits) {
  setTextByHash(nameId, formatNumber(value, digits).c_str());
}

void D2aTask::setTextFloat(const char* name, float value) { setTextFloatByHash(idOf(name), value); }

void D2aTask::setTextFloatByHash(std::uint32_t nameId, float value) {
  setTextByHash(nameId, formatFloat(value).c_str());
}

void D2aTask::setTextById(const char* name, std::int32_t messageId) { setTextByIdHash(idOf(name), messageId); }

void D2aTask::setTextByIdHash(std::uint32_t nameId, std::int32_t messageId) {
  const D2aManager* manager = D2aManager::getInstance();
  if (!manager) return;
  // If the table gives null for an id, setTextOf leaves the message as it was. A missing manager
  // likewise changes nothing.
  setTextByHash(nameId, manager->messageTables.getMessageText(messageId));
}

// ---- Variables ----

void D2aTask::setVarPos(const char* name, const float values[5]) {
  // These setters write to the layout's variable table under the hash of the name and do not
  // search the objects.
  for (std::int32_t c = 0; c < 5; ++c) data_.variables.setPositionChannel(idOf(name), values[c], c);
}

// Channels 2 and 3 are not written, as in setObjectPosXYByHash, but the array still has to reach
// index 4.
void D2aTask::setVarPosXY(const char* name, const float values[5]) {
  const std::uint32_t id = idOf(name);
  data_.variables.setPositionChannel(id, values[0], 0);
  data_.variables.setPositionChannel(id, values[1], 1);
  data_.variables.setPositionChannel(id, values[4], 4);
}

// The four values are stored in the table's uv variables; there is no separate group for them.
void D2aTask::setVarFloat4(const char* name, const float values[4]) {
  for (std::int32_t c = 0; c < 4; ++c) data_.variables.setUvChannel(idOf(name), values[c], c);
}

void D2aTask::setVarColorU32(const char* name, std::uint32_t color) {
  for (std::int32_t c = 0; c < 4; ++c) {
    // The byte order is that of setObjectColorU32, with alpha in the highest byte and channel 0.
    data_.variables.setColorChannel(idOf(name), static_cast<float>((color >> (24 - 8 * c)) & 0xFF), c);
  }
}

// The variable's alpha, channel 0, is left as it is. The values are stored unscaled.
void D2aTask::setVarColorRGB(const char* name, float red, float green, float blue) {
  const std::uint32_t id = idOf(name);
  data_.variables.setColorChannel(id, red, 1);
  data_.variables.setColorChannel(id, green, 2);
  data_.variables.setColorChannel(id, blue, 3);
}

void D2aTask::setVarColorRGBf(const char* name, const float rgb[3]) {
  setVarColorRGB(name, rgb[0] * 255.0f, rgb[1] * 255.0f, rgb[2] * 255.0f);
}

void D2aTask::setVarString(const char* name, const char* text) {
  // There is no test for null here, in contrast to setTextMbByHash: a null text is passed on as an
  // empty string.
  data_.variables.setString(idOf(name), widen(text).c_str());
}

void D2aTask::setVarNumber(const char* name, std::int32_t value, std::int32_t digits) {
  // The number is stored as text, in a string variable, with formatNumber's padding.
  data_.variables.setString(idOf(name), formatNumber(value, digits).c_str());
}

void D2aTask::setVarFloat(const char* name, float value) {
  data_.variables.setString(idOf(name), formatFloat(value).c_str());
}

// ---- Queries ----

D2aVarPos* D2aTask::findObjectVarPos(std::uint32_t nameId) { return findObjectVarPosNth(nameId, 0); }

// The pointer leads into the object itself, so it is good only as long as the object is. Null
// means that no object matched.
D2aVarPos* D2aTask::findObjectVarPosNth(std::uint32_t nameId, std::int32_t n) {
  D2aCommon* object = data_.findObjectByHashNth(nameId, n);
  return object ? &object->varPos : nullptr;
}

D2aVarColor* D2aTask::findObjectVarColor(std::uint32_t nameId) {
  D2aCommon* object = data_.findObjectByHash(nameId);
  return object ? &object->varColor : nullptr;
}

// Null stands both for an unknown id and for an object that is not a texture.
D2aVarUv* D2aTask::findTextureUv(std::uint32_t nameId) {
  D2aTexture* texture = asTexture(data_.findObjectByHash(nameId));
  return texture ? &texture->varUv_ : nullptr;
}

void D2aTask::getObjectTransform(std::uint32_t nameId, float out[5]) { getObjectTransformNth(nameId, 0, out); }

void D2aTask::getObjectTransformNth(std::uint32_t nameId, std::int32_t n, float out[5]) {
  // The output is zeroed before the search, so an unknown id gives five zeros. The caller cannot
  // tell that from an object whose values are all 0.
  for (std::int32_t c = 0; c < 5; ++c) out[c] = 0.0f;
  const D2aCommon* object = data_.findObjectByHashNth(nameId, n);
  if (!object) return;
  D2aObjectState state;
  // Reads the object's current state, not the keys that the setters write.
  object->getCurrentState(state);
  const D2aObjectState::Transform& t = state.transform;
  out[0] = t.x;
  out[1] = t.y;
  out[2] = t.w;
  out[3] = t.h;
  out[4] = t.pri;
}

void D2aTask::getObjectColor(std::uint32_t nameId, float out[4]) {
  // An unknown id leaves 1.0 in all four values, where the transform query leaves zeros.
  for (std::int32_t c = 0; c < 4; ++c) out[c] = 1.0f;
  const D2aCommon* object = data_.findObjectByHash(nameId);
  if (!object) return;
  D2aObjectState state;
  object->getCurrentState(state);
  // Alpha comes last here, as in the input of setObjectColor, while the colour channels have it
  // first.
  out[0] = state.color.r;
  out[1] = state.color.g;
  out[2] = state.color.b;
  out[3] = state.color.a;
}

}  // namespace ovn
