/*
 * Builds and draws the information panels in two steps that share the layer map.
 * BuildInfoPanelItems picks a layout by panel type, empties the layers and lets BuildLayoutItems
 * turn rows of items into positioned texts, lines and arrows. DrawInfoPanel later renders these
 * records without going back to the calculator or the layout. Arrow images are held by raw pointer
 * between the steps, so a layer must be drawn or replaced through the reset functions for its
 * images to be given back.
 */
#include "InfoPanelPainter.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <tzwin/gdiplus/Font.h>
#include <tzwin/gdiplus/Graphics.h>
#include <tzwin/gdiplus/ImageAttributes.h>
#include <tzwin/gdiplus/Pen.h>
#include <tzwin/gdiplus/SolidBrush.h>
#include <tzwin/gdiplus/StringFormat.h>

#include "CDataFormatter.h"
#include "CImageOpt.h"
#include "CWidgetSkin.h"
#include "InfoLayoutRegistry.h"
#include "TzCfg.h"
#include "TzGlobal.h"
#include "TzGlobalKey.h"
#include "lua_calculator.h"

namespace {

// Values are tested as !(v < kMissing), which is also true for NaN, so NaN counts as missing too.
constexpr double kMissing = 4294967295.0;

void ReleaseImages(CDrawItem& item) {
    for (auto& record : item.vecImages) {
        CImageOpt::DelImage(record.pImage);
        record.pImage = nullptr;
    }
}

std::shared_ptr<CDrawItem> ResetLayer(InfoDrawItems& items, int key, int kind) {
    auto it = items.find(key);
    if (it != items.end()) {
        // Images go back before the layer is erased, because the records hold plain pointers that
        // nothing else would release.
        if (it->second) ReleaseImages(*it->second);
        items.erase(it);
    }
    auto item = std::make_shared<CDrawItem>(kind);
    item->bHide = 0;
    items[key] = item;
    return item;
}

Gdiplus::StringAlignment Alignment(int value) {
    // Values outside 0 to 2 are pulled to the nearest end, so 5 becomes 2 (far) and -1 becomes 0
    // (near).
    return static_cast<Gdiplus::StringAlignment>(std::clamp(value, 0, 2));
}

// The arrow image path of the skin: "big", "mid" or "sml", up or down.
std::string ArrowPath(int arrow, bool up) {
    TTzImgInfoNew img;
    TzCfg().GetTzNewImg(img);
    switch (arrow) {
        case 1:
            return up ? img.upanddown_bigup : img.upanddown_bigdown;
        case 2:
            return up ? img.upanddown_midup : img.upanddown_middown;
        default:
            return up ? img.upanddown_smlup : img.upanddown_smldown;
    }
}

}  // namespace

std::shared_ptr<CDrawItem> ResetTextLayer(InfoDrawItems& items) {
    return ResetLayer(items, InfoLayerTexts, CDrawItem::KindPanelTexts);
}

std::shared_ptr<CDrawItem> ResetLineLayer(InfoDrawItems& items) {
    return ResetLayer(items, InfoLayerLines, CDrawItem::KindLines);
}

std::shared_ptr<CDrawItem> ResetImageLayer(InfoDrawItems& items) {
    return ResetLayer(items, InfoLayerImages, CDrawItem::KindImages);
}

void BuildInfoPanelItems(DrawContext* context, RECT rect, InfoDrawItems& items, CDC* dc) {
    if (!context) return;
    int layoutId = 0;
    bool full = true;  // line and image layers, texts measured
    switch (context->emType) {
        case DrawContext::QuotePanel:
            layoutId = 0;
            break;
        case DrawContext::MmpPanel:
            layoutId = 3;
            break;
        case DrawContext::KlineInfoPanel:
            layoutId = 1;
            full = false;
            break;
        case DrawContext::MinInfoPanel:
            layoutId = 2;
            full = false;
            break;
        default:
            return;
    }
    // The reset comes before the calculator is looked up, so a panel that has lost its calculator
    // shows no texts of the previous contract.
    auto texts = ResetTextLayer(items);
    std::shared_ptr<CDrawItem> lines, images;
    if (full) {
        lines = ResetLineLayer(items);
        images = ResetImageLayer(items);
    }
    // The local shared pointer keeps the calculator alive while BuildLayoutItems works on a plain
    // reference to it.
    auto calculator = context->slot.GetCalculator();
    if (!calculator) return;
    std::string obj;
    calculator->get("Obj", obj);
    // The K-line panel chooses its variant by the period; the other panels choose it by the
    // contract code. The code is still passed on as obj, for formatting and for the text records.
    const std::string condition =
        context->emType == DrawContext::KlineInfoPanel
            ? TzGlobal::GetInstance()->GetStr(GlobalKeyQuoteCurKlinePreiod())
            : obj;
    BuildLayoutItems(rect, *calculator, layoutId, obj, condition, full ? dc : nullptr, *texts,
                     lines.get(), images.get());
}

bool BuildLayoutItems(RECT rect, lua_calculator& calc, int layoutId, const std::string& obj,
                      const std::string& condition, CDC* dc, CDrawItem& texts, CDrawItem* lines,
                      CDrawItem* images) {
    if (obj.empty()) return false;
    CDataFormatter* formatter = CDataFormatter::GetInstance();
    // The formatter is one shared instance, so the contract has to be selected again on each
    // build, before the Format calls below.
    formatter->SelectFmtObj(obj);
    auto layout = InfoLayoutRegistry::GetInstance().Find(layoutId);
    if (!layout) return false;
    // The rows are a reference into the layout; the shared pointer above must stay in scope until
    // the loop ends.
    const InfoItemRows& rows = layout->GetRowsByCondition(condition);
    if (rows.empty()) return false;

    TzCfg cfg;
    const Gdiplus::ARGB t1 = ChartArgb(cfg.GetColor("T1"));
    const Gdiplus::ARGB t2 = ChartArgb(cfg.GetColor("T2"));
    const Gdiplus::ARGB t3 = ChartArgb(cfg.GetColor("T3"));
    const LOGFONTW font5 = cfg.GetFontStyle(static_cast<EmFontStyle>(5));
    const COLORREF background = cfg.GetColor(layoutId == 0 ? "bg1" : "bg8");
    std::unique_ptr<Gdiplus::Graphics> measure;
    if (dc) measure = std::make_unique<Gdiplus::Graphics>(dc->GetSafeHdc());

    const float left = static_cast<float>(rect.left);
    const float width = static_cast<float>(rect.right - rect.left);
    float top = static_cast<float>(rect.top);
    for (size_t r = 0; r < rows.size(); ++r) {
        const InfoItemRow& row = rows[r];
        const float height = static_cast<float>(row.rowheight);
        // Pixels by which texts too wide for their cells push the following items of the same row
        // to the right. Each row starts again at 0.
        unsigned shift = 0;
        for (const InfoItemDef& item : row.items) {
            if (item.type == "line") {
                if (!lines) continue;
                LineSegRecord seg;
                // Positions are a fraction of the panel or row size plus a pixel offset: with left
                // 10, width 200, xbeg 0.5 and offset 4, the line starts at x = 114.
                seg.x1 = left + width * item.xbeg + item.xoffsetbeg;
                seg.y1 = top + height * item.ybeg + item.yoffsetbeg;
                seg.x2 = left + width * item.xend + item.xoffsetend;
                seg.y2 = top + height * item.yend + item.yoffsetend;
                // A line can reach down through the next rows. With deep 2 and following rows of
                // 18 and 22 pixels its end moves down by 40; the second test stops it at the last
                // row.
                for (int k = 1; k <= item.deep && r + k < rows.size(); ++k)
                    seg.y2 += static_cast<float>(rows[r + k].rowheight);
                seg.clr = ChartArgb(cfg.GetColor("L3"));
                lines->vecLines.push_back(seg);
                continue;
            }
            const bool service = item.type == "service";
            // Items of an unknown type are skipped and take no space.
            if (!service && item.type != "text") continue;

            TextItemSpec spec;
            spec.font =
                item.font >= 0 ? cfg.GetFontStyle(static_cast<EmFontStyle>(item.font)) : font5;
            spec.clrBack = item.bkclr.empty() ? background : cfg.GetColor(item.bkclr);
            spec.strObj = obj;
            spec.nClickId = item.onclck;
            spec.strField = item.field;
            spec.nLineAlign = item.align;
            spec.nAlign = 0;
            spec.clrText = t1;
            int arrow = 0;  // 0 none, else the arrow kind
            bool arrowUp = false;
            if (!service) {
                spec.strText = TzCfg::UTF8toUNICODE(item.value);
            } else {
                // Stays as the text when the calculator has no value for the field in any of the
                // four types tried below.
                spec.strText = L"-";
                int64_t i64 = 0;
                uint64_t u64 = 0;
                double d = 0;
                std::string s;
                // The first type that the calculator can deliver wins. Integers are asked for
                // before doubles so that whole numbers reach the integer form of Format.
                if (calc.get(item.field, i64)) {
                    spec.strText = TzCfg::UTF8toUNICODE(formatter->Format(item.fmt_func, i64));
                    spec.dValue = static_cast<double>(i64);
                } else if (calc.get(item.field, u64)) {
                    // Whole numbers beyond the signed range are formatted as doubles, never
                    // shown negative.
                    spec.strText = TzCfg::UTF8toUNICODE(
                        u64 <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                            ? formatter->Format(item.fmt_func, static_cast<int64_t>(u64))
                            : formatter->Format(item.fmt_func, static_cast<double>(u64)));
                    spec.dValue = static_cast<double>(u64);
                } else if (calc.get(item.field, d)) {
                    spec.strText = TzCfg::UTF8toUNICODE(formatter->Format(item.fmt_func, d));
                    spec.dValue = d;
                } else if (calc.get(item.field, s)) {
                    spec.strText = TzCfg::UTF8toUNICODE(s);
                }
                // Colour and arrow by the first usable reference. A missing current value
                // (4294967295 or more) counts as no value: it is never coloured or marked.
                double cur = 0;
                if (!calc.get(item.field, cur) || !(cur < kMissing)) cur = 0;
                for (const std::string& ref : item.ref_field) {
                    double value = 0;
                    // An unusable reference does not end the search; the next one in the list gets
                    // its turn.
                    if (!calc.get(ref, value) || !(value < kMissing)) continue;
                    // A field that refers to itself is coloured by its own sign. The loop goes on,
                    // so a later reference can still replace this colour: 1.5 first gets T3, then
                    // T2 if the next reference is 1.6. No arrow comes from this branch.
                    if (ref == item.field) {
                        spec.clrText = cur == 0 ? t1 : cur > 0 ? t3 : t2;
                        continue;
                    }
                    // A zero reference gives nothing to compare with and is passed over like a
                    // missing one.
                    if (value == 0) continue;
                    // A current value of 0 forces the difference to 0, so the text gets T1 and no
                    // arrow. Otherwise 252 against a reference of 240 gives 12: colour T3 and an
                    // arrow up, if the item asks for one.
                    const double diff = cur == 0 ? 0 : cur - value;
                    spec.clrText = diff == 0 ? t1 : diff > 0 ? t3 : t2;
                    if (item.arrow >= 1 && item.arrow <= 3 && diff != 0) {
                        arrow = item.arrow;
                        arrowUp = diff > 0;
                    }
                    break;
                }
            }

            const float x = left + width * item.posbeg + item.offsetbeg + shift;
            // With width 300, posbeg 0.25, posend 0.5 and offsets 2 and -3 the cell is 75 - 5 = 70
            // pixels wide.
            const float cellWidth =
                width * (item.posend - item.posbeg) + (item.offsetend - item.offsetbeg);
            spec.rcText = {x, top, cellWidth, height};
            spec.rcBack = spec.rcText;

            ImageItemRecord image;
            if (measure) {
                const std::wstring& text = spec.strText;
                Gdiplus::Font font(dc->GetSafeHdc(), &spec.font);
                Gdiplus::RectF box;
                // The empty layout rectangle sets no bounds, so the text is measured on one line
                // without wrapping.
                measure->MeasureString(text.c_str(), static_cast<INT>(text.size()), &font,
                                       Gdiplus::RectF(), nullptr, &box);
                const float measured = box.Width;
                if (measured > cellWidth) {
                    // The excess plus a gap of 8 pixels is added to the shift and the fraction is
                    // cut off. The first wide text of a row, measured at 90.6 in a cell of 70,
                    // gives 28: its cell grows to 98 and the next item starts 28 pixels further
                    // right.
                    shift = static_cast<unsigned>(measured - cellWidth + 8 + shift);
                    spec.rcText.width += shift;
                    spec.rcBack.width += shift;
                }
                // Arrows only where the panel has an image layer.
                if (arrow && images) {
                    Gdiplus::Image* img = CWidgetSkin::SkinImage(ArrowPath(arrow, arrowUp));
                    if (img) {
                        const float offset = arrow == 3 ? 0.0f : -2.0f;
                        const unsigned iw = img->GetWidth(), ih = img->GetHeight();
                        if (iw + measured > spec.rcBack.x + spec.rcBack.width)
                            shift = static_cast<unsigned>(iw + shift);
                        image.x = measured + item.ctxoffsetxbeg + item.ctxoffsetxend;
                        image.y = top + static_cast<float>(ih / 2) + offset + item.ctxoffsetybeg +
                                  item.ctxoffsetyend;
                        image.width = static_cast<float>(iw);
                        image.height = static_cast<float>(ih);
                        image.nId = 0;
                        image.fValue = offset;
                        image.pImage = img;
                    }
                }
            }
            // Only the text rectangle moves by the content offsets. The background was copied
            // before, so the filled cell stays where the layout puts it.
            spec.rcText.x += item.ctxoffsetxbeg + item.ctxoffsetxend;
            spec.rcText.y += item.ctxoffsetybeg + item.ctxoffsetyend;
            texts.vecTexts.push_back(std::move(spec));
            // An image pointer is set only when the image layer exists, so images needs no null
            // test of its own here.
            if (image.pImage) images->vecImages.push_back(image);
        }
        top += height;
    }
    // True means that a variant was found and walked through; it may still have added no record,
    // for instance when its item types are unknown.
    return true;
}

void DrawInfoPanel(CDC* dc, InfoDrawItems& items) {
    if (!dc || items.empty()) return;
    Gdiplus::Graphics g(dc->GetSafeHdc());
    // The map's ascending keys matter: the texts fill their backgrounds, so lines and arrows have
    // to come later or they would be painted over.
    for (auto& [key, item] : items) {
        // The images of a hidden layer are not given back here; they wait until the layer is drawn
        // or replaced.
        if (!item || item->bHide == 1) continue;
        switch (item->nKind) {
            case CDrawItem::KindPanelTexts:
                for (const TextItemSpec& spec : item->vecTexts) {
                    // Left and right edges are each cut to whole pixels from the sum, not from the
                    // width, so adjoining cells meet: a cell at 10.6 with width 20.6 ends at 31,
                    // where the next one begins.
                    const int l = static_cast<int>(spec.rcBack.x),
                              t = static_cast<int>(spec.rcBack.y);
                    const CRect back(l, t, static_cast<int>(spec.rcBack.x + spec.rcBack.width),
                                     static_cast<int>(spec.rcBack.y + spec.rcBack.height));
                    dc->FillSolidRect(&back, spec.clrBack);
                    Gdiplus::Font font(dc->GetSafeHdc(), &spec.font);
                    Gdiplus::StringFormat format;
                    // The names cross over here: nLineAlign, which carries the item's align, sets
                    // the horizontal alignment, and nAlign, which is 0 from the build, the
                    // vertical one.
                    format.SetAlignment(Alignment(spec.nLineAlign));
                    format.SetLineAlignment(Alignment(spec.nAlign));
                    Gdiplus::SolidBrush brush{Gdiplus::Color(spec.clrText)};
                    const std::wstring& text = spec.strText;
                    g.DrawString(text.c_str(), static_cast<INT>(text.size()), &font,
                                 Gdiplus::RectF(spec.rcText.x, spec.rcText.y, spec.rcText.width,
                                                spec.rcText.height),
                                 &format, &brush);
                }
                break;
            case CDrawItem::KindLines:
                for (const LineSegRecord& seg : item->vecLines) {
                    Gdiplus::Pen pen(Gdiplus::Color(seg.clr), 1.0f);
                    pen.SetDashStyle(static_cast<Gdiplus::DashStyle>(seg.nDashStyle));
                    g.DrawLine(&pen, seg.x1, seg.y1, seg.x2, seg.y2);
                }
                break;
            case CDrawItem::KindImages:
                for (ImageItemRecord& record : item->vecImages) {
                    if (!record.pImage) continue;
                    Gdiplus::ImageAttributes attributes;
                    // Mirroring the image at its borders keeps interpolation from blending the
                    // edge pixels with transparent surroundings.
                    attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
                    g.DrawImage(record.pImage,
                                Gdiplus::RectF(record.x, record.y, record.width, record.height), 0,
                                0, static_cast<Gdiplus::REAL>(record.pImage->GetWidth()),
                                static_cast<Gdiplus::REAL>(record.pImage->GetHeight()),
                                Gdiplus::UnitPixel, &attributes);
                    CImageOpt::DelImage(record.pImage);
                    // Clearing the pointer makes a second draw of the same layers skip this image,
                    // which is no longer held.
                    record.pImage = nullptr;
                }
                break;
            default:
                break;
        }
    }
}
