#include "LuaSandbox.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdlib>
#include <limits>

#include "LuaPatterns.h"

namespace {

constexpr size_t kNoMemoryLimit = std::numeric_limits<size_t>::max();
constexpr uint64_t kNoInstructionLimit = std::numeric_limits<uint64_t>::max();
constexpr int kHookStep = 1000;
constexpr uint64_t kRepBytesPerInstruction = 8;
const char kInstructionsText[] = "script stopped: more than the allowed instructions";
// After a run the collector goes through the whole heap at once when the state holds more than
// this (a script that failed on the memory limit leaves up to its whole budget behind).
constexpr size_t kCollectAbove = 1u << 20;
// The collector's defaults (luaconf.h), which a script can change through collectgarbage.
constexpr int kGcPause = 200;
constexpr int kGcStepMul = 200;

// The registry key of the pristine snapshot: a table of records (table, copy of its contents,
// its metatable or false, its number of entries) at 1, 5, 9, ..., and the fields "globals" (the
// thread's globals) and "proxies" (newproxy's table of the metatables it made, when the base
// library has newproxy). Scripts cannot replace the strings' metatable (only its contents).
const char kSnapshotKey = 0;
constexpr int kStride = 4;
// The registry key of the functions made of script texts, by text.
const char kChunksKey = 0;
constexpr int kMaxChunks = 16;

void* LimitedAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* limits = static_cast<LuaSandbox::Limits*>(ud);
    if (nsize == 0) {
        limits->used -= ptr ? osize : 0;
        std::free(ptr);
        return nullptr;
    }
    const size_t old = ptr ? osize : 0;
    if (nsize > old && limits->used - old + nsize > limits->memoryLimit) {
        limits->tripped = true;
        limits->why = "not enough memory";
        return nullptr;
    }
    void* p = std::realloc(ptr, nsize);
    if (p) limits->used = limits->used - old + nsize;
    return p;
}

LuaSandbox::Limits* LimitsOf(lua_State* L) {
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<LuaSandbox::Limits*>(ud);
}

// Raises the error of the limit the run has reached.
int RaiseTripped(lua_State* L, LuaSandbox::Limits* limits) {
    lua_pushstring(L, limits->why);
    return lua_error(L);
}

void CountHook(lua_State* L, lua_Debug*) {
    auto* limits = LimitsOf(L);
    limits->instructions += kHookStep;
    if (limits->instructions > limits->instructionLimit && !limits->tripped) {
        limits->tripped = true;
        limits->why = kInstructionsText;
    }
    if (limits->tripped) RaiseTripped(L, limits);
}

// pcall, xpcall and coroutine.resume as the script sees them: the library's function (upvalue 1)
// with all arguments and results, whose caught error is raised again once a limit is reached.
int RaiseAgainWhenTripped(lua_State* L) {
    const int n = lua_gettop(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, n, LUA_MULTRET);
    auto* limits = LimitsOf(L);
    if (limits->tripped) return RaiseTripped(L, limits);
    return lua_gettop(L);
}

// string.rep (upvalue 1) that refuses a result beyond the memory left before it starts, and
// answers an empty result at once (the library's loop would run n times for nothing).
int BoundedRep(lua_State* L) {
    size_t length = 0;
    luaL_checklstring(L, 1, &length);
    const lua_Integer n = luaL_checkinteger(L, 2);
    if (length == 0 || n <= 0) {
        lua_pushliteral(L, "");
        return 1;
    }
    auto* limits = LimitsOf(L);
    const size_t left = limits->memoryLimit > limits->used ? limits->memoryLimit - limits->used : 0;
    const double bytes = static_cast<double>(length) * static_cast<double>(n);
    if (bytes > static_cast<double>(left)) {
        limits->tripped = true;
        limits->why = "not enough memory";
        return RaiseTripped(L, limits);
    }
    // The same text made again and again takes no new memory (strings are shared), so the work
    // counts against the instructions: one for every kRepBytesPerInstruction bytes made.
    limits->instructions += static_cast<uint64_t>(bytes) / kRepBytesPerInstruction;
    if (limits->instructions > limits->instructionLimit) {
        limits->tripped = true;
        limits->why = kInstructionsText;
        return RaiseTripped(L, limits);
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

// Counts the steps of a pattern search against the run's instructions.
void ChargeSteps(lua_State* L, uint64_t steps) {
    auto* limits = LimitsOf(L);
    limits->instructions += steps;
    if (limits->instructions > limits->instructionLimit && !limits->tripped) {
        limits->tripped = true;
        limits->why = kInstructionsText;
    }
    if (limits->tripped) RaiseTripped(L, limits);
}

// Replaces table[name] (table at index t) with fn closed over the old value.
void Wrap(lua_State* L, int t, const char* name, lua_CFunction fn) {
    lua_getfield(L, t, name);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushcclosure(L, fn, 1);
    lua_setfield(L, t, name);
}

void OpenLibraries(lua_State* L) {
    const struct {
        const char* name;
        lua_CFunction open;
    } libs[] = {{"", luaopen_base},
                {LUA_STRLIBNAME, luaopen_string},
                {LUA_MATHLIBNAME, luaopen_math},
                {LUA_TABLIBNAME, luaopen_table}};
    for (const auto& lib : libs) {
        lua_pushcfunction(L, lib.open);
        lua_pushstring(L, lib.name);
        lua_call(L, 1, 0);
    }
    // No file access and no loading of chunks (precompiled ones could break the interpreter).
    for (const char* name : {"dofile", "loadfile", "load", "loadstring"}) {
        lua_pushnil(L);
        lua_setfield(L, LUA_GLOBALSINDEX, name);
    }
    Wrap(L, LUA_GLOBALSINDEX, "pcall", RaiseAgainWhenTripped);
    Wrap(L, LUA_GLOBALSINDEX, "xpcall", RaiseAgainWhenTripped);
    lua_getfield(L, LUA_GLOBALSINDEX, "coroutine");
    if (lua_istable(L, -1)) Wrap(L, lua_gettop(L), "resume", RaiseAgainWhenTripped);
    lua_pop(L, 1);
    lua_getfield(L, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
    if (lua_istable(L, -1)) {
        Wrap(L, lua_gettop(L), "rep", BoundedRep);
        LuaPatterns::Install(L, lua_gettop(L), ChargeSteps);
    }
    lua_pop(L, 1);
}

// Records the table on top of the stack (popped) and every table it reaches through keys, values
// and metatables, once each.
void Record(lua_State* L, int snap, int seen) {
    const int t = lua_gettop(L);
    lua_pushvalue(L, t);
    lua_rawget(L, seen);
    const bool done = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (done) {
        lua_pop(L, 1);
        return;
    }
    lua_pushvalue(L, t);
    lua_pushboolean(L, 1);
    lua_rawset(L, seen);

    const int n = static_cast<int>(lua_objlen(L, snap));
    lua_pushvalue(L, t);
    lua_rawseti(L, snap, n + 1);
    lua_newtable(L);
    const int copy = lua_gettop(L);
    int entries = 0;
    lua_pushnil(L);
    while (lua_next(L, t) != 0) {
        lua_pushvalue(L, -2);
        lua_pushvalue(L, -2);
        lua_rawset(L, copy);
        lua_pop(L, 1);
        ++entries;
    }
    lua_rawseti(L, snap, n + 2);
    if (lua_getmetatable(L, t))
        lua_rawseti(L, snap, n + 3);
    else {
        lua_pushboolean(L, 0);
        lua_rawseti(L, snap, n + 3);
    }
    lua_pushinteger(L, entries);
    lua_rawseti(L, snap, n + 4);

    if (lua_getmetatable(L, t)) Record(L, snap, seen);
    lua_pushnil(L);
    while (lua_next(L, t) != 0) {
        for (int at : {-2, -1})
            if (lua_istable(L, at)) {
                lua_pushvalue(L, at);
                Record(L, snap, seen);
            }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

// Sets the value on top of the stack (popped) in the registry and in the registry's copy (one
// entry more), so that resets keep it.
void Anchor(lua_State* L, int snap, const char* key) {
    const int value = lua_gettop(L);
    lua_pushlightuserdata(L, const_cast<char*>(key));
    lua_pushvalue(L, value);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_rawgeti(L, snap, 2);
    lua_pushlightuserdata(L, const_cast<char*>(key));
    lua_pushvalue(L, value);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    lua_rawgeti(L, snap, 4);
    const lua_Integer entries = lua_tointeger(L, -1);
    lua_pop(L, 1);
    lua_pushinteger(L, entries + 1);
    lua_rawseti(L, snap, 4);
    lua_pop(L, 1);
}

int OpenPristine(lua_State* L) {
    OpenLibraries(L);
    lua_newtable(L);
    const int snap = lua_gettop(L);
    lua_newtable(L);
    const int seen = lua_gettop(L);
    // The registry first: its copy is the record's second element, which takes the anchor below.
    lua_pushvalue(L, LUA_REGISTRYINDEX);
    Record(L, snap, seen);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    Record(L, snap, seen);
    lua_pushliteral(L, "");
    if (lua_getmetatable(L, -1)) Record(L, snap, seen);
    lua_pop(L, 1);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_setfield(L, snap, "globals");
    lua_getfield(L, LUA_GLOBALSINDEX, "newproxy");
    if (lua_iscfunction(L, -1) && lua_getupvalue(L, -1, 1)) {
        if (lua_istable(L, -1))
            lua_setfield(L, snap, "proxies");
        else
            lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_pop(L, 1);  // seen
    lua_newtable(L);
    Anchor(L, snap, &kChunksKey);
    lua_pushvalue(L, snap);
    Anchor(L, snap, &kSnapshotKey);
    lua_pop(L, 1);
    return 0;
}

// Puts back what the table at index t held (copy at index copy, entries of them) and its
// metatable (index mt: a table or false).
void RestoreTable(lua_State* L, int t, int copy, int mt, int entries) {
    int kept = 0;
    lua_pushnil(L);
    while (lua_next(L, t) != 0) {
        // Changing or clearing fields that exist is allowed while traversing.
        lua_pushvalue(L, -2);
        lua_rawget(L, copy);
        if (lua_rawequal(L, -1, -2)) {
            ++kept;
            lua_pop(L, 2);
            continue;
        }
        if (!lua_isnil(L, -1)) ++kept;
        lua_pushvalue(L, -3);
        lua_insert(L, -2);
        lua_rawset(L, t);
        lua_pop(L, 1);
    }
    if (kept < entries) {  // fields were removed: put them back
        lua_pushnil(L);
        while (lua_next(L, copy) != 0) {
            lua_pushvalue(L, -2);
            lua_rawget(L, t);
            const bool missing = lua_isnil(L, -1);
            lua_pop(L, 1);
            if (missing) {
                lua_pushvalue(L, -2);
                lua_pushvalue(L, -2);
                lua_rawset(L, t);
            }
            lua_pop(L, 1);
        }
    }
    if (lua_istable(L, mt))
        lua_pushvalue(L, mt);
    else
        lua_pushnil(L);
    lua_setmetatable(L, t);
}

// Keeps the function at index 2, made of the text (light userdata) at index 3.
void KeepChunk(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kChunksKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    const int chunks = lua_gettop(L);
    int count = 0;
    lua_pushnil(L);
    while (lua_next(L, chunks) != 0) {
        lua_pop(L, 1);
        ++count;
    }
    if (count >= kMaxChunks) {
        lua_pushnil(L);
        while (lua_next(L, chunks) != 0) {
            lua_pop(L, 1);
            lua_pushvalue(L, -1);
            lua_pushnil(L);
            lua_rawset(L, chunks);
        }
    }
    const auto* text = static_cast<const std::string*>(lua_touserdata(L, 3));
    lua_pushlstring(L, text->data(), text->size());
    lua_pushvalue(L, 2);
    lua_rawset(L, chunks);
    lua_pop(L, 1);
}

// Arguments: whether to collect the whole heap, then a function to keep and its text.
int ResetPristine(lua_State* L) {
    const bool collect = lua_toboolean(L, 1) != 0;
    if (lua_isfunction(L, 2) && lua_islightuserdata(L, 3)) KeepChunk(L);
    lua_settop(L, 1);
    lua_pushlightuserdata(L, const_cast<char*>(&kSnapshotKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    const int snap = lua_gettop(L);
    if (!lua_istable(L, snap)) return luaL_error(L, "the sandbox lost its snapshot");
    lua_getfield(L, snap, "globals");
    lua_replace(L, LUA_GLOBALSINDEX);
    const int n = static_cast<int>(lua_objlen(L, snap));
    for (int i = 1; i + kStride - 1 <= n; i += kStride) {
        for (int k = 0; k < kStride; ++k) lua_rawgeti(L, snap, i + k);
        const int t = lua_gettop(L) - 3;
        RestoreTable(L, t, t + 1, t + 2, static_cast<int>(lua_tointeger(L, t + 3)));
        lua_settop(L, snap);
    }
    lua_gc(L, LUA_GCRESTART, 0);
    lua_gc(L, LUA_GCSETPAUSE, kGcPause);
    lua_gc(L, LUA_GCSETSTEPMUL, kGcStepMul);
    if (collect) lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

// Takes "__gc" out of every metatable newproxy made (its weak table of them is the snapshot's
// "proxies"); the collector looks the finaliser up when it would call it.
void DisarmProxies(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kSnapshotKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "proxies");
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            while (lua_next(L, -2) != 0) {
                lua_pop(L, 1);
                if (lua_istable(L, -1)) {
                    lua_pushliteral(L, "__gc");
                    lua_pushnil(L);
                    lua_rawset(L, -3);
                }
            }
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

// Whether a proxy's metatable is still alive, so that its finaliser could run in a later run.
// newproxy keeps the metatables it made as keys of a weak table (which is its own metatable and
// holds its "__mode").
bool HoldsProxies(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kSnapshotKey));
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool holds = false;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "proxies");
        if (lua_istable(L, -1)) {
            lua_pushnil(L);
            while (!holds && lua_next(L, -2) != 0) {
                holds = lua_istable(L, -2);
                lua_pop(L, 1);
            }
            if (holds) lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return holds;
}

}  // namespace

LuaSandbox::~LuaSandbox() {
    Close();
}

LuaSandbox* LuaSandbox::ForThisThread() {
    static thread_local LuaSandbox sandbox;
    return sandbox.m_busy ? nullptr : &sandbox;
}

bool LuaSandbox::Open(std::string& error) {
    m_limits = Limits();
    m_limits.memoryLimit = kNoMemoryLimit;
    m_limits.instructionLimit = kNoInstructionLimit;
    m_L = lua_newstate(LimitedAlloc, &m_limits);
    if (!m_L) {
        error = "cannot create a Lua state";
        return false;
    }
    // Opening the libraries can itself run out of memory: run it protected.
    if (lua_cpcall(m_L, OpenPristine, nullptr) != 0) {
        error = lua_isstring(m_L, -1) ? lua_tostring(m_L, -1) : "cannot open the libraries";
        Close();
        return false;
    }
    return true;
}

lua_State* LuaSandbox::Begin(std::string& error) {
    if (!m_L && !Open(error)) return nullptr;
    m_busy = true;
    m_keep = nullptr;
    StopBudget();
    lua_settop(m_L, 0);
    return m_L;
}

void LuaSandbox::StartBudget(size_t memory, uint64_t instructions) {
    m_limits.memoryLimit = m_limits.used + memory;
    m_limits.tripped = false;
    m_limits.why = "";
    m_limits.instructions = 0;
    m_limits.instructionLimit = instructions;
    lua_sethook(m_L, CountHook, LUA_MASKCOUNT, kHookStep);
}

void LuaSandbox::StopBudget() {
    // Nothing of the run may run once its budget is lifted: no finaliser either. This neither
    // allocates nor runs code of the script.
    DisarmProxies(m_L);
    lua_sethook(m_L, nullptr, 0, 0);
    m_limits.memoryLimit = kNoMemoryLimit;
    m_limits.instructionLimit = kNoInstructionLimit;
}

bool LuaSandbox::PushKeptChunk(const std::string& text) {
    lua_pushlightuserdata(m_L, const_cast<char*>(&kChunksKey));
    lua_rawget(m_L, LUA_REGISTRYINDEX);
    lua_pushlstring(m_L, text.data(), text.size());
    lua_rawget(m_L, -2);
    if (!lua_isfunction(m_L, -1)) {
        lua_pop(m_L, 2);
        return false;
    }
    lua_remove(m_L, -2);
    // The run before may have given it other globals (setfenv(1, ...)).
    lua_pushvalue(m_L, LUA_GLOBALSINDEX);
    lua_setfenv(m_L, -2);
    return true;
}

void LuaSandbox::KeepChunk(const std::string& text) {
    lua_pushvalue(m_L, -1);
    lua_insert(m_L, 1);
    m_keep = &text;
}

void LuaSandbox::End(bool runFailed) {
    m_busy = false;
    if (!m_L) return;
    StopBudget();
    const std::string* keep = m_keep;
    m_keep = nullptr;
    if (HoldsProxies(m_L) || !Reset(runFailed || m_limits.used > kCollectAbove, keep)) Close();
}

bool LuaSandbox::Reset(bool collect, const std::string* keep) {
    // The function to keep (KeepChunk) is the first on the stack.
    if (keep && lua_isfunction(m_L, 1))
        lua_pushvalue(m_L, 1);
    else
        keep = nullptr;
    const int top = lua_gettop(m_L);
    lua_pushcfunction(m_L, ResetPristine);
    lua_pushboolean(m_L, collect);
    if (keep) {
        lua_pushvalue(m_L, top);
        lua_pushlightuserdata(m_L, const_cast<std::string*>(keep));
    }
    const bool ok = lua_pcall(m_L, keep ? 3 : 1, 0, 0) == 0;
    lua_settop(m_L, 0);
    return ok;
}

void LuaSandbox::Close() {
    if (m_L) lua_close(m_L);
    m_L = nullptr;
}
