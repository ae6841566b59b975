// The GDI+ subset in one include.
#pragma once

#include <tzwin/gdiplus/GdiplusTypes.h>
#include <tzwin/gdiplus/Brush.h>
#include <tzwin/gdiplus/SolidBrush.h>
#include <tzwin/gdiplus/LinearGradientBrush.h>
#include <tzwin/gdiplus/Pen.h>
#include <tzwin/gdiplus/FontFamily.h>
#include <tzwin/gdiplus/Font.h>
#include <tzwin/gdiplus/StringFormat.h>
#include <tzwin/gdiplus/GraphicsPath.h>
#include <tzwin/gdiplus/Image.h>
#include <tzwin/gdiplus/Bitmap.h>
#include <tzwin/gdiplus/ImageAttributes.h>
#include <tzwin/gdiplus/Graphics.h>
