/*
 * Hosts a panel window whose values live in a calculator inside a draw context, which is made when
 * the window is created. Callers change a copy of the values and store it back; the next paint
 * lays the panel out from the context into draw layers and draws those through a memory device
 * context.
 */
#include "CInfoItem.h"

#include "CImageOpt.h"
#include "XXXMS_MEMDC.h"
#include "lua_calculator.h"

BEGIN_MESSAGE_MAP(CInfoItem, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
END_MESSAGE_MAP()

CInfoItem::CInfoItem() = default;

CInfoItem::~CInfoItem() {
    if (m_hWnd) DestroyWindow();
    // Arrow images of a build that was never drawn go back to the cache.
    for (auto& [key, item] : m_items)
        if (item)
            for (auto& record : item->vecImages) {
                CImageOpt::DelImage(record.pImage);
                record.pImage = nullptr;
            }
    m_engine.Release();
}

int CInfoItem::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    // An existing context for this data type is kept, along with the values stored in it.
    if (!m_contexts.count(m_nDataType))
        m_contexts[m_nDataType] =
            std::make_shared<DrawContext>(static_cast<DrawContext::DataType>(m_nDataType));
    return 0;
}

std::shared_ptr<DrawContext> CInfoItem::GetContext() const {
    auto it = m_contexts.find(m_nDataType);
    return it == m_contexts.end() ? nullptr : it->second;
}

void CInfoItem::SetCalculator(std::shared_ptr<lua_calculator> calculator) {
    if (auto context = GetContext()) context->slot.SetCalculator(std::move(calculator));
}

std::shared_ptr<lua_calculator> CInfoItem::GetCalculator() {
    if (auto context = GetContext())
        if (auto stored = context->slot.GetCalculator()) return stored->clone();
    return create_lua_calculator();
}

void CInfoItem::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    XXXMS_MEMDC mem(&dc, rc);
    mem.FillSolidRect(&rc, m_bkColor);
    if (auto context = GetContext()) {
        BuildInfoPanelItems(context.get(), rc, m_items, &mem);
        context->bUpdated = 0;
    }
    // The layers are rebuilt even for an empty client area; just the drawing is left out.
    if (!rc.IsRectEmpty()) DrawInfoPanel(&mem, m_items);
}
