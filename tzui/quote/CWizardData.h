// The entries of the keyboard wizard (contracts and shortcut commands) and their ordered list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <tzbase/CString.h>

struct WIZARD_DATA {
    CString strCode;    // contract code or key combination: first search key, first column
    CString strPinyin;  // initials of the contract's name: second search key
    CString strType;    // exchange id, or "SHORT_KEY"
    CString strName;    // second column
    std::string strCmd;
    bool bTextCmd = false;   // strCmd is a command-centre command, else a page step in JSON
    bool bCanGoBack = true;  // running the step adds a history entry (the short keys' default)
    std::vector<CString> vecExtra;

    // bCanGoBack takes no part.
    bool operator==(const WIZARD_DATA& other) const;
};

class CWizardData {
public:
    // unique: only when no equal entry is held.
    void Add(const WIZARD_DATA& data, bool unique);
    // Inserts all of them, in their order, at the front.
    void Add(const std::vector<WIZARD_DATA>& datas);
    void Delete(const CString& type);
    void Clear() { m_datas.clear(); }
    // An empty entry out of range.
    WIZARD_DATA Get(int index) const;
    std::vector<WIZARD_DATA> Get() const { return m_datas; }
    std::vector<WIZARD_DATA> GetByType(const CString& type) const;
    bool IsEmpty() const { return m_datas.empty(); }
    int Size() const { return static_cast<int>(m_datas.size()); }

private:
    std::vector<WIZARD_DATA> m_datas;
};

// A source of wizard entries.
class CWizardSource {
public:
    virtual ~CWizardSource() = default;
    virtual CWizardData Load() = 0;
};
