// The main window's part for the keyboard wizard: every message of its tree passes the wizard
// first, as the terminal's main window hands them on.
#pragma once

#include "CWizardWnd.h"

class WizardHost : public CWnd {
public:
    CWizardWnd* wizard = nullptr;
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (wizard && wizard->GetSafeHwnd()) wizard->PreProcessMsg(pMsg);
        return CWnd::PreTranslateMessage(pMsg);
    }
};
