// The string library's pattern functions (find, match, gmatch, gsub) with the same results as the
// library's, whose matching work counts against a run's budget: the library's matcher runs in C,
// where the count hook never fires, and a pattern can backtrack for hours on a short text.
//
// Threads: the functions run on the thread of the state that calls them.
#pragma once

#include <cstdint>

struct lua_State;

namespace LuaPatterns {

// Called every so many steps of matching with their number; raises a Lua error (and does not
// return) once the budget is spent.
using ChargeFn = void (*)(lua_State* L, uint64_t steps);

// Replaces find, match, gmatch and gsub in the table at index t (the string library).
void Install(lua_State* L, int t, ChargeFn charge);

}  // namespace LuaPatterns
