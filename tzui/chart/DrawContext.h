// The data context of one chart element kind. A chart window keeps one per kind in a map from the
// kind to a shared pointer; the renderers read the stored messages, work out the display (visible
// range, price range, bar width) and write it back so that later panes and the cross-hair reuse it.
//
// Threads: UI thread, except the data slot, whose pointers may be exchanged from any thread.
#pragma once

#include "DrawDataSlot.h"

#include "static.pb.h"

#include <tzwin/Gdiplus.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDrawItem;

// The display record of a context.
struct DrawDisplayInfo {
    double dMaxPrice = 0;
    double dMinPrice = 0;
    int nShowCount = 0;
    int nOffset = 0;
    int emPeriod = 9;  // PeriodType Day
    double dBarWidth = 0;
    int64_t llTotalCount = 0;
    int nSlotCount = -1;
    int64_t llStartTime = 0;
    double dRefPrice = 0;
    int nMode = 0;
    int nCrossIndex = 0;
    std::string strTradingDay;
    int nFirstSlot = 0;
    int nOtherFirstSlot = 0;
    // Minute charts: the day's sessions (start and end of each, given by the window), and the slot
    // of each minute the price pane placed on today's and on the other day's line.
    std::vector<int64_t> vecSessions;
    std::vector<int> vecSlots;
    std::vector<int> vecOtherSlots;
    // [0] low mark, label right; [1] low mark, label left; [2] high mark, label left;
    // [3] high mark, label right. Owned by the window.
    std::vector<Gdiplus::Image*> vecMarkImages;
};

class DrawContext {
public:
    // The element kinds; the numbers key the context map and name the kind of a pane.
    enum DataType : int {
        Kline = 0,
        MinPrice = 1,
        Spare = 2,
        QuotePanel = 5,
        KlineMa = 6,
        KlineBoll = 7,
        Vol = 8,
        Macd = 9,
        Kdj = 10,
        Rsi = 11,
        Cr = 12,
        Psy = 13,
        Wr = 14,
        Dma = 15,
        Trix = 16,
        Bias = 17,
        Brar = 18,
        Cci = 19,
        Dmi = 20,
        MinAvgLine = 21,
        MinVol = 22,
        MinMacd = 23,
        MinKdj = 24,
        MinRsi = 25,
        MinCr = 26,
        MinPsy = 27,
        MinWr = 28,
        MinDma = 29,
        MinTrix = 30,
        MinBias = 31,
        MinBrar = 32,
        MinCci = 33,
        MinDmi = 34,
        DateAxis = 35,
        KlineCross = 36,
        MinTimeAxis = 37,
        MinCross = 38,
        KlineCrossTag = 39,
        MinCrossTag = 40,
        KlineInfoPanel = 41,
        MinInfoPanel = 42,
        MmpPanel = 43,
    };

    explicit DrawContext(DataType type);
    ~DrawContext();
    DrawContext(const DrawContext&) = delete;
    DrawContext& operator=(const DrawContext&) = delete;

    int bUpdated = 0;
    DataType emType;
    DrawDataSlot slot;
    DrawDisplayInfo display;
    float fCrossX = 0, fCrossY = 0;
    int nCrossPaneType = 0;
    float fTagX = 0, fTagY = 0;
    RECT rcCrossPane{0, 0, 0, 0};
    std::shared_ptr<CDrawItem> spItemMain;
    std::shared_ptr<CDrawItem> spItemSecond;
    std::shared_ptr<CDrawItem> spItemText;
    tzproto::StaticCode staticCode;
    std::string strObjId;
    tzproto::InstrumentInfo instrument;
    int nTradingUnit = 1;
    std::wstring strObjName;
};

// The context map of a chart window, ordered by kind.
using DrawContextMap = std::map<int, std::shared_ptr<DrawContext>>;
