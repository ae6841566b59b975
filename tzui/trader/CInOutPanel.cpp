/*
 * Gives derived panels a white page with a header band and a set of owned captions. AddCaption
 * creates a caption, and the static helpers move, retitle and right-align it; they accept null, so
 * a caption whose window failed needs no test by the caller. Painting goes through a memory DC in
 * the order background, band, then the derived class's Draw on top.
 */
#include "CInOutPanel.h"

#include "CTZButton.h"

#include <tzwin/CClientDC.h>
#include <tzwin/CFont.h>
#include <tzwin/CPaintDC.h>

#include <algorithm>

#include "XXXMS_MEMDC.h"

int CInOutPanel::OnCreate(LPCREATESTRUCT cs) {
    if (CTraderPage::OnCreate(cs) == -1) return -1;
    m_background = RGB(255, 255, 255);
    return 0;
}

CTZButton* CInOutPanel::AddCaption(const CString& text, const LOGFONTW& font, COLORREF back,
                                   Place place) {
    auto caption = std::make_unique<CTZButton>();
    // A failure frees the object and still uses up the id, so later captions keep their ids.
    if (!caption->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, m_nextId++))
        return nullptr;
    caption->SetBackColor(back);
    caption->SetFont(font);
    caption->SetPureTextColor(kCaptionText);
    caption->SetDefAlign(0, place == Place::Label ? 2 : 1, place == Place::Label ? 0 : -1);
    caption->SetButtonText(text);
    m_captions.push_back(std::move(caption));
    return m_captions.back().get();
}

CRect CInOutPanel::PlaceCaption(CTZButton* caption, int left, int top, int width, int height) {
    CRect rc(left, top, left + width, top + height);
    if (caption && caption->GetSafeHwnd()) caption->MoveWindow(&rc, TRUE);
    return rc;
}

void CInOutPanel::SetCaptionText(CTZButton* caption, const CString& text) {
    if (!caption) return;
    caption->SetButtonText(text);
    if (caption->GetSafeHwnd()) caption->Invalidate(FALSE);
}

void CInOutPanel::AlignRight(CTZButton* caption, int width, int inset) {
    if (!caption || !caption->GetSafeHwnd()) return;
    CClientDC dc(caption);
    CFont font;
    font.CreateFontIndirect(&caption->GetLogFont());
    CFont* old = dc.SelectObject(&font);
    const int text = (int)dc.GetTextExtent(caption->GetButtonText()).cx;
    // The old font goes back before the local one is destroyed, since GDI should not delete a font
    // that is still selected.
    dc.SelectObject(old);
    // For a box of 100, an inset of 8 and a text 70 wide the text starts at 22 and ends at 92. The
    // vertical offset is passed back unchanged.
    caption->SetDefAlign(0, std::max(0, width - inset - text), caption->m_nY);
}

void CInOutPanel::OnPaint() {
    CPaintDC paint(this);
    CRect rc;
    GetClientRect(&rc);
    XXXMS_MEMDC dc(&paint, &rc);
    dc.FillSolidRect(&rc, m_background);
    dc.FillSolidRect(rc.left, rc.top, rc.Width(), kBandHeight, kBandColour);
    Draw(&dc);
}

void CInOutPanel::OnDestroy() {
    for (auto& caption : m_captions)
        if (caption->GetSafeHwnd()) caption->DestroyWindow();
    // Frees the objects, so pointers AddCaption returned are dead from here on.
    m_captions.clear();
    CTraderPage::OnDestroy();
}
