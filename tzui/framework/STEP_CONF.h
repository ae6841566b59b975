// One page step of the navigation history: which page the main window shows and how.
#pragma once

#include <tzbase/CString.h>

#include "CJsonObj.h"

class CJsonCpp;

// Page types.
enum EmPageType {
    PAGE_CONTRACT_LIST = 1,    // quote list of an exchange
    PAGE_OPTIONAL_LIST = 2,    // the watch list
    PAGE_CONTRACT_DETAIL = 3,  // contract details with the charts
    PAGE_LIVE = 4,             // live pages
    PAGE_NEWS = 5,             // news pages
    PAGE_CONTRACT_INFO = 6,    // the contract information page (F10)
    PAGE_MORE_INFO = 7,        // more information: the page of the step's MoreInfoSC address
    PAGE_FEATURE = 8,          // feature pages
    PAGE_DEAL_DETAIL = 9,      // the deal-detail page, with the right-hand information
    PAGE_MULTI_PERIOD = 10,    // the multi-period page
};

struct ContractListSC {
    CString strExchageId;  // the list's id: an exchange, or the watch list's id
    bool bRightInfoShow = true;
};

struct ContractDetailsSC {
    bool bRightInfoShow = true;
    bool bDownInfoShow = true;
    bool bIsKLineWnd = false;  // the K-line chart rather than the minute chart
    int emKlineCycle = 0;
    int emKlineMaOrOther = 0;  // 0 MA, 1 BOLL, 2 none
    int emKlineIndex = 0;      // 0 to 12: VOL, MACD, KDJ, RSI, CR, PSY, WR, DMA, TRIX, BIAS,
                               // BRAR, CCI, DMI
    int emKlineMapCount = 4;   // panes of the K-line chart
};

struct DealDetailSC {
    bool bRightInfoShow = true;
};

// The more-information address; never read from JSON.
struct MoreInfoSC {
    CString strUrl;
};

struct STEP_CONF : public CJsonObj {
    int m_PageType = PAGE_CONTRACT_DETAIL;
    CString m_strContract = L"Au(T+D).SGE";
    // The contract list opens on the gold exchange until a tab chooses another market.
    ContractListSC m_ContractListSC{L"SGE", true};
    ContractListSC m_OptionalListSC;
    ContractDetailsSC m_ContractDetailsSC;
    DealDetailSC m_DealDetailSC;
    MoreInfoSC m_MoreInfoSC;

    STEP_CONF() = default;
    STEP_CONF(const STEP_CONF&) = default;
    STEP_CONF& operator=(const STEP_CONF&) = default;
    virtual ~STEP_CONF() = default;

    // Takes the members the object has, keeps the others: {"m_PageType":3,
    // "m_strContract":"Ag(T+D).SGE"} over a copy of the current step opens another contract
    // with the rest of the step as it was. False when m_PageType is present but not 1 to 10.
    bool Parsing(CJsonCpp& json) override;

    bool operator==(const STEP_CONF& other) const;
    bool operator!=(const STEP_CONF& other) const { return !(*this == other); }
};
