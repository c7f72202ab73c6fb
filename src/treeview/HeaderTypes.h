/*
 * Defines the values that the tree, its header and its columns exchange: enumerations, the TSet
 * types built on them, two plain records and the event signatures. The option sets go into the
 * header stream as integers, so the order of their enumerators is a stored format. An event gets
 * the header as its first argument and takes answers through reference parameters, such as allowed
 * or cursor. An event without a handler is an empty std::function, and calling one throws, so it
 * has to be tested first. Owner drawing uses two events on one THeaderPaintInfo, the first
 * choosing the elements and the second drawing them.
 */
#pragma once
// The header's and its columns' enumerations, option sets and the events the
// tree raises on the header's behalf. Option bit numbers are those of the
// header stream.

#include <functional>
#include <vector>

#include "platform/rtl/Set.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/ui/Control.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/stdctrls/ButtonLayout.h"
#include "treeview/ViewTreeEvents.h"

// Declaring these classes is enough, as they appear here only behind pointers. A file that uses
// their members needs their own headers.
class TCanvas;
class TCustomImageList;
class TVTHeader;
class TViewTreeColumn;

using TColumnPosition = unsigned int;
// What a search for a column answers when it finds none.
constexpr TColumnIndex kInvalidColumn = -2;
using TColumnsArray = std::vector<TColumnIndex>;

// An option's place in this list is its bit in the stream, from 0 for coAllowClick to 14 for
// coUseCaptionAlignment. A new option goes last: one put in earlier would shift the meaning of the
// bits after it in streams already saved.
enum class TVTColumnOption {
    coAllowClick, coDraggable, coEnabled, coParentBidiMode, coParentColor, coResizable, coShowDropMark,
    coVisible, coAutoSpring, coFixed, coSmartResize, coAllowFocus, coDisableAnimatedResize, coWrapCaption,
    coUseCaptionAlignment,
};
using enum TVTColumnOption;
// The list repeats the enumerators in the order of their declaration, so a new option is added in
// both places.
RTL_ENUM(TVTColumnOption, coAllowClick, coDraggable, coEnabled, coParentBidiMode, coParentColor, coResizable,
         coShowDropMark, coVisible, coAutoSpring, coFixed, coSmartResize, coAllowFocus, coDisableAnimatedResize,
         coWrapCaption, coUseCaptionAlignment);
using TVTColumnOptions = TSet<TVTColumnOption>;
// Bits 0 to 7 and bit 11, which is 255 + 2048 = 2303 as a stream word. The options from
// coAutoSpring on are off, except for coAllowFocus.
inline constexpr TVTColumnOptions kDefaultColumnOptions{coAllowClick, coDraggable, coEnabled, coParentBidiMode,
                                                        coParentColor, coResizable, coShowDropMark, coVisible,
                                                        coAllowFocus};

// The sixteen options fill bits 0 to 15 of the word that TVTHeader::SaveToStream writes. The
// loader reads a full 32-bit word, so there is room for more at the end, but the present order
// must stay.
enum class TVTHeaderOption {
    hoAutoResize, hoColumnResize, hoDblClickResize, hoDrag, hoHotTrack, hoOwnerDraw, hoRestrictDrag, hoShowHint,
    hoShowImages, hoShowSortGlyphs, hoVisible, hoAutoSpring, hoFullRepaintOnResize, hoDisableAnimatedResize,
    hoHeightResize, hoHeightDblClickResize,
};
using enum TVTHeaderOption;
RTL_ENUM(TVTHeaderOption, hoAutoResize, hoColumnResize, hoDblClickResize, hoDrag, hoHotTrack, hoOwnerDraw,
         hoRestrictDrag, hoShowHint, hoShowImages, hoShowSortGlyphs, hoVisible, hoAutoSpring, hoFullRepaintOnResize,
         hoDisableAnimatedResize, hoHeightResize, hoHeightDblClickResize);
using TVTHeaderOptions = TSet<TVTHeaderOption>;
// Bits 1, 3 and 9, so the stream word is 2 + 8 + 512 = 522. hoVisible, bit 10, is not among them:
// a header with just these options is not marked visible.
inline constexpr TVTHeaderOptions kDefaultHeaderOptions{hoColumnResize, hoDrag, hoShowSortGlyphs};

// The header stream holds the style as its number, 0 for hsThickButtons to 3 for hsXPStyle, and
// the loader keeps the low byte. Changing the order would give saved headers another style.
enum class TVTHeaderStyle { hsThickButtons, hsFlatButtons, hsPlates, hsXPStyle };
using enum TVTHeaderStyle;
RTL_ENUM(TVTHeaderStyle, hsThickButtons, hsFlatButtons, hsPlates, hsXPStyle);

// A column places its image as a button places its glyph.
using TVTHeaderColumnLayout = TButtonLayout;

// vsText is 0, so a zero-initialized style means text.
enum class TViewTreeColumnStyle { vsText, vsOwnerDraw };
using enum TViewTreeColumnStyle;
RTL_ENUM(TViewTreeColumnStyle, vsText, vsOwnerDraw);

// Both events that run before an automatic fit pass this by reference, so a handler can replace
// the choice. Only the event for a single column can also refuse, through its allowed flag.
enum class TSmartAutoFitType { smaAllColumns, smaNoColumn, smaUseColumnOption };
using enum TSmartAutoFitType;
RTL_ENUM(TSmartAutoFitType, smaAllColumns, smaNoColumn, smaUseColumnOption);

// The header's pointer and loading states.
enum class THeaderState {
    // These are members of a set, so several can hold at once, and code has to test for a member
    // instead of comparing the whole set. Dragging, width tracking and height tracking each have a
    // pending state beside the active one. hsLoading holds while TVTHeader::LoadFromStream runs
    // and is taken back on failure too. The header stream does not contain these states.
    hsDragging, hsDragPending, hsLoading, hsColumnWidthTracking, hsColumnWidthTrackPending, hsHeightTracking,
    hsHeightTrackPending, hsResizing, hsScaling, hsNeedScaling,
};
using enum THeaderState;
RTL_ENUM(THeaderState, hsDragging, hsDragPending, hsLoading, hsColumnWidthTracking, hsColumnWidthTrackPending,
         hsHeightTracking, hsHeightTrackPending, hsResizing, hsScaling, hsNeedScaling);
using THeaderStates = TSet<THeaderState>;

enum class TVTHeaderHitPosition { hhiNoWhere, hhiOnColumn, hhiOnIcon, hhiOnCheckbox };
using enum TVTHeaderHitPosition;
RTL_ENUM(TVTHeaderHitPosition, hhiNoWhere, hhiOnColumn, hhiOnIcon, hhiOnCheckbox);
using TVTHeaderHitPositions = TSet<TVTHeaderHitPosition>;

// Click handlers get this record by const reference, so they can read the hit but not change it.
struct TVTHeaderHitInfo {
    int X = 0;
    int Y = 0;
    TMouseButton Button = mbLeft;
    TShiftState Shift;
    // Stays kNoColumn until a column is filled in, so it must be checked before it is used as an
    // index.
    TColumnIndex Column = kNoColumn;
    // A set, as one point can be on a column and on its icon at the same time. It starts empty,
    // which is not the same as containing hhiNoWhere.
    TVTHeaderHitPositions HitPosition;
};

// ---- events raised on the header's behalf (Sender is the header) ----
using TVTHeaderNotifyEvent = std::function<void(TVTHeader* sender, TColumnIndex column)>;
using TVTColumnResizeEvent = std::function<void(TVTHeader* sender, TColumnIndex column)>;
using TVTCanSplitterResizeColumnEvent =
    std::function<void(TVTHeader* sender, TPoint p, TColumnIndex column, bool& allowed)>;
using TVTBeforeColumnWidthTrackingEvent =
    std::function<void(TVTHeader* sender, TColumnIndex column, TShiftState shift)>;
using TVTColumnWidthTrackingEvent = std::function<void(TVTHeader* sender, TColumnIndex column, TShiftState shift,
                                                       TPoint& trackPoint, TPoint p, bool& allowed)>;
using TVTHeaderEvent = std::function<void(TVTHeader* sender)>;
using TVTBeforeHeaderHeightTrackingEvent = std::function<void(TVTHeader* sender, TShiftState shift)>;
using TVTHeaderHeightTrackingEvent =
    std::function<void(TVTHeader* sender, TPoint& p, TShiftState shift, bool& allowed)>;
using TVTColumnWidthDblClickResizeEvent =
    std::function<void(TVTHeader* sender, TColumnIndex column, TShiftState shift, TPoint p, bool& allowed)>;
using TVTHeaderHeightDblClickResizeEvent =
    std::function<void(TVTHeader* sender, TPoint& p, TShiftState shift, bool& allowed)>;
using TVTBeforeAutoFitColumnsEvent = std::function<void(TVTHeader* sender, TSmartAutoFitType& fitType)>;
using TVTBeforeAutoFitColumnEvent =
    std::function<void(TVTHeader* sender, TColumnIndex column, TSmartAutoFitType& fitType, bool& allowed)>;
using TVTBeforeGetMaxColumnWidthEvent =
    std::function<void(TVTHeader* sender, TColumnIndex column, bool& useSmartColumnWidth)>;
using TVTAfterGetMaxColumnWidthEvent = std::function<void(TVTHeader* sender, TColumnIndex column, int& maxWidth)>;
using TVTHeaderDraggingEvent = std::function<void(TVTHeader* sender, TColumnIndex column, bool& allowed)>;
using TVTHeaderDraggedEvent =
    std::function<void(TVTHeader* sender, TColumnIndex column, TColumnPosition oldPosition)>;
using TVTHeaderDraggedOutEvent = std::function<void(TVTHeader* sender, TColumnIndex column, TPoint dropPosition)>;
using TVTHeaderMouseEvent =
    std::function<void(TVTHeader* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TVTHeaderMouseMoveEvent = std::function<void(TVTHeader* sender, TShiftState shift, int x, int y)>;
using TVTHeaderClickEvent = std::function<void(TVTHeader* sender, const TVTHeaderHitInfo& hitInfo)>;
using TVTGetHeaderCursorEvent = std::function<void(TVTHeader* sender, TCursor& cursor)>;

// ---- header painting ----
enum class TVTDropMarkMode { dmmNone, dmmLeft, dmmRight };
using enum TVTDropMarkMode;
RTL_ENUM(TVTDropMarkMode, dmmNone, dmmLeft, dmmRight);

// The parts of a header cell an application may draw itself.
enum class THeaderPaintElement { hpeBackground, hpeDropMark, hpeHeaderGlyph, hpeSortGlyph, hpeText };
using enum THeaderPaintElement;
// The query event gets a set of these by reference and can change it. The paint event gets its set
// by value, so changes made there are lost.
RTL_ENUM(THeaderPaintElement, hpeBackground, hpeDropMark, hpeHeaderGlyph, hpeSortGlyph, hpeText);
using THeaderPaintElements = TSet<THeaderPaintElement>;

// One cell (Column null: the header's background) as the advanced owner drawing sees it.
struct THeaderPaintInfo {
    // The canvas, column and image list are plain pointers that this struct does not own or free.
    // Copying the struct copies the pointers, not what they point to.
    TCanvas* TargetCanvas = nullptr;
    TViewTreeColumn* Column = nullptr;
    TRect PaintRectangle{};
    TRect TextRectangle{};
    bool IsHoverIndex = false;
    bool IsDownIndex = false;
    TVTDropMarkMode DropMark = dmmNone;
    bool IsEnabled = false;
    bool ShowHeaderGlyph = false;
    bool ShowSortGlyph = false;
    bool ShowRightBorder = false;
    TCustomImageList* ImageList = nullptr;
    // Both glyph positions are points only; a handler that draws a glyph has to find its size
    // elsewhere.
    TPoint GlyphPos{};
    TPoint SortGlyphPos{};
};

using TVTHeaderPaintEvent = std::function<void(TVTHeader* sender, TCanvas* canvas, TViewTreeColumn* column,
                                               const TRect& r, bool hover, bool pressed, TVTDropMarkMode dropMark)>;
using TVTHeaderPaintQueryElementsEvent =
    std::function<void(TVTHeader* sender, THeaderPaintInfo& paintInfo, THeaderPaintElements& elements)>;
using TVTAdvancedHeaderPaintEvent =
    std::function<void(TVTHeader* sender, THeaderPaintInfo& paintInfo, THeaderPaintElements elements)>;
