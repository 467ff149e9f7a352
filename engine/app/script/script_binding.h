#pragma once
// The engine's way of offering C functions to scripts: each function becomes
// a C closure whose one upvalue is the function's address as a light
// userdata, and one generic trampoline per C signature reads that upvalue,
// converts the arguments, calls the function and pushes its result.
//
// Numbers cross as Lua numbers (doubles here); a float result widens exactly.
//
// Threads: the script thread only (the one walking the task tree).

struct lua_State;

namespace ovn::script {

// text argument, no result: argument 1 as text, null when it is neither a
// string nor a number.
using TextFunction = void (*)(const char* text);
// no argument, number result.
using NumberFunction = float (*)();
// no argument, boolean result.
using BoolFunction = bool (*)();

// Sets the global name of state to a closure calling function. The stack is
// left as it was.
void defineGlobal(lua_State* state, const char* name, TextFunction function);
void defineGlobal(lua_State* state, const char* name, NumberFunction function);
void defineGlobal(lua_State* state, const char* name, BoolFunction function);

}  // namespace ovn::script
