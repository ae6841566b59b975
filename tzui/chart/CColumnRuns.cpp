/*
 * Gathers the runs of one pixel column and, when the column changes or the object ends, resolves
 * their overlaps so that each covered row is filled once. Add collects and merges, and Flush works
 * backwards through the paint order to find what stays visible.
 */
#include "CColumnRuns.h"

#include <algorithm>

CColumnRuns::CColumnRuns(CDC* dc) : m_dc(dc), m_bk(dc ? dc->GetBkColor() : 0) {}

CColumnRuns::~CColumnRuns() {
    Flush();
    if (m_dc) m_dc->SetBkColor(m_bk);
}

bool CColumnRuns::Usable(CDC* dc) {
    return dc && dc->GetROP2() == R2_COPYPEN;
}

void CColumnRuns::Add(int x, int top, int bottom, COLORREF clr) {
    if (top >= bottom) return;
    if (!m_runs.empty() && x != m_x) Flush();
    m_x = x;
    // A run of the colour of the one before that touches it only widens that one.
    if (!m_runs.empty()) {
        Run& last = m_runs.back();
        // Only the latest run may be widened, since a run of another colour may lie over the
        // earlier ones. [10, 20) followed by [20, 25) in the same colour becomes [10, 25).
        if (last.clr == clr && top <= last.bottom && bottom >= last.top) {
            last.top = std::min(last.top, top);
            last.bottom = std::max(last.bottom, bottom);
            return;
        }
    }
    m_runs.push_back({top, bottom, clr});
}

void CColumnRuns::AddSegment(int x, int from, int to, COLORREF clr) {
    if (from < to)
        Add(x, from, to, clr);
    else
        Add(x, to + 1, from + 1, clr);
}

void CColumnRuns::Flush() {
    if (m_runs.empty() || !m_dc) {
        m_runs.clear();
        return;
    }
    if (m_runs.size() == 1) {
        const Run& r = m_runs.front();
        m_dc->FillSolidRect(m_x, r.top, 1, r.bottom - r.top, r.clr);
        m_runs.clear();
        return;
    }
    // From the last run back: each keeps the rows that no later run covers.
    m_visible.clear();
    m_covered.clear();
    // For red [0, 10) followed by blue [4, 6), blue is kept whole, then red is cut to [0, 4) and
    // [6, 10).
    for (auto run = m_runs.rbegin(); run != m_runs.rend(); ++run) {
        int y = run->top;
        for (const Run& c : m_covered) {
            if (c.bottom <= y) continue;
            if (c.top >= run->bottom) break;
            if (c.top > y) m_visible.push_back({y, c.top, run->clr});
            y = std::max(y, c.bottom);
            if (y >= run->bottom) break;
        }
        if (y < run->bottom) m_visible.push_back({y, run->bottom, run->clr});
        // The covered rows stay sorted and disjoint.
        auto at = std::lower_bound(m_covered.begin(), m_covered.end(), run->top,
                                   [](const Run& c, int top) { return c.top < top; });
        at = m_covered.insert(at, *run);
        // Stepping back to a predecessor that reaches the new run lets the loop below absorb the
        // new run like any other neighbour.
        if (at != m_covered.begin() && std::prev(at)->bottom >= at->top) --at;
        auto next = std::next(at);
        while (next != m_covered.end() && next->top <= at->bottom) {
            at->bottom = std::max(at->bottom, next->bottom);
            ++next;
        }
        m_covered.erase(std::next(at), next);
    }
    std::sort(m_visible.begin(), m_visible.end(),
              [](const Run& a, const Run& b) { return a.top < b.top; });
    // Neighbours of one colour are one fill.
    size_t i = 0;
    while (i < m_visible.size()) {
        Run r = m_visible[i++];
        while (i < m_visible.size() && m_visible[i].top == r.bottom && m_visible[i].clr == r.clr)
            r.bottom = m_visible[i++].bottom;
        m_dc->FillSolidRect(m_x, r.top, 1, r.bottom - r.top, r.clr);
    }
    m_runs.clear();
}
