// The one-line legends along the top of every K-line pane: the instrument and period on the main
// pane with its MA or BOLL values, the indicator's title and series values on each indicator pane.
// Painters append TextItemSpec records to the caller's item; DrawTextItems draws them.
//
// Threads: UI thread, inside the chart window's paint.
#pragma once

#include "CDrawItem.h"
#include "CDrawMulti.h"
#include "DrawContext.h"

#include <tzwin/CDC.h>

#include <memory>
#include <string>

namespace tzproto {
class IndiRsp;
}

using LegendItem = std::shared_ptr<CDrawItem>;

void DrawKlineLegends(DrawContextMap* contexts, CDrawMulti* panes, CDC* dc, int period,
                      const LegendItem& legend, bool crossActive, int barCount, int crossIndex);
void DrawKlineLegendTitles(DrawContextMap* contexts, CDrawMulti* panes, CDC* dc, int period,
                           const LegendItem& legend);

void DrawMaLegend(const LegendItem& legend, const tzproto::IndiRsp* data, CDC* dc,
                  const MultiItem& pane, int period, bool crossActive, int barCount,
                  int crossIndex);
void DrawBollLegend(const LegendItem& legend, const tzproto::IndiRsp* data, CDC* dc,
                    const MultiItem& pane, int period, bool crossActive, int barCount,
                    int crossIndex);
#define TZ_LEGEND(Name)                                                                      \
    void Draw##Name##Legend(const LegendItem& legend, const tzproto::IndiRsp* data, CDC* dc, \
                            const MultiItem& pane, bool crossActive, int barCount,           \
                            int crossIndex);
TZ_LEGEND(Vol)
TZ_LEGEND(Macd)
TZ_LEGEND(Kdj)
TZ_LEGEND(Rsi)
TZ_LEGEND(Cr)
TZ_LEGEND(Psy)
TZ_LEGEND(Wr)
TZ_LEGEND(Dma)
TZ_LEGEND(Trix)
TZ_LEGEND(Bias)
TZ_LEGEND(Brar)
TZ_LEGEND(Cci)
TZ_LEGEND(Dmi)
#undef TZ_LEGEND

// Draws the instrument name and the period label at the pane's top left; the measured width.
float DrawPeriodTitle(CDC* dc, const MultiItem& pane, int period);
// The period label ("[日K]", ...); empty for an unknown period.
std::wstring PeriodLabel(int period);
// The bounding box of a text in the font on the device; false for an empty text.
bool MeasureChartText(const std::wstring& text, Gdiplus::RectF* out, const LOGFONTW& font, CDC* dc);
void DrawTextItems(CDC* dc, const std::shared_ptr<CDrawItem>& item);
