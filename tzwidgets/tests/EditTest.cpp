// CEditEx and its checker: one table of typing, Backspace and paste cases; password mode; the
// messages; the spin edit.
#include "WidgetTestSupport.h"

#include <CComEditEx.h>
#include <CEditCheckerBase.h>
#include <CEditEx.h>
#include <WidgetMessages.h>

#include <gtest/gtest.h>
#include <tztesting/Input.h>

#include <cstring>

namespace {

using wtest::Msg;

// At most four characters, then no single-character restart either.
class LengthChecker : public CEditCheckerBase {
public:
    // The checker sees the whole text as it would become, not the typed character alone: "1234"
    // plus "5" has length 5 and is refused.
    BOOL IsValidInput(const CString& text, CString&) override { return text.GetLength() <= 4; }
    // FALSE closes the second way in: a character accepted here would replace the refused text, as
    // RestartChecker shows.
    BOOL IsValidChar(UINT) override { return FALSE; }
};
// Refuses every text, but a digit restarts the field.
class RestartChecker : public CEditCheckerBase {
public:
    BOOL IsValidInput(const CString&, CString&) override { return FALSE; }
    // Typing 7 after "12" gives the refused "127", but 7 itself is accepted, so the field becomes
    // "7". Typing a leaves "12".
    BOOL IsValidChar(UINT ch) override { return ch >= '0' && ch <= '9'; }
};
// No leading zero; refuses the letter x outright.
class NoZeroChecker : public CEditCheckerBase {
public:
    // Deleting the 1 of "105" would leave "05". That is refused, and the field is then emptied
    // rather than restored.
    BOOL IsValidInput(const CString& text, CString&) override {
        return text.IsEmpty() || text[0] != L'0';
    }
    BOOL IsAcceptChar(UINT ch) override { return ch != 'x'; }
};

void PutClipboard(const CString& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // Counts the terminating zero, which CF_UNICODETEXT requires.
    size_t bytes = (text.GetLength() + 1) * sizeof(wchar_t);
    // The clipboard needs movable memory, and GHND provides it, filled with zeros.
    HGLOBAL h = GlobalAlloc(GHND, bytes);
    std::memcpy(GlobalLock(h), text.GetString(), bytes);
    GlobalUnlock(h);
    // Once this succeeds the system owns the block, so it is not freed here.
    SetClipboardData(CF_UNICODETEXT, h);
    CloseClipboard();
}

class EditTest : public tztesting::UiTest {
protected:
    void SetUp() override {
        tztesting::UiTest::SetUp();
        ASSERT_TRUE(host.CreateHost());
        ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 210, 38), &host, 31));
        // Type and Key name no window, so the edit has to hold the focus to receive what they
        // send.
        edit.SetFocus();
        wtest::Pump();
    }
    wtest::Recorder host;
    CEditEx edit;
};

// Each row configures the edit anew, applies one input at the given caret, and checks the
// resulting text as well as the notices for that kind of input. The same edit serves all rows, so
// a row has to set every option itself.
TEST_F(EditTest, CheckerAndTypeFlagsDecideEveryInput) {
    LengthChecker length;
    RestartChecker restart;
    NoZeroChecker noZero;
    CEditCheckerBase base;
    CEditCheckerBase limited;
    limited.SetCharLimit(3);
    enum Kind { Char, Back, Paste };
    struct Case {
        const char* name;
        CEditCheckerBase* checker;
        WORD flags;
        int decimals;  // -1: no limit
        const wchar_t* start;
        int caret;
        Kind kind;
        const wchar_t* input;
        const wchar_t* expected;
        bool vetoPaste = false;
    };
    const Case cases[] = {
        {"base takes a character at the caret", &base, 0, -1, L"AU", 1, Char, L"g", L"AgU"},
        {"base Backspace deletes before the caret", &base, 0, -1, L"AU99", 2, Back, L"", L"A99"},
        {"length rule refuses the fifth character", &length, 0, -1, L"1234", 4, Char, L"5",
         L"1234"},
        {"refused text, accepted character restarts", &restart, 0, -1, L"12", 2, Char, L"7", L"7"},
        {"refused text and character stays", &restart, 0, -1, L"12", 2, Char, L"a", L"12"},
        {"character limit", &limited, 0, -1, L"123", 3, Char, L"4", L"123"},
        {"IsAcceptChar drops the character", &noZero, 0, -1, L"12", 2, Char, L"x", L"12"},
        {"Backspace to a refused text empties", &noZero, 0, -1, L"105", 1, Back, L"", L""},
        {"digits only", nullptr, EDITEX_TYPE_DIGIT, -1, L"12", 2, Char, L"a", L"12"},
        {"decimal: a second point is refused", nullptr, EDITEX_TYPE_DOUBLE, -1, L"1.2", 3, Char,
         L".", L"1.2"},
        {"decimal within the limit", nullptr, EDITEX_TYPE_DOUBLE, 2, L"1.2", 3, Char, L"5",
         L"1.25"},
        {"decimal beyond the limit", nullptr, EDITEX_TYPE_DOUBLE, 2, L"1.25", 4, Char, L"1",
         L"1.25"},
        {"paste goes through the same rules", nullptr, EDITEX_TYPE_DOUBLE, 2, L"", 0, Paste,
         L"12.345", L""},
        {"paste at the caret", &base, 0, -1, L"12", 2, Paste, L"34", L"1234"},
        {"paste refused by the checker", &length, 0, -1, L"12", 2, Paste, L"345", L"12"},
        {"paste vetoed by the parent", &base, 0, -1, L"12", 2, Paste, L"34", L"12", true},
        {"password never pastes", nullptr, EDITEX_TYPE_PASSWORD, -1, L"ab", 2, Paste, L"cd", L"ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        edit.SetInputChecker(c.checker);
        edit.SetExType(c.flags);
        // A value of -1 turns the limit off through the second argument.
        edit.SetDecimalLimit(c.decimals, c.decimals >= 0);
        edit.SetInputString(c.start);
        edit.SetSel(c.caret, c.caret);
        // The parent is asked before a paste; a nonzero answer refuses it.
        host.answer = [&](const Msg& m) -> LRESULT {
            return m.message == SSWM_EDITEX_PASTE && c.vetoPaste ? 1 : 0;
        };
        // Delivers what the set-up caused, so that Clear discards it before the input under test.
        wtest::Pump();
        host.Clear();
        if (c.kind == Char)
            wtest::Type(c.input);
        else if (c.kind == Back)
            wtest::Key(VK_BACK);
        else {
            PutClipboard(c.input);
            // Pasted text is taken whole or not at all: "12.345" with two decimals leaves the
            // field empty instead of being cut to "12.34".
            edit.SendMessage(WM_PASTE);
        }
        wtest::Pump();
        EXPECT_EQ(edit.GetText(), CString(c.expected));
        bool changed = CString(c.expected) != CString(c.start);
        if (c.kind == Char) {
            std::vector<Msg> want;
            // A CHAR notice with the control id is expected only when the text changed; refused
            // characters stay silent.
            if (changed) want.push_back({SSWM_EDITEX_CHAR, 31, 0});
            std::vector<Msg> got;
            // Typing also brings other notices, so only the CHAR ones are compared.
            for (const Msg& m : host.msgs)
                if (m.message == SSWM_EDITEX_CHAR) got.push_back(m);
            EXPECT_EQ(got, want) << wtest::Dump(host.msgs);
        } else if (c.kind == Back) {
            // Backspace delivers the new text exactly once, also when the field was emptied.
            ASSERT_EQ(host.texts.size(), 1u);
            EXPECT_EQ(host.texts[0], CString(c.expected));
        } else if (!(c.flags & EDITEX_TYPE_PASSWORD)) {
            // The parent is asked exactly once, even when it vetoes the paste or the checker
            // refuses the text. For the password row only the unchanged text is checked.
            EXPECT_EQ(std::count(host.msgs.begin(), host.msgs.end(),
                                 Msg{SSWM_EDITEX_PASTE, 0, (LPARAM)edit.m_hWnd}),
                      1);
        }
    }
    // The checkers are locals of this test while the edit belongs to the fixture, so it must let
    // go of them first.
    edit.SetInputChecker(nullptr);
}

// Ctrl+A selects the whole text, so what is typed next replaces it (a price the board put in,
// typed over).
TEST_F(EditTest, CtrlASelectsAllAndTypingReplacesIt) {
    edit.SetExType(EDITEX_TYPE_DOUBLE);
    edit.SetDecimalLimit(2, true);
    edit.SetInputString(L"505.20");
    wtest::Pump();
    tztesting::PressKey('A', tztesting::kControl);
    wtest::Pump();
    int s = 0, e = 0;
    edit.GetSel(s, e);
    // "505.20" has six characters, so a full selection runs from 0 to 6.
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(0, 6));
    // The field already has its two decimals, so digits merely added at the end would be refused;
    // "520" can only result from replacing the selection.
    wtest::Type(L"520");
    wtest::Pump();
    EXPECT_EQ(edit.GetText(), CString(L"520"));
    edit.SetExType(0);
    edit.SetDecimalLimit(0, false);
}

TEST_F(EditTest, PasswordModeKeepsTheRealTextApart) {
    edit.SetExType(EDITEX_TYPE_PASSWORD);
    edit.SetPswReplacedChar(L'*');
    edit.SetWindowText(L"se");  // as the soft keyboard writes it
    // Puts the caret behind the two characters, so "c1" is appended and the real text becomes
    // "sec1".
    edit.SetSel(2, 2);
    wtest::Type(L"c1");
    wtest::Pump();
    EXPECT_EQ(edit.GetOriginalPsw(), CString(L"sec1"));
    CString shown;
    // The window itself holds only the replacement characters, one for each real one.
    edit.GetWindowText(shown);
    EXPECT_EQ(shown, CString(L"****"));
    // A known clipboard content, to show that neither copy nor cut writes to it in password mode.
    PutClipboard(L"unchanged");
    edit.SetSel(0, 4);
    edit.SendMessage(WM_COPY);
    edit.SendMessage(WM_CUT);
    ASSERT_TRUE(OpenClipboard(nullptr));
    // The text is copied into clip while the clipboard is still open, because the handle belongs
    // to the clipboard.
    CString clip(static_cast<const wchar_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT))));
    CloseClipboard();
    EXPECT_EQ(clip, CString(L"unchanged"));
    EXPECT_EQ(edit.GetOriginalPsw(), CString(L"sec1"));
}

TEST_F(EditTest, FocusKeysAndMouseReachTheParent) {
    CEditEx other;
    ASSERT_TRUE(other.Create(WS_VISIBLE, CRect(10, 50, 210, 78), &host, 32));
    host.Clear();
    wtest::Key(VK_RETURN);
    wtest::Key(VK_DOWN);
    other.SetFocus();
    wtest::Pump();
    // This is the order of arrival, not of the key strokes: both KEYUP notices come ahead of the
    // KEYDOWN ones. The focus notices follow, the last with the other edit's id.
    std::vector<Msg> want = {
        {SSWM_EDITEX_KEYUP, 0, 0},
        {SSWM_EDITEX_KEYUP, 0, 0},
        {SSWM_EDITEX_KEYDOWN, VK_RETURN, (LPARAM)edit.m_hWnd},
        {SSWM_EDITEX_KEYDOWN, VK_DOWN, (LPARAM)edit.m_hWnd},
        {SSWM_EDITEX_KILLFOCUS, 1, 0},
        {SSWM_EDITEX_SETFOCUS, 0, 32},
    };
    EXPECT_EQ(host.msgs, want) << wtest::Dump(host.msgs);
    host.Clear();
    wtest::Down(&edit, {20, 10});
    EXPECT_EQ(host.msgs, (std::vector<Msg>{{SSWM_EDITEX_LBUTTONDOWN, 31, 0}}));
    // The press takes the mouse capture, so the edit also gets the release when it happens
    // outside; the release gives the capture up.
    EXPECT_EQ(CWnd::GetCapture(), &edit);
    wtest::Up(&edit, {20, 10});
    EXPECT_NE(CWnd::GetCapture(), &edit);
}

TEST_F(EditTest, ValidStrEmptiesNumbersOutsideTheRange) {
    // 0.5 is below the range and "abc" is no number: both return false with an empty result. An
    // empty field counts as valid.
    edit.SetValueRange(1, 100);
    struct Case {
        const wchar_t* text;
        bool ok;
        const wchar_t* out;
    } cases[] = {
        {L"50", true, L"50"}, {L"0.5", false, L""}, {L"abc", false, L""}, {L"", true, L""}};
    for (const Case& c : cases) {
        edit.SetInputString(c.text);
        CString out;
        EXPECT_EQ(edit.GetValidStr(out), c.ok) << CStringA(c.text).GetString();
        EXPECT_EQ(out, CString(c.out));
    }
}

TEST_F(EditTest, SpinAreasStepAndEveryClickPostsTheText) {
    CComEditEx spin;
    ASSERT_TRUE(spin.Create(WS_VISIBLE, CRect(10, 90, 160, 118), &host, 33));
    spin.SetIndex(-5);
    // Two digits make the step 0.01, whatever the text itself shows: "1.5" goes to "1.51".
    spin.SetDigit(2);
    struct Case {
        COMEDITEX_TYPE type;
        const wchar_t* start;
        bool up;  // else down; "middle" clicks use neither
        bool middle;
        const wchar_t* expected;
    } cases[] = {
        {COMEDITEX_LEFTRIGHT, L"10.00", true, false, L"10.01"},
        {COMEDITEX_LEFTRIGHT, L"10.00", false, false, L"9.99"},
        {COMEDITEX_RIGHT, L"0.00", false, false, L"0.00"},  // not below zero
        {COMEDITEX_RIGHT, L"1.5", true, false, L"1.51"},
        {COMEDITEX_RIGHT, L"市价", true, false, L"市价"},  // not a number: left to the parent
        {COMEDITEX_LEFTRIGHT, L"3.00", true, true, L"3.00"},
    };
    for (const Case& c : cases) {
        spin.SetType(c.type);
        spin.SetInputString(c.start);
        wtest::Pump();
        host.Clear();
        // Read after SetType, since the areas are those of the current layout.
        CRect area = c.up ? spin.GetUpRect() : spin.GetDownRect();
        // (75, 14) is the centre of the 150 by 28 control, away from the spin areas.
        CPoint p = c.middle ? CPoint(75, 14) : area.CenterPoint();
        wtest::Click(&spin, p);
        wtest::Pump();
        EXPECT_EQ(spin.GetText(), CString(c.expected));
        std::vector<Msg> spins;
        for (const Msg& m : host.msgs)
            if (m.message == SSWM_SPIN_CHANGE) spins.push_back(m);
        // Exactly one notice for each click, also when the text stays as it was: at zero, with a
        // non-number, or in the middle.
        ASSERT_EQ(spins.size(), 1u) << wtest::Dump(host.msgs);
        EXPECT_EQ(spins[0].lParam, -5);
        ASSERT_EQ(host.texts.size(), 1u);
        EXPECT_EQ(host.texts[0], CString(c.expected));
    }
}

}  // namespace

namespace {

TEST_F(EditTest, OwnersRestoreTheUnfocusedLookByCallingKillFocus) {
    edit.SetBorderColor(0xE6E0DC, 0xBB6306);
    edit.SetCornorSize(0, 0);
    wtest::Pump();
    EXPECT_EQ(wtest::Shot(&edit).At(100, 0), 0xBB6306u);  // focused: the hot frame
    host.Clear();
    // Called directly, without moving the focus: the call alone must bring back the normal frame
    // and notify the parent.
    edit.OnKillFocus(nullptr);
    wtest::Pump();
    EXPECT_EQ(wtest::Shot(&edit).At(100, 0), 0xE6E0DCu);
    EXPECT_EQ(host.msgs, (std::vector<Msg>{{SSWM_EDITEX_KILLFOCUS, 1, 0}}));
}

}  // namespace
