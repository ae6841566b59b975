/*
 * Turns Windows face names and LOGFONTW descriptions into QFonts, and QFonts back into LOGFONTW.
 * FromLogFont has FromFace map the name and set weight and style first, because the later size and
 * width steps measure the font built so far. Cell heights measured on the way are kept in a
 * mutex-guarded cache shared by later calls.
 */
#include <tzwin/private/QtFontMapper.h>

#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <cmath>
#include <cwchar>

namespace {

const char* const kCjkFamily = "Noto Sans CJK SC";
const char* const kSansFamily = "DejaVu Sans";
const char* const kMonoFamily = "DejaVu Sans Mono";
const char* const kSerifFamily = "DejaVu Serif";

struct Substitute {
    const char* face;  // lower case, UTF-8
    const char* family;
};

// MapFaceName compares these keys with a lower-cased name, so a key with a capital letter would
// never match. The first matching row wins.
const Substitute kSubstitutes[] = {
    {"microsoft yahei", kCjkFamily},
    {"microsoft yahei ui", kCjkFamily},
    {"\xe5\xbe\xae\xe8\xbd\xaf\xe9\x9b\x85\xe9\xbb\x91", kCjkFamily},  // 微软雅黑
    {"simsun", kCjkFamily},
    {"nsimsun", kCjkFamily},
    {"\xe5\xae\x8b\xe4\xbd\x93", kCjkFamily},              // 宋体
    {"\xe6\x96\xb0\xe5\xae\x8b\xe4\xbd\x93", kCjkFamily},  // 新宋体
    {"simhei", kCjkFamily},
    {"\xe9\xbb\x91\xe4\xbd\x93", kCjkFamily},  // 黑体
    {"kaiti", kCjkFamily},
    {"\xe6\xa5\xb7\xe4\xbd\x93", kCjkFamily},  // 楷体
    {"fangsong", kCjkFamily},
    {"dengxian", kCjkFamily},
    {"\xe7\xad\x89\xe7\xba\xbf", kCjkFamily},  // 等线
    {"noto sans cjk sc", kCjkFamily},
    {"", kSansFamily},
    {"ms shell dlg", kSansFamily},
    {"ms shell dlg 2", kSansFamily},
    {"ms sans serif", kSansFamily},
    {"system", kSansFamily},
    {"tahoma", kSansFamily},
    {"arial", kSansFamily},
    {"segoe ui", kSansFamily},
    {"verdana", kSansFamily},
    {"calibri", kSansFamily},
    {"helvetica", kSansFamily},
    {"courier new", kMonoFamily},
    {"courier", kMonoFamily},
    {"consolas", kMonoFamily},
    {"lucida console", kMonoFamily},
    {"fixedsys", kMonoFamily},
    {"times new roman", kSerifFamily},
    {"georgia", kSerifFamily},
};

QString FaceFromLogFont(const LOGFONTW& lf) {
    // A name that fills all LF_FACESIZE characters has no terminator, so the scan is bounded by
    // the array as well.
    size_t n = 0;
    while (n < LF_FACESIZE && lf.lfFaceName[n]) ++n;
    return QString::fromWCharArray(lf.lfFaceName, static_cast<qsizetype>(n));
}

// The cell height (ascent + descent) of a 100-pixel em, per family and weight.
double CellPer100(const QFont& font) {
    static QMutex mutex;
    static QHash<QString, double> cache;
    // Size is left out of the key because the probe is always 100 pixels; the ratio is then scaled
    // to whatever height is asked for.
    QString key = font.family() + QLatin1Char('/') + QString::number(font.weight()) +
                  QLatin1Char('/') + QString::number(font.italic());
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) return *it;
    QFont probe(font);
    probe.setPixelSize(100);
    QFontMetricsF fm(probe);
    double cell = fm.ascent() + fm.descent();
    // Callers divide by this value, so a font without usable metrics counts as having a cell equal
    // to its em.
    if (cell <= 0) cell = 100;
    cache.insert(key, cell);
    return cell;
}

}  // namespace

namespace tzwin {

QString QtFontMapper::MapFaceName(const QString& faceName) {
    QString key = faceName.trimmed().toLower();
    for (const Substitute& s : kSubstitutes) {
        if (key == QString::fromUtf8(s.face)) return QString::fromLatin1(s.family);
    }
    return faceName.trimmed();
}

QFont QtFontMapper::FromFace(const QString& faceName, int pixelSize, int weight, bool italic,
                             bool underline, bool strikeOut) {
    QString family = MapFaceName(faceName);
    QFont font;
    QStringList families{family};
    // The CJK family follows as a fallback for characters the first family lacks, unless it is
    // already the first.
    if (family != QLatin1String(kCjkFamily)) families << QString::fromLatin1(kCjkFamily);
    font.setFamilies(families);
    font.setPixelSize(pixelSize > 0 ? pixelSize : kDefaultPixelSize);
    // Zero or less means no preference and becomes FW_NORMAL; other weights are clamped, so 1000
    // becomes 900.
    if (weight <= 0) weight = FW_NORMAL;
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 100, 900)));
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(
        static_cast<QFont::StyleStrategy>(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
    font.setKerning(false);
    return font;
}

int QtFontMapper::PixelSizeForCellHeight(const QFont& font, int cellHeight) {
    if (cellHeight <= 0) return kDefaultPixelSize;
    // Scales the em so that ascent plus descent fill the cell: with 125 per 100-pixel em, a cell
    // height of 20 gives 20 * 100 / 125 = 16 pixels.
    double em = cellHeight * 100.0 / CellPer100(font);
    return std::max(1, static_cast<int>(std::lround(em)));
}

QFont QtFontMapper::FromLogFont(const LOGFONTW& lf) {
    QFont font = FromFace(FaceFromLogFont(lf), kDefaultPixelSize, lf.lfWeight, lf.lfItalic != 0,
                          lf.lfUnderline != 0, lf.lfStrikeOut != 0);
    // A negative height is the em size itself, a positive one the cell height including ascent and
    // descent. Zero keeps the default size set by FromFace.
    if (lf.lfHeight < 0) {
        font.setPixelSize(std::max<LONG>(1, -lf.lfHeight));
    } else if (lf.lfHeight > 0) {
        font.setPixelSize(PixelSizeForCellHeight(font, lf.lfHeight));
    }
    if (lf.lfQuality == NONANTIALIASED_QUALITY) {
        font.setStyleStrategy(QFont::NoAntialias);
    }
    if (lf.lfWidth > 0) {
        // The average character width asked for, as a stretch of the natural width.
        QFontMetricsF fm(font);
        // Measured after the final pixel size is set, since the stretch is relative to it: lfWidth
        // 6 against a natural width of 8 gives 75 percent.
        double natural = fm.averageCharWidth();
        if (natural > 0) {
            font.setStretch(
                std::clamp(static_cast<int>(std::lround(lf.lfWidth * 100.0 / natural)), 1, 4000));
        }
    }
    return font;
}

void QtFontMapper::ToLogFont(const QFont& font, LOGFONTW* lf) {
    if (!lf) return;
    *lf = LOGFONTW{};
    // Written as negative so that FromLogFont takes it back as an em size. A font sized in points
    // reports a pixel size of -1 and gets the default.
    lf->lfHeight = -(font.pixelSize() > 0 ? font.pixelSize() : kDefaultPixelSize);
    lf->lfWeight = static_cast<LONG>(font.weight());
    lf->lfItalic = font.italic() ? 1 : 0;
    lf->lfUnderline = font.underline() ? 1 : 0;
    lf->lfStrikeOut = font.strikeOut() ? 1 : 0;
    lf->lfCharSet = DEFAULT_CHARSET;
    std::wstring face = font.family().toStdWString();
    // Copies at most LF_FACESIZE - 1 characters; the structure was zeroed above, so the last one
    // stays a terminator. The name is the font's family, after any substitution, not the face
    // first asked for.
    wcsncpy(lf->lfFaceName, face.c_str(), LF_FACESIZE - 1);
}

}  // namespace tzwin
