#pragma once
// The calls of the script_binding fuzz target, shared with its seeds: the
// name of the global bound over pattern i, and the Lua text chunk that an
// input stands for. Each call takes three bytes and more: the global (byte
// mod the pattern count), the argument count (byte mod 10), one byte per
// argument picking a value of kValues, and a last byte whose low bit keeps
// the call's results in a local.

#include <cstddef>
#include <cstdint>
#include <string>

namespace ovn::fuzz {

inline std::string boundGlobalName(int index) { return "bound" + std::to_string(index); }

inline const std::string& longText() {
  static const std::string text(300, 'w');
  return text;
}

inline constexpr const char* kValues[] = {
    "nil", "0/0", "1/0", "-1/0", "1e10", "-1e10", "0", "-2.9", "2.9", "'%'", "'%s%n%d%%'", "LONG", "''",
    "true", "false", "{}", "{'a', nil, 'b'}", "{1, true, {}, 0/0, 1/0}", "'12'", "' 0x1p4 '", "'abc'", "print",
    "{LONG, LONG}", "12.5", "-0.0", "4294967295", "2147483648", "-2147483649", "coroutine.create(print)",
    "setmetatable({}, {__index = function() error('no') end})", "'a\\0b'", "7"};
inline constexpr std::size_t kValueCount = sizeof(kValues) / sizeof(kValues[0]);

inline std::string scriptCallsChunk(const std::uint8_t* data, std::size_t size, int patterns) {
  const std::string longLiteral = "'" + longText() + "'";
  std::string chunk = "local LONG = " + longLiteral + "\n";
  std::size_t at = 0;
  for (int call = 0; call < 64 && at + 2 <= size; ++call) {
    const int global = data[at++] % patterns;
    const int count = data[at++] % 10;
    std::string line = boundGlobalName(global) + "(";
    for (int k = 0; k < count; ++k) {
      const std::uint8_t pick = at < size ? data[at++] : 0;
      line += std::string(k ? ", " : "") + kValues[pick % kValueCount];
    }
    line += ")";
    const bool keep = at < size && (data[at++] & 1) != 0;
    chunk += (keep ? "local r" + std::to_string(call) + " = " : std::string()) + line + "\n";
  }
  return chunk;
}

}  // namespace ovn::fuzz
