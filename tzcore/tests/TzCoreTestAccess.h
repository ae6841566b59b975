#pragma once

#include <memory>

#include "CDataFormatter.h"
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

    static void ResetStores() {
        TzCfg::ResetStores();
        TzButtonStyle::ResetStyles();
        TzGlobal::GetInstance()->Clear();
    }
};
