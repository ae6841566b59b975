/*
 * Builds a column's title, hands out its fields and connectors by position, and restores its
 * default look. A position past the end gives an empty value instead of an error.
 */
#include "CGridColumn.h"

namespace {
// Static, so the reference returned for a missing position stays valid.
const CGridColumn::CGRIDFIELD& EmptyField() {
    static const CGridColumn::CGRIDFIELD empty;
    return empty;
}
}  // namespace

std::string CGridColumn::GetColumnName() const {
    if (m_sortMode < 0) return m_name + "\xE2\x86\x93";  // ↓
    if (m_sortMode > 0) return m_name + "\xE2\x86\x91";  // ↑
    return m_name;
}

const CGridColumn::CGRIDFIELD& CGridColumn::GetField(unsigned pos) const {
    return pos < m_fields.size() ? m_fields[pos] : EmptyField();
}

const CGridColumn::CGRIDFIELD& CGridColumn::GetRefField(unsigned pos) const {
    return pos < m_refFields.size() ? m_refFields[pos] : EmptyField();
}

std::string CGridColumn::GetConnector(unsigned pos) const {
    return pos < m_connectors.size() ? m_connectors[pos] : std::string();
}

// The sort mode has no stored default and becomes NoSort.
void CGridColumn::BackDefault() {
    m_height = m_dftHeight;
    m_width = m_dftWidth;
    m_align = m_dftAlign;
    m_margin = m_dftMargin;
    m_sortMode = NoSort;
}
