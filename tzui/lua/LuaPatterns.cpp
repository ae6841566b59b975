/*
 * Replaces find, match, gmatch and gsub in a Lua table with versions whose work can be charged to
 * the running script. Each entry point sets up a MatchState for the subject and tries Match at
 * successive start positions; Match guards the depth and DoMatch walks the pattern, calling back
 * into Match wherever it may have to backtrack. Captures are kept in the MatchState as pointers
 * into the subject and become Lua values only after a match succeeds. Errors leave through
 * luaL_error, which does not return, so the code after such a call relies on the condition having
 * been ruled out.
 */
#include "LuaPatterns.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <atomic>
#include <cctype>
#include <cstddef>
#include <cstring>

// The matcher follows the string library of Lua 5.1 step by step, so that every pattern means
// what it means there; it adds the count of its steps and a bound on its depth of recursion (a
// long pattern would otherwise overflow the C stack).
namespace LuaPatterns {
namespace {

constexpr char kEsc = '%';
// A pattern with none of these characters is plain text, and find can then use the faster MemFind.
// A lone ']' is missing because it has no special meaning without '['.
constexpr const char* kSpecials = "^$*+?.([%-";
constexpr int kMaxCaptures = 32;
// Real capture lengths are zero or more, so negative values can mark a capture that is still open
// or one that records only a position.
constexpr ptrdiff_t kCapUnfinished = -1;
constexpr ptrdiff_t kCapPosition = -2;
constexpr int kMaxDepth = 200;
constexpr uint64_t kChargeEvery = 1024;

// Shared by all Lua states in the process: the latest Install decides for every one of them, and
// the state passed to the function tells whose work is charged.
std::atomic<ChargeFn> g_charge{nullptr};

// Plain char may be signed. The ctype functions need non-negative values, and ranges over bytes
// from 0x80 up would compare wrongly without this.
inline int Uchar(char c) {
    return static_cast<unsigned char>(c);
}

struct MatchState {
    const char* srcInit;
    const char* srcEnd;
    lua_State* L;
    // Number of captures begun so far, open or closed; entries of capture at or above it hold no
    // meaningful data.
    int level;
    int depth;
    uint64_t steps;
    struct {
        const char* init;
        ptrdiff_t len;
    } capture[kMaxCaptures];
};

void Init(MatchState& ms, lua_State* L, const char* s, size_t length) {
    ms.L = L;
    ms.srcInit = s;
    ms.srcEnd = s + length;
    ms.level = 0;
    ms.depth = 0;
    ms.steps = 0;
}

// Reports work in blocks of 1024 steps. The counter is cleared before the call, so the state stays
// consistent even if the charge function raises a Lua error and never comes back.
void Step(MatchState* ms) {
    if (++ms->steps < kChargeEvery) return;
    ChargeFn charge = g_charge.load(std::memory_order_relaxed);
    const uint64_t steps = ms->steps;
    ms->steps = 0;
    if (charge) charge(ms->L, steps);
}

const char* Match(MatchState* ms, const char* s, const char* p);

// Turns the digit of a back reference into an index, '1' becoming 0. "%0" gives -1 and is
// rejected, as is a capture that has not been closed yet.
int CheckCapture(MatchState* ms, int l) {
    l -= '1';
    if (l < 0 || l >= ms->level || ms->capture[l].len == kCapUnfinished)
        return luaL_error(ms->L, "invalid capture index");
    return l;
}

// Searches from the newest capture down, so a ')' closes the innermost open '('.
int CaptureToClose(MatchState* ms) {
    int level = ms->level;
    for (level--; level >= 0; level--)
        if (ms->capture[level].len == kCapUnfinished) return level;
    return luaL_error(ms->L, "invalid pattern capture");
}

// Returns the position just after one single-character item, which is where a suffix such as '*'
// would stand. The item is a plain character, a '%' pair or a whole set.
const char* ClassEnd(MatchState* ms, const char* p) {
    switch (*p++) {
        case kEsc:
            if (*p == '\0') luaL_error(ms->L, "malformed pattern (ends with '%%')");
            return p + 1;
        case '[':
            if (*p == '^') p++;
            // The test for ']' comes after the first character has been consumed, so a ']' right
            // after '[' or '[^' belongs to the set: "[]]" is a set holding one bracket. An escaped
            // character is skipped in the same way and cannot end the set.
            do {
                if (*p == '\0') luaL_error(ms->L, "malformed pattern (missing ']')");
                if (*(p++) == kEsc && *p != '\0') p++;
            } while (*p != ']');
            return p + 1;
        default:
            return p;
    }
}

// The lower-case letter picks the class and an upper-case one inverts it, so 'D' accepts whatever
// is not a digit. Any other character stands for itself, which is how "%." matches a dot.
int MatchClass(int c, int cl) {
    int res;
    switch (std::tolower(cl)) {
        case 'a':
            res = std::isalpha(c);
            break;
        case 'c':
            res = std::iscntrl(c);
            break;
        case 'd':
            res = std::isdigit(c);
            break;
        case 'l':
            res = std::islower(c);
            break;
        case 'p':
            res = std::ispunct(c);
            break;
        case 's':
            res = std::isspace(c);
            break;
        case 'u':
            res = std::isupper(c);
            break;
        case 'w':
            res = std::isalnum(c);
            break;
        case 'x':
            res = std::isxdigit(c);
            break;
        case 'z':
            res = (c == 0);
            break;
        default:
            return cl == c;
    }
    if (std::isupper(cl)) res = !res;
    return res;
}

// p points at '[' and ec at the closing ']'. For "[^a-c]" and 'b', sig becomes 0, the range a to c
// contains 'b', and the result is 0; for 'd' nothing hits and !sig gives 1.
int MatchBracketClass(int c, const char* p, const char* ec) {
    int sig = 1;
    if (*(p + 1) == '^') {
        sig = 0;
        p++;
    }
    while (++p < ec) {
        if (*p == kEsc) {
            p++;
            if (MatchClass(c, Uchar(*p))) return sig;
        } else if (*(p + 1) == '-' && p + 2 < ec) {
            // A '-' just before the closing bracket fails the p + 2 < ec test and is taken
            // literally, as in "[a-]".
            p += 2;
            if (Uchar(*(p - 2)) <= c && c <= Uchar(*p)) return sig;
        } else if (Uchar(*p) == c) {
            return sig;
        }
    }
    return !sig;
}

// The caller must have checked that a subject character exists, since '.' accepts anything,
// including a zero byte.
int SingleMatch(int c, const char* p, const char* ep) {
    switch (*p) {
        case '.':
            return 1;
        case kEsc:
            return MatchClass(c, Uchar(*(p + 1)));
        case '[':
            return MatchBracketClass(c, p, ep - 1);
        default:
            return Uchar(*p) == c;
    }
}

// p points at the two delimiters after "%b". With "()" on "(a(b)c)d" the count goes 1, 2, 1, 0 and
// the result points at 'd'.
const char* MatchBalance(MatchState* ms, const char* s, const char* p) {
    if (*p == 0 || *(p + 1) == 0) luaL_error(ms->L, "unbalanced pattern");
    // At the end of the subject this reads the terminating zero that Lua keeps after every string,
    // which cannot equal a delimiter.
    if (*s != *p) return nullptr;
    int b = *p, e = *(p + 1), cont = 1;
    while (++s < ms->srcEnd) {
        Step(ms);
        // The closer is tested before the opener, so with two equal delimiters the next occurrence
        // ends the match instead of nesting.
        if (*s == e) {
            if (--cont == 0) return s + 1;
        } else if (*s == b) {
            cont++;
        }
    }
    return nullptr;
}

// Takes as many characters as possible, then gives them back one at a time until the rest of the
// pattern fits. For "a*ab" on "aab" it takes two, fails, and succeeds with one. The loop also
// tries i = 0, the empty repetition.
const char* MaxExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
    ptrdiff_t i = 0;
    while (s + i < ms->srcEnd && SingleMatch(Uchar(*(s + i)), p, ep)) {
        Step(ms);
        i++;
    }
    while (i >= 0) {
        const char* res = Match(ms, s + i, ep + 1);
        if (res) return res;
        i--;
    }
    return nullptr;
}

// Tries the rest of the pattern first and takes one more character only after a failure. The steps
// are counted inside Match, so the loop needs no Step of its own.
const char* MinExpand(MatchState* ms, const char* s, const char* p, const char* ep) {
    for (;;) {
        const char* res = Match(ms, s, ep + 1);
        if (res) return res;
        if (s < ms->srcEnd && SingleMatch(Uchar(*s), p, ep))
            s++;
        else
            return nullptr;
    }
}

const char* StartCapture(MatchState* ms, const char* s, const char* p, ptrdiff_t what) {
    int level = ms->level;
    if (level >= kMaxCaptures) luaL_error(ms->L, "too many captures");
    ms->capture[level].init = s;
    ms->capture[level].len = what;
    ms->level = level + 1;
    const char* res = Match(ms, s, p);
    // Backtracking has to remove the capture again, or the next alternative would number its
    // captures too high.
    if (!res) ms->level--;
    return res;
}

const char* EndCapture(MatchState* ms, const char* s, const char* p) {
    int l = CaptureToClose(ms);
    ms->capture[l].len = s - ms->capture[l].init;
    const char* res = Match(ms, s, p);
    // Reopens the capture after a failure, so that a shorter or longer repetition before the ')'
    // can close it at another place.
    if (!res) ms->capture[l].len = kCapUnfinished;
    return res;
}

const char* MatchCapture(MatchState* ms, const char* s, int l) {
    l = CheckCapture(ms, l);
    // For a position capture the length of -2 becomes a huge size here, so a reference to one
    // never matches.
    size_t len = static_cast<size_t>(ms->capture[l].len);
    if (static_cast<size_t>(ms->srcEnd - s) >= len && std::memcmp(ms->capture[l].init, s, len) == 0)
        return s + len;
    return nullptr;
}

// One level of the matcher, bounded in depth.
const char* DoMatch(MatchState* ms, const char* s, const char* p) {
// Jumping back here handles the next item without a new C frame. Long runs of plain items
// therefore do not add to the depth, but each one still counts as a step.
init:
    Step(ms);
    switch (*p) {
        case '(':
            if (*(p + 1) == ')') return StartCapture(ms, s, p + 2, kCapPosition);
            return StartCapture(ms, s, p + 1, kCapUnfinished);
        case ')':
            return EndCapture(ms, s, p + 1);
        case kEsc:
            switch (*(p + 1)) {
                case 'b':
                    s = MatchBalance(ms, s, p + 2);
                    if (!s) return nullptr;
                    // Skips '%', 'b' and the two delimiters.
                    p += 4;
                    goto init;
                case 'f': {
                    p += 2;
                    if (*p != '[') luaL_error(ms->L, "missing '[' after '%%f' in pattern");
                    const char* ep = ClassEnd(ms, p);
                    // Before the first character a zero byte is assumed, and at the end *s is the
                    // string's terminating zero, so a frontier can match at both edges. "%f[%w]"
                    // matches at the start of "hi", since zero is outside the set and 'h' is in
                    // it. No subject character is consumed.
                    char previous = (s == ms->srcInit) ? '\0' : *(s - 1);
                    if (MatchBracketClass(Uchar(previous), p, ep - 1) ||
                        !MatchBracketClass(Uchar(*s), p, ep - 1))
                        return nullptr;
                    p = ep;
                    goto init;
                }
                default:
                    if (std::isdigit(Uchar(*(p + 1)))) {
                        s = MatchCapture(ms, s, Uchar(*(p + 1)));
                        if (!s) return nullptr;
                        p += 2;
                        goto init;
                    }
                    goto dflt;
            }
        case '\0':
            return s;
        case '$':
            // '$' is an anchor only as the last character of the pattern; elsewhere it is matched
            // as itself.
            if (*(p + 1) == '\0') return (s == ms->srcEnd) ? s : nullptr;
            goto dflt;
        default:
        dflt : {
            const char* ep = ClassEnd(ms, p);
            // The bound is checked first, so m is 0 at the end of the subject and items that may
            // match nothing can still go on from there.
            int m = s < ms->srcEnd && SingleMatch(Uchar(*s), p, ep);
            switch (*ep) {
                case '?': {
                    const char* res;
                    // Taking the character is preferred; if the rest then fails, the item is
                    // skipped and matching goes on from the same s.
                    if (m && (res = Match(ms, s + 1, ep + 1)) != nullptr) return res;
                    p = ep + 1;
                    goto init;
                }
                case '*':
                    return MaxExpand(ms, s, p, ep);
                case '+':
                    // One character has already been matched, so MaxExpand starts after it and may
                    // go back no further than that.
                    return m ? MaxExpand(ms, s + 1, p, ep) : nullptr;
                case '-':
                    return MinExpand(ms, s, p, ep);
                default:
                    if (!m) return nullptr;
                    s++;
                    p = ep;
                    goto init;
            }
        }
    }
}

const char* Match(MatchState* ms, const char* s, const char* p) {
    // The depth is not restored on this path, which does no harm because the error abandons the
    // MatchState with the whole call.
    if (++ms->depth > kMaxDepth) luaL_error(ms->L, "pattern too complex");
    const char* res = DoMatch(ms, s, p);
    ms->depth--;
    return res;
}

// Finds plain text that may contain zero bytes. Looking for 2 bytes in 5, l2 becomes the 1 byte
// left after the first and l1 the 4 possible starts; memchr finds the first byte and memcmp checks
// the rest. Empty text is found at s1.
const char* MemFind(const char* s1, size_t l1, const char* s2, size_t l2) {
    if (l2 == 0) return s1;
    if (l2 > l1) return nullptr;
    const char* init;
    l2--;
    l1 = l1 - l2;
    while (l1 > 0 && (init = static_cast<const char*>(std::memchr(s1, *s2, l1))) != nullptr) {
        init++;
        if (std::memcmp(init, s2 + 1, l2) == 0) return init - 1;
        l1 -= static_cast<size_t>(init - s1);
        s1 = init;
    }
    return nullptr;
}

// Index 0 in a pattern without captures stands for the whole match from s to e. A position capture
// is pushed as a one-based integer.
void PushOneCapture(MatchState* ms, int i, const char* s, const char* e) {
    if (i >= ms->level) {
        if (i == 0)
            lua_pushlstring(ms->L, s, static_cast<size_t>(e - s));
        else
            luaL_error(ms->L, "invalid capture index");
    } else {
        ptrdiff_t l = ms->capture[i].len;
        if (l == kCapUnfinished) luaL_error(ms->L, "unfinished capture");
        if (l == kCapPosition)
            lua_pushinteger(ms->L, ms->capture[i].init - ms->srcInit + 1);
        else
            lua_pushlstring(ms->L, ms->capture[i].init, static_cast<size_t>(l));
    }
}

int PushCaptures(MatchState* ms, const char* s, const char* e) {
    // Passing a null s suppresses the whole match; find uses this because it already returns the
    // two positions.
    int levels = (ms->level == 0 && s) ? 1 : ms->level;
    luaL_checkstack(ms->L, levels, "too many captures");
    for (int i = 0; i < levels; i++) PushOneCapture(ms, i, s, e);
    return levels;
}

// Negative positions count from the end: with length 5, -1 becomes 5, -5 becomes 1, and -6 or
// lower becomes 0.
ptrdiff_t RelativePosition(ptrdiff_t pos, size_t len) {
    if (pos < 0) pos += static_cast<ptrdiff_t>(len) + 1;
    return pos >= 0 ? pos : 0;
}

int FindAux(lua_State* L, bool find) {
    size_t l1, l2;
    const char* s = luaL_checklstring(L, 1, &l1);
    const char* p = luaL_checklstring(L, 2, &l2);
    ptrdiff_t init = RelativePosition(luaL_optinteger(L, 3, 1), l1) - 1;
    // A start before the string is moved to its beginning, and one beyond its end to the end,
    // where an empty match is still possible.
    if (init < 0)
        init = 0;
    else if (static_cast<size_t>(init) > l1)
        init = static_cast<ptrdiff_t>(l1);
    if (find && (lua_toboolean(L, 4) || std::strpbrk(p, kSpecials) == nullptr)) {
        const char* s2 = MemFind(s + init, l1 - static_cast<size_t>(init), p, l2);
        if (s2) {
            lua_pushinteger(L, s2 - s + 1);
            lua_pushinteger(L, s2 - s + static_cast<ptrdiff_t>(l2));
            return 2;
        }
    } else {
        MatchState ms;
        Init(ms, L, s, l1);
        const bool anchor = (*p == '^');
        if (anchor) p++;
        const char* s1 = s + init;
        do {
            ms.level = 0;
            const char* res = Match(&ms, s1, p);
            if (res) {
                if (find) {
                    lua_pushinteger(L, s1 - s + 1);
                    // The zero-based end just past the match equals the one-based index of its
                    // last character: "l+" in "hello" gives 3 and 4.
                    lua_pushinteger(L, res - s);
                    return PushCaptures(&ms, nullptr, nullptr) + 2;
                }
                return PushCaptures(&ms, s1, res);
            }
        } while (s1++ < ms.srcEnd && !anchor);
    }
    lua_pushnil(L);
    return 1;
}

int Find(lua_State* L) {
    return FindAux(L, true);
}

int MatchFn(lua_State* L) {
    return FindAux(L, false);
}

// Upvalues 1 and 2 hold the subject and the pattern, which keeps both strings alive between calls,
// and upvalue 3 holds the offset of the next search. When the offset passes the end, no values are
// returned and the for loop stops.
int GmatchAux(lua_State* L) {
    size_t ls;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &ls);
    const char* p = lua_tostring(L, lua_upvalueindex(2));
    MatchState ms;
    Init(ms, L, s, ls);
    for (const char* src = s + static_cast<size_t>(lua_tointeger(L, lua_upvalueindex(3)));
         src <= ms.srcEnd; src++) {
        ms.level = 0;
        // The pattern is passed on whole, so a leading '^' is no anchor here and matches a literal
        // '^'.
        const char* e = Match(&ms, src, p);
        if (e) {
            lua_Integer start = e - s;
            if (e == src) start++;  // an empty match: go on at least one place
            lua_pushinteger(L, start);
            lua_replace(L, lua_upvalueindex(3));
            return PushCaptures(&ms, src, e);
        }
    }
    return 0;
}

int Gmatch(lua_State* L) {
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    // Drops extra arguments, so the subject, the pattern and the offset 0 are exactly the three
    // upvalues the closure takes.
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushcclosure(L, GmatchAux, 3);
    return 1;
}

void AddS(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    size_t l;
    // A number at index 3 is converted to a string in place, so later matches find a string there.
    const char* news = lua_tolstring(ms->L, 3, &l);
    for (size_t i = 0; i < l; i++) {
        if (news[i] != kEsc) {
            luaL_addchar(b, news[i]);
        } else {
            i++;
            if (!std::isdigit(Uchar(news[i]))) {
                luaL_addchar(b, news[i]);
            } else if (news[i] == '0') {
                luaL_addlstring(b, s, static_cast<size_t>(e - s));
            } else {
                // "%1" in a pattern without captures yields the whole match, through the index 0
                // case of PushOneCapture.
                PushOneCapture(ms, news[i] - '1', s, e);
                luaL_addvalue(b);
            }
        }
    }
}

void AddValue(MatchState* ms, luaL_Buffer* b, const char* s, const char* e) {
    lua_State* L = ms->L;
    switch (lua_type(L, 3)) {
        case LUA_TNUMBER:
        case LUA_TSTRING:
            AddS(ms, b, s, e);
            return;
        case LUA_TFUNCTION: {
            lua_pushvalue(L, 3);
            int n = PushCaptures(ms, s, e);
            lua_call(L, n, 1);
            break;
        }
        case LUA_TTABLE:
            // The table is looked up by the first capture, or by the whole match if the pattern
            // has none.
            PushOneCapture(ms, 0, s, e);
            lua_gettable(L, 3);
            break;
    }
    // False or nil from the function or table keeps the matched text unchanged. Numbers pass the
    // next test too, since lua_isstring accepts them.
    if (!lua_toboolean(L, -1)) {
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<size_t>(e - s));
    } else if (!lua_isstring(L, -1)) {
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    }
    luaL_addvalue(b);
}

int Gsub(lua_State* L) {
    size_t srcl;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checkstring(L, 2);
    int tr = lua_type(L, 3);
    // Without a limit, srcl + 1 is enough, as there can be one match at each character and one at
    // the end. An empty pattern on "abc" with "-" gives "-a-b-c-" and a count of 4.
    int maxS = luaL_optint(L, 4, static_cast<int>(srcl + 1));
    const bool anchor = (*p == '^');
    if (anchor) p++;
    int n = 0;
    luaL_argcheck(L,
                  tr == LUA_TNUMBER || tr == LUA_TSTRING || tr == LUA_TFUNCTION || tr == LUA_TTABLE,
                  3, "string/function/table expected");
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    MatchState ms;
    Init(ms, L, src, srcl);
    while (n < maxS) {
        ms.level = 0;
        const char* e = Match(&ms, src, p);
        if (e) {
            n++;
            AddValue(&ms, &b, src, e);
        }
        // After an empty match one character is copied through, which guarantees progress; at the
        // end of the subject there is nothing left to copy and the loop stops.
        if (e && e > src)
            src = e;
        else if (src < ms.srcEnd)
            luaL_addchar(&b, *src++);
        else
            break;
        if (anchor) break;
    }
    // Copies what was not examined because the limit was reached or the pattern was anchored.
    luaL_addlstring(&b, src, static_cast<size_t>(ms.srcEnd - src));
    luaL_pushresult(&b);
    lua_pushinteger(L, n);
    return 2;
}

}  // namespace

// The index t must stay valid after a push, so it has to be absolute or a pseudo-index: -1 would
// name the function just pushed rather than the table. The stack is left at its original height.
void Install(lua_State* L, int t, ChargeFn charge) {
    g_charge.store(charge, std::memory_order_relaxed);
    const struct {
        const char* name;
        lua_CFunction fn;
    } functions[] = {{"find", Find}, {"match", MatchFn}, {"gmatch", Gmatch}, {"gsub", Gsub}};
    for (const auto& f : functions) {
        lua_pushcfunction(L, f.fn);
        lua_setfield(L, t, f.name);
    }
    // The old name of gmatch, where the library still has it.
    lua_getfield(L, t, "gfind");
    const bool hasGfind = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (hasGfind) {
        lua_pushcfunction(L, Gmatch);
        lua_setfield(L, t, "gfind");
    }
}

}  // namespace LuaPatterns
