// Text layout options: horizontal alignment, line (vertical) alignment, flags and trimming.
//
// Like GDI+, the default format pads text by a sixth of the em on each side when it is drawn or
// measured; the typographic format does not.
#pragma once

#include <tzwin/gdiplus/GdiplusTypes.h>

namespace Gdiplus {

class StringFormat {
public:
    explicit StringFormat(INT formatFlags = 0, LANGID language = 0);
    StringFormat(const StringFormat* format);
    StringFormat* Clone() const { return new StringFormat(this); }

    static const StringFormat* GenericDefault();
    static const StringFormat* GenericTypographic();

    Status SetAlignment(StringAlignment align);
    StringAlignment GetAlignment() const { return m_align; }
    Status SetLineAlignment(StringAlignment align);
    StringAlignment GetLineAlignment() const { return m_lineAlign; }
    Status SetFormatFlags(INT flags);
    INT GetFormatFlags() const { return m_flags; }
    Status SetTrimming(StringTrimming trimming);
    StringTrimming GetTrimming() const { return m_trimming; }
    Status GetLastStatus() const { return Ok; }

    bool IsTypographic() const { return m_typographic; }

private:
    StringAlignment m_align = StringAlignmentNear;
    StringAlignment m_lineAlign = StringAlignmentNear;
    INT m_flags = 0;
    StringTrimming m_trimming = StringTrimmingCharacter;
    bool m_typographic = false;
};

}  // namespace Gdiplus
