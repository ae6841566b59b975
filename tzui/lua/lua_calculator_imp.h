// The calculator over Lua 5.1 (see lua_calculator.h for the contract).
#pragma once

#include "lua_calculator.h"

#include <map>
#include <variant>

// Holds named values in one map that serves as both input and output of a run. run_file fetches
// the text through a cache shared by all instances and hands it to run_script, which turns the
// entries into Lua globals and writes numeric results back over them, so one run's outputs feed
// the next.
class lua_calculator_imp : public lua_calculator {
public:
    // Limits of one run.
    static constexpr uint64_t kInstructionLimit = 10'000'000;
    // 32u << 20 is 33554432 bytes, counted on top of what the state already holds once the inputs
    // are set.
    static constexpr size_t kMemoryLimit = 32u << 20;

    lua_calculator_imp() = default;
    ~lua_calculator_imp() override = default;

    std::shared_ptr<lua_calculator> clone() override;
    bool has(const std::string& name) override;
    void set(const std::string& name, std::string value) override;
    void set(const std::string& name, double value) override;
    void set(const std::string& name, uint64_t value) override;
    void set(const std::string& name, int64_t value) override;
    bool get(const std::string& name, std::string& out) override;
    bool get(const std::string& name, double& out) override;
    bool get(const std::string& name, uint64_t& out) override;
    bool get(const std::string& name, int64_t& out) override;
    void set_message(const google::protobuf::Message& message) override;
    bool run_file(std::string path, std::vector<std::string> outputs) override;
    std::string last_error() const override { return m_lastError; }

    // Outputs are read even after a script error; one that is not a number leaves its entry as it
    // was.
    bool run_script(const std::string& text, std::vector<std::string> outputs);

    // Tests: forgets every cached script.
    static void ClearScriptCache();

private:
    // Tags 0 signed, 1 unsigned, 2 double, 3 text: the variant's index.
    using Value = std::variant<int64_t, uint64_t, double, std::string>;
    // An int64 10 listed as an output comes back as the double 10, after which the int64 get
    // fails.
    std::map<std::string, Value> m_store;
    std::string m_lastError;
};
