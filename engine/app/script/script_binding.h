#pragma once
// The engine's way of offering C functions to scripts: each function becomes
// a Lua C closure whose first upvalue is the function's address as a light
// userdata, and one adapter per C signature (callBoundFunction) reads that
// upvalue, converts the arguments, calls the function and pushes its result.
// Nothing else is stored but one anchor upvalue per text parameter (below):
// the global's name is the only handle, and defining a name again replaces
// the earlier closure.
//
// Reading an argument (argument k is Lua argument k; a missing one reads as
// nil):
//   const char*      the characters of a string; a number is converted in
//                    place to its "%.14g" text (7 gives "7", 0.5 "0.5");
//                    anything else null
//   int32_t          a number, or a string in Lua number syntax, truncated
//                    toward zero and saturated to the int32 range; NaN and
//                    anything else 0
//   uint32_t         the same over -2^31 .. 2^32 - 1, as its bit pattern
//                    (-1 gives 0xFFFFFFFF)
//   float            a number (or such a string) rounded to float; else 0
//   bool             false only for nil and false (0 and "" are true)
//   SimpleString     an owned copy of the text as read above; empty (no
//                    buffer) for a null or empty text
//   TextList         the elements 1, 2, ... of a table up to the first nil,
//                    by raw access, each an owned text as read above (true,
//                    a table: an empty text); anything that is no table
//                    reads empty
// Surplus arguments are never read. The adapter checks no argument kind:
// the only Lua error it can raise is a memory error while it converts a
// number to text, before anything is held or called.
//
// The call: the arguments are read in order, the stack is emptied (the
// function sees an empty stack), the function runs, and its result is
// pushed: nothing for void, a number for int32_t, a string (nil for null)
// for const char*. Text arguments point into strings of the Lua state that
// the emptied stack no longer anchors: each is anchored in its own upvalue
// of the closure until the closure's next call. A call made while another
// bound call runs (the function ran Lua code) holds the collector instead,
// so that it cannot take the outer call's anchors; a collection the engine
// forces then waits (ScriptSystem::collectGarbage). A bound function keeps
// no text pointer after it returns; a text result must not point into an
// argument. Numbers are Lua numbers (doubles here).
//
// Threads: the script thread only (the one walking the task tree).

#include <lua.hpp>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"

namespace ovn::script {

using TextList = SimpleVector<SimpleString>;

// no argument, number result (returns every value on the stack).
using NumberFunction = float (*)();
// no argument, boolean result (returns every value on the stack).
using BoolFunction = bool (*)();

// Fills list from the table at the (positive) stack index by raw access:
// emptied first; a value that is no table leaves it empty. Numbers are
// written as text without touching the state, so this raises no Lua error.
// The stack is left as it was.
void readStringList(lua_State* state, int index, TextList& list);

namespace detail {

// Bound calls in progress on the script thread.
inline int callDepth = 0;

// Truncated toward zero, saturated to [low, high]; NaN gives 0.
inline std::int64_t truncateSaturated(lua_Number value, std::int64_t low, std::int64_t high) {
  if (std::isnan(value)) return 0;
  if (value <= static_cast<lua_Number>(low)) return low;
  if (value >= static_cast<lua_Number>(high)) return high;
  return static_cast<std::int64_t>(value);
}

inline std::int64_t readTruncated(lua_State* L, int index, std::int64_t low, std::int64_t high) {
  int isNumber = 0;
  const lua_Number value = lua_tonumberx(L, index, &isNumber);
  return isNumber ? truncateSaturated(value, low, high) : 0;
}

float readReal(lua_State* state, int index);
// Stops the collector when it runs; true when it did.
bool holdCollector(lua_State* state);
void releaseCollector(lua_State* state);
int pushResult(lua_State* state, std::int32_t value);
int pushResult(lua_State* state, const char* text);
std::int32_t define(lua_State* state, const char* name, void* function, int (*adapter)(lua_State*), int anchors);

// What the adapter keeps of one argument between reading it and the call
// (Held), how it reads it (read; a text list is filled by fill, after every
// text has been converted, so that nothing the adapter owns exists while a
// conversion may raise), and how the parameter is made from it (pass).
// kAnchor: the argument may be a Lua string the call must anchor.
template <class T>
struct Argument;
template <>
struct Argument<const char*> {
  using Held = const char*;
  static constexpr bool kAnchor = true;
  static Held read(lua_State* L, int i) { return lua_tolstring(L, i, nullptr); }
  static void fill(lua_State*, int, Held&) {}
  static const char* pass(Held& held) { return held; }
};
template <>
struct Argument<std::int32_t> {
  using Held = std::int32_t;
  static constexpr bool kAnchor = false;
  static Held read(lua_State* L, int i) {
    return static_cast<std::int32_t>(readTruncated(L, i, INT32_MIN, INT32_MAX));
  }
  static void fill(lua_State*, int, Held&) {}
  static std::int32_t pass(Held& held) { return held; }
};
template <>
struct Argument<std::uint32_t> {
  using Held = std::uint32_t;
  static constexpr bool kAnchor = false;
  static Held read(lua_State* L, int i) {
    return static_cast<std::uint32_t>(readTruncated(L, i, INT32_MIN, UINT32_MAX));
  }
  static void fill(lua_State*, int, Held&) {}
  static std::uint32_t pass(Held& held) { return held; }
};
template <>
struct Argument<float> {
  using Held = float;
  static constexpr bool kAnchor = false;
  static Held read(lua_State* L, int i) { return readReal(L, i); }
  static void fill(lua_State*, int, Held&) {}
  static float pass(Held& held) { return held; }
};
template <>
struct Argument<bool> {
  using Held = bool;
  static constexpr bool kAnchor = false;
  static Held read(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
  static void fill(lua_State*, int, Held&) {}
  static bool pass(Held& held) { return held; }
};
// The copy is made in the call, straight into the parameter.
template <>
struct Argument<SimpleString> {
  using Held = const char*;
  static constexpr bool kAnchor = true;
  static Held read(lua_State* L, int i) { return lua_tolstring(L, i, nullptr); }
  static void fill(lua_State*, int, Held&) {}
  static SimpleString pass(Held& held) { return SimpleString(held); }
};
template <>
struct Argument<TextList> {
  using Held = TextList;
  static constexpr bool kAnchor = false;
  static Held read(lua_State*, int) { return TextList(); }
  static void fill(lua_State* L, int i, Held& held) { readStringList(L, i, held); }
  static const TextList& pass(Held& held) { return held; }
};

// The upvalue that anchors each parameter's text (0: none), from 2 on.
template <class... Args>
constexpr std::array<int, sizeof...(Args)> anchorSlots() {
  std::array<int, sizeof...(Args)> slots{};
  int next = 2;
  std::size_t i = 0;
  ((slots[i++] = Argument<Args>::kAnchor ? next++ : 0), ...);
  return slots;
}
template <class... Args>
constexpr int kAnchorCount = (0 + ... + (Argument<Args>::kAnchor ? 1 : 0));

// The string at index into upvalue slot, when the argument read as one.
template <class T>
void anchor(lua_State* L, int index, int slot, const typename Argument<T>::Held& held) {
  if constexpr (Argument<T>::kAnchor) {
    if (held) lua_copy(L, index, lua_upvalueindex(slot));
  }
}

template <class R, class... Args, std::size_t... I>
R invoke(lua_State* L, R (*function)(Args...), std::index_sequence<I...>) {
  // Braces: the arguments are read in order, first to last.
  std::tuple<typename Argument<Args>::Held...> held{Argument<Args>::read(L, static_cast<int>(I) + 1)...};
  (Argument<Args>::fill(L, static_cast<int>(I) + 1, std::get<I>(held)), ...);
  bool stopped = false;
  if constexpr (kAnchorCount<Args...> > 0) {
    if (callDepth == 0) {
      constexpr std::array<int, sizeof...(Args)> kSlots = anchorSlots<Args...>();
      (anchor<Args>(L, static_cast<int>(I) + 1, kSlots[I], std::get<I>(held)), ...);
    } else {
      stopped = holdCollector(L);
    }
  }
  lua_settop(L, 0);
  ++callDepth;
  if constexpr (std::is_void_v<R>) {
    function(Argument<Args>::pass(std::get<I>(held))...);
    --callDepth;
    if (stopped) releaseCollector(L);
  } else {
    const R result = function(Argument<Args>::pass(std::get<I>(held))...);
    --callDepth;
    if (stopped) releaseCollector(L);
    return result;
  }
}

}  // namespace detail

// The Lua C function of every global bound to a function of this
// signature: reads upvalue 1, then the arguments, calls, pushes the result;
// returns the number of results (0 or 1).
template <class R, class... Args>
int callBoundFunction(lua_State* state) {
  static_assert(std::is_void_v<R> || std::is_same_v<R, std::int32_t> || std::is_same_v<R, const char*>,
                "results: void, int32_t, const char*");
  auto* function = reinterpret_cast<R (*)(Args...)>(lua_touserdata(state, lua_upvalueindex(1)));
  if constexpr (std::is_void_v<R>) {
    detail::invoke(state, function, std::index_sequence_for<Args...>{});
    return 0;
  } else {
    const R result = detail::invoke(state, function, std::index_sequence_for<Args...>{});
    return detail::pushResult(state, result);
  }
}

// Sets the global name of state to a closure calling function; the stack is
// left as it was. -1 (nothing defined) without a state or a name, else 0.
template <class R, class... Args>
std::int32_t defineGlobal(lua_State* state, const char* name, R (*function)(Args...)) {
  return detail::define(state, name, reinterpret_cast<void*>(function), &callBoundFunction<R, Args...>,
                        detail::kAnchorCount<Args...>);
}
std::int32_t defineGlobal(lua_State* state, const char* name, NumberFunction function);
std::int32_t defineGlobal(lua_State* state, const char* name, BoolFunction function);

}  // namespace ovn::script
