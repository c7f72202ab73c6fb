// Writing and measuring text.
#include <algorithm>
#include <string_view>

#include "platform/win/gdi/Blit.h"
#include "platform/win/text/Text.h"
#include "platform/win/text/TextRun.h"

namespace {

// A negative count means the text ends at its null character; a null pointer gives an empty view
// whatever the count.
std::u16string_view TextOf(LPCWSTR text, int count) {
    if (!text) return {};
    return count < 0 ? std::u16string_view(text) : std::u16string_view(text, size_t(count));
}

} // namespace

// The bits are stored unchecked and take effect when ExtTextOutW passes them to PaintRun.
UINT SetTextAlign(HDC handle, UINT align) {
    TDc* dc = DcOf(handle);
    if (!dc) return GDI_ERROR;
    const UINT previous = dc->state.textAlign;
    dc->state.textAlign = align;
    return previous;
}

UINT GetTextAlign(HDC handle) {
    const TDc* dc = DcOf(handle);
    return dc ? dc->state.textAlign : GDI_ERROR;
}

BOOL ExtTextOutW(HDC handle, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
    TDc* dc = DcOf(handle);
    if (!dc || (count > 0 && !text)) return FALSE;
    if ((options & ETO_OPAQUE) && rect) {
        RECT area = dc->ToDevice(*rect);
        // An empty or reversed rectangle skips the fill, but the text is still drawn.
        if (area.left < area.right && area.top < area.bottom &&
            !FillDevice(*dc, area, SolidPattern(*dc, dc->state.background), TRop::PatCopy))
            return FALSE;
    }
    // This comes after the fill, so a call with ETO_OPAQUE and no text just paints the rectangle.
    if (count == 0) return TRUE;
    const TRun run{std::u16string_view(text, count), dx, {}};
    const RECT* clip = (options & ETO_CLIPPED) && rect ? rect : nullptr;
    // A rectangle filled above already serves as the background, so the run's own cell is not
    // filled as well.
    const bool opaqueCell = dc->state.bkMode == OPAQUE && !(options & ETO_OPAQUE && rect);
    return PaintRun(*dc, *FontOf(*dc), POINT{x, y}, dc->state.textAlign, run, clip, opaqueCell);
}

// A negative count must fail here, since as a UINT it would become a huge length.
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
    return count >= 0 && ExtTextOutW(dc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
    return GetTextExtentExPointW(dc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextExtentExPointW(HDC handle, LPCWSTR text, int count, int maxExtent, INT* fit, INT* dx, SIZE* size) {
    const TDc* dc = DcOf(handle);
    if (!dc || count < 0 || (count > 0 && !text)) return FALSE;
    IFontFace& face = FontOf(*dc)->Face();
    // Without per-character results the face measures the whole text at once, and maxExtent is not
    // looked at.
    if (!fit && !dx) {
        if (size) *size = SIZE{face.Width(TextOf(text, count)), face.Metrics().height};
        return TRUE;
    }
    int extent = 0, fitting = 0;
    ForEachAdvance(face, TextOf(text, count), [&](size_t index, size_t units, int advance) {
        extent += advance;
        // Fit grows only while every earlier code point fitted. Advances 5, 7, 6 with maxExtent 12
        // give running extents 5, 12, 18 and a fit of 2, while the size still reports 18.
        if (extent <= maxExtent && fitting == int(index)) fitting = int(index + units);
        // Both units of a surrogate pair get the extent after the whole pair.
        if (dx)
            for (size_t k = 0; k < units; ++k) dx[index + k] = extent;
    });
    if (fit) *fit = fitting;
    if (size) *size = SIZE{extent, face.Metrics().height};
    return TRUE;
}
