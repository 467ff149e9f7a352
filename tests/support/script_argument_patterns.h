/*
 * Drives one visitor through a fixed list of C function types in a single call. The visitor
 * receives types only, never values, so whoever writes it makes the arguments and keeps the
 * results. The constant after the function tells how many calls one pass makes without running it.
 */
#pragma once
// The argument patterns of the mission-script functions, for the binding's
// tests and fuzz target: forEachScriptPattern(visit) calls
// visit.template operator()<R, Args...>() for each C signature R(Args...)
// that the script functions are bound with (the 46 patterns in their order,
// then one unsigned twin of a pattern). Header-only.

#include <cstdint>

#include "engine/app/script/script_binding.h"
#include "engine/core/simple_string.h"

namespace ovn::test {

// The same visitor object takes every call, so a counter or random source held in it carries over
// from one pattern to the next. The word template before operator() is required: the type of visit
// depends on Visit, and without it the < would be read as less-than.
template <class Visit>
void forEachScriptPattern(Visit&& visit) {
  using T = const char*;
  using I = std::int32_t;
  using U = std::uint32_t;
  using R = float;
  using F = bool;
  using O = SimpleString;
  using L = script::TextList;
  // The first type is the return type and the rest are the parameters: <I> is int32_t(), and
  // <void, T, R, I> is void(const char*, float, int32_t). R here is the float alias, not a return
  // type.
  visit.template operator()<I>();
  visit.template operator()<void>();
  visit.template operator()<T, I>();
  visit.template operator()<void, T>();
  visit.template operator()<I, T>();
  visit.template operator()<void, T, I>();
  visit.template operator()<void, T, T>();
  visit.template operator()<void, T, R, I>();
  visit.template operator()<void, T, T, F>();
  visit.template operator()<void, T, T, R>();
  visit.template operator()<void, T, T, I>();
  visit.template operator()<void, T, T, L>();
  visit.template operator()<void, T, T, T>();
  visit.template operator()<void, T, T, I, F>();
  visit.template operator()<void, T, T, I, I>();
  visit.template operator()<void, T, T, I, T>();
  visit.template operator()<void, T, T, L, F>();
  visit.template operator()<void, T, T, L, R>();
  visit.template operator()<void, T, T, L, T>();
  visit.template operator()<void, T, T, T, F>();
  visit.template operator()<void, T, T, T, R>();
  visit.template operator()<void, T, T, T, I>();
  visit.template operator()<void, T, T, T, T>();
  visit.template operator()<void, T, T, T, R, R>();
  visit.template operator()<void, T, T, T, I, F>();
  visit.template operator()<void, T, T, T, I, R>();
  visit.template operator()<void, T, T, T, I, I>();
  visit.template operator()<void, T, T, T, I, T>();
  visit.template operator()<void, T, T, T, T, R>();
  visit.template operator()<void, T, T, T, T, I>();
  visit.template operator()<void, T, T, T, T, T>();
  visit.template operator()<void, T, T, O, O, I>();
  visit.template operator()<void, T, T, T, R, R, R>();
  visit.template operator()<void, T, T, T, R, I, R>();
  visit.template operator()<void, T, T, T, I, R, I>();
  visit.template operator()<void, T, T, T, I, R, T>();
  visit.template operator()<void, T, T, T, I, I, R>();
  visit.template operator()<void, T, T, T, I, I, I>();
  visit.template operator()<void, T, T, T, I, T, T>();
  visit.template operator()<void, T, T, T, T, T, R>();
  visit.template operator()<void, T, T, T, T, T, I>();
  visit.template operator()<void, T, T, T, I, R, R, R>();
  visit.template operator()<void, T, T, T, T, R, R, R>();
  visit.template operator()<void, T, T, T, T, T, R, I>();
  visit.template operator()<void, T, T, T, T, T, I, I>();
  visit.template operator()<void, T, T, O, L, R, R, R>();
  // The unsigned twin of <void, T, T, I, T>. uint32_t is a distinct type, so the visitor is
  // instantiated anew.
  visit.template operator()<void, T, T, U, T>();
}

// Kept by hand as 46 + 1; change it together with the list above.
inline constexpr int kScriptPatternCount = 47;

}  // namespace ovn::test
