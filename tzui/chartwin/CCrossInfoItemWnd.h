// The body of a cross-hair information item: the values of its calculator drawn as rows of a
// label and a value. Pressing the left button on it drags the dialog it sits in.
//
// Threads: UI thread only.
#pragma once

#include "lua_calculator.h"

#include <tzwin/Afx.h>

#include <memory>
#include <string>
#include <vector>

class CCrossInfoItemWnd : public CWnd {
public:
    static constexpr int kRowHeight = 17;

    enum class Format { Date, Time, Price, Percent, Whole, Amount };
    struct Row {
        const wchar_t* label;
        const char* variable;
        Format format;
        bool signColour;  // red above zero, green below
    };

    explicit CCrossInfoItemWnd(std::vector<Row> rows);

    // The calculator the rows are read from: a copy of the stored one, or a new one.
    std::shared_ptr<lua_calculator> GetCalculator() const;
    void SetCalculator(std::shared_ptr<lua_calculator> calc);
    // The text of a row's value; empty while the calculator has no such value.
    std::wstring ValueText(const Row& row) const;
    const std::vector<Row>& GetRows() const { return m_rows; }
    // The height that shows every row.
    int RowsHeight() const { return static_cast<int>(m_rows.size()) * kRowHeight + 4; }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    DECLARE_MESSAGE_MAP()

private:
    const std::vector<Row> m_rows;
    std::shared_ptr<lua_calculator> m_calc;
};
