// The deal-detail page: a title band with the contract's name and the key hint over a tick grid
// of four grids in pages. The page learns its contract from the page step (deal-detail page) or
// the command "tickmainWnd", asks for the exchange's static data and then the contract's ticks,
// and decodes the queued answers once a second. With the debug switch "outputtick" each tick
// answer is appended to dataout/<contract id>; contract ids are checked before they name a file.
//
// Threads: callbacks only copy answers into the shared queue; the rest runs on the UI thread.
// Ownership: the data source is borrowed and must outlive the window.
#pragma once

#include "CQuoteTickWnd.h"
#include "ChartAnswerBox.h"

#include <tzwin/Afx.h>

#include <memory>
#include <string>

class CQuoteTickMainWnd : public CWnd {
public:
    static constexpr UINT_PTR kTimerId = 1;

    // source: null for the process's data centre.
    explicit CQuoteTickMainWnd(IMarketDataSource* source = nullptr);
    ~CQuoteTickMainWnd() override;

    bool GetMsgFromCenter(const std::string& target, const std::string& params);
    int Req(const std::string& objs, tzproto::ServiceType service);
    void UpdateData();

    // Before Create, for tests: the dump switch and folder (ending in a separator).
    void SetDump(bool on, const std::string& folder);
    // Whether a contract id may name a dump file: letters, digits and ( ) + . - only, not
    // starting with a dot.
    static bool IsSafeObjId(const std::string& objId);

    const std::string& GetContract() const { return m_strContract; }
    const CString& GetTitleName() const { return m_strTitle[0]; }
    CQuoteTickWnd* GetTickWnd() const { return m_pTick.get(); }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    LRESULT OnStepManager(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void SetContract(const std::string& objId);
    void RenewStatic();
    void Dump(const std::string& block);
    void DrawTitle(CDC* dc, const CRect& band);

    IMarketDataSource* m_source;
    // Drained by the window's timer: a push wakes nothing.
    std::shared_ptr<ChartAnswerBox> m_answers = std::make_shared<ChartAnswerBox>();
    std::unique_ptr<CQuoteTickWnd> m_pTick;
    CString m_strTitle[2];
    std::string m_strContract, m_strCode, m_strExchange;
    std::string m_strAppliedDay;  // contract and trading day the rows belong to
    std::string m_strAppliedContract;
    int m_nStaticReqId = -1;
    int m_nTickReqId = -1;
    bool m_bDump = false;
    std::string m_strDumpFolder;
    bool m_bRegistered = false;
};
