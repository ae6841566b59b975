// The keyboard wizard's columns and the entry types it shows, in the order it shows them.
#pragma once

#include <vector>

#include <tzbase/CString.h>

class CWizardCfg {
public:
    virtual ~CWizardCfg() = default;
    virtual int GetMaxCol() { return 2; }
    virtual int GetFirstColWidth() { return 70; }
    virtual int GetOthersColWidth() { return 120; }
    // The shown markets that are asked for, in the order of "config.json", then "SHORT_KEY".
    virtual std::vector<CString> GetSortRules();
};
