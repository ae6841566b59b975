// The keyboard wizard's incremental search: one level of hits per typed character, each further
// character narrowing the level before it, Backspace going back a level without searching.
//
// Threads: UI thread only (owned by the wizard window).
#pragma once

#include <vector>

#include "CWizardData.h"

struct WizardHit {
    CString key;  // the upper-cased code or initials that matched
    WIZARD_DATA data;
};

struct WizardGroup {
    int cur = 0;    // position of the last typed character in the keys
    int start = 0;  // position of the first typed character
    std::vector<WizardHit> hits;
};

struct WizardLevel {
    std::vector<WizardGroup> groups;
    std::vector<CString> rules;
};

class WizardSearch {
public:
    // The next character starts a new search over these entries.
    void Restart(const CWizardData& entries) {
        m_fresh = true;
        m_entries = entries;
    }
    void SetSortRules(std::vector<CString> rules) { m_rules = std::move(rules); }

    // text: the whole edit text after a character was typed; only its last character counts.
    CWizardData Input(const CString& text);
    CWizardData Back();

    size_t Levels() const { return m_levels.size(); }

private:
    static void Start(WizardLevel& level, const CWizardData& entries, wchar_t c);
    static void Narrow(WizardLevel& level, wchar_t c);
    static CWizardData Collect(const WizardLevel& level);

    bool m_fresh = false;
    CWizardData m_entries;
    std::vector<CString> m_rules;
    std::vector<WizardLevel> m_levels;
};
