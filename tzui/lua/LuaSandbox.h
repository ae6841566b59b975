// A sandboxed Lua 5.1 state that is made once and brought back to its pristine form after every
// run, so that each run starts as if in a fresh state without paying for opening the libraries.
//
// The functions made of script texts are kept in the state (their compiled form needs loading
// only once per state); a run's function gets the pristine globals as its environment.
//
// Pristine means: only the base library (without dofile, loadfile, load and loadstring), string,
// math and table; every table reachable from the globals, the registry and the strings' metatable
// holds exactly what it held after opening, with the metatable it had; the thread's globals are
// the original table; the collector runs with its default settings. A run that leaves a proxy
// userdata with a metatable behind (newproxy, the only way to a finaliser) could have code of its
// own run later: such a state is closed instead of reset.
//
// The memory and instruction budgets of a run are checked by the state's allocator and count
// hook: Begin() lifts both, StartBudget() starts the run's, StopBudget() lifts them again. A
// limit reached ends the run whatever the script catches. string.rep, which can loop long
// without allocating, checks its result against the budget first and counts its work; the
// pattern functions (LuaPatterns) count their steps. StopBudget() takes every
// finaliser away from the proxies a run made before it lifts the budget, so none runs outside
// it (not even when the state is closed).
//
// Threads: a sandbox belongs to one thread; ForThisThread() gives the calling thread's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct lua_State;

class LuaSandbox {
public:
    // The budget of one run, reached through the state's allocator data.
    struct Limits {
        size_t used = 0;
        size_t memoryLimit = 0;
        uint64_t instructions = 0;
        uint64_t instructionLimit = 0;
        // Set once the run has reached a limit (the reason in why): from then on every error the
        // script catches (pcall, xpcall, coroutine.resume) is raised again, so the run ends.
        bool tripped = false;
        const char* why = "";
    };

    LuaSandbox() = default;
    ~LuaSandbox();
    LuaSandbox(const LuaSandbox&) = delete;
    LuaSandbox& operator=(const LuaSandbox&) = delete;

    // The calling thread's sandbox, or nullptr while that one is between Begin() and End().
    static LuaSandbox* ForThisThread();

    // The pristine state with an empty stack and no budget; nullptr (and the reason in error)
    // when no state can be made.
    lua_State* Begin(std::string& error);
    // The run's budget: memory beyond what the state holds now, instructions from zero.
    void StartBudget(size_t memory, uint64_t instructions);
    void StopBudget();
    // Between Begin() and StartBudget(): pushes the function this state made of the text in an
    // earlier run, its environment set back to the globals; false (nothing pushed) when it has
    // none.
    bool PushKeptChunk(const std::string& text);
    // Keeps the function on top of the stack, just made of the text, for later runs (the text
    // must live until End()).
    void KeepChunk(const std::string& text);
    // Brings the state back to its pristine form for the next Begin(), or closes it.
    void End(bool runFailed);

    // Tests: whether a pristine state is kept for the next run.
    bool HasState() const { return m_L != nullptr; }

private:
    bool Open(std::string& error);
    bool Reset(bool collect, const std::string* keep);
    void Close();

    lua_State* m_L = nullptr;
    Limits m_limits;
    bool m_busy = false;
    const std::string* m_keep = nullptr;
};
