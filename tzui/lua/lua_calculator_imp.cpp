#include "lua_calculator_imp.h"

#include "LuaSandbox.h"
#include "TzCfg.h"
#include "proto/CQuoteBlock.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

namespace {

// Scripts run again and again (one run per quote of a row): each text is compiled once, and later
// runs load its compiled form, which the engine reads far faster than it parses the text. Only
// our own compilations are kept; the scripts themselves cannot load compiled chunks.
std::mutex g_chunkLock;
std::map<std::string, std::string>& ChunkCache() {
    static std::map<std::string, std::string> chunks;
    return chunks;
}
constexpr size_t kMaxChunks = 64;

int AppendChunk(lua_State*, const void* data, size_t size, void* out) {
    static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    return 0;
}

// Leaves the script's function on the stack, or the error message; the status of the load.
int LoadScript(lua_State* L, const std::string& text) {
    std::string chunk;
    {
        std::lock_guard<std::mutex> lock(g_chunkLock);
        auto it = ChunkCache().find(text);
        if (it != ChunkCache().end()) chunk = it->second;
    }
    if (!chunk.empty()) return luaL_loadbuffer(L, chunk.data(), chunk.size(), text.c_str());
    // A precompiled chunk can break the interpreter: scripts are loaded as text only.
    if (!text.empty() && text[0] == LUA_SIGNATURE[0]) {
        lua_pushliteral(L, "binary chunks are not loaded");
        return LUA_ERRSYNTAX;
    }
    const int status = luaL_loadstring(L, text.c_str());
    if (status != 0) return status;
    if (lua_dump(L, AppendChunk, &chunk) == 0 && !chunk.empty()) {
        std::lock_guard<std::mutex> lock(g_chunkLock);
        if (ChunkCache().size() >= kMaxChunks) ChunkCache().clear();
        ChunkCache().emplace(text, std::move(chunk));
    }
    return status;
}

// Texts by path; a run holds its text, so forgetting the cache never pulls it from under a run.
std::mutex g_cacheLock;
std::map<std::string, std::shared_ptr<const std::string>>& ScriptCache() {
    static std::map<std::string, std::shared_ptr<const std::string>> cache;
    return cache;
}

}  // namespace

std::shared_ptr<lua_calculator> create_lua_calculator() {
    return std::make_shared<lua_calculator_imp>();
}

std::shared_ptr<lua_calculator> lua_calculator_imp::clone() {
    auto copy = std::make_shared<lua_calculator_imp>();
    copy->m_store = m_store;
    return copy;
}

bool lua_calculator_imp::has(const std::string& name) {
    return m_store.count(name) != 0;
}

void lua_calculator_imp::set(const std::string& name, std::string value) {
    m_store[name] = std::move(value);
}
void lua_calculator_imp::set(const std::string& name, double value) {
    m_store[name] = value;
}
void lua_calculator_imp::set(const std::string& name, uint64_t value) {
    m_store[name] = value;
}
void lua_calculator_imp::set(const std::string& name, int64_t value) {
    m_store[name] = value;
}

namespace {
template <typename T, typename Map>
bool GetAs(const Map& store, const std::string& name, T& out) {
    auto it = store.find(name);
    if (it == store.end()) return false;
    const T* v = std::get_if<T>(&it->second);
    if (!v) return false;
    out = *v;
    return true;
}
}  // namespace

bool lua_calculator_imp::get(const std::string& name, std::string& out) {
    return GetAs(m_store, name, out);
}
bool lua_calculator_imp::get(const std::string& name, double& out) {
    return GetAs(m_store, name, out);
}
bool lua_calculator_imp::get(const std::string& name, uint64_t& out) {
    return GetAs(m_store, name, out);
}
bool lua_calculator_imp::get(const std::string& name, int64_t& out) {
    return GetAs(m_store, name, out);
}

void lua_calculator_imp::set_message(const google::protobuf::Message& message) {
    using google::protobuf::FieldDescriptor;
    const google::protobuf::Reflection* r = message.GetReflection();
    std::vector<const FieldDescriptor*> fields;
    r->ListFields(message, &fields);
    for (const FieldDescriptor* f : fields) {
        const std::string& name = f->name();
        const bool repeated = f->is_repeated();
        // A repeated field gives its current value, as every reader of a block takes it.
        const int last = repeated ? CQuoteBlock::LastEntry(message, f) : 0;
        if (repeated && last < 0) continue;
        if (!repeated && !r->HasField(message, f)) continue;
        switch (f->type()) {
            case FieldDescriptor::TYPE_DOUBLE:
                set(name,
                    repeated ? r->GetRepeatedDouble(message, f, last) : r->GetDouble(message, f));
                break;
            case FieldDescriptor::TYPE_INT64:
                set(name, static_cast<int64_t>(repeated ? r->GetRepeatedInt64(message, f, last)
                                                        : r->GetInt64(message, f)));
                break;
            case FieldDescriptor::TYPE_UINT64:
                set(name, static_cast<uint64_t>(repeated ? r->GetRepeatedUInt64(message, f, last)
                                                         : r->GetUInt64(message, f)));
                break;
            case FieldDescriptor::TYPE_STRING:
                set(name,
                    repeated ? r->GetRepeatedString(message, f, last) : r->GetString(message, f));
                break;
            default:
                set(name, static_cast<int64_t>(0));
                break;
        }
    }
}

bool lua_calculator_imp::run_script(const std::string& text, std::vector<std::string> outputs) {
    m_lastError.clear();
    // Every run starts from a pristine state: the thread's own, reset after each run, or (should
    // a run ever start inside another) one of its own.
    LuaSandbox* sandbox = LuaSandbox::ForThisThread();
    std::unique_ptr<LuaSandbox> own;
    if (!sandbox) {
        own = std::make_unique<LuaSandbox>();
        sandbox = own.get();
    }
    lua_State* L = sandbox->Begin(m_lastError);
    if (!L) return false;
    bool ok = false;
    for (const auto& [name, value] : m_store) {
        switch (value.index()) {
            case 0:
                lua_pushnumber(L, static_cast<lua_Number>(std::get<int64_t>(value)));
                break;
            case 1:
                lua_pushnumber(L, static_cast<lua_Number>(std::get<uint64_t>(value)));
                break;
            case 2:
                lua_pushnumber(L, std::get<double>(value));
                break;
            default:
                lua_pushstring(L, std::get<std::string>(value).c_str());
                break;
        }
        lua_setfield(L, LUA_GLOBALSINDEX, name.c_str());
    }
    const bool kept = sandbox->PushKeptChunk(text);
    // The inputs and libraries are not the script's: its budget starts after them.
    sandbox->StartBudget(kMemoryLimit, kInstructionLimit);
    int status = 0;
    if (!kept) {
        status = LoadScript(L, text);
        if (status == 0) sandbox->KeepChunk(text);
    }
    if (status == 0) status = lua_pcall(L, 0, LUA_MULTRET, 0);
    if (status == 0) {
        ok = true;
    } else {
        const char* msg = lua_tostring(L, -1);
        m_lastError = msg ? msg : (status == LUA_ERRMEM ? "not enough memory" : "script error");
    }
    // Reading the outputs must not fail on the script's exhausted budget, nor run code of the
    // script (a metamethod of its globals) outside the budget and unprotected.
    sandbox->StopBudget();
    for (const std::string& name : outputs) {
        lua_pushstring(L, name.c_str());
        lua_rawget(L, LUA_GLOBALSINDEX);
        if (lua_type(L, -1) == LUA_TNUMBER)
            m_store[name] = static_cast<double>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    sandbox->End(!ok);
    return ok;
}

bool lua_calculator_imp::run_file(std::string path, std::vector<std::string> outputs) {
    std::shared_ptr<const std::string> text;
    {
        std::lock_guard<std::mutex> lock(g_cacheLock);
        auto it = ScriptCache().find(path);
        if (it != ScriptCache().end()) text = it->second;
    }
    if (!text) {
        // Callers build paths the way the skin writes them, with backslashes.
        std::ifstream in(TzCfg::NormalizePath(path), std::ios::binary);
        if (!in) {
            m_lastError = "cannot read " + path;
            return false;
        }
        std::ostringstream content;
        content << in.rdbuf();
        text = std::make_shared<const std::string>(content.str());
        std::lock_guard<std::mutex> lock(g_cacheLock);
        ScriptCache().emplace(path, text);
    }
    return run_script(*text, std::move(outputs));
}

void lua_calculator_imp::ClearScriptCache() {
    {
        std::lock_guard<std::mutex> lock(g_cacheLock);
        ScriptCache().clear();
    }
    std::lock_guard<std::mutex> lock(g_chunkLock);
    ChunkCache().clear();
}
