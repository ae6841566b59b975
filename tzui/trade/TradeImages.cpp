/*
 * Joins the skin's path lookup to the image cache's loader.
 */
#include "TradeImages.h"

#include <CImageOpt.h>
#include <CWidgetSkin.h>

Gdiplus::Image* TradeImage(const char* relative) {
    return CImageOpt::AddImage(CWidgetSkin::ImagePath(relative));
}
