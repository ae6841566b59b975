// CZoomButton: the button of a zoom bar. It shows the skin's indent image for the way the pane
// would go (set by the bar); without that image it draws a small arrow pointing that way.
//
// Threads: the UI thread only. Images are not owned (the bar holds them).
#pragma once

#include "CTZButton.h"

class CZoomButton : public CTZButton {
public:
    enum Direction { Left, Right, Up, Down };

    CZoomButton();
    void SetDirection(Direction d, Gdiplus::Image* image);
    Direction GetDirection() const { return m_direction; }
    bool HasImage() const { return m_image != nullptr; }

protected:
    void CustomDraw(CDC* pDC) override;

private:
    Direction m_direction = Right;
    Gdiplus::Image* m_image = nullptr;
};
