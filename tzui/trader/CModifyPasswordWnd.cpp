#include "CModifyPasswordWnd.h"

#include "TraderTexts.h"

BEGIN_MESSAGE_MAP(CModifyPasswordWnd, CTraderPage)
ON_MESSAGE(WM_TRADER_RESULT_BOX, &CModifyPasswordWnd::OnModifyReply)
END_MESSAGE_MAP()

namespace {

void Wipe(CString& s) {
    for (int i = 0; i < s.GetLength(); ++i) s.SetAt(i, L'\0');
    s.Empty();
}

void Wipe(std::string& s) {
    volatile char* p = s.empty() ? nullptr : &s[0];
    for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
    s.clear();
}

}  // namespace

bool CModifyPasswordWnd::OnOk(CString& oldPwd, CString& newPwd, CString& confirm) {
    const wchar_t* refused = nullptr;
    if (oldPwd.IsEmpty())
        refused = L"请输入原密码";
    else if (newPwd != confirm)
        refused = L"新密码和确认密码不一致";
    else if (newPwd.GetLength() <= 5)
        refused = L"新密码至少6位";
    if (!refused) {
        std::string o = tztrader::CStringToAnsi(oldPwd);
        std::string n = tztrader::CStringToAnsi(newPwd);
        Keep(SubmitModify(o, n, ReplyTo(WM_TRADER_RESULT_BOX)));
        Wipe(o);
        Wipe(n);
    }
    Wipe(oldPwd);
    Wipe(newPwd);
    Wipe(confirm);
    if (refused) ShowBox(refused);
    return refused == nullptr;
}

LRESULT CModifyPasswordWnd::OnModifyReply(WPARAM, LPARAM lParam) {
    Answer a = TakeAnswer(lParam);
    if (a && a->head().msgid() == AnswerId()) ShowBox(ResultText(*a));
    return 0;
}
