/*
 * Keeps an ordered, bounded list of chart panes and answers point and kind questions by scanning
 * it from the front, so the first match wins. Add and Insert refuse null, which lets the scans
 * dereference their items unchecked. Some answers depend on position: pane 0 stands for the whole
 * main chart, and the legend search skips a fixed number of leading panes. An index is good only
 * until the next Insert or removal.
 */
#include "CDrawMulti.h"

#include "ChartKinds.h"

namespace {

// All four edges are excluded: in a pane from x 0 to 100 only 1 to 99 hit, and a point on a border
// shared by two panes hits neither.
bool Inside(const RECT& rc, POINT pt) {
    return rc.left < pt.x && pt.x < rc.right && rc.top < pt.y && pt.y < rc.bottom;
}

// The pane with its price-scale column (72 px right) and title strip (15 px above).
bool InsideWidened(const RECT& rc, POINT pt) {
    // For a pane with top 200 and right 800, y counts from 186 and x up to 871. The strip can
    // reach into the pane above, so the scan order of the caller decides who gets the point.
    return rc.left < pt.x && pt.x < rc.right + 72 && rc.top - 15 < pt.y && pt.y < rc.bottom;
}

bool IsMainType(int type) {
    return type == DrawContext::KlineMa || type == DrawContext::KlineBoll ||
           type == chartkind::kBarsOnly;
}

}  // namespace

CDrawMulti::CDrawMulti(unsigned capacity) : nMaxCount(capacity) {}

CDrawMulti::~CDrawMulti() = default;

bool CDrawMulti::Add(ItemPtr item) {
    if (!item || vecItems.size() >= nMaxCount) return false;
    vecItems.push_back(std::move(item));
    return true;
}

bool CDrawMulti::Insert(ItemPtr item) {
    if (!item || nMaxCount == 0 || vecItems.empty() || vecItems.size() >= nMaxCount) return false;
    // begin() + 1 is valid only because an empty list was refused above; the panes behind it move
    // up one index.
    vecItems.insert(vecItems.begin() + 1, std::move(item));
    return true;
}

CDrawMulti::ItemPtr CDrawMulti::GetAt(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return vecItems[static_cast<size_t>(index)];
}

bool CDrawMulti::Find(int type) const {
    for (const ItemPtr& item : vecItems) {
        if (item->nType == type) return true;
    }
    return false;
}

std::vector<CRect> CDrawMulti::GetRectsOfType(int type) const {
    std::vector<CRect> out;
    for (const ItemPtr& item : vecItems) {
        if (item->nType == type) out.emplace_back(item->rc);
    }
    return out;
}

bool CDrawMulti::HasMainPane() const {
    for (const ItemPtr& item : vecItems) {
        if (IsMainType(item->nType)) return true;
    }
    return false;
}

bool CDrawMulti::RemoveLastPane() {
    // With a main pane, a list of four shrinks to three and a list of three is refused; without
    // one the floor is two.
    const size_t minimum = HasMainPane() ? 3 : 2;
    if (vecItems.size() <= minimum) return false;
    vecItems.pop_back();
    return true;
}

bool CDrawMulti::RemoveAt(int index) {
    if (index < 0 || index >= GetCount()) return false;
    vecItems.erase(vecItems.begin() + index);
    return true;
}

CRect CDrawMulti::GetFirstRect() const {
    if (vecItems.empty()) return CRect(0, 0, 0, 0);
    return CRect(vecItems.front()->rc);
}

CRect CDrawMulti::GetRectAt(POINT pt) const {
    for (const ItemPtr& item : vecItems) {
        if (Inside(item->rc, pt)) return CRect(item->rc);
    }
    return CRect(0, 0, 0, 0);
}

int CDrawMulti::IndexAt(POINT pt) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (Inside(vecItems[static_cast<size_t>(i)]->rc, pt)) return i;
    }
    return -1;
}

int CDrawMulti::GetTypeAt(POINT pt) const {
    for (const ItemPtr& item : vecItems) {
        if (!Inside(item->rc, pt)) continue;
        // These kinds all report 0. The -1 below means no pane was hit, but a pane whose own nType
        // is -1 gives the same answer.
        if (item->nType == DrawContext::KlineMa || item->nType == DrawContext::KlineBoll ||
            item->nType == DrawContext::DateAxis)
            return 0;
        return item->nType;
    }
    return -1;
}

CDrawMulti::ItemPtr CDrawMulti::PaneAt(POINT pt) const {
    for (const ItemPtr& item : vecItems) {
        if (item->nType == DrawContext::DateAxis || !InsideWidened(item->rc, pt)) continue;
        // A hit on a main kind hands back pane 0, even when the pane that was hit stands elsewhere
        // in the list.
        return IsMainType(item->nType) ? vecItems.front() : item;
    }
    return nullptr;
}

CDrawMulti::ItemPtr CDrawMulti::PaneAtForLegend(POINT pt) const {
    const size_t start = HasMainPane() ? 2 : 1;
    for (size_t i = start; i < vecItems.size(); ++i) {
        const ItemPtr& item = vecItems[i];
        if (item->nType == DrawContext::DateAxis || IsMainType(item->nType) ||
            item->nType == DrawContext::Kline)
            continue;
        if (InsideWidened(item->rc, pt)) return item;
    }
    return nullptr;
}

CDrawMulti::ItemPtr CDrawMulti::FindPaneBelow(const ItemPtr& ref) const {
    if (!ref) return nullptr;
    for (const ItemPtr& q : vecItems) {
        if (q->rc.top >= ref->rc.top - 15 && q->rc.bottom <= ref->rc.top &&
            q->rc.left <= ref->rc.left && q->rc.right <= ref->rc.right)
            return q;
    }
    return nullptr;
}

CDrawMulti::ItemPtr CDrawMulti::FindPaneBelowFrom3(const ItemPtr& ref) const {
    if (!ref) return nullptr;
    for (size_t i = 3; i < vecItems.size(); ++i) {
        const ItemPtr& q = vecItems[i];
        if (q->rc.top >= ref->rc.top && q->rc.bottom <= ref->rc.bottom &&
            q->rc.left <= ref->rc.left && q->rc.right <= ref->rc.right)
            return q;
    }
    return nullptr;
}
