// A calculator of named values (text, double, unsigned and signed 64-bit integers) that runs a
// skin's Lua script over them: every value becomes a Lua global of its name, and the outputs the
// script leaves as numbers are read back as doubles.
//
// Scripts run sandboxed, each run in a state as fresh as a new one (nothing an earlier run left
// is visible; see LuaSandbox.h): only the base library (without dofile, loadfile, load and
// loadstring), string, math and table; an instruction limit and a memory limit end a runaway
// script with an error the caller sees through the result and last_error().
//
// Threads: one calculator is used by one thread at a time; hand finished calculators to others
// and keep working on clones. The script cache is shared and locked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace google::protobuf {
class Message;
}

class lua_calculator {
public:
    virtual ~lua_calculator() = default;
    virtual std::shared_ptr<lua_calculator> clone() = 0;
    virtual bool has(const std::string& name) = 0;
    virtual void set(const std::string& name, std::string value) = 0;
    virtual void set(const std::string& name, double value) = 0;
    virtual void set(const std::string& name, uint64_t value) = 0;
    virtual void set(const std::string& name, int64_t value) = 0;
    // True only when the name holds exactly that type; out is left untouched otherwise.
    virtual bool get(const std::string& name, std::string& out) = 0;
    virtual bool get(const std::string& name, double& out) = 0;
    virtual bool get(const std::string& name, uint64_t& out) = 0;
    virtual bool get(const std::string& name, int64_t& out) = 0;
    // Fills the store from the message's present fields (repeated ones: their last element).
    virtual void set_message(const google::protobuf::Message& message) = 0;
    // Runs the script file (read once per process and path); false when the file cannot be read
    // or the script fails. Outputs set before a failure are still taken.
    virtual bool run_file(std::string path, std::vector<std::string> outputs) = 0;
    // The error of the last run; empty after a run that succeeded.
    virtual std::string last_error() const = 0;
};

std::shared_ptr<lua_calculator> create_lua_calculator();
