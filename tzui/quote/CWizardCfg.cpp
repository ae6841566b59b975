/*
 * Lists the ids of the markets flagged bNeedReq in configured order, with "SHORT_KEY" last even
 * when none qualifies.
 */
#include "CWizardCfg.h"

#include "TzCfg.h"

std::vector<CString> CWizardCfg::GetSortRules() {
    std::vector<CString> rules;
    std::vector<TMarketsInfo> markets;
    TzCfg().GetShowMarkets(markets);
    for (const auto& m : markets)
        if (m.bNeedReq) rules.emplace_back(TzCfg::UTF8toUNICODE(m.id).c_str());
    rules.emplace_back(L"SHORT_KEY");
    return rules;
}
