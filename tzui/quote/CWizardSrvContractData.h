// The keyboard wizard's contract entries, rebuilt from the UI data store's contracts on every
// contracts notification (1): code, name, the pinyin initials of the name, the exchange, and the
// command that opens the contract (a "tztermDlg" command for short-key type 0, else a page step
// of type 3). After each rebuild with entries the update callback runs (the wizard reloads).
//
// Threads: the UI thread (notification 1 is posted to it).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "CTzCmdTarget.h"
#include "CWizardData.h"

class CWizardSrvContractData : public CWizardSource, public CTzCmdTarget {
    TZ_DECLARE_MSGMAP()
public:
    // markets: the wizard's sort rules (kept, not used); onUpdate: called after a rebuild.
    CWizardSrvContractData(std::vector<CString> markets, std::function<void()> onUpdate);
    ~CWizardSrvContractData() override;

    CWizardData Load() override;
    virtual bool Update(int id);
    virtual std::string CreateCmd(const std::string& contractKey, bool text);

private:
    CWizardData m_entries;
    std::function<void()> m_onUpdate;
    std::vector<CString> m_markets;
};
