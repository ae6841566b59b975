/*
 * Keeps a set of columns in display order and carries out reordering and the sort cycle. Copying
 * duplicates the column objects, while moving and PushBack pass on the shared pointers. The list
 * may hold empty pointers, so code that uses a column checks for one first.
 */
#include "CGridLayout.h"

#include <algorithm>
#include <map>

CGridLayout::CGridLayout(const CGridLayout& other) : m_swapped(other.m_swapped) {
    // A column listed twice stays one object in the copy.
    std::map<const CGridColumn*, std::shared_ptr<CGridColumn>> copies;
    m_columns.reserve(other.m_columns.size());
    for (const auto& column : other.m_columns) {
        if (!column) {
            m_columns.push_back(nullptr);
            continue;
        }
        auto& copy = copies[column.get()];
        if (!copy) copy = std::make_shared<CGridColumn>(*column);
        m_columns.push_back(copy);
    }
}

// The copy is complete before this layout changes, so an exception while copying leaves it as it
// was.
CGridLayout& CGridLayout::operator=(const CGridLayout& other) {
    if (this != &other) {
        CGridLayout copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void CGridLayout::PushBack(std::shared_ptr<CGridColumn> column) {
    m_columns.push_back(std::move(column));
}

std::shared_ptr<CGridColumn>& CGridLayout::operator[](int pos) {
    static std::shared_ptr<CGridColumn> empty;
    if (pos < 0 || pos >= GetSize()) {
        empty.reset();  // a caller may have stored something in it
        return empty;
    }
    return m_columns[static_cast<size_t>(pos)];
}

const std::shared_ptr<CGridColumn>& CGridLayout::operator[](int pos) const {
    static const std::shared_ptr<CGridColumn> empty;
    if (pos < 0 || pos >= GetSize()) return empty;
    return m_columns[static_cast<size_t>(pos)];
}

// Moves one column rather than exchanging two: to is its final position, so A B C with from 0 and
// to 2 becomes B C A.
void CGridLayout::Swap(int from, int to) {
    if (from < 0 || to < 0 || from >= GetSize() || to >= GetSize()) return;
    std::shared_ptr<CGridColumn> column = m_columns[static_cast<size_t>(from)];
    m_columns.erase(m_columns.begin() + from);
    m_columns.insert(m_columns.begin() + to, column);
    m_swapped = true;
}

int CGridLayout::GetSortColumn() const {
    for (int i = 0; i < GetSize(); ++i)
        if (m_columns[static_cast<size_t>(i)] && m_columns[static_cast<size_t>(i)]->GetSortMode())
            return i;
    return -1;
}

// Steps the column at pos from NoSort to SortDown to SortUp and back to NoSort. The others go
// through BackDefault, which resets their sizes and alignment along with the sort mode. A pos
// outside the list matches nothing, so all columns are reset.
void CGridLayout::SetSortColumn(int pos) {
    for (int i = 0; i < GetSize(); ++i) {
        CGridColumn* column = m_columns[static_cast<size_t>(i)].get();
        if (!column) continue;
        if (i == pos) {
            CGridColumn::EmSortMode mode = column->GetSortMode();
            column->EnableSort(mode == CGridColumn::NoSort     ? CGridColumn::SortDown
                               : mode == CGridColumn::SortDown ? CGridColumn::SortUp
                                                               : CGridColumn::NoSort);
        } else {
            column->BackDefault();
        }
    }
}

// Orders by id; an empty pointer counts as id 0, and the stable sort keeps columns of equal id in
// their current order.
void CGridLayout::BackDefault() {
    std::stable_sort(
        m_columns.begin(), m_columns.end(),
        [](const std::shared_ptr<CGridColumn>& a, const std::shared_ptr<CGridColumn>& b) {
            return (a ? a->GetID() : 0) < (b ? b->GetID() : 0);
        });
    for (auto& column : m_columns)
        if (column) column->BackDefault();
    m_swapped = false;
}
