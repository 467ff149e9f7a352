#pragma once
// Command functions: the script globals that build and change event
// commands. A handler is a plain void function of its converted arguments;
// registerCommand binds it under a name as a C closure of the trampoline
// for its parameter list, with the handler's address as the closure's one
// upvalue (ScriptSystem::registerFunction), so that one trampoline serves
// every handler of the same parameter list.
//
// Arguments (Lua argument k is parameter k; missing ones read as the
// value for a wrong type):
//   std::int32_t         the number (or numeric string) rounded to float,
//                        truncated toward zero, saturated to the int32
//                        range; NaN and anything else 0
//   float                the number rounded to float (past the float
//                        range: infinity); anything else 0
//   const char*          the string (a number converts to its text);
//                        anything else null
//   bool                 false only for nil and false
//   ovn::math::Vector4   a table's fields 1, 2, 3 read raw, each as a float
//                        parameter reads; (x, y, z, 0); when the argument is
//                        no table or any of the three fields is nil: zero
//   ovn::script::Pair    the same with fields 1 and 2
// The trampoline reads every argument, copies each string into storage of
// its own, empties the stack and calls the handler; it returns the stack
// top, which is 0, so a command function gives the script nothing. The
// trampoline of the empty parameter list calls the handler and returns the
// script's arguments unchanged. A handler's strings are therefore valid for
// the whole call, whatever Lua runs meanwhile; one it keeps it copies.
//
// Raising: only the conversion of a number to text can raise (a memory
// error), before any copy is put on the heap. Table fields are read raw: no
// metamethod runs inside a command function's conversion.
//
// Threads: the script thread only.

#include <lua.hpp>

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/app/script/script_system.h"
#include "engine/core/memory.h"
#include "engine/core/vector_math.h"

namespace ovn::script {

// A pair argument: a table's fields 1 and 2.
struct Pair {
  float x = 0.0f;
  float y = 0.0f;
};

namespace command_detail {

// A number past the float range rounds to infinity, as the hardware does;
// NaN stays NaN.
inline float readNumber(lua_State* L, int index) {
  const lua_Number value = lua_tonumberx(L, index, nullptr);  // 0 for what is no number
  if (value > static_cast<lua_Number>(FLT_MAX)) return std::numeric_limits<float>::infinity();
  if (value < -static_cast<lua_Number>(FLT_MAX)) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

inline std::int32_t readInteger(lua_State* L, int index) {
  const float value = readNumber(L, index);
  if (!(value == value)) return 0;  // NaN
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

// Fields 1 .. count of the table at index into out (count 2 or 3); out is
// left untouched unless every field is present.
inline void readFields(lua_State* L, int index, float* out, int count) {
  if (lua_type(L, index) != LUA_TTABLE) return;
  float fields[3] = {};
  for (int i = 0; i < count; ++i) {
    lua_rawgeti(L, index, i + 1);
    const bool present = lua_type(L, -1) != LUA_TNIL;
    if (present) fields[i] = readNumber(L, -1);
    lua_pop(L, 1);
    if (!present) return;
  }
  for (int i = 0; i < count; ++i) out[i] = fields[i];
}

// A string argument as read: the characters in the Lua state, and a short
// one's copy, made as it is read (the stores have settled by the time the
// handler reads them back). Trivially destructible, so that a raise while
// the later arguments are read leaves nothing behind.
struct RawText {
  static constexpr std::size_t kInline = 64;
  RawText() {}  // the copy's bytes are left unset
  const char* text = nullptr;
  std::size_t length = 0;
  bool copied = false;
  char copy[kInline];
};

// Copies n bytes (below 64) in fixed-size moves.
inline void copyShort(char* to, const char* from, std::size_t n) {
  if (n >= 16) {
    for (std::size_t i = 0; i + 16 <= n; i += 16) std::memcpy(to + i, from + i, 16);
    std::memcpy(to + n - 16, from + n - 16, 16);
  } else if (n >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + n - 8, from + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + n - 4, from + n - 4, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// A string argument's copy for the call: the short copy, or a block of the
// engine's heap for a longer text.
class TextCopy {
public:
  explicit TextCopy(const RawText& raw) {
    if (!raw.text) return;
    if (raw.copied) {
      text_ = raw.copy;
      return;
    }
    heap_ = static_cast<char*>(memory::allocate(raw.length + 1, "ovn::script::TextCopy", 0));
    // A copy that could not be allocated reads as no string.
    if (!heap_) return;
    std::memcpy(heap_, raw.text, raw.length);
    heap_[raw.length] = '\0';
    text_ = heap_;
  }
  ~TextCopy() {
    if (heap_) memory::release(heap_);
  }
  TextCopy(const TextCopy&) = delete;
  TextCopy& operator=(const TextCopy&) = delete;
  const char* get() const { return text_; }

private:
  const char* text_ = nullptr;
  char* heap_ = nullptr;
};

// How each parameter kind is read into Raw (trivially destructible) and
// kept until the call.
template <class T>
struct Parameter;
template <>
struct Parameter<std::int32_t> {
  using Raw = std::int32_t;
  using Kept = std::int32_t;
  static void read(lua_State* L, int i, Raw& raw) { raw = readInteger(L, i); }
  static std::int32_t pass(const Kept& kept) { return kept; }
};
template <>
struct Parameter<float> {
  using Raw = float;
  using Kept = float;
  static void read(lua_State* L, int i, Raw& raw) { raw = readNumber(L, i); }
  static float pass(const Kept& kept) { return kept; }
};
template <>
struct Parameter<bool> {
  using Raw = bool;
  using Kept = bool;
  static void read(lua_State* L, int i, Raw& raw) { raw = lua_toboolean(L, i) != 0; }
  static bool pass(const Kept& kept) { return kept; }
};
template <>
struct Parameter<const char*> {
  using Raw = RawText;
  using Kept = TextCopy;
  static void read(lua_State* L, int i, Raw& raw) {
    raw.text = lua_tolstring(L, i, &raw.length);  // null for what is no string or number
    if (raw.text && raw.length < RawText::kInline) {
      copyShort(raw.copy, raw.text, raw.length);
      raw.copy[raw.length] = '\0';
      raw.copied = true;
    }
  }
  static const char* pass(const Kept& kept) { return kept.get(); }
};
template <>
struct Parameter<math::Vector4> {
  using Raw = math::Vector4;
  using Kept = math::Vector4;
  static void read(lua_State* L, int i, Raw& raw) {
    float fields[3] = {};
    readFields(L, i, fields, 3);
    raw = math::Vector4{fields[0], fields[1], fields[2], 0.0f};
  }
  static const math::Vector4& pass(const Kept& kept) { return kept; }
};
template <>
struct Parameter<Pair> {
  using Raw = Pair;
  using Kept = Pair;
  static void read(lua_State* L, int i, Raw& raw) {
    float fields[2] = {};
    readFields(L, i, fields, 2);
    raw = Pair{fields[0], fields[1]};
  }
  static const Pair& pass(const Kept& kept) { return kept; }
};

template <class T>
using ParameterOf = Parameter<std::remove_cvref_t<T>>;

template <class... Args, std::size_t... I>
void invoke(lua_State* L, void (*handler)(Args...), std::index_sequence<I...>) {
  // Read first to last; every raw value before any heap copy.
  std::tuple<typename ParameterOf<Args>::Raw...> raw;
  (ParameterOf<Args>::read(L, static_cast<int>(I) + 1, std::get<I>(raw)), ...);
  const std::tuple<typename ParameterOf<Args>::Kept...> kept{std::get<I>(raw)...};
  lua_settop(L, 0);
  handler(ParameterOf<Args>::pass(std::get<I>(kept))...);
}

}  // namespace command_detail

// The Lua C function of every command function whose handler takes Args.
template <class... Args>
int commandTrampoline(lua_State* L) {
  auto* handler = reinterpret_cast<void (*)(Args...)>(lua_touserdata(L, lua_upvalueindex(1)));
  if (!handler) return 0;
  if constexpr (sizeof...(Args) == 0) {
    handler();
  } else {
    command_detail::invoke(L, handler, std::index_sequence_for<Args...>{});
  }
  return lua_gettop(L);
}

// Binds handler as the main state's global name: 0, or -1 (nothing bound)
// without a Lua state or a name.
template <class... Args>
std::int32_t registerCommand(const char* name, void (*handler)(Args...)) {
  return ScriptSystem::registerFunction(name, reinterpret_cast<void*>(handler), &commandTrampoline<Args...>);
}

}  // namespace ovn::script
