#include "CChartWnd.h"

#include "CDataCenterSource.h"

CChartWnd::CChartWnd(IChartDataSource* source, UINT redrawMessage, UINT queuedMessage,
                     UINT pacerMessage, int pacerIntervalMs)
    : m_source(source ? source : CDataCenterSource::Instance()),
      m_pacer(pacerMessage, pacerIntervalMs),
      m_redrawMsg(redrawMessage),
      m_queuedMsg(queuedMessage) {}

CChartWnd::~CChartWnd() {
    m_pacer.Stop();
}

void CChartWnd::CreateSurface(int layers) {
    m_pDC = GetDC();
    if (m_pDC) m_layers = std::make_unique<CLayerDC>(m_pDC, layers);
    m_pacer.Start(GetSafeHwnd());
}

void CChartWnd::StopAndRelease() {
    m_pacer.Stop();
    if (m_layers) m_layers->Release();
    m_layers.reset();
    m_engine.Release();
    if (m_pDC) ReleaseDC(m_pDC);
    m_pDC = nullptr;
}

DataCallback CChartWnd::MakeCallback() {
    return MsgQ::QueueCallback(m_queue, GetSafeHwnd(), m_queuedMsg);
}

bool CChartWnd::DeferWhilePainting() {
    if (!m_bPainting) return true;
    m_bRedrawPending = true;
    return false;
}

void CChartWnd::RunRedraw() {
    m_bPainting = true;
    PresentChart();
    ++m_nRedraws;
    m_bPainting = false;
    if (m_bRedrawPending) {
        m_bRedrawPending = false;
        PostMessage(m_redrawMsg);
    }
}

LRESULT CChartWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == m_redrawMsg) {
        RunRedraw();
        return 0;
    }
    if (message == m_queuedMsg) {
        for (const auto& msg : m_queue->TakeAll()) DecodeMessage(*msg);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CChartWnd::OnPaint() {
    CPaintDC dc(this);
    if (IsWindowVisible()) PresentChart();
}

BOOL CChartWnd::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CChartWnd::ResetContexts(std::initializer_list<int> kinds) {
    m_contexts.clear();
    for (int kind : kinds)
        m_contexts[kind] = std::make_shared<DrawContext>(static_cast<DrawContext::DataType>(kind));
}

std::shared_ptr<DrawContext> CChartWnd::Context(int kind) const {
    auto it = m_contexts.find(kind);
    return it == m_contexts.end() ? nullptr : it->second;
}
