/*
 * Finds wizard entries whose code or initials contain the typed characters in a row, ignoring
 * case. Input builds a level from all entries for the first character after Restart and narrows a
 * copy of the last level for each further one, while Back drops a level and shows the one below.
 * Hits are grouped by match position, so narrowing compares a single character per key.
 */
#include "WizardSearch.h"

#include <map>

namespace {

CString Upper(const CString& text) {
    CString up(text);
    up.MakeUpper();
    return up;
}

wchar_t Upper(wchar_t c) {
    return Upper(CString(c, 1)).GetAt(0);
}

}  // namespace

CWizardData WizardSearch::Input(const CString& text) {
    if (text.GetLength() == 0) return CWizardData();
    const wchar_t c = text.GetAt(text.GetLength() - 1);
    if (m_fresh) {
        m_fresh = false;
        m_levels.clear();
        // The level keeps the rules of this moment; rules set later apply from the next search on.
        WizardLevel level;
        level.rules = m_rules;
        Start(level, m_entries, c);
        m_levels.push_back(std::move(level));
    } else if (!m_levels.empty()) {
        // The copy leaves the previous level untouched for Back.
        m_levels.push_back(m_levels.back());
        Narrow(m_levels.back(), c);
    }
    return m_levels.empty() ? CWizardData() : Collect(m_levels.back());
}

CWizardData WizardSearch::Back() {
    if (!m_levels.empty()) m_levels.pop_back();
    return m_levels.empty() ? CWizardData() : Collect(m_levels.back());
}

void WizardSearch::Start(WizardLevel& level, const CWizardData& entries, wchar_t c) {
    const wchar_t u = Upper(c);
    // The ordered map puts matches nearer the start of a key first.
    std::map<int, WizardGroup> groups;
    for (const auto& entry : entries.Get()) {
        for (const CString* key : {&entry.strCode, &entry.strPinyin}) {
            if (key->GetLength() == 0) continue;
            const CString up = Upper(*key);
            // Only the first occurrence in a key counts: "A" in "CABA" is filed under position 1.
            const int p = up.Find(u, 0);
            if (p < 0) continue;
            auto it = groups.find(p);
            if (it == groups.end()) {
                it = groups.emplace(p, WizardGroup()).first;
                it->second.cur = it->second.start = p;
            }
            it->second.hits.push_back({up, entry});
        }
    }
    level.groups.clear();
    for (auto& [pos, group] : groups) level.groups.push_back(std::move(group));
}

void WizardSearch::Narrow(WizardLevel& level, wchar_t c) {
    const wchar_t u = Upper(c);
    std::vector<WizardGroup> kept;
    for (auto& group : level.groups) {
        const int q = group.cur + 1;
        std::vector<WizardHit> hits;
        for (auto& hit : group.hits)
            if (hit.key.GetLength() > q && hit.key.GetAt(q) == u) hits.push_back(std::move(hit));
        group.hits = std::move(hits);
        group.cur = q;
        if (!group.hits.empty()) kept.push_back(std::move(group));
    }
    level.groups = std::move(kept);
}

// Sorted by match position, then rule, then entry order; types without a rule are left out.
CWizardData WizardSearch::Collect(const WizardLevel& level) {
    CWizardData result;
    for (const auto& group : level.groups)
        for (const auto& rule : level.rules)
            for (const auto& hit : group.hits)
                if (hit.data.strType == rule) result.Add(hit.data, true);
    return result;
}
