// The Lua calculator: its value store, scripts from files and texts, the script cache, filling
// from messages, and the sandbox with its limits.
#include "LuaSandbox.h"
#include "lua_calculator_imp.h"

#include "quote.pb.h"
#include "static.pb.h"

#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

class LuaCalculatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/tzui_lua_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        lua_calculator_imp::ClearScriptCache();
    }
    void TearDown() override {
        lua_calculator_imp::ClearScriptCache();
        fs::remove_all(m_dir);
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (m_dir / name).string();
        std::ofstream(path) << text;
        return path;
    }
    fs::path m_dir;
};

TEST_F(LuaCalculatorTest, StoreKeepsExactTypes) {
    auto calc = create_lua_calculator();
    calc->set("Price", 412.5);
    calc->set("Volume", static_cast<int64_t>(-3));
    calc->set("ID", static_cast<uint64_t>(7));
    calc->set("Name", std::string("Au"));
    double d = 0;
    int64_t i = 99;
    uint64_t u = 0;
    std::string s;
    EXPECT_TRUE(calc->get("Price", d));
    EXPECT_EQ(d, 412.5);
    EXPECT_FALSE(calc->get("Price", i));  // no conversion between the types
    EXPECT_EQ(i, 99);
    EXPECT_TRUE(calc->get("Volume", i));
    EXPECT_EQ(i, -3);
    EXPECT_TRUE(calc->get("ID", u));
    EXPECT_TRUE(calc->get("Name", s));
    EXPECT_FALSE(calc->get("Missing", d));
    calc->set("Price", std::string("text"));  // a new type replaces value and tag
    EXPECT_FALSE(calc->get("Price", d));
    EXPECT_TRUE(calc->has("Price"));

    auto copy = calc->clone();
    copy->set("Name", std::string("Ag"));
    calc->get("Name", s);
    EXPECT_EQ(s, "Au");
    copy->get("Name", s);
    EXPECT_EQ(s, "Ag");
}

TEST_F(LuaCalculatorTest, ScriptsReadGlobalsAndStoreNumericOutputs) {
    struct Case {
        const char* script;
        bool ok;
        bool hasChange;
        double change;
        double volume;  // an int64 input listed as output always comes back as a double
    } cases[] = {
        {"Change = LastPrice - PreClose; Name = 'x'; Volume = Volume * 2", true, true, 1.5, 20},
        {"Change = 1.5 Volume = (", false, false, 0, 10},   // syntax error: nothing runs
        {"Change = 2; error('late')", false, true, 2, 10},  // outputs set before an error
        {"Change = 'text'", true, false, 0, 10},            // not a number: left unchanged
    };
    // The second run of a text loads its compiled form: the same outputs and the same errors.
    for (int run = 0; run < 2; ++run) {
        for (const Case& c : cases) {
            auto calc = std::make_shared<lua_calculator_imp>();
            calc->set("LastPrice", 401.5);
            calc->set("PreClose", 400.0);
            calc->set("Volume", static_cast<int64_t>(10));
            EXPECT_EQ(calc->run_script(c.script, {"Change", "Name", "Volume"}), c.ok) << c.script;
            EXPECT_EQ(calc->last_error().empty(), c.ok) << c.script;
            static std::map<std::string, std::string> firstErrors;
            if (run == 0)
                firstErrors[c.script] = calc->last_error();
            else
                EXPECT_EQ(calc->last_error(), firstErrors[c.script]) << c.script;
            double change = 0;
            EXPECT_EQ(calc->get("Change", change), c.hasChange) << c.script;
            if (c.hasChange) {
                EXPECT_EQ(change, c.change);
            }
            std::string name;
            EXPECT_FALSE(calc->get("Name", name));  // a text output is not taken
            double volume = 0;
            int64_t asInteger = 0;
            EXPECT_TRUE(calc->get("Volume", volume)) << c.script;
            EXPECT_FALSE(calc->get("Volume", asInteger)) << c.script;
            EXPECT_EQ(volume, c.volume) << c.script;
        }
    }
}

TEST_F(LuaCalculatorTest, FilesAreReadOnceAndRetriedWhenMissing) {
    const std::string path = Write("quote.lua", "Change = Change + 1");
    auto calc = create_lua_calculator();
    calc->set("Change", 0.0);
    EXPECT_TRUE(calc->run_file(path, {"Change"}));
    fs::remove(path);
    EXPECT_TRUE(calc->run_file(path, {"Change"}));  // the cached text runs on
    double change = 0;
    calc->get("Change", change);
    EXPECT_EQ(change, 2);

    const std::string later = (m_dir / "later.lua").string();
    EXPECT_FALSE(calc->run_file(later, {"Change"}));
    EXPECT_FALSE(calc->last_error().empty());
    Write("later.lua", "Change = 10");
    EXPECT_TRUE(calc->run_file(later, {"Change"}));  // not cached as missing
    calc->get("Change", change);
    EXPECT_EQ(change, 10);
    Write("empty.lua", "");
    EXPECT_TRUE(calc->run_file((m_dir / "empty.lua").string(), {"Change"}));
}

TEST_F(LuaCalculatorTest, MessagesFillTheStoreByReflection) {
    tzproto::QuoteKline bars;
    bars.add_id(1);
    bars.add_id(2);
    bars.add_high(10.5);
    bars.add_high(11.5);
    bars.add_time(-5);
    tzproto::SGEInstrmentInfo info;
    info.set_instrumentid("Au(T+D)");
    info.set_tradingunit(1000);
    auto calc = create_lua_calculator();
    calc->set("Keep", 1.0);
    calc->set_message(bars);
    calc->set_message(info);
    double high = 0, keep = 0;
    uint64_t id = 0;
    int64_t time = 0, unit = -1;
    std::string code;
    EXPECT_TRUE(calc->get("High", high));
    EXPECT_EQ(high, 11.5);  // a repeated field gives its last element
    EXPECT_TRUE(calc->get("ID", id));
    EXPECT_EQ(id, 2u);
    EXPECT_TRUE(calc->get("Time", time));
    EXPECT_EQ(time, -5);
    EXPECT_TRUE(calc->get("InstrumentID", code));
    EXPECT_EQ(code, "Au(T+D)");
    EXPECT_TRUE(calc->get("TradingUnit", unit));  // int32 is stored as the int64 0
    EXPECT_EQ(unit, 0);
    EXPECT_FALSE(calc->has("Low"));  // empty repeated fields are skipped
    EXPECT_TRUE(calc->get("Keep", keep));
}

TEST_F(LuaCalculatorTest, SandboxAndLimits) {
    const std::string secret = Write("secret.lua", "Leaked = 1");
    struct Case {
        std::string script;
        bool ok;
    } cases[] = {
        {"Result = (os == nil and io == nil and require == nil and package == nil) and 1 or 0",
         true},
        {"Result = (dofile == nil and loadfile == nil and load == nil and loadstring == nil) "
         "and 1 or 0",
         true},
        {"Result = string.len('abc') + math.floor(1.5) + #table.concat({'a','b'}) - 5", true},
        {"dofile('" + secret + "')", false},
        {"while true do end", false},
        {"local t = {} for i = 1, 1e9 do t[i] = string.rep('x', 1024) .. i end", false},
        // The outputs are read as they stand: no code of the script runs after it ended.
        {"Result = 1; setmetatable(_G, { __index = function() while true do end end })", true},
        {"Result = 1; setmetatable(_G, { __index = function() error('late') end })", true},
    };
    // Twice: the limits hold for a text run from its compiled form too.
    for (int run = 0; run < 2; ++run)
        for (const Case& c : cases) {
            auto calc = std::make_shared<lua_calculator_imp>();
            EXPECT_EQ(calc->run_script(c.script, {"Result", "Leaked"}), c.ok) << c.script;
            double result = -1;
            if (c.ok) {
                EXPECT_TRUE(calc->get("Result", result)) << c.script;
                EXPECT_EQ(result, 1) << c.script;
            } else {
                EXPECT_FALSE(calc->last_error().empty()) << c.script;
            }
            EXPECT_FALSE(calc->has("Leaked"));
        }
}

// A limit ends the run whatever the script catches or wherever it spends its budget, nothing of
// the run outlives it, and the next run starts clean and computes right.
TEST_F(LuaCalculatorTest, HostileScriptsEndAndTheNextRunComputesRight) {
    const std::string endless = "function() while true do end end";
    struct Case {
        std::string script;
        bool ok;
        const char* error;  // part of the error, when it fails
    } cases[] = {
        {"while true do pcall(" + endless + ") end", false, "instructions"},
        {"while true do xpcall(" + endless + ", function(e) return e end) end", false,
         "instructions"},
        {"while true do coroutine.resume(coroutine.create(" + endless + ")) end", false,
         "instructions"},
        {"local f = coroutine.wrap(" + endless + ") while true do pcall(f) end", false,
         "instructions"},
        // The same text made again and again is shared: the work counts, not only the memory.
        {"local t = {} while true do pcall(function() t[#t + 1] = string.rep('x', 1048576) end) "
         "end",
         false, "instructions"},
        {"local s = 'x' while true do pcall(function() s = s .. s end) end", false, "memory"},
        {"Result = string.rep('x', 2^31 - 1)", false, "memory"},
        {"local t = {} for i = 1, 40 do t[i] = string.rep('ab', 2^20) .. i end", false, "memory"},
        // Pattern searches that backtrack without end inside C count their steps.
        {"Result = string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')", false,
         "instructions"},
        {"local s = string.rep('a', 5000) while true do pcall(string.match, s, '(.-)(.-)(.-)b') "
         "end",
         false, "instructions"},
        // A long pattern cannot recurse the C stack away.
        {"Result = string.rep('a', 100000):find(string.rep('a?', 100000))", false,
         "pattern too complex"},
        // Nothing to make, so nothing to loop over.
        {"for i = 1, 100 do Result = #string.rep('', 2^31 - 1) + #string.rep('x', -5) end", true,
         ""},
        // Finalisers left behind never run outside the budget, not even when the state closes.
        {"local p = newproxy(true) getmetatable(p).__gc = " + endless + " Keep = p", true, ""},
        {"local p = newproxy(true) getmetatable(p).__gc = function() local t = {} "
         "for i = 1, 1e9 do t[i] = i end end p = nil",
         true, ""},
        {"local p = newproxy(true) getmetatable(p).__gc = function() Left = 1 end p = nil "
         "Other = newproxy(p)",
         true, ""},
        // Precompiled chunks are refused as such.
        {std::string("\x1bLuaQ\0\1\4\x08\4\x08\0", 12), false, "binary chunks are not loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto hostile = std::make_shared<lua_calculator_imp>();
        EXPECT_EQ(hostile->run_script(c.script, {}), c.ok);
        if (!c.ok) {
            EXPECT_NE(hostile->last_error().find(c.error), std::string::npos)
                << hostile->last_error();
        }
        auto later = std::make_shared<lua_calculator_imp>();
        later->set("A", 2.0);
        later->set("B", static_cast<int64_t>(3));
        EXPECT_TRUE(later->run_script(
            "Result = (Left == nil and Keep == nil and Other == nil) and A + B or -1", {"Result"}))
            << later->last_error();
        double result = 0;
        EXPECT_TRUE(later->get("Result", result));
        EXPECT_EQ(result, 5);
    }
}

// Runs on one thread share one state, brought back to its pristine form after each run: a run
// sees nothing an earlier one left, whether it ended well, failed or was stopped by a limit.
TEST_F(LuaCalculatorTest, RunsSeeNothingAnEarlierRunLeft) {
    const std::string untouched = "Result = (Left == nil and Secret == nil) and 1 or 0";
    struct Case {
        std::string leave;
        std::string probe;
        bool leaveOk;
        bool stateKept;  // a state that may run code of the earlier run later is closed
    } cases[] = {
        {"Left = 1", untouched, true, true},
        {"Left = 1; error('stop')", untouched, false, true},
        {"Left = 1; while true do end", untouched, false, true},
        {"Left = {} for i = 1, 1e9 do Left[i] = string.rep('x', 1048576) .. i end", untouched,
         false, true},
        {"string.x = 1; math.y = {}; table.insert = nil; coroutine.wrap = nil",
         "Result = (string.x == nil and math.y == nil and table.insert ~= nil and "
         "coroutine.wrap ~= nil) and 1 or 0",
         true, true},
        {"string.len = function() return 99 end; string = nil; _G._G = nil",
         "Result = (string.len('abc') == 3 and _G == getfenv(0)) and 1 or 0", true, true},
        {"getmetatable('').__index = { upper = function() return 'x' end }; "
         "getmetatable('').__add = function() return 7 end",
         "Result = (('a'):upper() == 'A' and getmetatable('').__add == nil) and 1 or 0", true,
         true},
        {"setmetatable(_G, { __index = function() return 1 end }); setmetatable(math, {})",
         "Result = (Undefined == nil and getmetatable(_G) == nil and getmetatable(math) == nil) "
         "and 1 or 0",
         true, true},
        {"setfenv(0, {})", "Result = (string ~= nil and print ~= nil) and 1 or 0", true, true},
        // The same text again runs the function kept from the run before, with fresh globals.
        {"Result = (Marker == nil) and 1 or 0; setfenv(1, { Marker = 1 })",
         "Result = (Marker == nil) and 1 or 0; setfenv(1, { Marker = 1 })", true, true},
        {"local p = newproxy(true); getmetatable(p).__gc = function() Left = 1 end; Keep = p",
         "collectgarbage('collect'); " + untouched, true, false},
    };
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(c.leave);
            auto earlier = std::make_shared<lua_calculator_imp>();
            earlier->set("Secret", std::string("earlier input"));
            EXPECT_EQ(earlier->run_script(c.leave, {}), c.leaveOk) << earlier->last_error();
            EXPECT_EQ(LuaSandbox::ForThisThread()->HasState(), c.stateKept);
            auto later = std::make_shared<lua_calculator_imp>();
            EXPECT_TRUE(later->run_script(c.probe, {"Result"})) << later->last_error();
            double result = 0;
            EXPECT_TRUE(later->get("Result", result));
            EXPECT_EQ(result, 1);
            EXPECT_TRUE(LuaSandbox::ForThisThread()->HasState());
        }
}

// Every thread runs in a state of its own.
TEST_F(LuaCalculatorTest, ThreadsRunInStatesOfTheirOwn) {
    std::vector<std::thread> threads;
    std::vector<int> clean(4, 0);
    for (size_t t = 0; t < clean.size(); ++t)
        threads.emplace_back([&clean, t] {
            for (int i = 0; i < 50; ++i) {
                auto run = std::make_shared<lua_calculator_imp>();
                run->set("Mine", static_cast<double>(t));
                run->run_script("Result = (Other == nil) and 1 or 0; Other = Mine", {"Result"});
                double result = 0;
                if (run->get("Result", result) && result == 1) ++clean[t];
            }
        });
    for (auto& thread : threads) thread.join();
    for (int n : clean) EXPECT_EQ(n, 50);
}

TEST_F(LuaCalculatorTest, ShippedScriptsRun) {
    const std::string cfg = std::string(TZ_CFG_DIR) + "/skin/modules/lua/";
    auto quote = create_lua_calculator();
    quote->set("LastPrice", 404.0);
    quote->set("PreSettlementPrice", 400.0);
    quote->set("PreClosePrice", 399.0);
    quote->set("HighestPrice", 406.0);
    quote->set("LowestPrice", 398.0);
    EXPECT_TRUE(quote->run_file(cfg + "quote.lua", {"Change", "ChangeRatio", "Amplitude"}))
        << quote->last_error();
    double change = 0, ratio = 0, amplitude = 0;
    EXPECT_TRUE(quote->get("Change", change));
    EXPECT_TRUE(quote->get("ChangeRatio", ratio));
    EXPECT_TRUE(quote->get("Amplitude", amplitude));
    EXPECT_DOUBLE_EQ(change, 4);
    EXPECT_DOUBLE_EQ(ratio, 1);
    EXPECT_DOUBLE_EQ(amplitude, 2);

    auto minute = create_lua_calculator();
    minute->set("Obj", std::string("Au(T+D).SGE"));
    minute->set("Price", 402.0);
    minute->set("BuyPrice1", 400.0);
    minute->set("Volume", static_cast<int64_t>(30));
    minute->set("Amount", 12045000.0);
    minute->set("volume1", static_cast<int64_t>(10));
    minute->set("amount1", 4010000.0);
    minute->set("Time", static_cast<int64_t>(1710469800));
    EXPECT_TRUE(minute->run_file(cfg + "klinemin.lua", {"Change", "ChangeRatio", "AveragePrice"}))
        << minute->last_error();
    EXPECT_TRUE(minute->get("Change", change));
    EXPECT_DOUBLE_EQ(change, 2);
    EXPECT_TRUE(minute->get("ChangeRatio", ratio));
    EXPECT_DOUBLE_EQ(ratio, 0.5);
    // The day's 10 lots of 1000 g for 4010000 CNY: 401 CNY a gram, the unit of the price.
    double average = 0;
    EXPECT_TRUE(minute->get("AveragePrice", average));
    EXPECT_DOUBLE_EQ(average, 401.0);
}

}  // namespace

// The pattern functions mean what the library's mean: each expression gives the same text in
// the sandbox as in a state with the library's own functions.
TEST_F(LuaCalculatorTest, PatternFunctionsAnswerAsTheLibrarysDo) {
    const char* expressions[] = {
        "string.find('hello world', 'o w')",
        "string.find('hello world', 'o', 6)",
        "string.find('hello', 'l+')",
        "string.find('a.b', '.', 1, true)",
        "string.find('abc', 'b', -1)",
        "string.find('abc', '', 10)",
        "string.find('abc', '^b')",
        "string.find('  key = value', '(%w+)%s*=%s*(%w+)')",
        "string.match('2026-12-28', '(%d+)-(%d+)-(%d+)')",
        "string.match('[[x]]', '%[(%b[])%]')",
        "string.match('THE (quick) fox', '%f[%a]%a+')",
        "string.match('hello', '()ll()')",
        "string.match('aaa', 'a-b')",
        "string.match('aaab', 'a-b')",
        "string.match('abcabc', '(abc)%1')",
        "string.match(' x ', '^%s*(.-)%s*$')",
        "string.match('a,b,,c', '[^,]*$')",
        "string.match('x9_Z', '[%w_]+')",
        "string.match('a-z', '[a%-z]+')",
        "string.match(']', '[]]')",
        "string.match('hello', '.-$')",
        "string.gsub('hello world', 'o', '0')",
        "string.gsub('hello world', '(%w+)', '<%1>')",
        "string.gsub('hello world', '%w+', '%0 %0', 1)",
        "string.gsub('abc', '', '-')",
        "string.gsub('$name is $age', '%$(%w+)', { name = 'Li', age = 3 })",
        "string.gsub('1 2 3', '%d', function(d) return d * 2 end)",
        "string.gsub('abc', '^a', 'x')",
        "string.gsub('a.b', '%.', '%%')",
        "select(2, pcall(string.gsub, 'x', '(', ''))",
        "select(2, pcall(string.find, 'x', '%'))",
        "select(2, pcall(string.match, 'x', '[a'))",
        "select(2, pcall(string.gsub, 'x', 'x', '%2'))",
        "select(2, pcall(string.gsub, 'x', 'x', true))",
        "(function() local t = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do "
        "t[#t + 1] = k .. v end return table.concat(t, ';') end)()",
        "(function() local t = {} for w in string.gmatch('one two', '%a*') do t[#t + 1] = '[' .. "
        "w .. ']' end return table.concat(t) end)()",
        "(function() local t = {} for p in ('abc'):gmatch('()') do t[#t + 1] = p end return "
        "table.concat(t, ',') end)()",
    };
    lua_State* library = luaL_newstate();
    luaL_openlibs(library);
    for (const char* expression : expressions) {
        SCOPED_TRACE(expression);
        std::string script = std::string(
                                 "Result = table.concat((function(...) local t = {} for "
                                 "i = 1, select('#', ...) do t[i] = tostring((select(i, "
                                 "...))) end return t end)(") +
                             expression + "), '|')";
        ASSERT_EQ(luaL_dostring(library, script.c_str()), 0) << lua_tostring(library, -1);
        lua_getglobal(library, "Result");
        std::string expected = lua_tostring(library, -1);
        lua_pop(library, 1);
        auto calc = std::make_shared<lua_calculator_imp>();
        ASSERT_TRUE(calc->run_script(script + " Length = #Result", {"Length"}))
            << calc->last_error();
        // The text itself comes back through a number per byte.
        std::string probe = script + " for i = 1, #Result do _G['B' .. i] = Result:byte(i) end";
        std::vector<std::string> outputs;
        for (size_t i = 1; i <= expected.size(); ++i) outputs.push_back("B" + std::to_string(i));
        ASSERT_TRUE(calc->run_script(probe, outputs)) << calc->last_error();
        double length = -1;
        ASSERT_TRUE(calc->get("Length", length));
        std::string got;
        for (size_t i = 1; i <= static_cast<size_t>(length); ++i) {
            double byte = 0;
            calc->get("B" + std::to_string(i), byte);
            got.push_back(static_cast<char>(static_cast<int>(byte)));
        }
        EXPECT_EQ(got, expected);
    }
    lua_close(library);
}
