/*
 * Keeps wizard entries in a vector whose order is the list's order; single entries go to the back,
 * whole lists to the front, and reads give copies.
 */
#include "CWizardData.h"

#include <algorithm>

bool WIZARD_DATA::operator==(const WIZARD_DATA& o) const {
    return strCode == o.strCode && strPinyin == o.strPinyin && strName == o.strName &&
           strType == o.strType && vecExtra == o.vecExtra && strCmd == o.strCmd &&
           bTextCmd == o.bTextCmd;
}

void CWizardData::Add(const WIZARD_DATA& data, bool unique) {
    // Compares with each held entry in turn, so filling a long list this way costs time that grows
    // with the square of its length.
    if (unique && std::find(m_datas.begin(), m_datas.end(), data) != m_datas.end()) return;
    m_datas.push_back(data);
}

void CWizardData::Add(const std::vector<WIZARD_DATA>& datas) {
    // Lists added one after another end up in reverse: A, then B, gives B, A.
    m_datas.insert(m_datas.begin(), datas.begin(), datas.end());
}

void CWizardData::Delete(const CString& type) {
    m_datas.erase(std::remove_if(m_datas.begin(), m_datas.end(),
                                 [&](const WIZARD_DATA& d) { return d.strType == type; }),
                  m_datas.end());
}

WIZARD_DATA CWizardData::Get(int index) const {
    if (index < 0 || index >= Size()) return WIZARD_DATA();
    return m_datas[index];
}

std::vector<WIZARD_DATA> CWizardData::GetByType(const CString& type) const {
    std::vector<WIZARD_DATA> out;
    for (const auto& d : m_datas)
        if (d.strType == type) out.push_back(d);
    return out;
}
