// Maps Windows font records and face names to installed fonts.
//
// Chinese faces ("Microsoft YaHei", "微软雅黑", "SimSun", "宋体", "SimHei", "黑体"...) map to
// Noto Sans CJK SC; the Latin user-interface faces ("MS Shell Dlg", "Tahoma", "Arial", "Segoe UI",
// an empty name...) map to DejaVu Sans; fixed-pitch faces to DejaVu Sans Mono. Every font falls
// back to Noto Sans CJK SC for the characters its face lacks. Unknown faces are asked for by name.
//
// Heights: lfHeight < 0 is the character (em) height in pixels; lfHeight > 0 is the cell height
// (ascent + descent), so the em is chosen to give that cell; lfHeight == 0 is the default 12-pixel
// em. Text is greyscale-antialiased without hinting unless lfQuality is NONANTIALIASED_QUALITY.
#pragma once

#include <tzwin/GdiTypes.h>

#include <tzbase/CString.h>

class FontMapper {
public:
    static constexpr int kDefaultPixelSize = 12;

    // The installed family that a Windows face name stands for.
    static CString MapFaceName(const CString& faceName);
};
