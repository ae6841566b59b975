// What the K-line and the minute chart windows share: the data source they borrow, the answer
// queue their callbacks fill, the paced worker, the drawing contexts, the layered surface over the
// window's DC, and the repaint gate (a redraw asked for during a paint runs once after it).
//
// Threads: the callbacks only push onto the queue and post the queued message; the pacer only
// posts its message; everything else runs on the UI thread. Ownership: the window owns its
// queue, pacer, contexts and surface; the data source must outlive it.
#pragma once

#include "CChartPacer.h"
#include "CDrawEngine.h"
#include "CLayerDC.h"
#include "DrawContext.h"
#include "IChartDataSource.h"
#include "MsgQ.h"

#include "base.pb.h"

#include <tzwin/Afx.h>

#include <initializer_list>
#include <memory>

class CChartWnd : public CWnd {
public:
    ~CChartWnd() override;

    // Before Create: the pause between two paced messages.
    void SetPacerInterval(int ms) { m_pacer.SetInterval(ms); }
    const DrawContextMap& GetContexts() const { return m_contexts; }
    // Redraws run by the redraw message.
    int GetRedrawCount() const { return m_nRedraws; }

protected:
    // source: null for the process's data centre. redrawMessage runs a redraw, queuedMessage
    // drains the answers; the pacer posts pacerMessage at most once per pacerIntervalMs.
    CChartWnd(IChartDataSource* source, UINT redrawMessage, UINT queuedMessage, UINT pacerMessage,
              int pacerIntervalMs);

    // After creation: the window's DC with layers over it.
    void CreateSurface(int layers);
    // On destruction: stops the pacer and frees the surface.
    void StopAndRelease();
    // A callback that queues its answers for this window.
    DataCallback MakeCallback();
    // False while a paint runs (the redraw is then run once after it).
    bool DeferWhilePainting();
    void PostRedraw() { PostMessage(m_redrawMsg); }
    // A fresh drawing context of each kind, the previous ones dropped.
    void ResetContexts(std::initializer_list<int> kinds);
    // The context of a kind, null when the window has none.
    std::shared_ptr<DrawContext> Context(int kind) const;

    virtual void PresentChart() = 0;
    virtual void DecodeMessage(const tzproto::BaseMsg& msg) = 0;

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    IChartDataSource* m_source;
    std::shared_ptr<MsgQ::MsgQ> m_queue = std::make_shared<MsgQ::MsgQ>();
    CChartPacer m_pacer;

    // UI thread only from here on.
    DrawContextMap m_contexts;
    CDrawEngine m_engine;
    std::unique_ptr<CLayerDC> m_layers;
    CDC* m_pDC = nullptr;
    bool m_bPainting = false;
    bool m_bRedrawPending = false;
    int m_nRedraws = 0;

private:
    void RunRedraw();

    const UINT m_redrawMsg;
    const UINT m_queuedMsg;
};
