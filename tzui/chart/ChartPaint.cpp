#include "ChartPaint.h"

#include "ChartFormats.h"

#include <tzwin/Gdiplus.h>

#include <cmath>
#include <cstring>

namespace chartpaint {

std::shared_ptr<DrawContext> FindContext(DrawContextMap* contexts, int kind) {
    if (!contexts) return nullptr;
    auto it = contexts->find(kind);
    return it == contexts->end() ? nullptr : it->second;
}

void PaintTexts(CDC* dc, const std::vector<TextItemSpec>& items, Shift shift, size_t shiftedCount) {
    if (!dc || items.empty()) return;
    Gdiplus::Graphics g(dc->GetSafeHdc());
    // The texts of a chart mostly share one font: it is made again only when an item's differs.
    std::unique_ptr<Gdiplus::Font> made;
    LOGFONTW madeFrom{};
    for (size_t i = 0; i < items.size(); ++i) {
        const TextItemSpec& t = items[i];
        const std::wstring text = AnsiText(t.strText);
        if (text.empty()) continue;
        if (!made || std::memcmp(&madeFrom, &t.font, sizeof madeFrom) != 0) {
            made = std::make_unique<Gdiplus::Font>(dc->GetSafeHdc(), &t.font);
            madeFrom = t.font;
        }
        Gdiplus::Font& font = *made;
        // Chart texts are single lines: a narrow box never wraps them.
        Gdiplus::StringFormat format(Gdiplus::StringFormatFlagsNoWrap);
        format.SetAlignment(static_cast<Gdiplus::StringAlignment>(t.nAlign));
        format.SetLineAlignment(static_cast<Gdiplus::StringAlignment>(t.nLineAlign));
        Gdiplus::SolidBrush brush{Gdiplus::Color(t.clrText)};
        float dy = 0;
        if (i < shiftedCount && shift != Shift::None) {
            const float h = font.GetHeight(&g);
            dy = h / 2 + (shift == Shift::HalfAndSixth ? h / 6 : h / 7);
        }
        Gdiplus::RectF rc(t.rcText.x, t.rcText.y - dy, t.rcText.width, t.rcText.height);
        g.DrawString(text.c_str(), static_cast<INT>(text.size()), &font, rc, &format, &brush);
    }
}

bool MeasureWidth(CDC* dc, const std::string& text, const LOGFONTW& font, float* width) {
    const std::wstring wide = AnsiText(text);
    if (!dc || wide.empty()) return false;
    Gdiplus::Graphics g(dc->GetSafeHdc());
    Gdiplus::Font f(dc->GetSafeHdc(), &font);
    Gdiplus::RectF box;
    g.MeasureString(wide.c_str(), static_cast<INT>(wide.size()), &f, Gdiplus::RectF(), &box);
    *width = box.Width;
    return true;
}

TextItemSpec MakeText(const std::string& text, COLORREF clr, float x, float y, float width,
                      float height, int align, int lineAlign) {
    TextItemSpec t;
    t.strText = text;
    t.clrText = ChartArgb(clr);
    t.rcText = {x, y, width, height};
    LoadChartFont(&t.font);
    t.nAlign = align;
    t.nLineAlign = lineAlign;
    return t;
}

std::string Ansi(const wchar_t* text) {
    return WideToAnsi(text);
}

}  // namespace chartpaint

#include "quote.pb.h"

#include <algorithm>

namespace chartpaint {

bool ResultMatchesBars(const google::protobuf::RepeatedField<int64_t>& times,
                       const tzproto::QuoteKline* bars) {
    if (times.empty() || !bars) return true;
    const auto& barTimes = bars->time();
    auto it = std::lower_bound(barTimes.begin(), barTimes.end(), times.Get(times.size() - 1));
    if (it == barTimes.end() || *it != times.Get(times.size() - 1)) return false;
    if (times.size() < 2) return true;
    return it != barTimes.begin() && *(it - 1) == times.Get(times.size() - 2);
}

}  // namespace chartpaint
