/*
 * Supplies the drawing code with the records callers pass in and get back, and the numbers that
 * select kinds, styles and modes. It holds data alone, apart from the comparison in RGBQUAD and
 * the arithmetic in MAKEROP4. The records cross the interface as raw bytes: GetObjectW copies them
 * into a caller's buffer and GradientFill casts an untyped mesh pointer to them, so a moved or
 * resized field silently changes what callers read. Object kinds and stock indexes also serve as
 * array subscripts in Objects.cpp.
 */
#pragma once
// Records, handle kinds and constants of the drawing layer, with their
// documented values. Records keep their published field order; pointer-sized
// fields make DIBSECTION the natural 64-bit layout.

#include "platform/win/Constants.h"
#include "platform/win/Types.h"

struct HPALETTE__;
using HPALETTE = HPALETTE__*;

// Blue comes first in memory, so a little-endian 32-bit load gives 0xRRGGBB in the low bits, while
// a COLORREF has red lowest. Equality compares rgbReserved too.
struct RGBQUAD {
    BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
    friend bool operator==(const RGBQUAD&, const RGBQUAD&) = default;
};

// Red comes first here, the reverse of RGBQUAD, so colours must be moved between the two field by
// field.
struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};

struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    // The first of palNumEntries entries lying one after another. CreatePalette reads that many,
    // so the caller's memory must extend past sizeof(LOGPALETTE) when there is more than one.
    PALETTEENTRY palPalEntry[1];
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

#pragma pack(push, 2)
// With default packing bfSize would move from offset 2 to offset 4 and the record would grow to 16
// bytes, no longer matching the header at the start of a bitmap file.
struct BITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

// Begins with the BITMAP, so a reader wanting just that part finds it at the same place. In 64-bit
// builds padding falls after bmBitsPixel, dsBitfields and dsOffset, making 104 bytes; BitmapObject
// compares the caller's size with this to choose the record.
struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

struct COLORMAP {
    COLORREF from;
    COLORREF to;
};

// The width travels in lopnWidth.x; GetObjectW fills y with 0.
struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};

// lbHatch is pointer-sized because for BS_PATTERN it carries a bitmap handle, which
// CreateBrushIndirect casts back.
struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch;
};

// One rectangle of PolyPatBlt and the brush it is painted with.
struct PATRECT {
    int nXLeft, nYLeft, nWidth, nHeight;
    HBRUSH hBrush;
};

// How a source is laid over its destination (UpdateLayeredWindow): a constant
// opacity and, with AC_SRC_ALPHA, the source's own alpha, its colours
// premultiplied by it.
struct BLENDFUNCTION {
    BYTE BlendOp;             // AC_SRC_OVER
    BYTE BlendFlags;          // 0
    BYTE SourceConstantAlpha; // 0 transparent .. 255 as the source is
    BYTE AlphaFormat;         // 0 or AC_SRC_ALPHA
};
static_assert(sizeof(BLENDFUNCTION) == 4);
constexpr BYTE AC_SRC_OVER = 0x00;
constexpr BYTE AC_SRC_ALPHA = 0x01;

// Object kinds (GetObjectType).
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_PAL = 5;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
// The highest kind. The counters in Objects.cpp have slots 0 to 10, so a kind above this needs a
// larger kKinds there to be counted.
constexpr DWORD OBJ_MEMDC = 10;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int DEFAULT_PALETTE = 15;

// Colours leave the top byte 0, so this cannot be mistaken for white, 0x00FFFFFF.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Pens and brushes.
constexpr UINT PS_SOLID = 0;
constexpr UINT PS_NULL = 5;
constexpr UINT PS_INSIDEFRAME = 6;
// CreatePen keeps these four bits of the style: 0x00010006 becomes 6, PS_INSIDEFRAME.
constexpr UINT PS_STYLE_MASK = 0x0000000F;
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_PATTERN = 3;

// Bitmaps.
constexpr DWORD BI_RGB = 0;
constexpr DWORD BI_BITFIELDS = 3;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr UINT DIB_PAL_COLORS = 1;

// DC state.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
// Mix modes (SetROP2).
constexpr int R2_BLACK = 1;
// Each mode less one is a truth table whose bit number is 2 * pen + destination. R2_COPYPEN is 13,
// and 12 is binary 1100: set exactly where the pen bit is 1.
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;
constexpr int BLACKONWHITE = 1;
constexpr int WHITEONBLACK = 2;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;
constexpr int STRETCH_ANDSCANS = BLACKONWHITE;
constexpr int STRETCH_ORSCANS = WHITEONBLACK;
constexpr int STRETCH_DELETESCANS = COLORONCOLOR;
constexpr int MM_TEXT = 1;
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// GetDeviceCaps.
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

// GetDCEx.
constexpr DWORD DCX_WINDOW = 0x00000001;
constexpr DWORD DCX_CACHE = 0x00000002;
constexpr DWORD DCX_PARENTCLIP = 0x00000020;
constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
constexpr DWORD DCX_CLIPCHILDREN = 0x00000008;
constexpr DWORD DCX_EXCLUDERGN = 0x00000040;
constexpr DWORD DCX_INTERSECTRGN = 0x00000080;

// Raster operations.
constexpr DWORD SRCCOPY = 0x00CC0020;
// Bits 16 to 23 are a truth table indexed by 4 * pattern + 2 * source + destination. SRCAND has
// 0x88, bits 3 and 7, the two cases where source and destination are both 1.
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD CAPTUREBLT = 0x40000000;
// Moves the truth table of back into the top byte and keeps fore as it is: MAKEROP4(SRCCOPY,
// PATCOPY) is 0xF0CC0020. CAPTUREBLT lies in that same top byte.
constexpr DWORD MAKEROP4(DWORD fore, DWORD back) noexcept { return (back << 8 & 0xFF000000) | fore; }

// DrawEdge.
constexpr UINT BDR_RAISEDOUTER = 0x0001;
constexpr UINT BDR_SUNKENOUTER = 0x0002;
constexpr UINT BDR_RAISEDINNER = 0x0004;
constexpr UINT BDR_SUNKENINNER = 0x0008;
constexpr UINT BDR_OUTER = BDR_RAISEDOUTER | BDR_SUNKENOUTER;
constexpr UINT BDR_INNER = BDR_RAISEDINNER | BDR_SUNKENINNER;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
// Outer and inner edges are separate bits, so mixed pairs stay distinct: etched is 2 | 4 = 6, bump
// is 1 | 8 = 9.
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
constexpr UINT BF_LEFT = 0x0001;
constexpr UINT BF_TOP = 0x0002;
constexpr UINT BF_RIGHT = 0x0004;
constexpr UINT BF_BOTTOM = 0x0008;
constexpr UINT BF_TOPLEFT = BF_TOP | BF_LEFT;
constexpr UINT BF_BOTTOMRIGHT = BF_BOTTOM | BF_RIGHT;
constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
constexpr UINT BF_MIDDLE = 0x0800;
constexpr UINT BF_SOFT = 0x1000;
constexpr UINT BF_ADJUST = 0x2000;
constexpr UINT BF_FLAT = 0x4000;
constexpr UINT BF_MONO = 0x8000;

// DrawFrameControl.
constexpr UINT DFC_CAPTION = 1;
constexpr UINT DFC_SCROLL = 3;
constexpr UINT DFC_BUTTON = 4;
// The low values are reused between the DFC_ kinds: 0 is the close button, the up arrow or the
// check box. A state therefore means nothing without its kind.
constexpr UINT DFCS_CAPTIONCLOSE = 0x0000;
constexpr UINT DFCS_CAPTIONMIN = 0x0001;
constexpr UINT DFCS_CAPTIONMAX = 0x0002;
constexpr UINT DFCS_CAPTIONRESTORE = 0x0003;
constexpr UINT DFCS_CAPTIONHELP = 0x0004;
constexpr UINT DFCS_SCROLLUP = 0x0000;
constexpr UINT DFCS_SCROLLDOWN = 0x0001;
constexpr UINT DFCS_SCROLLLEFT = 0x0002;
constexpr UINT DFCS_SCROLLRIGHT = 0x0003;
constexpr UINT DFCS_SCROLLCOMBOBOX = 0x0005;
constexpr UINT DFCS_SCROLLSIZEGRIP = 0x0008;
constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_BUTTONRADIO = 0x0004;
constexpr UINT DFCS_BUTTON3STATE = 0x0008;
constexpr UINT DFCS_BUTTONPUSH = 0x0010;
// From here on the values are single bits, combined with one of the shapes above.
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;
constexpr UINT DFCS_CHECKED = 0x0400;
constexpr UINT DFCS_FLAT = 0x4000;
constexpr UINT DFCS_MONO = 0x8000;
constexpr UINT DFCS_HOT = 0x1000;

// System bitmaps (LoadBitmapW with no instance).
constexpr WORD OBM_COMBO = 32738;
constexpr WORD OBM_CHECKBOXES = 32759;

// GradientFill: corners with 16-bit channels, of which the high byte counts,
// and the rectangles or triangles made of them (indexes into the corners).
using COLOR16 = uint16_t;
// Positions are logical; the fill converts them with ToDevice. Colours 0xFF00 and 0xFFFF shade
// alike, both becoming 255.
struct TRIVERTEX {
    LONG x, y;
    COLOR16 Red, Green, Blue, Alpha;
};
// The two corners may come in either order, as the fill sorts the coordinates and swaps the
// colours to match. An index not below the vertex count makes GradientFill fail before it paints
// anything.
struct GRADIENT_RECT {
    ULONG UpperLeft, LowerRight;
};
// Either winding gives the same pixels, and a triangle of zero area paints nothing.
struct GRADIENT_TRIANGLE {
    ULONG Vertex1, Vertex2, Vertex3;
};
constexpr ULONG GRADIENT_FILL_RECT_H = 0x00;
constexpr ULONG GRADIENT_FILL_RECT_V = 0x01;
constexpr ULONG GRADIENT_FILL_TRIANGLE = 0x02;
