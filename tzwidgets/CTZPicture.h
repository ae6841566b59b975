// An image holder. Load keeps a copy of the image, so the caller may give its cache reference
// back right after loading.
#pragma once

#include <tzbase/Windows.h>
#include <tzwin/Gdiplus.h>

#include <memory>

class CDC;

class CTZPicture {
public:
    CTZPicture() = default;
    ~CTZPicture();

    // rect is kept as the default place of Render; false for a null image.
    BOOL Load(Gdiplus::Image* image, const CRect& rect = CRect());
    CSize GetImageSize() const;
    BOOL IsLoaded() const { return m_image != nullptr; }
    // bOwnSize: the image at its own size centred in rect; otherwise stretched to rect. An
    // all-zero rect draws it at its own size at the origin. Returns 0 when something was drawn.
    int Render(CDC* pDC, const CRect& rect, BOOL bOwnSize);

private:
    std::unique_ptr<Gdiplus::Image> m_image;
    CRect m_rect;
};
