// The main dialog's pages: which children each page type shows, and where every child lies.
#include "CLog.h"
#include "CKLineMainWnd.h"
#include "CStepManager.h"
#include "CTzCefBrowser.h"
#include "CTzTermDlg.h"
#include "TermLinks.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"

#include <array>

using namespace tzterm;

namespace {

// Page types of the current step.
enum TermPage {
    // The same numbers stand as plain values in kNavPages and kPageMoreInfo of the command code,
    // so a renumbering has to be made in both places.
    kPageContractList = 1,
    kPageOptionalList = 2,
    kPageContractDetail = 3,
    kPageLive = 4,
    kPageNews = 5,
    kPageF10 = 6,
    kPageMoreInfo = 7,
    kPageFeature = 8,
    kPageDealDetail = 9,
    kPageMultiPeriod = 10,
};

// The cross-hair dialog's place over the K-line window (screen coordinates): the page step puts
// it by the chart's left edge, the chart command 80 px further right.
constexpr int kCrossInfoTop = 55;

// Loads a panel on its first visit only; coming back later keeps the page the user had reached.
void LoadIfUnset(CTzCefBrowser* browser, CUrlHandle::URL_TYPE type) {
    if (browser && browser->m_hWnd && !browser->IsSetUrl()) browser->Navigate(type, std::string());
}

}  // namespace

// The list must be complete, since a child left out is hidden. The result is kept in
// m_vecChildVisible, from which PlaceChildren shows the children again; nothing is moved here. A
// child without a window keeps its old flag.
void CTzTermDlg::ShowChildSet(const std::vector<int>& indexes) {
    for (int i = 0; i < (int)m_vecChildren.size(); ++i) {
        CWnd* child = m_vecChildren[i];
        if (!child || !child->m_hWnd) continue;
        bool show = std::find(indexes.begin(), indexes.end(), i) != indexes.end();
        child->ShowWindow(show ? SW_SHOW : SW_HIDE);
        m_vecChildVisible[i] = show ? 1 : 0;
    }
    // Every browser panel but the live page types in English.
    for (int i : {kChildNewsListBrowser, kChildNewsBrowser, kChildF10Browser, kChildMoreInfoBrowser,
                  kChildFeatureBrowser}) {
        CTzCefBrowser* browser = GetBrowser(i);
        if (browser && browser->m_hWnd) browser->SetEnglishInPut();
    }
}

void CTzTermDlg::ApplyCurrentStep() {
    // Before the children exist there is nothing to show or place, so an early call ends here.
    if (m_vecChildren.empty()) return;
    const STEP_CONF step = AfxGetStepManager()->GetCurrentStep();
    // Applying the step brings its own page back, which ends any page a command had put over it.
    m_bPageOffStep = false;
    std::vector<int> shown;
    switch (step.m_PageType) {
        case kPageContractList:
        case kPageOptionalList: {
            const ContractListSC& list = step.m_PageType == kPageContractList
                                             ? step.m_ContractListSC
                                             : step.m_OptionalListSC;
            // Both list pages share this one flag, so it is read again from the page's own
            // settings at each visit.
            m_bListRightHide = !list.bRightInfoShow;
            shown = {kChildTitle, kChildNavigation, kChildStatusbar, kChildQuoteList,
                     kChildZoomRight};
            if (!m_bListRightHide) shown.push_back(kChildRightInfo);
            ShowChildSet(shown);
            break;
        }
        case kPageContractDetail:
            m_bDetailRightHide = !step.m_ContractDetailsSC.bRightInfoShow;
            m_bDetailDownShow = step.m_ContractDetailsSC.bDownInfoShow;
            shown = {kChildTitle, kChildNavigation, kChildStatusbar, kChildKLineMain,
                     kChildZoomRight};
            if (!m_bDetailRightHide) shown.push_back(kChildRightInfo);
            shown.push_back(kChildZoomDown);
            // With the lower panel closed the news list is neither shown nor loaded; its first
            // load waits until a step opens the panel.
            if (m_bDetailDownShow) shown.push_back(kChildNewsListBrowser);
            ShowChildSet(shown);
            if (m_bDetailDownShow)
                LoadIfUnset(GetBrowser(kChildNewsListBrowser), CUrlHandle::newslist);
            break;
        case kPageLive:
            ShowChildSet({kChildTitle, kChildNavigation, kChildStatusbar, kChildLiveBrowser});
            LoadIfUnset(GetBrowser(kChildLiveBrowser), CUrlHandle::entrance);
            break;
        case kPageNews:
            ShowChildSet({kChildTitle, kChildNavigation, kChildStatusbar, kChildNewsBrowser});
            LoadIfUnset(GetBrowser(kChildNewsBrowser), CUrlHandle::newsIndex);
            break;
        case kPageF10: {
            ShowChildSet({kChildTitle, kChildNavigation, kChildStatusbar, kChildF10Browser});
            // Loaded once per contract.
            std::string contract = TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurObj());
            CTzCefBrowser* browser = GetBrowser(kChildF10Browser);
            // The contract is recorded only together with the load, so if the browser has no
            // window yet the next visit tries again. The record starts empty, hence an empty
            // contract loads nothing at first.
            if (contract != m_strF10Contract && browser && browser->m_hWnd) {
                browser->Navigate(CUrlHandle::f10, contract);
                m_strF10Contract = contract;
            }
            break;
        }
        case kPageMoreInfo: {
            ShowChildSet({kChildTitle, kChildNavigation, kChildStatusbar, kChildMoreInfoBrowser});
            CTzCefBrowser* browser = GetBrowser(kChildMoreInfoBrowser);
            // Loaded every time; only web addresses, kept in UTF-8.
            std::string url = WebAddressForPanel(step.m_MoreInfoSC.strUrl.GetString());
            if (url.empty())
                tz_log::CLog::GetInstance().OutputA(4, "tzui",
                                                    "more information refused: not a web address");
            else if (browser && browser->m_hWnd)
                browser->Navigate(url);
            break;
        }
        case kPageFeature:
            ShowChildSet({kChildTitle, kChildNavigation, kChildStatusbar, kChildFeatureBrowser});
            LoadIfUnset(GetBrowser(kChildFeatureBrowser), CUrlHandle::feature);
            break;
        case kPageDealDetail:
            m_bDealRightHide = !step.m_DealDetailSC.bRightInfoShow;
            shown = {kChildTitle, kChildNavigation, kChildStatusbar, kChildTickMain,
                     kChildZoomRight};
            if (!m_bDealRightHide) shown.push_back(kChildRightInfo);
            ShowChildSet(shown);
            break;
        case kPageMultiPeriod:
            ShowChildSet({kChildTitle, kChildNavigation, kChildStatusbar, kChildMorePeriod});
            // The step's contract becomes the current one, so later commands that carry no Obj
            // work with it too.
            m_strCurContract = TzCfg::UNICODEtoUTF8(step.m_strContract.GetString());
            if (m_hooks.morePeriodRequest)
                m_hooks.morePeriodRequest(GetChild(kChildMorePeriod), m_strCurContract);
            break;
        default:
            break;  // the visible set stays; the windows are placed again
    }
    // Has to follow the switch, because the places depend on the visible set and the hide flags
    // set there.
    PlaceChildren();
    // Comes after the placing because it reads the chart's window rectangle; earlier it would
    // follow the chart's former place.
    if (step.m_PageType == kPageContractDetail) MoveCrossInfoDlg(kCrossInfoLeftOfPage);
}

// Keeps the dialog's size and does nothing while either window is missing. With the chart at (170,
// 140) on the screen and left = 80 the dialog goes to (250, 195).
void CTzTermDlg::MoveCrossInfoDlg(int left) {
    CWnd* chart = GetChild(kChildKLineMain);
    if (!chart || !chart->m_hWnd || !m_pCrossInfoDlg || !m_pCrossInfoDlg->m_hWnd) return;
    CRect chartRect, dlgRect;
    chart->GetWindowRect(&chartRect);
    m_pCrossInfoDlg->GetWindowRect(&dlgRect);
    m_pCrossInfoDlg->MoveWindow(chartRect.left + left, chartRect.top + kCrossInfoTop,
                                dlgRect.Width(), dlgRect.Height(), TRUE);
}

// Works out all places from the client area and the hide flags, then applies them to the children
// that have a window. In a 1200 x 720 client area the navigation takes x 0 to 70 and y 40 to 690,
// and the right panel x 871 to 1200.
void CTzTermDlg::PlaceChildren() {
    CRect client;
    GetClientRect(&client);
    const int L = client.left, T = client.top, R = client.right, B = client.bottom;
    auto flag = [this](int i) { return i < (int)m_vecChildVisible.size() && m_vecChildVisible[i]; };

    // At a width of 1200 the chart ends at 864 with the right panel and at 1193 without it, one
    // pixel short of the zoom bar in both cases.
    const int chartRight = m_bDetailRightHide ? R - 7 : R - 336;
    // At a height of 720 the chart ends at 683 without the lower panel, at 509 with the news list
    // unfolded and at 652 with it folded.
    const int chartBottom = !m_bDetailDownShow ? B - 37 : (m_bDetailDownUnfold ? B - 211 : B - 68);
    // The three pages share one zoom bar but each has its own hide flag, so a flag counts only
    // while its page's main child is visible. A panel hidden on the chart page thus does not shift
    // the bar on the quote list.
    const bool rightHidden = (flag(kChildKLineMain) && m_bDetailRightHide) ||
                             (flag(kChildQuoteList) && m_bListRightHide) ||
                             (flag(kChildTickMain) && m_bDealRightHide);
    const int barLeft = rightHidden ? R - 6 : R - 335;

    // Indexed by the child constants, so a new child needs its rectangle here as well.
    std::array<CRect, kChildCount> place;
    place[kChildTitle] = CRect(L, T, R, T + 40);
    place[kChildNavigation] = CRect(L, T + 40, L + 70, B - 30);
    place[kChildPopupManager] = CRect(L, T, R, B);
    place[kChildStatusbar] = CRect(L, B - 30, R, B);
    place[kChildKLineMain] = CRect(L + 70, T + 40, chartRight, chartBottom);
    // The bar moves with the chart's lower edge: at a height of 720 it covers y 509 to 515 when
    // unfolded, and the news list starts at 516.
    place[kChildZoomDown] = CRect(L + 70, chartBottom, chartRight, chartBottom + 6);
    place[kChildQuoteList] = CRect(L + 70, T + 40, m_bListRightHide ? R - 6 : R - 335, B - 30);
    place[kChildTickMain] = CRect(L + 70, T + 40, m_bDealRightHide ? R - 6 : R - 335, B - 30);
    place[kChildZoomRight] = CRect(barLeft, T + 41, barLeft + 6, B - 31);
    place[kChildRightInfo] = CRect(R - 329, T + 40, R, B - 30);
    // The right edge is the chart's, so the list widens with the chart when the right panel is
    // hidden. At a height of 720 it covers y 516 to 689 unfolded and 659 to 689 folded.
    place[kChildNewsListBrowser] =
        CRect(L + 70, m_bDetailDownUnfold ? B - 204 : B - 61, chartRight, B - 31);
    for (int i : {kChildLiveBrowser, kChildNewsBrowser, kChildF10Browser, kChildMoreInfoBrowser,
                  kChildFeatureBrowser})
        place[i] = CRect(L + 70, T + 41, R, B - 31);
    place[kChildMorePeriod] = CRect(L + 70, T + 40, R, B - 30);

    for (int i = 0; i < (int)m_vecChildren.size() && i < kChildCount; ++i) {
        CWnd* child = m_vecChildren[i];
        if (!child || !child->m_hWnd) continue;
        // Visibility is set again from the stored flags, so an unknown page type keeps the former
        // set and still gets fresh places.
        child->ShowWindow(flag(i) ? SW_SHOW : SW_HIDE);
        // MoveWindow takes a width and a height, not the right and bottom edges: the status bar of
        // a 1200 x 720 area is passed as 0, 690, 1200, 30.
        child->MoveWindow(place[i].left, place[i].top, place[i].Width(), place[i].Height(), TRUE);
    }
}
