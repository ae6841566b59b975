// What a chart renderer builds before it paints: candles, line segments, texts and images with
// their colours. A renderer keeps the items of its last paint in the element's DrawContext, so
// that the next renderer, the cross-hair and the information panels can reuse them.
//
// Threads: UI thread only; items are not locked. Ownership: items live on the heap behind
// std::shared_ptr and are never copied.
#pragma once

#include <tzwin/Gdiplus.h>

#include <cstdint>
#include <string>
#include <vector>

// A point of a candle record, in client pixels.
struct ChartPointF {
    float x = 0;
    float y = 0;
};

// One visible bar. All four x are the bar's centre.
struct CandleRecord {
    ChartPointF ptHigh;
    ChartPointF ptLow;
    ChartPointF ptOpen;
    ChartPointF ptClose;
    int64_t llTime = 0;
};

// One line segment of a price line.
struct LineSegRecord {
    LineSegRecord() = default;
    ~LineSegRecord() = default;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Gdiplus::ARGB clr = 0xFF000000;
    int nDashStyle = 0;
    double dValue = 0;
};

// A layout rectangle of a text.
struct ChartRectF {
    float x = 0, y = 0, width = 0, height = 0;
};

// One text, wide: converted once where it enters (a formatter's or the configuration's UTF-8),
// drawn and measured as it stands.
struct TextItemSpec {
    TextItemSpec();
    ~TextItemSpec() = default;
    ChartRectF rcText;
    Gdiplus::ARGB clrText = 0xFF000000;
    ChartRectF rcBack;
    COLORREF clrBack = 0;
    std::wstring strText;
    std::wstring strText2;
    LOGFONTW font;
    int nLineAlign = 0;  // kind 8: vertical alignment (0 near, 1 centre, 2 far)
    int nAlign = 0;      // kind 8: horizontal alignment
    int nClickId = 0;
    std::string strObj;
    std::string strField;
    double dValue = 0;
};

// An image of an information panel; the image is owned elsewhere.
struct ImageItemRecord {
    float x = 0, y = 0, width = 0, height = 0;
    int nId = 0;
    float fValue = 0;
    Gdiplus::Image* pImage = nullptr;
};

struct TextGroup {
    std::vector<TextItemSpec> vecAxisTexts;  // date-axis and minute time-axis labels
    std::vector<TextItemSpec> vecLabels;     // price scales, extreme-price and value labels
};

class CDrawItem {
public:
    // The kinds the chart engine creates; the information panels add 4, 6 and 11.
    enum Kind {
        KindBars = 0,
        KindLines = 4,
        KindPanelTexts = 6,
        KindTexts = 8,
        KindPriceLine = 9,
        KindImages = 11
    };

    explicit CDrawItem(int kind);
    ~CDrawItem();
    CDrawItem(const CDrawItem&) = delete;
    CDrawItem& operator=(const CDrawItem&) = delete;

    int bHide = 0;
    int nKind = 0;
    std::vector<LineSegRecord> vecLines;
    std::vector<TextItemSpec> vecTexts;
    std::vector<ImageItemRecord> vecImages;
    std::vector<CandleRecord> vecBars;
    Gdiplus::ARGB clrRise = 0xFF000000;
    Gdiplus::ARGB clrFall = 0xFF000000;
    float fBarWidth = 0;
    TextGroup textGroup;
};

// Opaque ARGB of a COLORREF (0x00BBGGRR -> 0xFFRRGGBB).
Gdiplus::ARGB ChartArgb(COLORREF clr);
