#pragma once

#include <memory>
#include <vector>

#include "CGridColumn.h"

// One column set in display order. Layouts loaded together share their columns; a copy gets
// columns of its own, so a window's changes to its copy stay in that copy.
class CGridLayout {
public:
    CGridLayout() = default;
    CGridLayout(const CGridLayout& other);
    CGridLayout& operator=(const CGridLayout& other);
    CGridLayout(CGridLayout&&) noexcept = default;
    CGridLayout& operator=(CGridLayout&&) noexcept = default;

    void PushBack(std::shared_ptr<CGridColumn> column);
    int GetSize() const { return static_cast<int>(m_columns.size()); }
    std::shared_ptr<CGridColumn>& operator[](int pos);
    const std::shared_ptr<CGridColumn>& operator[](int pos) const;
    bool IsSwaped() const { return m_swapped; }
    void Swap(int from, int to);
    int GetSortColumn() const;
    void SetSortColumn(int pos);
    void BackDefault();

private:
    std::vector<std::shared_ptr<CGridColumn>> m_columns;
    bool m_swapped = false;
};
