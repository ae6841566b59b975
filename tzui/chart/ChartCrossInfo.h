// The cross-hair read-outs of minute charts and the hand-over of the bar or minute under the
// cross-hair to the cross-hair information dialog: two process-wide shared messages and the
// command "tracecrossinfoDlg", which the dialog serves synchronously.
//
// Threads: UI thread only; the shared messages are written and read there and need no lock.
#pragma once

#include "CDrawItem.h"
#include "CDrawMulti.h"
#include "DrawContext.h"

#include "quote.pb.h"

#include <tzwin/CDC.h>

#include <memory>
#include <string>

// The hand-over messages; they start empty and each cross-hair move replaces their target.
extern std::shared_ptr<tzproto::QuoteMin> CrossInfoMinute;
extern std::shared_ptr<tzproto::QuoteKline> CrossInfoBar;

void DrawMinuteReadouts(CDrawMulti* panes, CDC* dc, bool crossActive, int slot,
                        const tzproto::QuoteMin* data, const std::shared_ptr<CDrawItem>& item,
                        const std::shared_ptr<DrawContext>& minute);
void DrawMinuteReadoutsEmpty(CDrawMulti* panes, CDC* dc, const std::shared_ptr<CDrawItem>& item,
                             const std::shared_ptr<DrawContext>& minute);
float DrawInstrumentName(CDC* dc, const MultiItem& pane, const std::wstring& name);

void SendMinuteToCrossInfo(const tzproto::QuoteMin* data, int slot, double refPrice);
void SendBarToCrossInfo(const tzproto::QuoteKline* data, int bar, int barCount,
                        const std::shared_ptr<DrawContext>& kline);

bool CopyMinuteSlots(tzproto::QuoteMin& dst, const tzproto::QuoteMin& src, int first, int second);
bool CopyBarPair(tzproto::QuoteKline& dst, const tzproto::QuoteKline* src, int first, int second);
