// The painter of every chart element. A chart window owns one engine; it paints by walking its
// context map in ascending kind order and calling Draw for every pane of each kind on layer 0 of
// its CLayerDC (the K-line panes and the minute price pane store the candle item, the visible
// range and the slot layout in their contexts before the volume, indicator, axis and cross-hair
// elements read them), then draws the cross-hair on its own layers and presents.
//
// Renderers report only through their result: a missing context or missing data is a normal
// state that draws nothing of its own. The shared data messages are never modified.
//
// Threads: UI thread only, inside the window's paint, which holds the read side of the chart
// data lock. Ownership: the engine owns its pen and brushes; Release frees them.
#pragma once

#include "CDrawItem.h"
#include "CDrawMulti.h"
#include "DrawContext.h"

#include <tzbase/CString.h>
#include <tzwin/CDC.h>

#include <memory>
#include <vector>

namespace tzproto {
class QuoteKline;
class QuoteMin;
class IndiRsp;
}  // namespace tzproto

class CDrawEngine {
public:
    CDrawEngine();
    ~CDrawEngine();
    CDrawEngine(const CDrawEngine&) = delete;
    CDrawEngine& operator=(const CDrawEngine&) = delete;

    void Release();

    // Draws one pane of the kind; the rectangle may be moved inwards (pass a copy).
    bool Draw(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);

    // K-line main panes (kinds 0, 6, 7).
    bool DrawKlinePane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawKlineMaPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawKlineBollPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    void DrawCandles(CDC* dc, const std::shared_ptr<CDrawItem>& item);

    // Volume pane and date axis.
    bool DrawVolPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawDateAxis(DrawContextMap* contexts, RECT* pane, CDC* dc);

    // Indicator panes on the bar scale (kinds 9 to 20).
    bool DrawMacdPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawKdjPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawRsiPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawCrPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawPsyPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawWrPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawDmaPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawTrixPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawBiasPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawBrarPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawCciPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawDmiPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);

    // Indicator panes on the minute scale (kinds 23 to 34).
    bool DrawMinMacdPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawMinKdjPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawMinRsiPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawMinCrPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawMinPsyPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawMinWrPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawMinDmaPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawMinTrixPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawMinBiasPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawMinBrarPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawMinCciPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawMinDmiPane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);

    // Minute chart.
    bool DrawMinPricePane(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawMinAverageLine(DrawContextMap* contexts, RECT* pane, CDC* dc);
    bool DrawMinVolume(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);

    // Cross-hairs.
    bool DrawKlineCross(DrawContextMap* contexts, RECT* pane, int reserved, CDC* lineDc, bool show,
                        CDrawMulti* layout, CDC* legendDc, bool keyboard);
    bool DrawMinCross(DrawContextMap* contexts, RECT* pane, int reserved, CDC* lineDc, bool show,
                      CDrawMulti* layout, CDC* readoutDc, bool keyboard);

    // Session grid and line primitives of minute charts.
    void DrawSessionGrid(CPen* pen, RECT pane, CDC* dc, int slotCount, float step);
    void DrawHGrid(CPen* pen, RECT pane, CDC* dc, int n);
    void DrawDotLine(float x1, float y1, float x2, float y2, CDC* dc, CPen* pen, COLORREF clr);
    void DrawSolidLine(float x1, float y1, float x2, float y2, CDC* dc, COLORREF clr);

    // Frames.
    void ClearTitleStrip(RECT strip, CDC* dc, int flag);
    void DrawIndicatorFrame(CPen* pen, RECT pane, CDC* dc);
    void DrawKlineFrame(CPen* pen, RECT pane, CDC* dc, int n);
    bool DrawTipFrame(RECT pane, CDC* dc);

    CPen* pPen = nullptr;
    CPen* pOldPen = nullptr;
    CBrush* pNullBrush = nullptr;
    CBrush* pFallBrush = nullptr;
    CBrush* pRiseBrush = nullptr;
    CBrush* pOldBrush = nullptr;

private:
    // The marker images of the highest and lowest bar: the record's own, else the skin's.
    const std::vector<Gdiplus::Image*>& MarkImages(const DrawDisplayInfo& d);
    std::vector<Gdiplus::Image*> m_skinMarks;
    bool m_skinMarksLoaded = false;

    // One line with a fresh pen attached to pen (solid or dotted).
    void PenLine(CPen* pen, CDC* dc, int style, COLORREF clr, int x1, int y1, int x2, int y2);
    void BeginPen(CDC* dc, int style, COLORREF clr);
    void EndPen(CDC* dc);
    bool DrawKlineMain(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
    bool DrawIndicator(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc, int indicator);
    bool DrawMinIndicator(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc, int indicator);
};

// Minute time axis (kind 37); uses no state of the engine.
bool DrawMinTimeAxis(DrawContextMap* contexts, RECT* pane, int kind, CDC* dc);
// The labels the date axis and the minute time axis paint, before they are measured.
std::vector<TextItemSpec> DateAxisLabels(DrawContextMap* contexts, const RECT& axis);
std::vector<TextItemSpec> MinTimeAxisLabels(DrawContextMap* contexts, const RECT& axis);

// The pen call of the minute average line and volume bars: MoveTo and LineTo with the pen the
// caller selected.
void DrawSegment(float x1, float y1, float x2, float y2, CDC* dc);

// Clock time of a slot of a minute chart ("%H:%M").
void FormatSlotTime(CString& out, int slotCount, int64_t startTime, int slot);
void FormatTimeHMW(CString& out, int64_t time);
// The slot count the pane lays out: 375 for 376, 750 for 752.
int EffectiveSlotCount(int slotCount);
// The minute of a day at slot s, given the slot of each of its minutes in time order: the last
// one standing at or before s, the first one before them all; -1 for a day without minutes.
int MinuteAtSlot(const std::vector<int>& slots, int s);

// Frames and value scales.
void DrawValueLabels(RECT pane, CDC* dc, double topValue, double bottomValue);
void AddPriceScaleLabels(const std::shared_ptr<CDrawItem>& item, RECT rc, float topValue,
                         float bottomValue, int n);
void FillBorderedBox(Gdiplus::Graphics* g, Gdiplus::SolidBrush* brush, Gdiplus::ARGB fill,
                     Gdiplus::ARGB border, float x, float y, float width, float height);

// Cross-hair tags.
bool DrawKlineCrossLabels(DrawContextMap* contexts, RECT* pane, int reserved, CDC* tagDc,
                          bool keyboard);
bool DrawMinCrossLabels(DrawContextMap* contexts, RECT* pane, int reserved, CDC* tagDc,
                        bool keyboard);
