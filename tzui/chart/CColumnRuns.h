// Vertical one-pixel runs of solid colour, collected in paint order and written column by column.
// Where bars are narrower than a pixel, several of them fall into one pixel column; the column is
// then written once, each pixel in the colour of the last run that covers it, which is what
// drawing the runs one by one leaves there. Runs are written with FillSolidRect, so they are only
// the same pixels as lines and frames of a solid one-pixel pen drawn with R2_COPYPEN (Usable).
//
// The runs of one column must be added one after the other (x moving in one direction, as bars
// do); a run of another column writes the column before. Threads: the painting thread only.
#pragma once

#include <tzwin/CDC.h>

#include <vector>

class CColumnRuns {
public:
    explicit CColumnRuns(CDC* dc);
    // Writes what is still held and gives the context back its background colour.
    ~CColumnRuns();
    CColumnRuns(const CColumnRuns&) = delete;
    CColumnRuns& operator=(const CColumnRuns&) = delete;

    // Whether runs written to dc are the pixels of its pen's lines (the raster operation copies).
    static bool Usable(CDC* dc);

    // Rows [top, bottom) of column x; an empty run adds nothing.
    void Add(int x, int top, int bottom, COLORREF clr);
    // The pixels of a GDI line from (x, from) to (x, to): the end point is left out.
    void AddSegment(int x, int from, int to, COLORREF clr);
    // Writes the runs held for the current column.
    void Flush();

private:
    struct Run {
        int top, bottom;
        COLORREF clr;
    };
    CDC* m_dc;
    COLORREF m_bk;
    int m_x = 0;
    std::vector<Run> m_runs;     // the current column's runs in paint order
    std::vector<Run> m_visible;  // scratch: what is left of them
    std::vector<Run> m_covered;  // scratch: rows taken by later runs, sorted, disjoint
};
