/*
 * Maps the exit dialog's choice to two booleans held by TzGlobal and back. Both radios come from
 * one key, so reading sets exactly one of them.
 */
#include "ExitTypeCfg.h"

#include "TzGlobal.h"

ExitTypeChoice ReadExitTypeCfg() {
    ExitTypeChoice c;
    bool toMin = false;
    TzGlobal::GetInstance()->GetBool("bExitToMin", toMin);
    c.exitProgram = !toMin;
    c.hideToTray = toMin;
    bool noAlert = true;
    TzGlobal::GetInstance()->GetBool("bExitNoAlert", noAlert);
    c.noAlert = noAlert;
    return c;
}

bool SaveExitTypeCfg(const ExitTypeChoice& choice) {
    TzGlobal* g = TzGlobal::GetInstance();
    bool toMin = !choice.exitProgram;
    bool noAlert = choice.noAlert;
    g->Set("bExitToMin", toMin, true);
    g->Set("bExitNoAlert", noAlert, true);
    return g->Save();
}

bool ExitWithoutAlert() {
    // An absent key answers false here, whereas ReadExitTypeCfg shows the box checked.
    bool v = false;
    TzGlobal::GetInstance()->GetBool("bExitNoAlert", v);
    return v;
}

bool ExitToMinimise() {
    bool v = false;
    TzGlobal::GetInstance()->GetBool("bExitToMin", v);
    return v;
}
