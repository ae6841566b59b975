// The pane layout of one chart window area: panes in layout order (top to bottom), each a
// rectangle in client pixels and the element kind drawn in it (-1: a main pane without overlay).
// Answers the window's layout and mouse questions.
//
// Threads: UI thread. Panes are shared pointers, so a pane a caller holds stays valid after its
// removal.
#pragma once

#include <tzwin/GdiTypes.h>

#include <memory>
#include <vector>

struct MultiItem {
    RECT rc{0, 0, 0, 0};
    int nType = -1;
};

class CDrawMulti {
public:
    using ItemPtr = std::shared_ptr<MultiItem>;

    explicit CDrawMulti(unsigned capacity);
    virtual ~CDrawMulti();

    bool Add(ItemPtr item);
    // Inserts after the first pane; refused when the layout is empty or full.
    bool Insert(ItemPtr item);
    ItemPtr GetAt(int index) const;
    bool Find(int type) const;
    std::vector<CRect> GetRectsOfType(int type) const;
    bool RemoveLastPane();
    // Refused for a negative index or one at or beyond the count.
    bool RemoveAt(int index);
    CRect GetFirstRect() const;
    CRect GetRectAt(POINT pt) const;
    int IndexAt(POINT pt) const;
    int GetTypeAt(POINT pt) const;
    ItemPtr PaneAt(POINT pt) const;
    ItemPtr PaneAtForLegend(POINT pt) const;
    ItemPtr FindPaneBelow(const ItemPtr& ref) const;
    ItemPtr FindPaneBelowFrom3(const ItemPtr& ref) const;

    int GetCount() const { return static_cast<int>(vecItems.size()); }
    const std::vector<ItemPtr>& Items() const { return vecItems; }

private:
    bool HasMainPane() const;

    std::vector<ItemPtr> vecItems;
    unsigned nMaxCount;
};
