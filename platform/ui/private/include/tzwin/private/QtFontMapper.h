// The Qt fonts that FontMapper's rules give (see tzwin/FontMapper.h for the rules).
#pragma once

#include <tzwin/FontMapper.h>

#include <QFont>
#include <QString>

namespace tzwin {

class QtFontMapper {
public:
    static constexpr int kDefaultPixelSize = FontMapper::kDefaultPixelSize;

    // The installed family that a Windows face name stands for.
    static QString MapFaceName(const QString& faceName);
    static QFont FromLogFont(const LOGFONTW& logFont);
    // A font of the face with an em of pixelSize pixels.
    static QFont FromFace(const QString& faceName, int pixelSize, int weight = FW_NORMAL,
                          bool italic = false, bool underline = false, bool strikeOut = false);
    // The em in pixels that gives a cell (ascent + descent) of cellHeight pixels.
    static int PixelSizeForCellHeight(const QFont& font, int cellHeight);
    // Fills a record from a font (the face name is the font's family).
    static void ToLogFont(const QFont& font, LOGFONTW* logFont);
};

}  // namespace tzwin
