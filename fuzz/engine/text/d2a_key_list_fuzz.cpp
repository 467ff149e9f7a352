// Key lists as a layout's key pool holds them, evaluated at any frames.
// Input: a mode byte (bit 0: an integer list), a key count, that many
// 12-byte big-endian keys (frame, value, curve) and then big-endian float
// frames. Float values are kept finite and within +-1e9 (layouts hold
// pixels, degrees and 0 to 255), so every result must be finite: a spline
// over coincident or unsorted keys must not make a NaN.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "engine/text/d2a_key_list.h"

namespace {

std::uint32_t readBig(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

float toFloat(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, 4);
  return value;
}

float boundedValue(std::uint32_t bits) {
  const float value = toFloat(bits);
  if (!std::isfinite(value)) return 0.0f;
  return value > 1e9f ? 1e9f : value < -1e9f ? -1e9f : value;
}

template <class V>
void check(const ovn::D2aKeyList<V>& list, float frame) {
  const V value = list.evaluate(frame);
  if constexpr (std::is_same_v<V, float>) {
    if (!std::isfinite(value)) std::abort();
  }
  (void)list.findKey(static_cast<std::int32_t>(std::isfinite(frame) && std::fabs(frame) < 2e9f ? frame : 0.0f));
}

template <class V>
void run(const std::uint8_t* keys, std::int32_t count, const std::uint8_t* frames, std::size_t frameBytes) {
  ovn::D2aKeyList<V> list;
  list.allocate(count);
  for (std::int32_t i = 0; i < list.count(); ++i) {
    const std::uint8_t* p = keys + std::size_t(i) * 12;
    ovn::D2aKey<V>* key = list.keyAt(i);
    key->frame = static_cast<std::int32_t>(readBig(p));
    if constexpr (std::is_same_v<V, float>) {
      key->value = boundedValue(readBig(p + 4));
    } else {
      key->value = static_cast<std::int32_t>(readBig(p + 4));
    }
    key->curve = static_cast<std::int32_t>(readBig(p + 8));
  }
  for (std::int32_t i = 0; i < list.count(); ++i) {
    const float at = static_cast<float>(list.keyAt(i)->frame);
    check(list, at);
    check(list, at + 0.5f);
    check(list, at - 0.25f);
  }
  for (std::size_t offset = 0; offset + 4 <= frameBytes; offset += 4) check(list, toFloat(readBig(frames + offset)));
  if (list.count() > 0) list.setValue(list.keyAt(0)->frame, list.keyAt(list.count() - 1)->value);
  check(list, 0.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const bool intList = (data[0] & 1) != 0;
  std::size_t count = data[1];
  if (count * 12 > size - 2) count = (size - 2) / 12;
  const std::uint8_t* keys = data + 2;
  const std::uint8_t* frames = keys + count * 12;
  const std::size_t frameBytes = size - 2 - count * 12;
  if (intList) {
    run<std::int32_t>(keys, static_cast<std::int32_t>(count), frames, frameBytes);
  } else {
    run<float>(keys, static_cast<std::int32_t>(count), frames, frameBytes);
  }
  return 0;
}
