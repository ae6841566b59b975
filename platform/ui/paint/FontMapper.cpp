/*
 * Maps a CString face name through tzwin::QtFontMapper, converting to QString and back.
 */
#include <tzwin/FontMapper.h>

#include <tzwin/private/QtFontMapper.h>

CString FontMapper::MapFaceName(const CString& faceName) {
    QString family =
        tzwin::QtFontMapper::MapFaceName(QString::fromWCharArray(faceName.GetString()));
    return CString(family.toStdWString().c_str());
}
