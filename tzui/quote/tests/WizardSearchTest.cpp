// The keyboard wizard's entry list and its incremental search.
#include "CWizardData.h"
#include "WizardSearch.h"

#include <gtest/gtest.h>

namespace {

WIZARD_DATA Entry(const wchar_t* code, const wchar_t* pinyin, const wchar_t* type) {
    WIZARD_DATA d;
    d.strCode = code;
    d.strPinyin = pinyin;
    d.strType = type;
    d.strName = code;
    return d;
}

std::wstring Codes(const CWizardData& data) {
    std::wstring out;
    for (const auto& d : data.Get()) out += std::wstring(d.strCode.GetString()) + L" ";
    return out;
}

TEST(WizardSearch, NarrowsPerCharacterAndGoesBackALevel) {
    CWizardData entries;
    entries.Add(Entry(L"Au(T+D)", L"HJYQ", L"SGE"), true);
    entries.Add(Entry(L"Ag(T+D)", L"BYYQ", L"SGE"), true);
    entries.Add(Entry(L"F10", L"", L"SHORT_KEY"), true);
    entries.Add(Entry(L"XAU", L"", L"GOLD"), true);
    entries.Add(Entry(L"Au(T+D)", L"AUTD", L"SHFE"), true);  // hit twice at position 0
    entries.Add(Entry(L"UA", L"", L"SHORT_KEY"), true);

    struct Step {
        const wchar_t* typed;  // a whole text, or nullptr for Backspace
        std::wstring want;
        bool fresh = false;
    };
    const std::vector<Step> steps = {
        {L"a", L"Au(T+D) Ag(T+D) Au(T+D) UA ", true},  // XAU: GOLD is no rule
        {L"ag", L"Ag(T+D) "},
        {L"agx", L""},
        {nullptr, L"Ag(T+D) "},
        {nullptr, L"Au(T+D) Ag(T+D) Au(T+D) UA "},
        {L"HJ", L"Au(T+D) ", true},
        {L"u", L"UA Au(T+D) Au(T+D) ", true},  // position 0 first, then 1
        {L"f1", L"F10 ", true},
        {L"f10", L"F10 "},
        {L"f10x", L""},  // a key of exactly the typed length has no next character
        {L"W", L"", true},
    };
    WizardSearch search;
    search.SetSortRules({L"SGE", L"SHFE", L"SHORT_KEY"});
    for (const auto& s : steps) {
        SCOPED_TRACE(s.typed ? s.typed : L"<back>");
        if (s.fresh) search.Restart(entries);
        CWizardData got;
        if (!s.typed) {
            got = search.Back();
        } else if (s.fresh) {
            // A fresh search types the text one character at a time.
            std::wstring text;
            for (const wchar_t* c = s.typed; *c; ++c) got = search.Input((text += *c).c_str());
        } else {
            got = search.Input(s.typed);
        }
        EXPECT_EQ(Codes(got), s.want);
    }
    // Without sort rules nothing is listed.
    WizardSearch bare;
    bare.Restart(entries);
    EXPECT_TRUE(bare.Input(L"a").IsEmpty());
    EXPECT_TRUE(WizardSearch().Input(L"a").IsEmpty());
}

TEST(WizardData, AddDeleteAndGet) {
    CWizardData data;
    WIZARD_DATA z = Entry(L"Z", L"", L"SGE");
    data.Add(z, true);
    WIZARD_DATA same = z;
    same.bCanGoBack = false;
    data.Add(same, true);
    EXPECT_EQ(data.Size(), 1);
    data.Add(same, false);
    EXPECT_EQ(data.Size(), 2);
    data.Clear();
    data.Add(z, true);
    data.Add({Entry(L"X", L"", L"SHORT_KEY"), Entry(L"Y", L"", L"SGE")});
    EXPECT_EQ(Codes(data), L"X Y Z ");
    EXPECT_EQ(data.GetByType(L"SGE").size(), 2u);
    EXPECT_EQ(data.Get(3).strCode.GetLength(), 0);
    EXPECT_EQ(data.Get(-1).strCode.GetLength(), 0);
    EXPECT_TRUE(data.Get(3).bCanGoBack);
    data.Delete(L"SGE");
    EXPECT_EQ(Codes(data), L"X ");
}

}  // namespace
