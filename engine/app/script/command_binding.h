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
// error), before any copy is made. Table fields are read raw: no
// metamethod runs inside a command function's conversion.
//
// Threads: the script thread only.

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/app/script/script_binding.h"
#include "engine/app/script/script_system.h"
#include "engine/core/simple_string.h"
#include "engine/core/vector_math.h"

namespace ovn::script {

// A pair argument: a table's fields 1 and 2.
struct Pair {
  float x = 0.0f;
  float y = 0.0f;
};

namespace command_detail {

inline float readNumber(lua_State* L, int index) { return detail::readReal(L, index); }

inline std::int32_t readInteger(lua_State* L, int index) {
  const float value = detail::readReal(L, index);
  return static_cast<std::int32_t>(detail::truncateSaturated(static_cast<lua_Number>(value), INT32_MIN, INT32_MAX));
}

// Fields 1 .. count of the table at index into out (count 2 or 3); out is
// left untouched unless every field is present.
inline void readFields(lua_State* L, int index, float* out, int count) {
  if (lua_type(L, index) != LUA_TTABLE) return;
  float fields[3] = {};
  for (int i = 0; i < count; ++i) {
    lua_rawgeti(L, index, i + 1);
    const bool present = lua_type(L, -1) != LUA_TNIL;
    if (present) fields[i] = detail::readReal(L, -1);
    lua_pop(L, 1);
    if (!present) return;
  }
  for (int i = 0; i < count; ++i) out[i] = fields[i];
}

// A string argument as read: the characters in the Lua state.
struct RawText {
  const char* text = nullptr;
  std::size_t length = 0;
};

// A string argument's copy: short texts inline, longer ones on the heap.
class TextCopy {
public:
  explicit TextCopy(const RawText& raw) {
    if (!raw.text) return;
    if (raw.length < sizeof inline_) {
      std::memcpy(inline_, raw.text, raw.length);
      inline_[raw.length] = '\0';
      text_ = inline_;
    } else {
      heap_.assign(raw.text, raw.length);
      // A copy that could not be allocated reads as no string.
      text_ = heap_.empty() ? nullptr : heap_.c_str();
    }
  }
  TextCopy(const TextCopy&) = delete;
  TextCopy& operator=(const TextCopy&) = delete;
  const char* get() const { return text_; }

private:
  const char* text_ = nullptr;
  char inline_[64];
  SimpleString heap_;
};

// How each parameter kind is read (Raw: trivially destructible, so that a
// raise while reading leaves nothing behind) and kept until the call.
template <class T>
struct Parameter;
template <>
struct Parameter<std::int32_t> {
  using Raw = std::int32_t;
  using Kept = std::int32_t;
  static Raw read(lua_State* L, int i) { return readInteger(L, i); }
  static std::int32_t pass(const Kept& kept) { return kept; }
};
template <>
struct Parameter<float> {
  using Raw = float;
  using Kept = float;
  static Raw read(lua_State* L, int i) { return readNumber(L, i); }
  static float pass(const Kept& kept) { return kept; }
};
template <>
struct Parameter<bool> {
  using Raw = bool;
  using Kept = bool;
  static Raw read(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
  static bool pass(const Kept& kept) { return kept; }
};
template <>
struct Parameter<const char*> {
  using Raw = RawText;
  using Kept = TextCopy;
  static Raw read(lua_State* L, int i) {
    RawText raw;
    const int type = lua_type(L, i);
    if (type == LUA_TSTRING || type == LUA_TNUMBER) raw.text = lua_tolstring(L, i, &raw.length);
    return raw;
  }
  static const char* pass(const Kept& kept) { return kept.get(); }
};
template <>
struct Parameter<math::Vector4> {
  using Raw = math::Vector4;
  using Kept = math::Vector4;
  static Raw read(lua_State* L, int i) {
    float fields[3] = {};
    readFields(L, i, fields, 3);
    return math::Vector4{fields[0], fields[1], fields[2], 0.0f};
  }
  static const math::Vector4& pass(const Kept& kept) { return kept; }
};
template <>
struct Parameter<Pair> {
  using Raw = Pair;
  using Kept = Pair;
  static Raw read(lua_State* L, int i) {
    float fields[2] = {};
    readFields(L, i, fields, 2);
    return Pair{fields[0], fields[1]};
  }
  static const Pair& pass(const Kept& kept) { return kept; }
};

template <class T>
using ParameterOf = Parameter<std::remove_cvref_t<T>>;

template <class... Args, std::size_t... I>
void invoke(lua_State* L, void (*handler)(Args...), std::index_sequence<I...>) {
  // Braces: read first to last; every raw value before any copy.
  const std::tuple<typename ParameterOf<Args>::Raw...> raw{ParameterOf<Args>::read(L, static_cast<int>(I) + 1)...};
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
