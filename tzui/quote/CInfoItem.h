// The window of every information panel (the quote panel, the cross-hair panels of the charts,
// the order book of the trading window): a child window with one DrawContext of its data type,
// whose calculator holds the panel's values, painted from the information-item layouts.
//
// A derived panel sets its data type (and background colour) before the window is created, and
// for each update takes GetCalculator (a copy of the stored values), sets values by name,
// stores it back with SetCalculator and invalidates the window. After a paint the text layer
// (GetItems(), key InfoLayerTexts) holds the laid-out cells for hit testing: a cell with a
// non-zero nClickId whose rcBack holds the point was clicked.
//
// Threads: UI thread only. The calculator pointer is exchanged under the context's slot lock.
// Ownership: the panel owns its context and layers; both are shared pointers a caller may keep.
#pragma once

#include <memory>

#include <tzwin/Afx.h>

#include "CDrawEngine.h"
#include "DrawContext.h"
#include "InfoPanelPainter.h"

class lua_calculator;

class CInfoItem : public CWnd {
public:
    CInfoItem();
    ~CInfoItem() override;

    // Stores the panel's values; dropped while the window (and so its context) does not exist.
    void SetCalculator(std::shared_ptr<lua_calculator> calculator);
    // A copy of the stored values, or a new empty calculator when none is stored.
    std::shared_ptr<lua_calculator> GetCalculator();

    int GetDataType() const { return m_nDataType; }
    COLORREF GetBackColor() const { return m_bkColor; }
    // The context of the panel's data type, null before the window exists.
    std::shared_ptr<DrawContext> GetContext() const;
    // The draw layers of the last paint.
    const InfoDrawItems& GetItems() const { return m_items; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    DECLARE_MESSAGE_MAP()

protected:
    DrawContextMap m_contexts;
    int m_nDataType = -1;
    InfoDrawItems m_items;
    CDrawEngine m_engine;
    COLORREF m_bkColor = 0;
};
