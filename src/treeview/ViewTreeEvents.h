/*
 * Declares the callback signatures through which a tree asks its owner for data, requests
 * permission and reports changes, together with the enumerations and sets those calls carry. Plain
 * parameters inform the handler, while non-const references such as allowed, result or childCount
 * carry its answer back, so a handler that leaves one alone accepts the value already in it. The
 * signatures run from node life cycle and state through painting, input and editing to drag and
 * drop and the clipboard. Every enumeration is opened with using enum, which puts its enumerators
 * unqualified into the surrounding scope; a new enumerator therefore needs a name, usually by its
 * prefix, that clashes with no other there.
 */
#pragma once
// The tree's own events and the enumerations their arguments use. Each event
// is a std::function member of the tree that may be empty; the tree reaches
// it only through one virtual dispatch operation (Do...), which sets the var
// arguments to their starting values first.

#include <cstdint>
#include <functional>

#include <vector>

#include "platform/rtl/Set.h"
#include "platform/rtl/TypeInfo.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Control.h"
#include "platform/ui/Cursors.h"
#include "platform/ui/Events.h"
#include "platform/win/dataxfer/DataTransfer.h"
#include "treeview/TreeClipboardFormats.h"
#include "treeview/ViewNode.h"

// A forward declaration is enough because the signatures below pass the tree only as a pointer;
// code that calls into the sender has to include the tree's own header.
class TBaseViewTree;
class TCanvas;
// Passed as a reference to a pointer in TVTGetImageExEvent, so a handler can put another list in
// its place. ContentOffset adds the width of whichever list comes back.
class TCustomImageList;
// Also a reference to a pointer, so a handler of TVTPopupEvent can hand back a menu of its own
// choice.
class TPopupMenu;
class TStream;
// The editor and drag-manager interfaces come with editing and drag and drop.
class IVTEditLink;
// Named only inside a TIntfPtr reference, for which the incomplete type suffices here.
class IVTDragManager;

// Flags that can hold at the same time, kept as a set in states_ and changed through
// ChangeTreeState(enter, leave). Code that sets a flag for the length of an operation first
// remembers whether it was already there, so that a nested call does not clear it for the outer
// one.
enum class TViewTreeState {
    // tsCollapsing spans the whole of CollapseAll, including the exit by an exception.
    tsCancelHintAnimation, tsChangePending, tsCheckPropagation, tsCollapsing, tsToggleFocusedSelection,
    // WM_CANCELMODE and WM_CONTEXTMENU both drop tsClearPending. While tsDrawSelecting is set, a
    // vertical scroll does not bring the horizontal bar up to date as it otherwise would.
    tsClearPending, tsClipboardFlushing, tsCopyPending, tsCutPending, tsDrawSelPending, tsDrawSelecting,
    // tsExpanding spans ExpandAll and keeps ToggleExpanded from adjusting the view after each
    // node. The two height tracking flags end when the window loses the focus.
    tsEditing, tsEditPending, tsExpanding, tsNodeHeightTracking, tsNodeHeightTrackPending, tsHint,
    // Losing the focus and WM_CANCELMODE clear both search flags, after StopGestureTimers has
    // called StopIncrementalSearch.
    tsInAnimation, tsIncrementalSearching, tsIncrementalSearchPending, tsIterating, tsKeyCheckPending,
    // The button flags for left, middle and right are cleared when the focus goes, but
    // WM_CANCELMODE leaves them alone.
    tsLeftButtonDown, tsLeftDblClick, tsMouseCheckPending, tsMiddleButtonDown, tsMiddleDblClick,
    // tsOLEDragPending is dropped by focus loss, WM_CANCELMODE and WM_CONTEXTMENU alike. A node
    // toggled while tsPainting is set does not move the scroll offsets to keep the view.
    tsNeedScale, tsNeedRootCountUpdate, tsOLEDragging, tsOLEDragPending, tsPainting, tsRightButtonDown,
    // While tsPopupMenuShown is set, WM_CONTEXTMENU is not passed on to the inherited handler.
    // With tsSizing set, SetScrollOffsets stores new offsets but leaves both scroll bars
    // untouched.
    tsRightDblClick, tsPopupMenuShown, tsScrolling, tsScrollPending, tsSizing, tsStopValidation,
    // tsThumbTracking keeps SetScrollOffsets from writing the vertical bar. tsToggling keeps it
    // from shifting pixels, since the rows themselves are changing.
    tsStructureChangePending, tsSynchMode, tsThumbTracking, tsToggling, tsUpdateHiddenChildrenNeeded,
    // With tsUpdating set, the two scroll bar methods still refresh rangeX_ and rangeY_ but return
    // before they touch a bar.
    tsUpdating, tsUseCache, tsUserDragObject, tsUseThemes, tsValidating, tsPreviouslySelectedLocked,
    // During tsVCLDragging, WM_PAINT hides the drag image before it paints and shows it again
    // afterwards.
    tsValidationNeeded, tsVCLDragging, tsVCLDragPending, tsVCLDragFinished, tsWheelPanning,
    tsWheelScrolling, tsWindowCreating, tsUseExplorerTheme,
};
using enum TViewTreeState;
// Repeats the enumerators in the order of their declaration. A state that is added, removed or
// moved above has to change here too; the same holds for the other RTL_ENUM lists in this header.
RTL_ENUM(TViewTreeState, tsCancelHintAnimation, tsChangePending, tsCheckPropagation, tsCollapsing,
         tsToggleFocusedSelection, tsClearPending, tsClipboardFlushing, tsCopyPending, tsCutPending,
         tsDrawSelPending, tsDrawSelecting, tsEditing, tsEditPending, tsExpanding, tsNodeHeightTracking,
         tsNodeHeightTrackPending, tsHint, tsInAnimation, tsIncrementalSearching, tsIncrementalSearchPending,
         tsIterating, tsKeyCheckPending, tsLeftButtonDown, tsLeftDblClick, tsMouseCheckPending,
         tsMiddleButtonDown, tsMiddleDblClick, tsNeedScale, tsNeedRootCountUpdate, tsOLEDragging,
         tsOLEDragPending, tsPainting, tsRightButtonDown, tsRightDblClick, tsPopupMenuShown, tsScrolling,
         tsScrollPending, tsSizing, tsStopValidation, tsStructureChangePending, tsSynchMode, tsThumbTracking,
         tsToggling, tsUpdateHiddenChildrenNeeded, tsUpdating, tsUseCache, tsUserDragObject, tsUseThemes,
         tsValidating, tsPreviouslySelectedLocked, tsValidationNeeded, tsVCLDragging, tsVCLDragPending,
         tsVCLDragFinished, tsWheelPanning, tsWheelScrolling, tsWindowCreating, tsUseExplorerTheme);
using TViewTreeStates = TSet<TViewTreeState>;

// Passed by value to TVTStructureChangeEvent next to the node concerned, so the handler learns the
// reason but cannot alter it or refuse the change.
enum class TChangeReason { crIgnore, crAccumulated, crChildAdded, crChildDeleted, crNodeAdded, crNodeCopied, crNodeMoved };
using enum TChangeReason;
RTL_ENUM(TChangeReason, crIgnore, crAccumulated, crChildAdded, crChildDeleted, crNodeAdded, crNodeCopied,
         crNodeMoved);

// The single argument of TVTUpdatingEvent beside the sender. One handler thus receives every stage
// and has to tell them apart by this value.
enum class TVTUpdateState { usBegin, usBeginSynch, usSynch, usEndSynch, usEnd, usUpdate };
using enum TVTUpdateState;
RTL_ENUM(TVTUpdateState, usBegin, usBeginSynch, usSynch, usEndSynch, usEnd, usUpdate);

// A handler of TVTInitNodeEvent includes these in initialStates, which it gets by reference as a
// set; several can be combined, for example ivsHasChildren with ivsExpanded.
enum class TViewNodeInitState { ivsDisabled, ivsExpanded, ivsHasChildren, ivsMultiline, ivsSelected };
using enum TViewNodeInitState;
RTL_ENUM(TViewNodeInitState, ivsDisabled, ivsExpanded, ivsHasChildren, ivsMultiline, ivsSelected);
using TViewNodeInitStates = TSet<TViewNodeInitState>;

// TVTCompareEvent has no parameter of this type: its handler gets two nodes and a column and fills
// in result without being told the direction.
enum class TSortDirection { sdAscending, sdDescending };
using enum TSortDirection;
RTL_ENUM(TSortDirection, sdAscending, sdDescending);

// amNoWhere comes first, so a value-initialised variable of this type names no place to attach to.
enum class TVTNodeAttachMode { amNoWhere, amInsertBefore, amInsertAfter, amAddChildFirst, amAddChildLast };
using enum TVTNodeAttachMode;
RTL_ENUM(TVTNodeAttachMode, amNoWhere, amInsertBefore, amInsertAfter, amAddChildFirst, amAddChildLast);

// A column of the header; −1 (no column) and the header's real columns.
using TColumnIndex = int;
// Stands for the row as a whole. IsValidColumn decides whether a rectangle is cut to a cell; with
// this value RowDisplayRect spans the full row, and ContentOffset treats it like the main column,
// with indentation and check box. The type is signed, so test a column before using it as an
// index.
constexpr TColumnIndex kNoColumn = -1;

using TVTGetNodeDataSizeEvent = std::function<void(TBaseViewTree* sender, int& nodeDataSize)>;
using TVTInitNodeEvent =
    std::function<void(TBaseViewTree* sender, PViewNode parentNode, PViewNode node, TViewNodeInitStates& initialStates)>;
using TVTInitChildrenEvent = std::function<void(TBaseViewTree* sender, PViewNode node, uint32_t& childCount)>;
using TVTFreeNodeEvent = std::function<void(TBaseViewTree* sender, PViewNode node)>;
using TVTChangeEvent = std::function<void(TBaseViewTree* sender, PViewNode node)>;
using TVTStructureChangeEvent = std::function<void(TBaseViewTree* sender, PViewNode node, TChangeReason reason)>;
using TVTUpdatingEvent = std::function<void(TBaseViewTree* sender, TVTUpdateState state)>;
using TVTChangingEvent = std::function<void(TBaseViewTree* sender, PViewNode node, bool& allowed)>;
using TVTStateChangeEvent = std::function<void(TBaseViewTree* sender, TViewTreeStates enter, TViewTreeStates leave)>;
using TVTCompareEvent =
    std::function<void(TBaseViewTree* sender, PViewNode node1, PViewNode node2, TColumnIndex column, int& result)>;
using TVTMeasureItemEvent =
    std::function<void(TBaseViewTree* sender, TCanvas* targetCanvas, PViewNode node, int& nodeHeight)>;
using TVTNodeMovingEvent = std::function<void(TBaseViewTree* sender, PViewNode node, PViewNode target, bool& allowed)>;
using TVTScrollEvent = std::function<void(TBaseViewTree* sender, int deltaX, int deltaY)>;
using TVTScrollbarShowEvent = std::function<void(TBaseViewTree* sender, int bar, bool show)>;
using TVTFocusChangingEvent = std::function<void(TBaseViewTree* sender, PViewNode oldNode, PViewNode newNode,
                                                 TColumnIndex oldColumn, TColumnIndex newColumn, bool& allowed)>;
using TVTFocusChangeEvent = std::function<void(TBaseViewTree* sender, PViewNode node, TColumnIndex column)>;
using TVTCheckChangingEvent =
    std::function<void(TBaseViewTree* sender, PViewNode node, TCheckState& newState, bool& allowed)>;
using TVTHotNodeChangeEvent = std::function<void(TBaseViewTree* sender, PViewNode oldNode, PViewNode newNode)>;
using TVTGetCellIsEmptyEvent =
    std::function<void(TBaseViewTree* sender, PViewNode node, TColumnIndex column, bool& isEmpty)>;
using TVTGetHelpContextEvent =
    std::function<void(TBaseViewTree* sender, PViewNode node, TColumnIndex column, int& helpContext)>;
using TVTDragAllowedEvent =
    std::function<void(TBaseViewTree* sender, PViewNode node, TColumnIndex column, bool& allowed)>;

// Tells an image handler which picture is wanted, so it may be asked several times for one cell.
// ContentOffset asks for ikState and then ikNormal and makes room for each that yields an index of
// 0 or more and a list; ikSelected and ikOverlay take no part in that width.
enum class TVTImageKind { ikNormal, ikSelected, ikState, ikOverlay };
using enum TVTImageKind;
RTL_ENUM(TVTImageKind, ikNormal, ikSelected, ikState, ikOverlay);

// Goes to TVTBeforeItemEraseEvent by reference together with itemColor, so a handler can set the
// colour and the action in the same call.
enum class TItemEraseAction { eaColor, eaDefault, eaNone };
using enum TItemEraseAction;
RTL_ENUM(TItemEraseAction, eaColor, eaDefault, eaNone);

// Tells a TVTBeforeCellPaintEvent handler why it is called. With cpmGetContentMargin,
// RowDisplayRect is only measuring and reads back contentRect, so a handler that draws without
// looking at the mode would paint whenever a rectangle is asked for.
enum class TVTCellPaintMode { cpmPaint, cpmGetContentMargin };
using enum TVTCellPaintMode;
RTL_ENUM(TVTCellPaintMode, cpmPaint, cpmGetContentMargin);

// Passed by value to both the drag-over and the drop event; what a handler can answer is effect
// and, while dragging over, accept. As dmNowhere comes first, a value-initialised mode names no
// target.
enum class TDropMode { dmNowhere, dmAbove, dmOnNode, dmBelow };
using enum TDropMode;
RTL_ENUM(TDropMode, dmNowhere, dmAbove, dmOnNode, dmBelow);

using TFormatArray = std::vector<WORD>;

// Painting.
using TVTPaintEvent = std::function<void(TBaseViewTree* sender, TCanvas* targetCanvas)>;
using TVTBeforeItemEraseEvent = std::function<void(TBaseViewTree* sender, TCanvas* targetCanvas, PViewNode node,
                                                   TRect itemRect, TColor& itemColor, TItemEraseAction& eraseAction)>;
using TVTAfterItemEraseEvent =
    std::function<void(TBaseViewTree* sender, TCanvas* targetCanvas, PViewNode node, TRect itemRect)>;
using TVTBeforeItemPaintEvent = std::function<void(TBaseViewTree* sender, TCanvas* targetCanvas, PViewNode node,
                                                   TRect itemRect, bool& customDraw)>;
using TVTAfterItemPaintEvent = TVTAfterItemEraseEvent;
using TVTBeforeCellPaintEvent =
    std::function<void(TBaseViewTree* sender, TCanvas* targetCanvas, PViewNode node, TColumnIndex column,
                       TVTCellPaintMode cellPaintMode, TRect cellRect, TRect& contentRect)>;
using TVTAfterCellPaintEvent = std::function<void(TBaseViewTree* sender, TCanvas* targetCanvas, PViewNode node,
                                                  TColumnIndex column, TRect cellRect)>;
using TVTBackgroundPaintEvent =
    std::function<void(TBaseViewTree* sender, TCanvas* targetCanvas, TRect r, bool& handled)>;
using TVTGetLineStyleEvent = std::function<void(TBaseViewTree* sender, void*& bits)>;
using TVTGetImageEvent = std::function<void(TBaseViewTree* sender, PViewNode node, TVTImageKind kind,
                                            TColumnIndex column, bool& ghosted, int& imageIndex)>;
using TVTGetImageExEvent =
    std::function<void(TBaseViewTree* sender, PViewNode node, TVTImageKind kind, TColumnIndex column, bool& ghosted,
                       int& imageIndex, TCustomImageList*& imageList)>;
using TVTGetImageTextEvent = std::function<void(TBaseViewTree* sender, PViewNode node, TVTImageKind kind,
                                                TColumnIndex column, String& imageText)>;

// Input.
using TVTKeyActionEvent =
    std::function<void(TBaseViewTree* sender, uint16_t& charCode, TShiftState& shift, bool& doDefault)>;
using TVTIncrementalSearchEvent =
    std::function<void(TBaseViewTree* sender, PViewNode node, const String& searchText, int& result)>;
using TVTPopupEvent = std::function<void(TBaseViewTree* sender, PViewNode node, TColumnIndex column, TPoint p,
                                         bool& askParent, TPopupMenu*& popupMenu)>;
using TVTGetCursorEvent = std::function<void(TBaseViewTree* sender, TCursor& cursor)>;
using TVTNodeHeightTrackingEvent =
    std::function<void(TBaseViewTree* sender, PViewNode node, TColumnIndex column, TShiftState shift,
                       TPoint& trackPoint, TPoint p, bool& allowed)>;
using TVTNodeHeightDblClickResizeEvent = std::function<void(
    TBaseViewTree* sender, PViewNode node, TColumnIndex column, TShiftState shift, TPoint p, bool& allowed)>;
using TVTColumnClickEvent = std::function<void(TBaseViewTree* sender, TColumnIndex column, TShiftState shift)>;

// Editing.
using TVTCreateEditorEvent =
    std::function<void(TBaseViewTree* sender, PViewNode node, TColumnIndex column, TIntfPtr<IVTEditLink>& editLink)>;
using TVTEditChangingEvent =
    std::function<void(TBaseViewTree* sender, PViewNode node, TColumnIndex column, bool& allowed)>;
using TVTEditChangeEvent = std::function<void(TBaseViewTree* sender, PViewNode node, TColumnIndex column)>;
using TVTEditCancelEvent = std::function<void(TBaseViewTree* sender, TColumnIndex column)>;

// Drag and drop, clipboard.
using TVTDragOverEvent =
    std::function<void(TBaseViewTree* sender, TObject* source, TShiftState shift, TDragState state, TPoint pt,
                       TDropMode mode, int& effect, bool& accept)>;
using TVTDragDropEvent =
    std::function<void(TBaseViewTree* sender, TObject* source, IDataObject* dataObject, const TFormatArray& formats,
                       TShiftState shift, TPoint pt, int& effect, TDropMode mode)>;
using TVTCreateDataObjectEvent = std::function<void(TBaseViewTree* sender, TIntfPtr<IDataObject>& dataObject)>;
using TVTCreateDragManagerEvent =
    std::function<void(TBaseViewTree* sender, TIntfPtr<IVTDragManager>& dragManager)>;
using TVTRenderOLEDataEvent = std::function<void(TBaseViewTree* sender, const FORMATETC& formatEtcIn,
                                                 STGMEDIUM& medium, bool forClipboard, HRESULT& result)>;
// A node's own data in the tree stream: written by OnSaveNode, read back by OnLoadNode.
using TVTSaveNodeEvent = std::function<void(TBaseViewTree* sender, PViewNode node, TStream& stream)>;
using TVTGetUserClipboardFormatsEvent = std::function<void(TBaseViewTree* sender, TFormatEtcArray& formats)>;
