#pragma once
// The bytes of values laid one after the other as this machine stores them,
// without padding: packets and records for tests and fuzz seeds. Header-only.

#include <cstdint>
#include <cstring>
#include <vector>

namespace ovn::test {

template <class... T>
std::vector<std::uint8_t> packBytes(T... values) {
  std::vector<std::uint8_t> out;
  const auto append = [&out](const auto& value) {
    const std::size_t at = out.size();
    out.resize(at + sizeof value);
    std::memcpy(out.data() + at, &value, sizeof value);
  };
  (append(values), ...);
  return out;
}

}  // namespace ovn::test
