// One row of the trading window's menu tree: a flat CTZButton that marks the chosen child row
// of a group with a small blue dot.
#pragma once

#include <CTZButton.h>

class CCustomButton : public CTZButton {
public:
    // Whether the row is a child row and currently the chosen one of its group.
    void SetMarked(bool marked) { m_marked = marked; }
    bool IsMarked() const { return m_marked; }

protected:
    void CustomDraw(CDC* pDC) override;

private:
    bool m_marked = false;
};
