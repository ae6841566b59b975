#pragma once

#include <memory>

#include "CDataFormatter.h"
#include "CRWLockImpl.h"
#include "CGridItemMgr.h"
#include "TzButtonStyle.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzStyle.h"

// The tests' way into the library's module-wide state: fresh instances of the singletons that
// load their files once, and the shared stores put back as they were before the first load, so
// that no test sees what an earlier one left.
struct TzCoreTestAccess {
    static std::unique_ptr<CDataFormatter> NewFormatter() {
        return std::unique_ptr<CDataFormatter>(new CDataFormatter);
    }
    static std::unique_ptr<CGridItemMgr> NewGridItemMgr() {
        return std::unique_ptr<CGridItemMgr>(new CGridItemMgr);
    }
    static std::unique_ptr<TzStyle> NewStyle() { return std::unique_ptr<TzStyle>(new TzStyle); }

    using JsonWriter = bool (*)(const std::string& path, const rapidjson::Document& doc);
    // Puts a writer of global.json in place; answers the one it replaced.
    static JsonWriter SetGlobalWriter(JsonWriter writer) {
        JsonWriter old = TzGlobal::s_writeJson;
        TzGlobal::s_writeJson = writer;
        return old;
    }
    // Closes the lock's handles, so that every later wait on it fails.
    static void BreakLock(CRWLockImpl& lock) {
        CloseHandle(lock.m_mutex);
        CloseHandle(lock.m_readEvent);
        CloseHandle(lock.m_writeEvent);
        lock.m_mutex = lock.m_readEvent = lock.m_writeEvent = nullptr;
    }

    static void ResetStores() {
        TzCfg::ResetStores();
        TzButtonStyle::ResetStyles();
        TzGlobal::GetInstance()->Clear();
    }
};
