// CInOutPanel: the base of the two information panels of the fund transfer page (customer and
// capital): read-only captions on a white panel under a 30-pixel header band, each caption a
// CTZButton with the next control id (from 1000), placed as a label or as a value.
//
// Threads: UI thread only. Ownership: the panel owns its captions and destroys them with its
// window.
#pragma once

#include <memory>
#include <vector>

#include "CTZButton.h"
#include "CTraderPage.h"

class CInOutPanel : public CTraderPage {
public:
    static constexpr COLORREF kBandColour = RGB(237, 239, 242);  // 0xF2EFED
    static constexpr int kBandHeight = 30;
    static constexpr COLORREF kCaptionText = RGB(0x2F, 0x2F, 0x2F);

    enum class Place { Label, Value };

    // The captions in creation order (child ids 1000, 1001, ...).
    const std::vector<std::unique_ptr<CTZButton>>& Captions() const { return m_captions; }

protected:
    // A visible caption with an empty rectangle; a label's caption starts 2 pixels in, a value's
    // 1 pixel in and 1 up. Null when its window could not be made.
    CTZButton* AddCaption(const CString& text, const LOGFONTW& font, COLORREF back, Place place);
    // Moves a caption (when it has a window) and returns the rectangle.
    static CRect PlaceCaption(CTZButton* caption, int left, int top, int width, int height);
    static void SetCaptionText(CTZButton* caption, const CString& text);

public:
    // Places a caption's text, measured in its own font, so that it ends `inset` pixels before
    // the right edge of its `width`-pixel box: labels so aligned keep their colons in one column
    // at one distance from the values beside them. A text wider than that starts at 0.
    static void AlignRight(CTZButton* caption, int width, int inset);

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnPaint() override;
    void OnDestroy() override;

private:
    std::vector<std::unique_ptr<CTZButton>> m_captions;
    UINT m_nextId = 1000;
};
