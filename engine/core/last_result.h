#pragma once
// LastResult<R>: the result of a pure function of a vector's x, y and z,
// kept with the vector it came from. Asked again with the same x, y and z,
// bit for bit (NaNs and signed zeros included), it hands back the kept
// result without calling the function, so the answer is always the one the
// function would give. A shot flying straight asks for the angles and the
// rotation of the same step every frame.
//
// Threads: one owner at a time; no lock.

#include <cstring>

#include "engine/core/vector_math.h"

namespace ovn::math {

template <class R>
class LastResult {
public:
  // compute(v) for v, from the kept result when v's x, y and z are the
  // last v's.
  template <class F>
  const R& get(const Vector4& v, F&& compute) {
    if (!known_ || std::memcmp(&v, &key_, 3 * sizeof(float)) != 0) {
      result_ = compute(v);
      key_ = v;
      known_ = true;
    }
    return result_;
  }

private:
  Vector4 key_;
  R result_{};
  bool known_ = false;
};

}  // namespace ovn::math
