// What the K-line and the minute chart windows share: the data source they borrow, the answer
// mailbox their callbacks fill, the paced worker, the drawing contexts and the pane layout, the
// layered surface over the window's DC, the repaint gate (a redraw asked for during a paint runs
// once after it), the contract shown and its exchange's instruments, the cross-hair's state and
// its dialog, the command-centre name, and switching to the previous or next contract.
//
// Threads: the callbacks only push into the mailbox, which posts the queued message; the pacer
// only posts its message; everything else runs on the UI thread. Ownership: the window owns its
// mailbox, pacer, contexts and surface; the data source must outlive it.
#pragma once

#include "CChartPacer.h"
#include "CDrawEngine.h"
#include "CDrawMulti.h"
#include "CLayerDC.h"
#include "DrawContext.h"
#include "ChartAnswerBox.h"

#include "base.pb.h"
#include "service.pb.h"
#include "static.pb.h"

#include <tzwin/Afx.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CChartWnd : public CWnd {
public:
    ~CChartWnd() override;

    // Before Create: the pause between two paced messages.
    void SetPacerInterval(int ms) { m_pacer.SetInterval(ms); }
    const DrawContextMap& GetContexts() const { return m_contexts; }
    // Redraws run by the redraw message.
    int GetRedrawCount() const { return m_nRedraws; }

    // Read access for the host and tests (UI thread).
    const std::string& GetObjId() const { return m_strObjId; }
    const std::string& GetCode() const { return m_strCode; }
    const std::string& GetExchange() const { return m_strExchange; }
    const std::string& GetName() const { return m_strName; }
    const CDrawMulti& GetPaneLayout() const { return m_panes; }
    bool IsCrossShown() const { return m_bCrossShown; }

    // 1: the previous contract (of the watch list while the chart walks it, else of the
    // exchange's instruments), 2: the next one; both wrap around.
    void SwitchObject(int direction);

protected:
    // What tells one chart window from the other to the shared part.
    struct Kinds {
        UINT redrawMessage;  // runs a redraw
        UINT queuedMessage;  // drains the answers
        UINT pacerMessage;   // posted by the pacer, at most once per pacerIntervalMs
        int pacerIntervalMs;
        int crossKind;     // the context of the cross-hair lines
        int maxPanes;      // room in the pane layout
        bool crossRedraw;  // a redraw asked for repaints the cross-hair also while it is off
    };
    // source: null for the process's data centre.
    CChartWnd(IMarketDataSource* source, const Kinds& kinds);

    // After creation: the window's DC with layers over it; the mailbox wakes the window.
    void CreateSurface(int layers);
    // On destruction: stops the pacer, closes the mailbox and frees the surface.
    void StopAndRelease();
    // A callback that queues its answers for this window.
    DataCallback MakeCallback();
    // A subscription (Sub on) of the window's callback; the request's id.
    int Subscribe(tzproto::Request req);
    int Subscribe(tzproto::ServiceType service, const std::string& obj);
    // Cancels a request of the window when there is one and forgets its id.
    void Cancel(int* reqId, tzproto::ServiceType service);
    // False while a paint runs (the redraw is then run once after it).
    bool DeferWhilePainting();
    void PostRedraw() { PostMessage(m_kinds.redrawMessage); }
    // While visible and not painting: marks the contexts updated and posts the redraw at once,
    // or through the pacer.
    void RequestRedraw();
    void RequestPacedRedraw();
    // Every context updated; the cross-hair's only withCross.
    void MarkAllUpdated(bool withCross);
    // A fresh drawing context of each kind, the previous ones dropped.
    void ResetContexts(std::initializer_list<int> kinds);
    // The context of a kind, null when the window has none.
    std::shared_ptr<DrawContext> Context(int kind) const;

    // The command-centre name the window answers to, from creation to destruction.
    void RegisterCommands(const char* name);
    void UnregisterCommands();
    virtual bool OnCmdCenter(const std::string& target, const std::string& params) = 0;

    // The cross-hair dialog is told to close; the cross-hair is off.
    void CloseCrossDialog();
    // False when the point is the last one the mouse was seen at; else it is kept as such.
    bool TakeMousePoint(CPoint point);
    // The tags at a point: the pane under it, its rectangle and the point.
    void PlaceTags(DrawContext& tags, CPoint point) const;
    static void PlaceCross(DrawContext& cross, CPoint point);
    // Points on the edges count as inside.
    static bool InsideInclusive(const CRect& r, CPoint p);

    // The contract's global keys; with the step, the current view step names it too.
    void WriteCurrentObject(bool withStep);
    virtual void SaveCurrentObject() { WriteCurrentObject(true); }
    // The right-hand information follows the contract.
    void NotifyRightInfo(const std::string& objId);
    // Asks the exchange's data again for the same contract, the cross-hair's dialog closed.
    void ReloadObject();

    // The context menu's entries for the contract, ids from first on: the order, the watch
    // list, the drawn warning (off), the radar warning and its cancel, each behind its
    // separator; RunContractCommand carries out such an id (false for another).
    void AppendContractEntries(CMenu* menu, UINT first) const;
    bool RunContractCommand(UINT id, UINT first);

    // The switch's steps that differ between the charts.
    virtual bool SwitchesInWatchList() const;
    virtual void HideCrossForSwitch() = 0;
    virtual void ShowContract(const std::string& objId) = 0;
    virtual void ResetData() = 0;
    virtual void RequestStatic() = 0;
    virtual void AfterSwitch() {}

    // Lays the panes out, draws them into the layers and composes the whole client onto the
    // window (the bottom layer holds the background below the time axis too).
    void PresentChart();
    virtual void LayoutPanes() = 0;
    virtual void DrawPanes() = 0;
    // One answer of the window's source, by the window's id of its request.
    virtual void DecodeMessage(int reqId, const CMarketAnswer& answer) = 0;

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    IMarketDataSource* m_source;
    std::shared_ptr<ChartAnswerBox> m_answers = std::make_shared<ChartAnswerBox>();
    CChartPacer m_pacer;

    // UI thread only from here on.
    DrawContextMap m_contexts;
    CDrawEngine m_engine;
    std::unique_ptr<CLayerDC> m_layers;
    CDC* m_pDC = nullptr;
    bool m_bPainting = false;
    bool m_bRedrawPending = false;
    int m_nRedraws = 0;

    CDrawMulti m_panes;
    int m_nLaidOutCount = -1;
    CRect m_rcLaidOut;

    std::string m_strObjId;
    std::string m_strCode;
    std::string m_strExchange;
    std::string m_strName;
    std::vector<tzproto::InstrumentInfo> m_instruments;

    bool m_bCrossShown = false;
    bool m_bMovedByKey = false;  // the keys moved the cross-hair since the mouse last did
    CPoint m_ptLastMouse{-1, -1};

private:
    void RunRedraw();

    const Kinds m_kinds;
    std::string m_strCommandName;  // registered with the command centre; empty when not
};
