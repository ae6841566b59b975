// The GDI+ colour value: 32-bit ARGB (0xAARRGGBB).
#pragma once

#include <tzbase/WinTypes.h>

namespace Gdiplus {

// Keeps a colour as one packed integer: MakeARGB packs separate channels, the getters shift them
// out, and the COLORREF conversions swap red and blue, which the two layouts store in opposite
// order.
typedef DWORD ARGB;

class Color {
public:
    enum : ARGB { AlphaShift = 24, RedShift = 16, GreenShift = 8, BlueShift = 0 };
    // Green is half intensity (0x80), and Transparent is white with zero alpha, so it differs from
    // the value 0.
    enum : ARGB {
        Black = 0xFF000000,
        White = 0xFFFFFFFF,
        Red = 0xFFFF0000,
        Green = 0xFF008000,
        Blue = 0xFF0000FF,
        Transparent = 0x00FFFFFF
    };

    Color() : m_argb(0xFF000000) {}
    // Implicit and takes raw ARGB: 0x000000FF, red as a COLORREF, becomes fully transparent blue
    // here.
    Color(ARGB argb) : m_argb(argb) {}
    Color(BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(255, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(a, r, g, b)) {}

    BYTE GetA() const { return (BYTE)(m_argb >> AlphaShift); }
    // The cast drops the channels above: 0xFF008000 >> 8 is 0x00FF0080, giving green 0x80.
    BYTE GetR() const { return (BYTE)(m_argb >> RedShift); }
    BYTE GetG() const { return (BYTE)(m_argb >> GreenShift); }
    BYTE GetB() const { return (BYTE)(m_argb >> BlueShift); }
    BYTE GetAlpha() const { return GetA(); }
    BYTE GetRed() const { return GetR(); }
    BYTE GetGreen() const { return GetG(); }
    BYTE GetBlue() const { return GetB(); }
    ARGB GetValue() const { return m_argb; }
    void SetValue(ARGB argb) { m_argb = argb; }

    // COLORREF (0x00BBGGRR) to opaque ARGB and back.
    void SetFromCOLORREF(COLORREF c) {
        m_argb = MakeARGB(255, GetRValue(c), GetGValue(c), GetBValue(c));
    }
    // Alpha is lost, so a round trip through COLORREF returns an opaque colour.
    COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }

    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
        // Widening to unsigned comes first because a BYTE promotes to int, where 255 << 24 does
        // not fit.
        return ((ARGB)a << AlphaShift) | ((ARGB)r << RedShift) | ((ARGB)g << GreenShift) |
               ((ARGB)b << BlueShift);
    }

    bool operator==(const Color& o) const { return m_argb == o.m_argb; }
    bool operator!=(const Color& o) const { return m_argb != o.m_argb; }

private:
    ARGB m_argb;
};

}  // namespace Gdiplus
