/*
 * Turns the data store's contracts into wizard entries held in m_entries, of which Load hands out
 * a copy. Update rebuilds them and then calls m_onUpdate, so a receiver that calls Load from there
 * gets the new list. Before the first Update, Load gives an empty one. The form of the commands
 * follows the short-key setting, read afresh at each rebuild.
 */
#include "CWizardSrvContractData.h"

#include <memory>

#include <tzbase/CodePage.h>

#include "CDataStorage.h"
#include "CLog.h"
#include "CUrlParameter.h"
#include "GbkToPinyin.h"
#include "TzCfg.h"

TZ_BEGIN_MSGMAP(CWizardSrvContractData, CTzCmdTarget)
TZ_ON_NOTIFY(tzui_data::notify_proc_contracts_update, tz_mode_post_ui,
             &CWizardSrvContractData::Update)
TZ_END_MSGMAP()

CWizardSrvContractData::CWizardSrvContractData(std::vector<CString> markets,
                                               std::function<void()> onUpdate)
    : m_onUpdate(std::move(onUpdate)), m_markets(std::move(markets)) {}

CWizardSrvContractData::~CWizardSrvContractData() {
    // Detaching comes first, while the members Update uses still exist.
    TzDetach();
}

CWizardData CWizardSrvContractData::Load() {
    return m_entries;
}

bool CWizardSrvContractData::Update(int) {
    ShortKeyInfo info;
    TzCfg().GetShortKeyInfo(info);  // type 1 when the setting is missing
    const bool text = info.type == 0;
    // Rebuilt each time: a renamed contract is listed once, a removed one not at all.
    m_entries.Clear();
    for (const auto& contract : CDataStorage::GetInstance()->GetContractsVec()) {
        if (!contract) continue;
        const std::string& key = contract->key;
        // The last dot splits code from exchange, so "Au(T+D).SGE" gives "Au(T+D)" and a code with
        // dots of its own stays whole. A key without a dot is taken in full.
        const size_t dot = key.rfind('.');
        WIZARD_DATA data;
        data.strCode =
            CString(tzbase::Utf8ToWide(dot == std::string::npos ? key : key.substr(0, dot)));
        data.strName = CString(tzbase::Utf8ToWide(contract->InstrumentName));
        if (!contract->InstrumentName.empty()) {
            // The conversion works on GBK bytes, and the array it returns is freed here by the
            // unique_ptr.
            std::unique_ptr<char[]> initials(
                GbkToPinyin(tzbase::Utf8ToGbkBytes(contract->InstrumentName).c_str()));
            data.strPinyin = CString(tzbase::GbkToWide(initials.get()));
        }
        data.strType = CString(tzbase::Utf8ToWide(contract->ExchangeID));
        data.strCmd = CreateCmd(key, text);
        data.bTextCmd = text;
        data.bCanGoBack = true;
        m_entries.Add(data, true);
    }
    tz_log::CLog::GetInstance().OutputA(7, "TRADER", "wizard contracts: %d entries",
                                        m_entries.Size());
    if (!m_entries.IsEmpty() && m_onUpdate) m_onUpdate();
    return true;
}

std::string CWizardSrvContractData::CreateCmd(const std::string& contractKey, bool text) {
    if (text) {
        CUrlParameter param;
        param.SetString("Wnd", "klineMainWnd");
        param.SetString("Status", "Open");
        param.SetString("Obj", contractKey);
        return "tztermDlg?" + param.GetUrlParameter();
    }
    // Quotes and backslashes get a backslash in front, so that a key holding them does not end the
    // JSON string early.
    std::string quoted;
    for (char c : contractKey) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return "{\"m_PageType\":3,\"m_strContract\":\"" + quoted + "\"}";
}
