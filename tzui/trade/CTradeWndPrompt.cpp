/*
 * Runs each box modally, so a call returns once the user has answered. The two order boxes differ
 * by painter, and the order's text reaches its painter through the shared ConfirmationLines.
 */
#include "CTradeWndPrompt.h"

#include <CTZMessageBox.h>

#include "COrderConfirmationBox.h"
#include "TradeDraw.h"

int CTradeWndPrompt::Ask(const std::wstring& text, const std::wstring& caption, int type) {
    return CTZMessageBox(m_owner, CString(text.c_str()), CString(caption.c_str()), (UINT)type);
}

int CTradeWndPrompt::ConfirmOrder(const std::wstring& title,
                                  const std::vector<std::wstring>& lines) {
    // Filled before DoModal, because DrawOrderConfirmation reads it while painting and draws
    // nothing for fewer than four lines.
    ConfirmationLines() = lines;
    COrderConfirmationBox box;
    box.SetTitleText(CString(title.c_str()));
    box.contentPainter = &DrawOrderConfirmation;
    return (int)box.DoModal();
}

int CTradeWndPrompt::FundsShortage() {
    COrderConfirmationBox box;
    box.SetTitleText(L"操作确认");
    box.okText = L"立即转账";
    box.contentPainter = &DrawFundsShortage;
    return (int)box.DoModal();
}
