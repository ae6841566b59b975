#include "CDayInquiry.h"

BEGIN_MESSAGE_MAP(CDayInquiry, CTraderPage)
ON_MESSAGE(WM_DAYINQUIRY_REPLY, &CDayInquiry::OnQueryReply)
END_MESSAGE_MAP()

int CDayInquiry::OnCreate(LPCREATESTRUCT cs) {
    if (CTraderPage::OnCreate(cs) == -1) return -1;
    FillGrid();
    RefreshView();
    return 0;
}

void CDayInquiry::RefreshView() {
    DropPending();
    Keep(SendQuery(ReplyTo(WM_DAYINQUIRY_REPLY)));
}

void CDayInquiry::OnSize(UINT type, int cx, int cy) {
    CTraderPage::OnSize(type, cx, cy);
    FillGrid();
}

LRESULT CDayInquiry::OnQueryReply(WPARAM, LPARAM lParam) {
    Answer a = TakeAnswer(lParam);
    if (a && a->head().msgid() == AnswerId()) Parse(*a);
    FillGrid();
    return 0;
}

void CDayInquiry::FillGrid() {
    std::vector<CString> titles = Titles();
    m_table.cells.assign(1, titles);
    m_table.widths.clear();
    for (size_t c = 0; c < titles.size(); ++c) m_table.widths.push_back(ColumnWidth((int)c));
    int n = Records();
    for (int r = 0; r < n; ++r) m_table.cells.push_back(Cells(r));
}
