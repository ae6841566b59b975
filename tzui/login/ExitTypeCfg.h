// The exit settings: what the title bar's close button does, kept as the booleans "bExitToMin"
// and "bExitNoAlert" of global.json. The dialog (CExitTypeSet) sits on these.
#pragma once

struct ExitTypeChoice {
    bool exitProgram = true;  // radio 1000 "退出程序"
    bool hideToTray = false;  // radio 1001 "隐藏到任务栏通知区域,不退出程序"
    bool noAlert = true;      // check box 1002 "退出时不再提示"
};

// The controls' states from the keys (absent "bExitToMin": exit; absent "bExitNoAlert":
// checked).
ExitTypeChoice ReadExitTypeCfg();
// "bExitToMin" = not "退出程序" (both radios cleared also minimise), "bExitNoAlert" = the check
// box; both persistent, then global.json is written. False when the file could not be written.
bool SaveExitTypeCfg(const ExitTypeChoice& choice);
// What the close button reads: whether to ask, and whether to minimise.
bool ExitWithoutAlert();
bool ExitToMinimise();
