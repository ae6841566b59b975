/*
 * Lets the user edit the stop-loss and take-profit rows of one position, together with the tick
 * offsets used for the order price. CBracketEditorLogic holds the rows and does the saving, while
 * this window shows them in a list with edit fields. Typed text stays in those fields until
 * SyncRows copies it into the logic, which must happen before a row is added or deleted and before
 * Save. SetOrderData has to run before the window is created, because OnCreate fills the controls
 * from the logic and nothing refreshes them later.
 */
#include "CSurplusLoss.h"

#include <cwchar>

#include <CEditEx.h>
#include <CTZButton.h>
#include <WidgetMessages.h>
#include <XXXMS_MEMDC.h>

#include <tzwin/CPaintDC.h>

#include "CTradeScrollWnd.h"
#include "TradeDraw.h"
#include "TradeSkin.h"
#include "TradeTexts.h"
#include "TzCfg.h"

BEGIN_MESSAGE_MAP(CSurplusLoss, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_DESTROY()
ON_MESSAGE(SSWM_SSBUTTONEX_BUTTONDOWN, &CSurplusLoss::OnButtonDown)
END_MESSAGE_MAP()

namespace {

// These values are the keys of m_labels and the button indexes that come back in lParam. The
// window ids of the children are separate and come from m_nextId.
enum {
    kInfo = 1001,
    kDeleteAll = 1002,
    kAdd = 1003,
    kStopBefore = 1004,
    kStopAfter = 1005,
    kTakeBefore = 1006,
    kTakeAfter = 1007,
    kExample = 1008,
    kHint = 1009,
    kCancel = 1010,
    kConfirm = 1011,
    kListTitle = 1012,
    kTicksTitle = 1013,
};

// kInfo has no fixed text, as its line comes from the logic. The line breaks in the example are
// where OnPaint splits it.
const wchar_t* TextOf(int id) {
    switch (id) {
        case kDeleteAll:
            return L"全部删除";
        case kAdd:
            return L"新增";
        case kStopBefore:
            return L"触发止损后，以最新价调整";
        case kStopAfter:
        case kTakeAfter:
            return L"个最小变动价位发出委托";
        case kTakeBefore:
            return L"触发止盈后，以最新价调整";
        case kExample:
            return L"例：Au(T+D)最小变动价位0.01元，30个最小变动价位即0.3元，以平多单为例，\n"
                   L"会以最新价-0.3元发出止损委托；Ag(T+D)最小变动价位1元，10个最小变动价\n"
                   L"位即10元，以平多单为例，会以最新价-10元发出止损委托";
        case kHint:
            return L"提示：修改止损止盈设置时，暂停监控该合约原设置";
        case kCancel:
            return L"取消";
        case kConfirm:
            return L"确定";
        case kListTitle:
            return L"止盈止损设置";
        case kTicksTitle:
            return L"委托价设置";
        default:
            return L"";
    }
}

}  // namespace

// The config source and the prompt are dereferenced here, so the context must supply both.
CSurplusLoss::CSurplusLoss(const TradeWndContext& context, std::function<void()> close)
    : m_close(std::move(close)) {
    const TradeWndContext& s = context;
    CBracketEditorLogic::Hooks hooks;
    // The notice hook captures the prompt pointer itself, so it does not depend on the context
    // object living on; the prompt must outlive the logic.
    ITradePrompt* prompt = s.prompt;
    hooks.notice = [prompt](const std::wstring& text) { prompt->Ask(text, L"提示", 0); };
    // Capturing this is valid because the window owns m_logic and the hook with it.
    hooks.close = [this] {
        if (m_close) m_close();
    };
    m_logic = std::make_unique<CBracketEditorLogic>(*s.cfg, *s.prompt, s.post, hooks);
}

CSurplusLoss::~CSurplusLoss() = default;

// Only members and the logic change here; controls that already exist keep their old content.
void CSurplusLoss::SetOrderData(const CString& contract, const CString& direction, int lots,
                                const std::map<std::string, std::vector<TStopOrderInfo>>& stored,
                                int decimals, double latest) {
    m_contract = contract, m_direction = direction, m_lots = lots;
    m_logic->SetOrderData(CStringToAnsi(contract), direction.GetString(), lots, stored, decimals,
                          latest);
}

// Makes a flat white button that looks like plain text; callers recolour the ones meant to be
// pressed. The map owns the button and the returned pointer is borrowed. Each id may be used once,
// since a second call would replace the stored pointer and the first button would never be freed.
CTZButton* CSurplusLoss::Label(int id, const CString& text) {
    auto* b = new CTZButton;
    b->Create(WS_CHILD | WS_VISIBLE, CRect(), this, m_nextId++);
    b->SetIndex(id);
    b->SetBackColor(0xFFFFFF);
    b->SetPureButton(true, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
    b->SetPureTextColor(0, 0, 0, 0);
    b->SetButtonText(text);
    b->SetFont(TradeSkin::Font("TradeSystem", "NormalFont"));
    m_labels[id] = b;
    return b;
}

// The children are created with empty rectangles and get their places in OnSize. The list is made
// after the labels and tick fields, and the other methods take a non-null m_list as the sign that
// those exist too.
int CSurplusLoss::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    Label(kInfo, m_logic->InfoLine().c_str())->SetDefAlign(0, 0, 0);
    CTZButton* del = Label(kDeleteAll, TextOf(kDeleteAll));
    del->SetPureButton(true, 0xFFFFFF, 0x6666E0, 0x6666E0, 0xCCCCCC);
    del->SetPureTextColor(0x6666E0, 0xFFFFFF, (COLORREF)-1, (COLORREF)-1);
    del->SetBorder(1, 0x6666E0);
    del->SetCornorSize(2);
    CTZButton* add = Label(kAdd, TextOf(kAdd));
    add->SetPureTextColor(0xFFFFFF, 0xFFFFFF, (COLORREF)-1, (COLORREF)-1);
    add->SetPureButton(true, 0xF58F1A, 0xFFA32E, 0xE17B06, 0xCCCCCC);
    add->SetCornorSize(2);
    for (int id : {kStopBefore, kStopAfter, kTakeBefore, kTakeAfter, kExample, kHint})
        Label(id, TextOf(id))->SetDefAlign(0, 0, 0);
    m_labels[kHint]->ShowWindow(SW_HIDE);
    // The example runs over three lines: the editor paints it in the label's place.
    m_labels[kExample]->ShowWindow(SW_HIDE);
    Label(kListTitle, TextOf(kListTitle))->SetDefAlign(0, 0, 0);
    Label(kTicksTitle, TextOf(kTicksTitle))->SetDefAlign(0, 0, 0);
    CTZButton* cancel = Label(kCancel, TextOf(kCancel));
    cancel->SetPureTextColor(0xF58F1A, 0xFFFFFF, (COLORREF)-1, (COLORREF)-1);
    cancel->SetPureButton(true, 0xFFFFFF, 0xFF9933, 0xFF9933, 0xCCCCCC);
    cancel->SetBorder(1, 0xF58F1A);
    cancel->SetCornorSize(2);
    CTZButton* confirm = Label(kConfirm, TextOf(kConfirm));
    confirm->SetPureTextColor(0xFFFFFF, 0xFFFFFF, (COLORREF)-1, (COLORREF)-1);
    confirm->SetPureButton(true, 0xF58F1A, 0xFFA32E, 0xE17B06, 0xCCCCCC);
    confirm->SetCornorSize(2);
    for (CEditEx** field : {&m_stopTicks, &m_takeTicks}) {
        *field = new CEditEx;
        (*field)->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, CRect(), this,
                         m_nextId++);
        (*field)->SetFatherBackColor(0xFFFFFF);
        (*field)->SetbEmpty(0);
        (*field)->SetExType(EDITEX_TYPE_DIGIT);
        (*field)->SetInterger(true);
        (*field)->SetFont(TradeSkin::Font("TradeSystem", "NormalFont"));
    }
    m_list = new CTradeScrollWnd;
    m_list->SetTitles({L"设置时间", L"手数", L"止损价", L"止盈价", L"操作"});
    // The widths pair with the titles by position, so both lists need the same length and order.
    m_list->SetColumnWidths({163, 77, 77, 77, 54});
    m_list->Create(CRect(), this, m_nextId++);
    m_list->ShowWindow(SW_SHOW);
    // The rows are synced first because a deletion shifts the later indexes. Both sides then drop
    // the same index: after deleting row 1 of three, the old row 2 is row 1 in the list and in the
    // logic alike.
    m_list->onDelete = [this](int index) {
        SyncRows();
        m_logic->DeleteRow(index);
        m_list->DeleteRow(index);
    };
    for (int i = 0; i < (int)m_logic->Rows().size(); ++i) AddListRow(i);
    m_stopTicks->SetInputString(m_logic->StopTicks().c_str());
    m_takeTicks->SetInputString(m_logic->TakeTicks().c_str());
    return 0;
}

// The list row must end up at the same index as the logic row, because SyncRows and onDelete match
// them by index alone. New rows are therefore added to the logic first and then shown here.
void CSurplusLoss::AddListRow(int logicRow) {
    const CBracketEditorLogic::Row& r = m_logic->Rows()[logicRow];
    m_list->AddRow(r.lots.c_str(), r.stop.c_str(), r.take.c_str(), r.time.c_str());
}

void CSurplusLoss::SyncRows() {
    if (!m_list) return;
    const auto& rows = m_list->Rows();
    // The loop ends at the shorter of the two row sets, so a list row without a partner in the
    // logic is not written.
    for (size_t i = 0; i < rows.size() && i < m_logic->Rows().size(); ++i)
        m_logic->EditRow((int)i, rows[i].lotsEdit->GetText().GetString(),
                         rows[i].stopEdit->GetText().GetString(),
                         rows[i].takeEdit->GetText().GetString());
}

// Frees the labels, the tick fields and the list, which this window owns. Afterwards m_list is
// null, and OnSize, OnPaint and SyncRows return early instead of looking up labels in the emptied
// map.
void CSurplusLoss::OnDestroy() {
    CWnd::OnDestroy();
    for (auto& [id, b] : m_labels) {
        if (b->GetSafeHwnd()) b->DestroyWindow();
        delete b;
    }
    m_labels.clear();
    for (CWnd** w : {(CWnd**)&m_stopTicks, (CWnd**)&m_takeTicks, (CWnd**)&m_list}) {
        if (*w && (*w)->GetSafeHwnd()) (*w)->DestroyWindow();
        delete *w;
        *w = nullptr;
    }
}

// Every button reports here with its index; a press on a plain caption has no case and does
// nothing.
LRESULT CSurplusLoss::OnButtonDown(WPARAM, LPARAM lParam) {
    switch ((int)lParam) {
        case kAdd: {
            SyncRows();
            // AddRow returns the index of the new logic row, which AddListRow reads to fill the
            // list's row.
            AddListRow(m_logic->AddRow());
            break;
        }
        case kDeleteAll:
            // No sync is needed, as the typed text goes away with its rows.
            m_logic->DeleteAllRows();
            m_list->DeleteAllRows();
            break;
        case kCancel:
            // Closes without a sync or a save, so the edits are dropped.
            if (m_close) m_close();
            break;
        case kConfirm:
            // Without the sync, Save would work on the rows as they were before the latest typing.
            // The tick fields are not part of the rows, so their text is passed directly.
            SyncRows();
            m_logic->Save(m_stopTicks->GetText().GetString(), m_takeTicks->GetText().GetString());
            break;
        default:
            break;
    }
    return 0;
}

void CSurplusLoss::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (!m_list) return;
    CRect c;
    GetClientRect(&c);
    const int x0 = c.left + 26;
    // Moves a label and returns its rectangle, from which the next control is placed. A changed
    // height therefore shifts all that follows below it.
    auto place = [&](int id, int l, int t, int w, int h) {
        m_labels[id]->MoveWindow(l, t, w, h);
        return CRect(l, t, l + w, t + h);
    };
    const CRect info = place(kInfo, x0, c.top, c.right - 26 - x0, 45);
    const CRect title = place(kListTitle, x0, info.bottom + 20, 100, 25);
    // Wide enough for its caption in the trade windows' font.
    const CRect del = place(kDeleteAll, c.right - 90, title.top, 64, 25);
    place(kAdd, del.left - 50, title.top, 40, 25);
    const CRect list(x0, title.bottom + 5, c.right - 26, title.bottom + 5 + 106);
    m_list->MoveWindow(&list);
    const CRect ticks = place(kTicksTitle, x0, list.bottom + 10, 100, 25);
    const CRect stopBefore = place(kStopBefore, x0, ticks.bottom + 5, 165, 25);
    // The field fills the gap between the two halves of the sentence: with x0 = 26 the first half
    // ends at 191, the field spans 201 to 247 and the second half starts at 257.
    m_stopTicks->MoveWindow(stopBefore.right + 10, stopBefore.top, 46, 25);
    place(kStopAfter, stopBefore.right + 66, stopBefore.top, 165, 25);
    const CRect takeBefore = place(kTakeBefore, x0, stopBefore.bottom + 10, 165, 25);
    m_takeTicks->MoveWindow(takeBefore.right + 10, takeBefore.top, 46, 25);
    const CRect takeAfter = place(kTakeAfter, takeBefore.right + 66, takeBefore.top, 165, 25);
    const CRect example = place(kExample, x0, takeAfter.bottom + 10, 475, 60);
    const CRect cancel = place(kCancel, c.right - 84, example.bottom + 20, 64, 30);
    place(kConfirm, cancel.left - 74, cancel.top, 64, 30);
}

void CSurplusLoss::OnPaint() {
    CPaintDC dc(this);
    CRect c;
    GetClientRect(&c);
    XXXMS_MEMDC mem(&dc, &c);
    mem.FillSolidRect(&c, 0xFFFFFF);
    if (!m_list) return;
    const COLORREF line = TzCfg().GetColor("L4");
    const int x0 = c.left + 26;
    CRect r;
    // GetWindowRect gives screen coordinates, so each rectangle is converted before it is used for
    // drawing in the client area.
    m_labels[kInfo]->GetWindowRect(&r);
    ScreenToClient(&r);
    DrawLineGdiPlus(mem.GetSafeHdc(), line, {x0, r.bottom}, {c.right - 26, r.bottom});
    m_list->GetWindowRect(&r);
    ScreenToClient(&r);
    DrawLineGdiPlus(mem.GetSafeHdc(), line, {x0, r.bottom}, {c.right - 26, r.bottom});
    // The hidden label still has the rectangle OnSize gave it, so it serves as the place holder
    // for the painted text.
    m_labels[kExample]->GetWindowRect(&r);
    ScreenToClient(&r);
    const LOGFONTW font = TradeSkin::Font("TradeSystem", "NormalFont");
    const std::wstring example = TextOf(kExample);
    size_t start = 0;
    // For "ab\ncd" the first pass draws up to 2 and sets start to 3; the second finds no break,
    // draws up to 5 and sets start to 6, past the size, which ends the loop. Three lines of 20
    // pixels fill the label's height of 60.
    for (int line = 0; start <= example.size(); ++line) {
        size_t end = example.find(L'\n', start);
        if (end == std::wstring::npos) end = example.size();
        const int top = r.top + line * 20;
        DrawTextGdiPlus(example.substr(start, end - start), CRect(r.left, top, r.right, top + 20),
                        font.lfHeight, font.lfFaceName, 0, 1, 400, &mem, 0x666666);
        start = end + 1;
    }
    // The line under each heading ends as far from the right edge as the heading starts from the
    // left: with r.left = 26 it stops at c.right - 26, level with the other lines.
    for (int id : {kListTitle, kTicksTitle}) {
        m_labels[id]->GetWindowRect(&r);
        ScreenToClient(&r);
        DrawLineGdiPlus(mem.GetSafeHdc(), line, {r.left, r.bottom}, {c.right - r.left, r.bottom});
    }
}
