#pragma once
// TBaseViewTree: the owner-data tree and list control. Nodes carry no text
// of their own: the owner answers events and keeps its payload in each node's
// user area. The class is implemented by concern:
//   BaseViewTree.cpp          construction, destruction, published properties
//   ViewTreeEventDispatch.cpp the dispatch operation of every event
//   ViewTreeNodes.cpp         node records, adding, linking, deleting, initialising
//   ViewTreeUpdates.cpp       update brackets, change notifications, tree states
//   ViewTreeNodeProperties.cpp child counts, heights, visibility
//   ViewTreeWalks.cpp         navigation and ForEachNode
//   ViewTreePositions.cpp     position cache, node positions, NodeAt
//   ViewTreeSorting.cpp       sorting children
//   ViewTreeSelection.cpp     the selection array, focus
//   ViewTreeChecks.cpp        check states
//   ViewTreeViewEventDispatch.cpp the dispatch of painting, input, editing, drag events
//   ViewTreeExpanding.cpp     expanding and collapsing
//   ViewTreeGeometry.cpp      display rectangles, scroll ranges, offsets and bars
//   ViewTreeCacheValidation.cpp queueing, stopping and reports of the cache worker
//   ViewTreeInternals.cpp     subtree totals, client-area nodes, the drag manager
//   ViewTreeHeaderHooks.cpp   the header: its messages first, column resizes, content widths
//   ViewTreeStream.cpp, ViewTreeMoveNode.cpp  the tree stream, moving nodes
//   ViewTreeClipboard.cpp, ViewTreeDragDrop.cpp, ViewTreeDragPicture.cpp  data transfer
// The tree is used on the GUI thread only, except the position-cache build,
// which runs on the cache worker (ViewTreeCacheWorker.h).

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/rtl/Alignment.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/stdctrls/BorderStyle.h"
#include "treeview/DragManager.h"
#include "treeview/NodePool.h"
#include "treeview/TreeOptions.h"
#include "treeview/TreePaintTypes.h"
#include "treeview/TreeProperties.h"
#include "treeview/VTEditLink.h"
#include "treeview/ViewNode.h"
#include "treeview/ViewTreeEvents.h"
#include "treeview/ViewTreeHeader.h"
#include "treeview/ViewTreeHitInfo.h"
#include "treeview/ViewTreeTypes.h"

class IAccessible;
class TChangeLink;
struct TVTHintData;
class TDragObject;
class TCustomImageList;
class TCustomViewDrawTree;
class TPicture;
class TStream;
class TVTDragImage;
class TVTDataObject;
struct TTreePaintState;

// Timers of the tree window.
enum TTreeTimer : UINT_PTR {
    kExpandTimer = 1,
    kEditTimer = 2,
    kHeaderTimer = 3,
    kScrollTimer = 4,
    kChangeTimer = 5,
    kStructureChangeTimer = 6,
    kSearchTimer = 7,
};

// Options of the offset operation.
enum class TScrollUpdateOption { scrRepaintHeader, scrRepaintScrollBars, scrScrollClientArea, scrUpdateNCArea };
using enum TScrollUpdateOption;
using TScrollUpdateOptions = TSet<TScrollUpdateOption>;

// One entry of the position cache: a node of the visible walk and its top.
struct TCacheEntry {
    PViewNode node;
    uint32_t absoluteTop;
};

class TBaseViewTree : public TCustomControl {
    RTL_CLASS(TBaseViewTree, TCustomControl);
    UI_MESSAGES(TBaseViewTree, TCustomControl);

public:
    // Nodes per position-cache entry.
    static constexpr uint32_t kCacheThreshold = 2000;
    // Rows per entry of the finer position index that the same build fills: a
    // lookup by position or by node walks fewer rows than this from its entry.
    // An entry takes 16 bytes, 2 a row beside the 64 of a node record.
    static constexpr uint32_t kPositionIndexStride = 8;
    static_assert(kCacheThreshold % kPositionIndexStride == 0, "every cache entry is an index entry");

    explicit TBaseViewTree(TComponent* owner);
    ~TBaseViewTree() override;

    // ---- published properties ----
    const String& AccessibleName() const noexcept { return accessibleName_; }
    void SetAccessibleName(const String& value) { accessibleName_ = value; }
    TAlignment Alignment() const noexcept { return alignment_; }
    void SetAlignment(TAlignment value);
    uint32_t AnimationDuration() const noexcept { return animationDuration_; }
    void SetAnimationDuration(uint32_t value);
    uint32_t AutoExpandDelay() const noexcept { return autoExpandDelay_; }
    void SetAutoExpandDelay(uint32_t value) { autoExpandDelay_ = value; }
    uint32_t AutoScrollDelay() const noexcept { return autoScrollDelay_; }
    void SetAutoScrollDelay(uint32_t value) { autoScrollDelay_ = value; }
    uint32_t AutoScrollInterval() const noexcept { return autoScrollInterval_; }
    void SetAutoScrollInterval(uint32_t value) { autoScrollInterval_ = value; }
    TPicture* Background() const noexcept { return background_.get(); }
    void SetBackground(TPicture* value);
    int BackgroundOffset(int index) const noexcept { return backgroundOffset_[index]; }
    void SetBackgroundOffset(int index, int value);
    TBorderStyle BorderStyle() const noexcept { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);
    uint32_t BottomSpace() const noexcept { return bottomSpace_; }
    void SetBottomSpace(uint32_t value);
    TVTButtonFillMode ButtonFillMode() const noexcept { return buttonFillMode_; }
    void SetButtonFillMode(TVTButtonFillMode value);
    TVTButtonStyle ButtonStyle() const noexcept { return buttonStyle_; }
    void SetButtonStyle(TVTButtonStyle value);
    uint32_t ChangeDelay() const noexcept { return changeDelay_; }
    void SetChangeDelay(uint32_t value) { changeDelay_ = value; }
    TCheckImageKind CheckImageKind() const noexcept { return checkImageKind_; }
    void SetCheckImageKind(TCheckImageKind value);
    // The check images drawn now: the shared set of CheckImageKind, or CustomCheckImages.
    TCustomImageList* CheckImages() const noexcept { return checkImages_; }
    TVTClipboardFormats* ClipboardFormats() const noexcept { return clipboardFormats_.get(); }
    void SetClipboardFormats(TVTClipboardFormats* value);
    TVTColors* Colors() const noexcept { return colors_.get(); }
    void SetColors(TVTColors* value) { colors_->Assign(value); }
    TCustomImageList* CustomCheckImages() const noexcept { return customCheckImages_; }
    void SetCustomCheckImages(TCustomImageList* value);
    uint32_t DefaultNodeHeight() const noexcept { return defaultNodeHeight_; }
    void SetDefaultNodeHeight(uint32_t value);
    TVTNodeAttachMode DefaultPasteMode() const noexcept { return defaultPasteMode_; }
    void SetDefaultPasteMode(TVTNodeAttachMode value) { defaultPasteMode_ = value; }
    int DragHeight() const noexcept { return dragHeight_; }
    void SetDragHeight(int value) { dragHeight_ = value; }
    int DragWidth() const noexcept { return dragWidth_; }
    void SetDragWidth(int value) { dragWidth_ = value; }
    TVTDragImageKind DragImageKind() const noexcept { return dragImageKind_; }
    void SetDragImageKind(TVTDragImageKind value) { dragImageKind_ = value; }
    TDragOperations DragOperations() const noexcept { return dragOperations_; }
    void SetDragOperations(TDragOperations value) { dragOperations_ = value; }
    TVTDragType DragType() const noexcept { return dragType_; }
    void SetDragType(TVTDragType value) { dragType_ = value; }
    TVTDrawSelectionMode DrawSelectionMode() const noexcept { return drawSelectionMode_; }
    void SetDrawSelectionMode(TVTDrawSelectionMode value) { drawSelectionMode_ = value; }
    uint32_t EditDelay() const noexcept { return editDelay_; }
    void SetEditDelay(uint32_t value) { editDelay_ = value; }
    THintAnimationType HintAnimation() const noexcept { return hintAnimation_; }
    void SetHintAnimation(THintAnimationType value) { hintAnimation_ = value; }
    TVTHintMode HintMode() const noexcept { return hintMode_; }
    void SetHintMode(TVTHintMode value) { hintMode_ = value; }
    TCursor HotCursor() const noexcept { return hotCursor_; }
    void SetHotCursor(TCursor value) { hotCursor_ = value; }
    TVTIncrementalSearch IncrementalSearch() const noexcept { return incrementalSearch_; }
    void SetIncrementalSearch(TVTIncrementalSearch value);
    TVTSearchDirection IncrementalSearchDirection() const noexcept { return searchDirection_; }
    void SetIncrementalSearchDirection(TVTSearchDirection value) { searchDirection_ = value; }
    TVTSearchStart IncrementalSearchStart() const noexcept { return searchStart_; }
    void SetIncrementalSearchStart(TVTSearchStart value) { searchStart_ = value; }
    uint32_t IncrementalSearchTimeout() const noexcept { return searchTimeout_; }
    void SetIncrementalSearchTimeout(uint32_t value) { searchTimeout_ = value; }
    TCustomImageList* Images() const noexcept { return images_; }
    void SetImages(TCustomImageList* value);
    TCustomImageList* StateImages() const noexcept { return stateImages_; }
    void SetStateImages(TCustomImageList* value);
    uint32_t Indent() const noexcept { return indent_; }
    void SetIndent(uint32_t value);
    TVTLineMode LineMode() const noexcept { return lineMode_; }
    void SetLineMode(TVTLineMode value);
    TVTLineStyle LineStyle() const noexcept { return lineStyle_; }
    void SetLineStyle(TVTLineStyle value);
    int Margin() const noexcept { return margin_; }
    void SetMargin(int value);
    TVTNodeAlignment NodeAlignment() const noexcept { return nodeAlignment_; }
    void SetNodeAlignment(TVTNodeAlignment value);
    int NodeDataSize() const noexcept { return nodeDataSize_; }
    void SetNodeDataSize(int value);
    // Long measuring runs inside an operation bracket; nothing in the tree cancels one.
    bool OperationCanceled() const noexcept { return operationCount_ > 0 && operationCanceled_; }
    void BeginOperation();
    void EndOperation();
    uint32_t RootNodeCount() const noexcept { return root_->childCount; }
    void SetRootNodeCount(uint32_t value);
    TScrollBarOptions* ScrollBarOptions() const noexcept { return scrollBarOptions_.get(); }
    void SetScrollBarOptions(TScrollBarOptions* value) { scrollBarOptions_->Assign(value); }
    uint8_t SelectionBlendFactor() const noexcept { return selectionBlendFactor_; }
    void SetSelectionBlendFactor(uint8_t value) { selectionBlendFactor_ = value; }
    uint32_t SelectionCurveRadius() const noexcept { return selectionCurveRadius_; }
    void SetSelectionCurveRadius(uint32_t value);
    int TextMargin() const noexcept { return textMargin_; }
    void SetTextMargin(int value);
    TCustomViewTreeOptions* TreeOptions() const noexcept { return options_.get(); }
    void SetTreeOptions(TCustomViewTreeOptions* value) { options_->Assign(value); }
    bool WantTabs() const noexcept { return wantTabs_; }
    void SetWantTabs(bool value) { wantTabs_ = value; }

    // Another tree's published settings (a tree's nodes are not copied).
    void Assign(TPersistent* source) override;

    // ---- tree state ----
    TViewTreeStates TreeStates() const noexcept { return states_; }
    void ChangeTreeState(TViewTreeStates enter, TViewTreeStates leave);
    uint32_t VisibleCount() const noexcept { return visibleCount_; }
    uint32_t TotalCount() const noexcept { return root_->totalCount - 1; }
    PViewNode RootNode() const noexcept { return root_; }
    int UpdateCount() const noexcept { return updateCount_; }
    uint32_t InternalDataSize() const noexcept { return internalDataSize_; }
    // The bytes the node records take, kept after a clear for the next nodes.
    std::size_t NodeMemoryBytes() const noexcept { return pool_.SlabBytes(); }

    // ---- node model ----
    // Inline, as owners' comparisons read it for every pair a sort compares.
    void* NodeData(PViewNode node) {
        if (!node || node == root_) return nullptr;
        RTL_ASSERT(nodeDataSize_ > 0, "NodeDataSize not initialized.");
        return reinterpret_cast<std::byte*>(node) + ((kViewNodeHeaderSize + internalDataSize_ + 7) & ~std::size_t(7));
    }
    // Reserves Size bytes (rounded up to 4) in every node's internal area; answers their offset.
    uint32_t ReserveInternalData(uint32_t size);
    virtual PViewNode AddChildNode(PViewNode parent, uintptr_t userValue = 0);
    void DeleteChildNodes(PViewNode node, bool resetHasChildren);
    void RemoveNode(PViewNode node, bool reindex = true);
    virtual void ClearTree();
    void ConnectNode(PViewNode node, PViewNode destination, TVTNodeAttachMode mode);
    PViewNode DisconnectNode(PViewNode node, bool keepFocus, bool reindex);
    virtual void InitializeNode(PViewNode node);
    virtual void InitializeChildren(PViewNode node);
    virtual void ReinitializeNode(PViewNode node, bool recursive);
    void ReinitializeChildren(PViewNode node, bool recursive);
    virtual void ResetNodeContent(PViewNode node);
    void InitializeSubtree(PViewNode node, bool recursive);
    void InitializeChildrenDeep(PViewNode node, bool recursive);
    virtual void BeginTreeUpdate();
    virtual void EndTreeUpdate();
    virtual void NotifyChange(PViewNode node);
    virtual void NotifyStructureChange(PViewNode node, TChangeReason reason);
    // Runs the pending change or structure change that the timer of that number deferred.
    void FireDeferredNotification(UINT_PTR timer);

    // ---- node properties ----
    void ChangeChildCount(PViewNode node, uint32_t newCount);
    void ChangeNodeHeight(PViewNode node, uint32_t height);
    // The row height; measured first (once) for variable heights.
    uint32_t NodeHeight(PViewNode node) {
        if (!node) return 0;
        if (HasOption(toVariableNodeHeight) && node != root_) InitializeAndMeasure(node);
        return node->nodeHeight;
    }
    void SetNodeVisibility(PViewNode node, bool visible);
    bool NodeVisible(PViewNode node) const noexcept { return node && node->states.Contains(nsVisible); }
    void SetNodeHidden(PViewNode node, bool hidden);
    void RevealNode(PViewNode node, bool value);
    void SetNodeDisabled(PViewNode node, bool disabled);
    void SetNodeHasChildren(PViewNode node, bool value);
    bool FullyVisible(PViewNode node) const;
    bool EffectivelyHidden(PViewNode node) const noexcept {
        return node && node->states.Contains(nsHidden) && !HasOption(toShowHiddenNodes);
    }
    // Whether a visible walk meets the node among its siblings.
    bool ShowsInWalk(PViewNode node, bool includeHidden) const noexcept {
        return node->states.Contains(nsVisible) && (includeHidden || !EffectivelyHidden(node));
    }
    bool EffectivelyVisible(PViewNode node) const noexcept {
        return node && node->states.Contains(nsVisible) && !EffectivelyHidden(node);
    }
    uint32_t NodeLevel(PViewNode node) const noexcept;
    // Level of Node2 minus level of Node1.
    int LevelDifference(PViewNode node1, PViewNode node2) const;
    bool IsDescendantOf(PViewNode node, PViewNode potentialParent) const noexcept;
    // The tree's window timers; stopping one that does not run does nothing.
    void StartTreeTimer(UINT_PTR id, UINT milliseconds);
    void KillTreeTimer(UINT_PTR id);
    void SetRedraw(bool updating);

    // ---- walks ----
    PViewNode FirstNode(bool considerChildrenAbove = true);
    PViewNode FirstNodeRaw(bool considerChildrenAbove = true) const;
    PViewNode NextNode(PViewNode node, bool considerChildrenAbove = false);
    PViewNode NextNodeRaw(PViewNode node, bool considerChildrenAbove = false) const;
    PViewNode PreviousNode(PViewNode node, bool considerChildrenAbove = false);
    PViewNode PreviousNodeRaw(PViewNode node, bool considerChildrenAbove = false) const;
    PViewNode LastNode(PViewNode node = nullptr, bool considerChildrenAbove = true);
    PViewNode LastNodeRaw(PViewNode node = nullptr, bool considerChildrenAbove = true) const;
    PViewNode FirstChildNode(PViewNode node);
    PViewNode LastChildNode(PViewNode node);
    PViewNode LastChildNodeRaw(PViewNode node) const;
    PViewNode NextSiblingNode(PViewNode node);
    PViewNode PreviousSiblingNode(PViewNode node);
    PViewNode FirstVisibleNode(PViewNode node = nullptr, bool considerChildrenAbove = true, bool includeHidden = false);
    PViewNode FirstVisibleNodeRaw(PViewNode node = nullptr, bool considerChildrenAbove = true,
                                  bool includeHidden = false) const;
    PViewNode NextVisibleNode(PViewNode node, bool considerChildrenAbove = true, bool includeHidden = false);
    PViewNode NextVisibleNodeRaw(PViewNode node, bool considerChildrenAbove = true, bool includeHidden = false) const;
    // NextVisibleNodeRaw of a node the visible walk meets (it is displayed, or fully
    // visible when hidden ones count): the next row without asking where Node stands.
    PViewNode RowAfter(PViewNode node, bool considerChildrenAbove = true, bool includeHidden = false) const;
    PViewNode PreviousVisibleNode(PViewNode node, bool considerChildrenAbove = true, bool includeHidden = false);
    PViewNode PreviousVisibleNodeRaw(PViewNode node, bool considerChildrenAbove = true,
                                     bool includeHidden = false) const;
    PViewNode LastVisibleNode(PViewNode node = nullptr, bool considerChildrenAbove = true, bool includeHidden = false);
    PViewNode LastVisibleNodeRaw(PViewNode node = nullptr, bool considerChildrenAbove = true,
                                 bool includeHidden = false) const;
    PViewNode FirstVisibleChildNode(PViewNode node, bool includeHidden = false);
    PViewNode LastVisibleChildNode(PViewNode node, bool includeHidden = false);
    PViewNode LastVisibleChildNodeRaw(PViewNode node, bool includeHidden = false) const;
    PViewNode NextVisibleSiblingNode(PViewNode node, bool includeHidden = false);
    PViewNode PreviousVisibleSiblingNode(PViewNode node, bool includeHidden = false);
    PViewNode PreviousVisibleSiblingNodeRaw(PViewNode node, bool includeHidden = false) const;
    PViewNode FirstInitializedNode(bool considerChildrenAbove = true) const;
    PViewNode NextInitializedNode(PViewNode node, bool considerChildrenAbove = true) const;
    PViewNode FirstSelectedNode(bool considerChildrenAbove = false);
    PViewNode NextSelectedNode(PViewNode node, bool considerChildrenAbove = false);
    PViewNode FirstCutCopyNode(bool considerChildrenAbove = false);
    PViewNode NextCutCopyNode(PViewNode node, bool considerChildrenAbove = false);
    using TVTForEachCallback = std::function<void(TBaseViewTree* sender, PViewNode node, void* data, bool& abort)>;
    PViewNode ForEachNode(PViewNode node, const TVTForEachCallback& callback, void* data = nullptr,
                          TNodeStates filter = {}, bool doInit = false, bool childNodesOnly = false);
    PViewNode VisibleParent(PViewNode node, bool includeHidden = false) const;
    int CompareWalkOrder(PViewNode node1, PViewNode node2, bool considerChildrenAbove = false) const;

    // ---- positions ----
    PViewNode NodeAt(int x, int y) { int top; return NodeAt(x, y, true, top); }
    PViewNode NodeAt(int x, int y, bool relative, int& nodeTop);
    // The node's top in the unscrolled tree (the sum of the heights of the visible rows above it).
    uint32_t NodeTop(PViewNode node);
    // Queues a rebuild on the cache worker when the cache needs one.
    virtual void ValidatePositionCache();
    void InvalidatePositionCache();
    // Runs on the cache worker; it reads only the nodes the base class keeps.
    bool BuildPositionCache();
    // Stops the cache worker for this tree and waits until it has left it.
    void InterruptCacheBuild();
    const std::vector<TCacheEntry>& PositionCache() const noexcept { return positionCache_; }
    // Every kPositionIndexStride-th row of the visible walk with its top, built and
    // dropped together with the position cache (empty whenever the cache is).
    const std::vector<TCacheEntry>& PositionIndex() const noexcept { return positionIndex_; }

    // ---- sorting ----
    virtual void SortChildren(PViewNode node, TColumnIndex column, TSortDirection direction, bool doInit = true);
    virtual void SortAllLevels(TColumnIndex column, TSortDirection direction, bool doInit = true);
    virtual int CompareNodes(PViewNode node1, PViewNode node2, TColumnIndex column);
    // The header's sort state, main column and focus rule.
    TColumnIndex SortColumn() const noexcept { return header_ ? header_->SortColumn() : kNoColumn; }
    TSortDirection SortDirection() const noexcept { return header_ ? header_->SortDirection() : sdAscending; }
    TColumnIndex MainColumn() const noexcept { return header_ ? header_->MainColumn() : kNoColumn; }
    bool ColumnCanTakeFocus(TColumnIndex column) const { return header_ && header_->IsValidColumnFocusable(column); }

    // ---- header (ViewTreeHeaderHooks.cpp) ----
    // Made on first use through CreateHeader.
    TVTHeader* Header();
    void SetHeader(TVTHeader* value) { Header()->Assign(value); }
    bool HasHeaderColumns() const noexcept { return header_ && header_->UseColumns(); }
    // The classes a descendant plugs in.
    virtual TClass ColumnClass() const;
    virtual std::unique_ptr<TVTHeader> CreateHeader();
    // The widest content of one column over the client rows (smart) or every visible row.
    int ColumnContentWidth(TColumnIndex column, bool useSmartColumnWidth);
    // After a column's width changed (−1: the columns as a whole).
    virtual void DoColumnResize(TColumnIndex column);
    virtual bool DoCanSplitterResizeColumn(TPoint p, TColumnIndex column, bool allowed);
    virtual void DoHeaderClick(const TVTHeaderHitInfo& hitInfo);
    virtual void DoHeaderDblClick(const TVTHeaderHitInfo& hitInfo);
    // The main column changed: an edit in progress ends, the focused column may follow.
    virtual void MainColumnChanged();

    TVTColumnResizeEvent OnColumnResize;
    TVTCanSplitterResizeColumnEvent OnCanSplitterResizeColumn;
    TVTBeforeColumnWidthTrackingEvent OnBeforeColumnWidthTracking;
    TVTColumnWidthTrackingEvent OnColumnWidthTracking;
    TVTHeaderNotifyEvent OnAfterColumnWidthTracking;
    TVTBeforeHeaderHeightTrackingEvent OnBeforeHeaderHeightTracking;
    TVTHeaderHeightTrackingEvent OnHeaderHeightTracking;
    TVTHeaderEvent OnAfterHeaderHeightTracking;
    TVTColumnWidthDblClickResizeEvent OnColumnWidthDblClickResize;
    TVTHeaderHeightDblClickResizeEvent OnHeaderHeightDblClickResize;
    TVTBeforeAutoFitColumnsEvent OnBeforeAutoFitColumns;
    TVTHeaderEvent OnAfterAutoFitColumns;
    TVTBeforeAutoFitColumnEvent OnBeforeAutoFitColumn;
    TVTHeaderNotifyEvent OnAfterAutoFitColumn;
    TVTBeforeGetMaxColumnWidthEvent OnBeforeGetMaxColumnWidth;
    TVTAfterGetMaxColumnWidthEvent OnAfterGetMaxColumnWidth;
    TVTHeaderDraggingEvent OnHeaderDragging;
    TVTHeaderDraggedEvent OnHeaderDragged;
    TVTHeaderDraggedOutEvent OnHeaderDraggedOut;
    TVTHeaderMouseEvent OnHeaderMouseDown;
    TVTHeaderMouseMoveEvent OnHeaderMouseMove;
    TVTHeaderMouseEvent OnHeaderMouseUp;
    TVTHeaderClickEvent OnHeaderClick;
    TVTHeaderClickEvent OnHeaderDblClick;
    TVTGetHeaderCursorEvent OnGetHeaderCursor;
    // Owner drawing of the header (with hoOwnerDraw): whole vsOwnerDraw cells, or chosen elements of every cell.
    TVTHeaderPaintEvent OnHeaderDraw;
    TVTHeaderPaintQueryElementsEvent OnHeaderDrawQueryElements;
    TVTAdvancedHeaderPaintEvent OnAdvancedHeaderDraw;

    // ---- selection and focus ----
    uint32_t SelectedCount() const noexcept { return uint32_t(selection_.size()); }
    // The Index-th selected node in address order; nil outside 0 .. SelectedCount − 1.
    PViewNode SelectedNodeAt(int index) const noexcept;
    bool Selected(PViewNode node) const noexcept { return node && node->states.Contains(nsSelected); }
    void SetNodeSelected(PViewNode node, bool value);
    virtual void SelectNode(PViewNode node);
    virtual void SelectNodeBatch(const PViewNode* nodes, int count, bool forceInsert);
    bool InsertIntoSelection(const PViewNode* nodes, int count, bool forceInsert);
    virtual void DeselectNode(PViewNode node);
    virtual void MarkForDeselection(PViewNode node);
    // Drops the entries marked for deselection; answers the new count (−1 when it was 0).
    int PackSelection();
    void DeselectAll();
    virtual void EmptySelection();
    virtual void SelectRange(PViewNode startNode, PViewNode endNode, bool addOnly = true);
    virtual void FlipRange(PViewNode startNode, PViewNode endNode);
    virtual void DeselectRange(PViewNode startNode, PViewNode endNode);
    void SelectEveryNode(bool visibleOnly);
    std::vector<PViewNode> SelectionInTreeOrder(bool resolve) const;
    std::vector<PViewNode> CutCopyNodesInTreeOrder(bool resolve) const;
    virtual void DeleteSelection();
    virtual void ResetAnchor();
    PViewNode RangeAnchor() const noexcept { return rangeAnchor_; }
    void SetSelectionLocked(bool locked) noexcept { selectionLocked_ = locked; }
    PViewNode FocusedNode() const noexcept { return focusedNode_; }
    void SetFocusedNode(PViewNode node);
    virtual void FocusNode(PViewNode node, bool ask);
    TColumnIndex FocusedColumn() const noexcept { return focusedColumn_; }
    void FocusColumn(TColumnIndex column);
    virtual void FocusCell(PViewNode node, TColumnIndex column);

    // ---- checks ----
    virtual TCheckState NextCheckState(TCheckType checkType, TCheckState checkState) const;
    void SetCheckType(PViewNode node, TCheckType value);
    void RequestCheckState(PViewNode node, TCheckState state);
    bool ApplyCheckState(PViewNode node, TCheckState value);
    virtual void CheckClick(PViewNode node, TCheckState newState);
    virtual bool CheckingAllowed(PViewNode node, TCheckState& newState);
    virtual bool UpdateParentCheckState(PViewNode node, TCheckState newState);

    // ---- expanding, scrolling, geometry ----
    void ToggleExpanded(PViewNode node);
    void SetExpanded(PViewNode node, bool value);
    bool Expanded(PViewNode node) const noexcept { return node && node->states.Contains(nsExpanded); }
    virtual void ExpandAll(PViewNode node = nullptr);
    virtual void CollapseAll(PViewNode node = nullptr);
    void MeasureNodeHeight(TCanvas* canvas, PViewNode node);
    // Initialises the node and measures its height where either is still to do.
    void InitializeAndMeasure(PViewNode node);
    TRect DisplayRect(PViewNode node, TColumnIndex column, bool textOnly, bool unclipped = false,
                      bool applyCellContentMargin = false);
    // The width of the node's content in the column; the base tree shows none.
    virtual int NodeWidth(PViewNode node, TColumnIndex column);
    // This tree as a draw tree, whose owner paints and sizes its hints; nil for other trees.
    // Hints ask it at every pointer question, where a dynamic_cast costs more than the rest.
    virtual TCustomViewDrawTree* AsDrawTree() noexcept { return nullptr; }
    // The widest row extent among the rows that start in the window.
    virtual int MaxRightExtent();
    // The horizontal scroll position as the scroll bar sees it.
    int EffectiveOffsetX() const noexcept { return -offsetX_; }
    // Right to left, header columns narrower than the client stand against its right
    // edge: the free space left of them, by which the header, the rows and the column
    // geometry move; 0 otherwise.
    int RightToLeftOffset();
    bool BringIntoView(PViewNode node, bool center, bool horizontally = false);
    // Scrolls horizontally until the column shows (centred in the area right of the fixed
    // columns, or at the nearer edge); false without header columns or for an invalid column.
    bool BringColumnIntoView(TColumnIndex column, bool center);
    void ScrollNodeToTop(PViewNode node);
    void ScrollNodeToBottom(PViewNode node);
    void ScrollToOffsetX(int value);
    void ScrollToOffsetY(int value);
    virtual bool SetScrollOffsets(TPoint offset, TScrollUpdateOptions options);
    int OffsetX() const noexcept { return offsetX_; }
    int OffsetY() const noexcept { return offsetY_; }
    int RangeX() const noexcept { return rangeX_; }
    int RangeY() const noexcept { return rangeY_; }
    virtual void SyncScrollBars(bool doRepaint);
    void InvalidateFromRow(PViewNode node);
    virtual void InvalidateRow(PViewNode node);
    // The column's strip over the whole client height.
    void InvalidateColumnStrip(TColumnIndex column);
    // Paints the node's row now.
    void RedrawRow(PViewNode node);
    // What the window's border, sizing frame and client edge take from each side: negative or 0.
    TSize BorderDimensions();

    // ---- events ----
    TVTGetNodeDataSizeEvent OnGetNodeDataSize;
    TVTInitNodeEvent OnInitNode;
    TVTInitChildrenEvent OnInitChildren;
    TVTFreeNodeEvent OnFreeNode;
    TVTChangeEvent OnResetNode;
    TVTChangeEvent OnChange;
    TVTStructureChangeEvent OnStructureChange;
    TVTUpdatingEvent OnUpdating;
    TVTStateChangeEvent OnStateChange;
    TVTCompareEvent OnCompareNodes;
    TVTMeasureItemEvent OnMeasureItem;
    TVTNodeMovingEvent OnNodeMoving;
    TVTChangeEvent OnNodeMoved;
    TVTNodeMovingEvent OnNodeCopying;
    TVTChangeEvent OnNodeCopied;
    TVTChangingEvent OnExpanding;
    TVTChangingEvent OnCollapsing;
    TVTChangeEvent OnExpanded;
    TVTChangeEvent OnCollapsed;
    TVTScrollEvent OnScroll;
    TVTScrollbarShowEvent OnShowScrollbar;
    TVTFocusChangingEvent OnFocusChanging;
    TVTFocusChangeEvent OnFocusChanged;
    TVTCheckChangingEvent OnChecking;
    TVTChangeEvent OnChecked;
    TVTHotNodeChangeEvent OnHotChange;
    TVTGetCellIsEmptyEvent OnGetCellIsEmpty;
    TVTGetHelpContextEvent OnGetHelpContext;
    TVTDragAllowedEvent OnDragAllowed;
    TVTPaintEvent OnBeforePaint;
    TVTPaintEvent OnAfterPaint;
    TVTBeforeItemEraseEvent OnBeforeItemErase;
    TVTAfterItemEraseEvent OnAfterItemErase;
    TVTBeforeItemPaintEvent OnBeforeItemPaint;
    TVTAfterItemPaintEvent OnAfterItemPaint;
    TVTBeforeCellPaintEvent OnBeforeCellPaint;
    TVTAfterCellPaintEvent OnAfterCellPaint;
    TVTBackgroundPaintEvent OnPaintBackground;
    TVTGetLineStyleEvent OnGetLineStyle;
    TVTGetImageEvent OnGetImageIndex;
    TVTGetImageExEvent OnGetImageIndexEx;
    TVTGetImageTextEvent OnGetImageText;
    TVTKeyActionEvent OnKeyAction;
    TVTIncrementalSearchEvent OnIncrementalSearch;
    TVTPopupEvent OnGetPopupMenu;
    TVTGetCursorEvent OnGetCursor;
    TVTNodeHeightTrackingEvent OnNodeHeightTracking;
    TVTNodeHeightDblClickResizeEvent OnNodeHeightDblClickResize;
    TVTColumnClickEvent OnColumnClick;
    TVTColumnClickEvent OnColumnDblClick;
    TVTCreateEditorEvent OnCreateEditor;
    TVTEditChangingEvent OnEditing;
    TVTEditChangeEvent OnEdited;
    TVTEditCancelEvent OnEditCancelled;
    TVTDragOverEvent OnDragOver;
    TVTDragDropEvent OnDragDrop;
    TVTCreateDataObjectEvent OnCreateDataObject;
    TVTCreateDragManagerEvent OnCreateDragManager;
    TVTRenderOLEDataEvent OnRenderOLEData;
    TVTGetUserClipboardFormatsEvent OnGetUserClipboardFormats;

    // ---- position-cache worker and internals ----
    // Whether the worker is asked to stop at this tree; read on the worker.
    bool StopValidationRequested() const noexcept { return stopValidation_.load(std::memory_order_relaxed); }
    // Builds the cache on the GUI thread at once, after stopping the worker for this tree.
    bool ValidatePositionCacheNow();
    // The totals of a subtree just read from a stream, whose nodes start with a
    // count of 1 and their own height.
    void RecountSubtree(PViewNode node);
    void RecomputeSubtreeHeights(PViewNode node);
    // The nodes whose rows cover the first and the last client row (nil for none).
    PViewNode NodeAtClientTop();
    PViewNode NodeAtClientBottom();
    // The node's own nsVisible after initialising it; nil means the root.
    bool IsNodeVisible(PViewNode node);
    // Made on first use through DoCreateDragManager, then kept.
    TIntfPtr<IVTDragManager> EnsureDragManager();

    // Every node pointer the tree keeps, by name, for checks that none names a freed node.
    std::vector<std::pair<const char*, PViewNode>> NodeReferences() const;

protected:
    // Message handlers.
    void CMSysColorChange(TMessage& message);

    // The options object of the tree's class; a descendant's constructor
    // replaces the base's with ReplaceOptions(CreateOptions()).
    virtual std::unique_ptr<TCustomViewTreeOptions> CreateOptions();
    void ReplaceOptions(std::unique_ptr<TCustomViewTreeOptions> options) { options_ = std::move(options); }
    void Loaded() override;
    // A form keeps the header's columns as the tree's "Columns".
    void DefineProperties(TFiler* filer) override;
    void Notification(TComponent* component, TOperation operation) override;
    void CreateParams(TCreateParams& params) override;

    // ---- dispatch operations ----
    virtual int DoGetNodeDataSize();
    virtual void DoInitNode(PViewNode parent, PViewNode node, TViewNodeInitStates& initStates);
    virtual uint32_t DoInitChildren(PViewNode node, uint32_t childCount);
    virtual void DoFreeNode(PViewNode node);
    virtual void DoReset(PViewNode node);
    virtual void DoChange(PViewNode node);
    virtual void DoStructureChange(PViewNode node, TChangeReason reason);
    virtual void DoUpdating(TVTUpdateState state);
    virtual void DoStateChange(TViewTreeStates enter, TViewTreeStates leave);
    virtual int DoCompare(PViewNode node1, PViewNode node2, TColumnIndex column);
    virtual int DoMeasureItem(TCanvas* canvas, PViewNode node, int nodeHeight);
    virtual bool DoNodeMoving(PViewNode node, PViewNode target);
    virtual void DoNodeMoved(PViewNode node);
    virtual bool DoNodeCopying(PViewNode node, PViewNode target);
    virtual void DoNodeCopied(PViewNode node);
    virtual bool DoExpanding(PViewNode node);
    virtual bool DoCollapsing(PViewNode node);
    virtual void DoExpanded(PViewNode node);
    virtual void DoCollapsed(PViewNode node);
    virtual void DoScroll(int deltaX, int deltaY);
    virtual void DoShowScrollBar(int bar, bool show);
    virtual bool DoFocusChanging(PViewNode oldNode, PViewNode newNode, TColumnIndex oldColumn,
                                 TColumnIndex newColumn);
    virtual void DoFocusChange(PViewNode node, TColumnIndex column);
    virtual bool DoChecking(PViewNode node, TCheckState& newState);
    virtual void DoChecked(PViewNode node);
    virtual void DoHotChange(PViewNode oldNode, PViewNode newNode);
    virtual bool DoGetCellIsEmpty(PViewNode node, TColumnIndex column);
    virtual int DoGetHelpContext(PViewNode node, TColumnIndex column);
    virtual bool DoDragAllowed(PViewNode node, TColumnIndex column);
    virtual void DoBeforePaint(TCanvas* canvas);
    virtual void DoAfterPaint(TCanvas* canvas);
    virtual void DoBeforeItemErase(TCanvas* canvas, PViewNode node, TRect itemRect, TColor& itemColor,
                                   TItemEraseAction& eraseAction);
    virtual void DoAfterItemErase(TCanvas* canvas, PViewNode node, TRect itemRect);
    virtual bool DoBeforeItemPaint(TCanvas* canvas, PViewNode node, TRect itemRect);
    virtual void DoAfterItemPaint(TCanvas* canvas, PViewNode node, TRect itemRect);
    // Without a handler nothing happens; asking for content margins keeps the window's pending repaint.
    virtual void DoBeforeCellPaint(TCanvas* canvas, PViewNode node, TColumnIndex column, TVTCellPaintMode mode,
                                   TRect cellRect, TRect& contentRect);
    virtual void DoAfterCellPaint(TCanvas* canvas, PViewNode node, TColumnIndex column, TRect cellRect);
    virtual bool DoPaintBackground(TCanvas* canvas, TRect r);
    virtual void DoGetLineStyle(void*& bits);
    // The image of a kind and the list it comes from (the tree's own list for the kind when the owner names none).
    virtual int DoGetImageIndex(PViewNode node, TVTImageKind kind, TColumnIndex column, bool& ghosted,
                                TCustomImageList*& imageList);
    virtual bool DoKeyAction(uint16_t& charCode, TShiftState& shift);
    virtual int DoIncrementalSearch(PViewNode node, const String& searchText);
    // Asks for the node, then its parents below the root, while no menu came and the owner lets it ask on.
    virtual TPopupMenu* DoGetPopupMenu(PViewNode node, TColumnIndex column, TPoint position);
    virtual void DoGetCursor(TCursor& cursor);
    virtual bool DoNodeHeightTracking(PViewNode node, TColumnIndex column, TShiftState shift, TPoint& trackPoint,
                                      TPoint p);
    virtual bool DoNodeHeightDblClickResize(PViewNode node, TColumnIndex column, TShiftState shift, TPoint p);
    virtual void DoColumnClick(TColumnIndex column, TShiftState shift);
    virtual void DoColumnDblClick(TColumnIndex column, TShiftState shift);
    virtual bool DoEditing(PViewNode node, TColumnIndex column, bool allowed);
    virtual void DoEdited(PViewNode node, TColumnIndex column);
    virtual void DoEditCancelled(TColumnIndex column);
    virtual bool DoDragOver(TObject* source, TShiftState shift, TDragState state, TPoint pt, TDropMode mode,
                            int& effect);
    virtual void DoDragDrop(TObject* source, IDataObject* dataObject, const TFormatArray& formats, TShiftState shift,
                            TPoint pt, int& effect, TDropMode mode);
    virtual TIntfPtr<IDataObject> DoCreateDataObject();
    virtual HRESULT DoRenderOLEData(const FORMATETC& formatEtcIn, STGMEDIUM& medium, bool forClipboard);
    virtual void DoGetUserClipboardFormats(TFormatEtcArray& formats);

    // The record is released after OnFreeNode; every reference of the tree to it is forgotten first.
    virtual void FreeNodeRecord(PViewNode node);
    // The header sees every message first.
    void WndProc(TMessage& message) override;

private:
    friend class TCustomViewTreeOptions;
    friend class TVTHeader;
    friend class TViewTreeColumn;
    friend class TScrollBarOptions;
    friend class TVTColors;

    bool Loading() const noexcept { return ComponentState().Contains(csLoading); }
    bool Destroying() const noexcept { return ComponentState().Contains(csDestroying); }
    bool HasOption(TVTMiscOption o) const noexcept { return options_->MiscOptions().Contains(o); }
    bool HasOption(TVTAutoOption o) const noexcept { return options_->AutoOptions().Contains(o); }
    bool HasOption(TVTPaintOption o) const noexcept { return options_->PaintOptions().Contains(o); }
    bool HasOption(TVTSelectionOption o) const noexcept { return options_->SelectionOptions().Contains(o); }
    bool ReadOnly() const noexcept { return HasOption(toReadOnly); }
    void RepaintIfRunning();
    void MakeRootNode();
    PViewNode NewNode();
    void SetUpNodePool();
    void AddToTotalCount(PViewNode node, int64_t value, bool relative = true);
    void AddToTotalHeight(PViewNode node, int64_t value, bool relative = true);
    uint32_t VisibleDescendantCount(PViewNode node) const noexcept;
    // The node is a row of the view: it and every ancestor below the root are
    // effectively visible and every ancestor is expanded.
    bool Displayed(PViewNode node) const noexcept;
    // A displayed node's row across the client width, in client coordinates.
    RECT RowRect(PViewNode node);
    void UpdateAllChildrenHidden(PViewNode node);
    void RecomputeAllChildrenHiddenEverywhere();
    void RecountHiddenNodes();
    // Sets or clears nsVisible or nsHidden; when that changes whether the node
    // shows, its subtree's height and rows are carried to the parent and the view.
    void ChangeShowingFlag(PViewNode node, TNodeState flag, bool on);
    // Node references the tree keeps that must not outlive the node.
    void ForgetNodeReferences(PViewNode node) noexcept;
    void StartOrRaiseChange(UINT_PTR timer);
    void UpdateRanges();
    void InvalidateWindow();
    void CacheNodeForBatch(PViewNode node) { tempNodeCache_.push_back(node); }
    void AddCachedNodesToSelection();
    bool LocateInSelection(PViewNode node, int& index) const;
    void ChangeScrollBarVisibility(int bar, bool show);
    int SyncScrollBar(int bar, bool wanted, int range, int page, int position, bool doRepaint);
    void SyncVerticalScrollBar(bool doRepaint);
    void SyncHorizontalScrollBar(bool doRepaint);
    bool PositionCacheLookup(uint32_t position, PViewNode& node, uint32_t& top) const;
    void ApplyCheckedStateToChildren(PViewNode node, TCheckState& value);
    // Hands the tree's change link and free notification from the old list to the new one.
    void ExchangeImageList(TCustomImageList*& slot, TChangeLink& link, TCustomImageList* value);
    void ImageListChanged(TObject* sender);
    // Where the node's text starts in its row: margin, indent, check, state and normal images.
    int ContentOffset(PViewNode node, TColumnIndex column);
    // DisplayRect of a displayed row whose top in the client is known already (NodeAt
    // answers both), which spares the walk to the row.
    TRect RowDisplayRect(PViewNode node, int top, TColumnIndex column, bool textOnly, bool unclipped = false,
                         bool applyCellContentMargin = false);
    bool PositionCacheLookupByNode(PViewNode node, PViewNode& entryNode, uint32_t& top) const;
    // Keeps the view sensible after a node opened or closed by HeightDelta pixels.
    void KeepViewAfterToggle(PViewNode node, bool expanded, int heightDelta);

    // ---- keyboard and window messages (ViewTreeKeyboard.cpp, ViewTreeKeyNavigation.cpp,
    //      ViewTreeIncrementalSearch.cpp, ViewTreeTimers.cpp, ViewTreeFrame.cpp, ViewTreeFocus.cpp,
    //      ViewTreeHints.cpp, ViewTreeWindowMessages.cpp) ----
public:
    // One typed UTF-16 unit for the type-ahead search (VK_BACK shortens the text); a high
    // surrogate waits for its low half, the pair searching as one character.
    void ProcessSearchKey(char16_t charCode);
    const String& SearchBuffer() const noexcept { return searchBuffer_; }
    PViewNode LastSearchHit() const noexcept { return lastSearchNode_; }
    // The client rectangle the last window paint covered.
    TRect LastUpdateRect() const noexcept { return updateRect_; }
    // The rows under the client rectangle Update, painted at the same place on Canvas.
    void RenderClient(TCanvas* canvas, TRect update, TPaintTreeOptions options);
    // Run by the window timers 1 and 4.
    void AutoExpandTimerFired();
    void AutoScrollTimerFired();
    // The hint text for a node's cell: the tooltip's (the cell's text) or the hint's.
    virtual String NodeHint(PViewNode node, TColumnIndex column, bool tooltip);
    // A node's text for the system tree-view protocol's item query; the base tree shows none.
    virtual String ItemText(PViewNode node);
    // The clipboard commands (WM_COPY, WM_CUT, WM_PASTE).
    virtual void CopyToClipboard() { CopyNodesToClipboard(); }
    virtual void CutToClipboard() { CutNodesToClipboard(); }
    virtual bool PasteFromClipboard() { return PasteNodes(); }

private:
    void WMKeyDown(TMessage& message);
    void WMKeyUp(TMessage& message);
    void WMChar(TMessage& message);
    void WMImeChar(TMessage& message);
    void WMGetDlgCode(TMessage& message);
    void WMTimer(TMessage& message);
    void WMPaint(TMessage& message);
    void WMEraseBkgnd(TMessage& message);
    void WMPrintClient(TMessage& message);
    void WMPrint(TMessage& message);
    void WMNCCalcSize(TMessage& message);
    void WMNCHitTest(TMessage& message);
    void WMNCPaint(TMessage& message);
    void WMSize(TMessage& message);
    void WMSetFocus(TMessage& message);
    void WMKillFocus(TMessage& message);
    void WMCancelMode(TMessage& message);
    void WMContextMenu(TMessage& message);
    void WMEnable(TMessage& message);
    void WMNCDestroy(TMessage& message);
    void WMGetObject(TMessage& message);
    // The item queries of the system tree-view protocol (ViewTreeItemQueries.cpp); a node is an item.
    void TVMGetItem(TMessage& message);
    void TVMGetItemRect(TMessage& message);
    void TVMGetNextItem(TMessage& message);
    void WMClipboardCommand(TMessage& message);
    void CMFontChanged(TMessage& message);
    void CMDrag(TMessage& message);
    void CMHintShow(TMessage& message);
    void CMHintShowPause(TMessage& message);

    // Keyboard steps.
    // Backspace, Tab, Page Up/Down, Home, End and the arrows; false for any other key.
    bool HandleNavigationKey(uint16_t key, TShiftState shift);
    void HandleCommandKey(uint16_t key, TShiftState shift);
    // The focus moved by Tab through the focusable columns, then the nodes.
    void TabToNextCell(bool backwards);
    void PageNodes(bool down);
    void PageColumns(bool down);
    // Home (Start) or End; false when no column can take the focus.
    bool MoveToEdge(bool start, TShiftState shift);
    void PressCheckByKey();
    // A check box pressed by Space or the mouse returns to its normal image; nothing is applied.
    void CancelPendingCheck();
    void ShowFocusedNodePopup();
    void AskForHelp();
    // The search state every interruption clears: timer 7, the buffer and the last hit.
    void StopIncrementalSearch();
    // Timers 1 to 4 and 7 stopped, the search ended, the hint cancelled: no gesture outlives the focus.
    void StopGestureTimers();
    // The search walk's step in the configured mode and Direction, wrapping at the ends.
    PViewNode SearchStep(PViewNode node, bool forward);
    // The header at its place in a device context of the whole window.
    void DrawHeaderInFrame(HDC dc);
    void PaintBorder(HDC dc);
    // The header's rectangle in window coordinates.
    TRect WindowHeaderRect();
    // A hint is out of place: the mouse is captured, a drag, rubber band, scroll or header
    // gesture runs, hints are off, or neither the tree nor its form or program is active.
    bool HintRefusedNow(PViewNode hitNode);
    // A draw tree's node hint needs a rectangle from OnOwnerHintSize (into R); other trees have none to ask.
    bool OwnerHintSizeEmpty(PViewNode node, TColumnIndex column, TRect& r);
    // Asks OnDragOver for a framework drag at the point; answers the drop effect.
    int VCLDragOver(TObject* source, TDragState state, TPoint screenPoint, bool& accepted);

    String searchBuffer_;
    char16_t pendingHighSurrogate_ = 0;
    int imeUnitsToSearch_ = 0; // input-method text goes to the search without a key down
    TRect updateRect_;
    TDragObject* vclDragObject_ = nullptr;
    int vclDragEffect_ = 0;
    TRect lastHintRect_; // client area of the hint shown last; empty when refused

    // ---- position-cache worker and internals ----
protected:
    // Asks OnCreateDragManager; a TVTDragManager when no handler supplies one.
    virtual TIntfPtr<IVTDragManager> DoCreateDragManager();

private:
    void WMValidationReport(TMessage& message);
    // The scroll bars follow a finished build when heights are measured.
    void AfterCacheBuilt(bool built);
    std::atomic<bool> stopValidation_ = false; // tsStopValidation, for the worker
    bool servingValidationReport_ = false;
    TIntfPtr<IVTDragManager> dragManager_;

    // Node storage. The root's block starts with the tree's address, then the
    // root's header and internal area.
    static constexpr std::size_t kRootTreeLinkSize = 8;
    static_assert(sizeof(TBaseViewTree*) <= kRootTreeLinkSize);
    friend TBaseViewTree* TreeOfNode(PViewNode node);
    TNodePool pool_;
    std::unique_ptr<std::byte[]> rootBlock_;
    PViewNode root_ = nullptr;
    int nodeDataSize_ = -1;
    uint32_t internalDataSize_ = 0;

    // Tree values.
    TViewTreeStates states_;
    int updateCount_ = 0;
    uint32_t visibleCount_ = 0;
    PViewNode lastChangedNode_ = nullptr;
    PViewNode lastStructureChangeNode_ = nullptr;
    TChangeReason lastStructureChangeReason_ = crIgnore;
    PViewNode focusedNode_ = nullptr;
    TColumnIndex focusedColumn_ = kNoColumn;
    PViewNode rangeAnchor_ = nullptr;
    int selectionLevel_ = -1;
    PViewNode hotNode_ = nullptr;
    PViewNode dropTargetNode_ = nullptr;
    PViewNode lastSelectedNode_ = nullptr;
    PViewNode checkNode_ = nullptr;
    TCheckState pendingCheckState_ = csUncheckedNormal;
    PViewNode lastSearchNode_ = nullptr;
    PViewNode heightTrackNode_ = nullptr;
    PViewNode lastDragTarget_ = nullptr;
    std::vector<uintptr_t> selection_;  // node addresses in ascending order; bit 0 marks deletion
    std::vector<PViewNode> tempNodeCache_;
    bool selectionLocked_ = false;
    int checkPropagationCount_ = 0;
    int offsetX_ = 0;
    int offsetY_ = 0;
    int rangeX_ = 0;
    int rangeY_ = 0;
    bool horizontalBarShown_ = false;
    uint32_t runningTimers_ = 0; // bit n: timer n runs
    std::vector<TCacheEntry> positionCache_;
    std::vector<TCacheEntry> positionIndex_;
    uint32_t cacheStartIndex_ = 0;

    // Owned objects.
    std::unique_ptr<TVTHeader> header_;
    int operationCount_ = 0;
    bool operationCanceled_ = false;
    std::unique_ptr<TCustomViewTreeOptions> options_;
    std::unique_ptr<TScrollBarOptions> scrollBarOptions_;
    std::unique_ptr<TVTColors> colors_;
    std::unique_ptr<TVTClipboardFormats> clipboardFormats_;
    std::unique_ptr<TPicture> background_;
    std::unique_ptr<TChangeLink> imagesLink_;
    std::unique_ptr<TChangeLink> stateImagesLink_;
    std::unique_ptr<TChangeLink> customCheckImagesLink_;
    TCustomImageList* images_ = nullptr;
    TCustomImageList* stateImages_ = nullptr;

    // Published values.
    String accessibleName_;
    TAlignment alignment_ = TAlignment::taLeftJustify;
    uint32_t animationDuration_ = 200;
    uint32_t autoExpandDelay_ = 1000;
    uint32_t autoScrollDelay_ = 1000;
    uint32_t autoScrollInterval_ = 1;
    int backgroundOffset_[2] = {0, 0};
    uint32_t bottomSpace_ = 0;
    TVTButtonFillMode buttonFillMode_ = fmTreeColor;
    TVTButtonStyle buttonStyle_ = bsRectangle;
    uint32_t changeDelay_ = 0;
    TCheckImageKind checkImageKind_ = ckSystemDefault;
    TCustomImageList* checkImages_ = nullptr;
    TCustomImageList* customCheckImages_ = nullptr;
    uint32_t defaultNodeHeight_ = 18;
    TVTNodeAttachMode defaultPasteMode_ = amAddChildLast;
    int dragHeight_ = 350;
    int dragWidth_ = 200;
    TVTDragImageKind dragImageKind_ = diComplete;
    TDragOperations dragOperations_{doCopy, doMove};
    TVTDragType dragType_ = dtOLE;
    TVTDrawSelectionMode drawSelectionMode_ = smDottedRectangle;
    uint32_t editDelay_ = 1000;
    THintAnimationType hintAnimation_ = hatSystemDefault;
    TVTHintMode hintMode_ = hmDefault;
    TCursor hotCursor_ = crDefault;
    TVTIncrementalSearch incrementalSearch_ = isNone;
    TVTSearchDirection searchDirection_ = sdForward;
    TVTSearchStart searchStart_ = ssFocusedNode;
    uint32_t searchTimeout_ = 1000;
    uint32_t indent_ = 18;
    TVTLineMode lineMode_ = lmNormal;
    TVTLineStyle lineStyle_ = lsDotted;
    int margin_ = 4;
    TVTNodeAlignment nodeAlignment_ = naProportional;
    uint8_t selectionBlendFactor_ = 128;
    uint32_t selectionCurveRadius_ = 0;
    int textMargin_ = 4;
    bool wantTabs_ = false;
    TBorderStyle borderStyle_ = kSingleBorder;

    // ---- in-place editing (ViewTreeEditing.cpp) ----
public:
    // toEditable on, the tree enabled, toReadOnly off, and OnEditing agrees.
    virtual bool EditAllowed(PViewNode node, TColumnIndex column);
    // Focuses the node and edits its cell when allowed; answers whether an edit runs now.
    virtual bool BeginNodeEdit(PViewNode node, TColumnIndex column);
    // End a running or pending edit, taking (Commit) or dropping (Cancel) the text;
    // false when the editor refused.
    bool CommitNodeEdit();
    bool CancelNodeEdit();
    bool EditRunning() const noexcept { return states_.Contains(tsEditing); }
    TColumnIndex EditColumn() const noexcept { return editColumn_; }
    IVTEditLink* EditLink() const noexcept { return editLink_.get(); }
    // Puts the running editor over the focused node's text in the edit column.
    virtual void PlaceEditorForNode();
    // The column's (for no column the tree's) reading order and text alignment, the
    // alignment mirrored for right-to-left reading.
    TBiDiMode ColumnBiDiMode(TColumnIndex column) const;
    TAlignment ReadingAlignment(TColumnIndex column) const;

protected:
    // Makes the editor for the focused node (timer 2, F2, BeginNodeEdit) and starts it.
    virtual void StartEdit();
    // OnCreateEditor's link; an assigned handler that gives none raises error 2000.
    virtual void CreateEditor(PViewNode node, TColumnIndex column, TIntfPtr<IVTEditLink>& link);
    virtual bool FinishEdit();
    virtual bool AbortEdit();
    // An edit waits for timer 2 in the focused column.
    void MakeEditPending();

private:
    TIntfPtr<IVTEditLink> editLink_;
    TColumnIndex editColumn_ = kNoColumn;

    // ---- animation, hint data and accessibility (ViewTreeAnimation.cpp, ViewTreeHints.cpp,
    //      ViewTreeAccessibility.cpp) ----
public:
    using TVTAnimationCallback = std::function<bool(int step, int stepSize, void* data)>;
    // Calls Callback (false stops) up to Steps times over Duration milliseconds of the clock,
    // then once with (0, 0); nothing while an animation runs or for no duration.
    virtual void RunAnimation(uint32_t steps, uint32_t duration, const TVTAnimationCallback& callback, void* data);
    // The hint animation in effect: the desktop's default shows hints at once.
    THintAnimationType EffectiveHintAnimation() const noexcept {
        return hintAnimation_ == hatSystemDefault ? hatNone : hintAnimation_;
    }
    // What WM_GETOBJECT obtained from the accessibility factory; nil without a provider.
    IAccessible* Accessible() const noexcept { return accessible_.get(); }
    IAccessible* AccessibleItem() const noexcept { return accessibleItem_.get(); }
    // Receives the accessibility window events (EVENT_OBJECT_...) the tree raises while it
    // holds an accessible item object; this platform has no bridge that takes them.
    std::function<void(DWORD event)> OnAccessibleEvent;

private:
    void NotifyAccessibleEvent(DWORD event);
    std::unique_ptr<TVTHintData> hintData_; // handed to the hint window by CM_HINTSHOW
    TIntfPtr<IAccessible> accessible_;
    TIntfPtr<IAccessible> accessibleItem_;

    // ---- mouse input (ViewTreeHitTest.cpp, ViewTreeMouse.cpp, ViewTreeMouseMove.cpp,
    //      ViewTreeRubberBand.cpp, ViewTreeAutoScroll.cpp, ViewTreeScrolling.cpp, ViewTreePanning.cpp) ----
public:
    // What lies under a point: in client coordinates (Relative) or in the unscrolled tree.
    virtual void HitTest(int x, int y, TTreeHitInfo& hitInfo, bool relative = true);
    // The button message handlers call these after a hit test at the message's point.
    virtual void ProcessMouseDown(TMessage& message, TTreeHitInfo hitInfo);
    virtual void ProcessMouseDoubleClick(TMessage& message, const TTreeHitInfo& hitInfo);
    virtual void ProcessMouseUp(TMessage& message, const TTreeHitInfo& hitInfo);
    // The hot node and column follow the pointer.
    virtual void TrackHotNode(int x, int y);
    TColumnIndex HotColumn() const noexcept { return hotColumn_; }
    // The rubber band's corner follows the pointer; answers whether the band changed.
    virtual bool UpdateBandRect(int x, int y);
    // Automatic scrolling near the edges (during a rubber band or a drag) and while panning.
    virtual bool AutoScrollAllowed();
    TAutoScrollBits ScrollDirectionsAt(int x, int y);
    virtual void AutoScrollAt(int x, int y);
    // Panning with the middle button; Position in client coordinates.
    virtual void BeginWheelPan(TPoint position);
    virtual void EndWheelPan();
    virtual void UpdatePanningCursor(int x, int y);
    // The panning window while panning, else null.
    HWND PanningWindow() const noexcept { return panningWindow_; }
    virtual bool NodeHasPopupMenu(PViewNode node, TColumnIndex column, TPoint position);
    // Pops up the menu OnGetPopupMenu gives for the node (Position in client coordinates).
    virtual void ShowNodePopup(PViewNode node, TColumnIndex column, TPoint position);

protected:
    void MouseMove(TShiftState shift, int x, int y) override;

private:
    void WMLButtonDown(TMessage& message);
    void WMLButtonUp(TMessage& message);
    void WMLButtonDblClk(TMessage& message);
    void WMRButtonDown(TMessage& message);
    void WMRButtonUp(TMessage& message);
    void WMRButtonDblClk(TMessage& message);
    void WMMButtonDown(TMessage& message);
    void WMMButtonUp(TMessage& message);
    void WMMButtonDblClk(TMessage& message);
    void WMSetCursor(TMessage& message);
    void WMHScroll(TMessage& message);
    void WMVScroll(TMessage& message);
    void CMMouseWheel(TMessage& message);
    void CMMouseLeave(TMessage& message);
    bool HeaderBusy() const noexcept { return header_ && !header_->States().IsEmpty(); }
    bool Panning() const noexcept { return states_.Contains(tsWheelPanning) || states_.Contains(tsWheelScrolling); }
    TTreeHitInfo HitTestAt(TMessage& message);
    // Width of the node's image of a kind with its spacing, 0 without one.
    int ImageSpace(PViewNode node, TVTImageKind kind, TColumnIndex column);
    void ClassifyCellPoint(TTreeHitInfo& hitInfo, int x, int cellRight, TAlignment alignment);
    void HandleClickSelection(PViewNode node, TShiftState shift, bool dragPending);
    void StartMouseCheck(PViewNode node);
    bool CanSplitterResizeNode(PViewNode node, TColumnIndex column) const;
    void TrackNodeHeight(TShiftState shift, int y);
    // Collects the nodes the band's change covers; answers whether the selection changed.
    bool HandleDrawSelection(int mouseX);
    void EndDrawSelection();
    // Repaints everything after a selection change, else the area of the old and the new band.
    void InvalidateBand(bool selectionChanged);
    void TimedScrollStep();
    // Moves the client's pixels; fixed columns stay where they are (ViewTreeGeometry.cpp).
    void ScrollClientArea(int deltaX, int deltaY);
    void StopAutoScroll();
    HCURSOR PanningCursor(int x, int y);

    TPoint lastClickPos_{};
    TColumnIndex hotColumn_ = kNoColumn;
    TColumnIndex heightTrackColumn_ = kNoColumn;
    TPoint heightTrackPoint_{};
    TShiftState drawSelShift_;
    TRect newSelRect_{};
    TRect lastSelRect_{};
    TAutoScrollBits scrollDirections_ = 0;
    HWND panningWindow_ = nullptr;
    HBITMAP panningPicture_ = nullptr;
    HCURSOR panningCursor_ = nullptr;

    // ---- painting (ViewTreePainting.cpp, ViewTreeCells.cpp, ViewTreeLines.cpp,
    //      ViewTreeBackground.cpp, ViewTreeToggleStep.cpp) ----
public:
    // Paints Window (unscrolled tree coordinates) of the tree onto Target at TargetPoint. Nothing while a paint runs.
    void RenderTree(TCanvas* target, TRect window, TPoint targetPoint, TPaintTreeOptions options);
    // One line type per indentation level; answers the number of selected ancestors.
    int ComputeLineImages(PViewNode node, TLineImage& lineImages);
    void PaintLineImage(TVTPaintInfo& paintInfo, int x, int y, int h, int vAlign, TVTLineType style, bool reverse);
    // Rebuilds the button bitmaps (Buttons) and the tree-line pattern brush (Lines).
    void BuildButtonBitmaps(bool buttons, bool lines);
    // The four button bitmaps: collapsed, expanded, hot collapsed, hot expanded.
    HBITMAP ButtonBitmap(bool expanded, bool hot);
    int CheckImageIndex(PViewNode node);
    void PaintStaticBackground(TCanvas* canvas, TRect r, TPoint offset);
    void PaintTiledBackground(TCanvas* canvas, TRect r, TPoint offset);
    // One step of the expand/collapse animation; always true.
    bool ToggleStep(int step, int stepSize, TToggleStepData& data);
    // Cell layout steps of the row painter.
    // The row's first cell: the first visible column and its position; no column without header columns.
    void StartAtFirstColumn(TVTPaintInfo& paintInfo);
    void PlaceCellImage(TVTPaintInfo& paintInfo, TVTImageInfoIndex which, int imageWidth, int imageHeight);
    void ShiftByIndent(TVTPaintInfo& paintInfo, int level);
    PViewNode HotNode() const noexcept { return hotNode_; }
    // The hot node, and whether the mouse is over its button.
    void SetHotNode(PViewNode node, bool overButton = false);
    PViewNode DropTargetNode() const noexcept { return dropTargetNode_; }
    TDropMode LastDropMode() const noexcept;
    void SetDropTarget(PViewNode node, TDropMode mode);
    // The rubber band of a draw selection in tree coordinates; painted while tsDrawSelecting is set.
    void SetDrawSelectionRect(TRect r);

protected:
    void Paint() override;
    virtual bool CellIsEmpty(PViewNode node, TColumnIndex column);
    virtual void ExtendCellRect(TVTPaintInfo& paintInfo, TColumnIndex& nextNonEmpty);
    virtual void PaintCellBackground(TVTPaintInfo& paintInfo, int windowOrgX, int maxWidth);
    virtual void DrawTreeLines(TVTPaintInfo& paintInfo, const TLineImage& lineImage);
    virtual void DrawExpandButton(TVTPaintInfo& paintInfo);
    virtual void DrawCheckImage(TVTPaintInfo& paintInfo);
    virtual void DrawNodeImage(TVTPaintInfo& paintInfo, TVTImageInfoIndex which, bool doOverlay);
    // The cell's content; the base tree has none.
    virtual void PaintNodeContent(TVTPaintInfo&) {}
    virtual void DrawDropMark(TVTPaintInfo& paintInfo, TRect r);
    virtual void DrawRubberBand(TCanvas* canvas, TRect r);
    // One-pixel lines of the line brush in the DC's text and background colours, which DrawTreeLines sets per row;
    // while it runs they are collected and painted together.
    virtual void DottedLineH(TCanvas* canvas, int left, int right, int top);
    virtual void DottedLineV(TCanvas* canvas, int left, int top, int bottom);
    virtual void ImageIndexFor(TVTPaintInfo& paintInfo, TVTImageKind kind, TVTImageInfoIndex which);
    virtual TPoint CellContentMargin(PViewNode node, TColumnIndex column, int marginType, TCanvas* canvas);
    // Whether a cell of Column is painted as the main column (lines, button, check, indentation).
    bool IsMainPaintColumn(TColumnIndex column) const noexcept { return column == kNoColumn || column == MainColumn(); }
    TTreePaintState& PaintState();

private:
    void PaintRow(TVTPaintInfo& paintInfo, TRect window, TPoint targetPoint, int rowTop, int height,
                  bool showBackground);
    // The row's cells in position order, each extended over the columns ExtendCellRect absorbs.
    void PaintCells(TVTPaintInfo& paintInfo, TRect window, int height);
    // One cell's layers; LastCell: the cell ends at the last visible column.
    void PaintCell(TVTPaintInfo& paintInfo, int maximumRight, int windowLeft, bool lastCell);
    void FillGridLine(TCanvas* canvas, TRect r);
    // The line images of a row through PaintLineImage, in the line colours.
    void PaintLineImages(TVTPaintInfo& paintInfo, const TLineImage& lineImage);
    // A rectangle of the line brush, drawn or collected for the row.
    void FillLineRect(TCanvas* canvas, int left, int top, int width, int height);
    void PaintAreaBelowRows(TCanvas* target, TRect area, TPoint targetPoint, bool showBackground,
                            TPaintTreeOptions options);
    // Below the rows each visible column's strip in its colour, with full-height grid lines.
    void PaintColumnStrips(TCanvas* canvas, TRect r, int windowLeft, TPaintTreeOptions options);
    // The background picture over R: TreeOffset places R in the tree, TargetOffset on the target.
    void FillBackgroundRect(TCanvas* canvas, TRect r, TPoint treeOffset, TPoint targetOffset);
    bool RubberBandShown();
    // A focused column that is none or hidden moves to the main column when that may take the
    // focus, else to the first visible column that may.
    void MoveFocusedColumnToMain();
    int RowVAlign(PViewNode node, int nodeHeight, bool imagesShown);
    std::unique_ptr<TTreePaintState> paintState_;

    // ---- the tree stream (ViewTreeStream.cpp) ----
public:
    // The magic, then the top-level nodes (or Node alone) as node chunks.
    virtual void SaveTree(TStream& stream, PViewNode node = nullptr);
    void SaveTreeToFile(const String& fileName);
    // Replaces the nodes with those of the stream; raises EViewTreeError (2002-2006) for data
    // that is no tree stream (the tree unchanged) or is corrupt (the nodes read so far stay).
    virtual void LoadTree(TStream& stream);
    void LoadTreeFromFile(const String& fileName);
    // Reads one node chunk into Node, already connected; keeps the counts of the tree true.
    virtual void AddNodeFromStream(TStream& stream, int version, PViewNode node);
    virtual void WriteNodeChunk(TStream& stream, PViewNode node);
    void SkipNodeChunk(TStream& stream);
    // Moves Source (or only its children) to Target of this or another tree (ViewTreeMoveNode.cpp);
    // a nil Target is this tree's root. Raises 2001 for a target inside Source.
    void MoveNode(PViewNode source, PViewNode target, TVTNodeAttachMode mode, bool childrenOnly);

    TVTSaveNodeEvent OnSaveNode;
    TVTSaveNodeEvent OnLoadNode;

protected:
    virtual void WriteNodeChunks(TStream& stream, PViewNode node);
    virtual void ReadNodeChunk(TStream& stream, int version, PViewNode node);
    // Answers whether the chunk was understood; the stream stands at the chunk's end afterwards.
    virtual bool ReadTreeChunk(TStream& stream, int version, PViewNode node, int chunkType, int chunkSize);

private:
    // Reads a node chunk's base chunk body and its children.
    void ReadBaseChunk(TStream& stream, int version, PViewNode node, int64_t chunkEnd);
    // After a node's subtree was read raw: its counts, heights, rows and selection.
    void SettleLoadedSubtree(PViewNode node, uint32_t countBefore, uint32_t heightBefore, uint32_t rowsBefore);

    // ---- clipboard and tree data (ViewTreeClipboard.cpp, TreeDataObject.h) ----
public:
    // The selected, enabled nodes go to the clipboard, marked until pasted or replaced.
    virtual void CopyNodesToClipboard();
    virtual void CutNodesToClipboard();
    // The clipboard's nodes at the focused node (DefaultPasteMode); a cut in this tree
    // moves them, a cut in another tree deletes them there. Raises 2007 when the
    // clipboard cannot be read.
    virtual bool PasteNodes();
    void CancelClipboardMark();
    // Deletes the nodes of a pending cut.
    void CompleteCut();
    // Copies (or with Optimized moves, from Source) the tree data of DataObject to Target.
    bool ProcessTreeData(TBaseViewTree* source, IDataObject* dataObject, PViewNode target, TVTNodeAttachMode mode,
                         bool optimized);
    // A format of the tree's data objects: "View Tree Data", else OnRenderOLEData.
    virtual HRESULT RenderData(const FORMATETC& format, STGMEDIUM& medium, bool forClipboard);
    virtual void ListNativeFormats(TFormatEtcArray& formats);
    // The live tree of this process whose data DataObject carries; nil otherwise.
    static TBaseViewTree* TreeOfDataObject(IDataObject* dataObject);
    // The data objects this tree made know it until either goes.
    void AdoptDataObject(TVTDataObject* dataObject);
    void ForgetDataObject(TVTDataObject* dataObject);

protected:
    // A tree going leaves its text on the clipboard and detaches what it handed out; a class
    // that renders formats of its own calls it in its destructor, while it still renders them.
    void ReleaseDataTransfer();

private:
    // Takes the tree's object off the clipboard while a cut or copy is pending.
    void WithdrawClipboardOffer();
    void PutOnClipboard(TViewTreeState pendingState);
    std::vector<TVTDataObject*> dataObjects_;
    IDataObject* clipboardObject_ = nullptr; // the last object put on the clipboard, not counted

    // ---- OLE drag and drop (ViewTreeDragDrop.cpp, TreeDragManager.h) ----
public:
    // A framework drag (dtVCL), or an OLE drag at once (Immediate) or once the mouse moves
    // beyond Threshold (−1: the system's).
    void BeginDrag(bool immediate, int threshold = -1);
    bool Dragging() const;
    // Runs the OLE drag of the selection from the client point P.
    virtual void RunOleDrag(TPoint p);
    // The effect a drop with Shift would have, out of Allowed.
    virtual DWORD ChooseDropEffect(TBaseViewTree* source, TShiftState shift, TPoint p, DWORD allowed);
    // The drop target's calls, with screen points.
    HRESULT HandleDragEnter(DWORD keyState, TPoint screenPoint, DWORD& effect);
    HRESULT HandleDragOver(TBaseViewTree* source, DWORD keyState, TDragState state, TPoint screenPoint, DWORD& effect);
    void HandleDragLeave();
    HRESULT HandleDrop(IDataObject* dataObject, DWORD keyState, TPoint screenPoint, DWORD& effect);
    // The data object a drag from the tree carries when the owner supplies one.
    TIntfPtr<IDataObject> CreateDragDataObject() { return DoCreateDataObject(); }
    // The selected nodes (topmost, in tree order) of the running OLE drag.
    const std::vector<PViewNode>& DragSelection() const noexcept { return dragSelection_; }
    int DragThreshold() const noexcept { return dragThreshold_; }
    // The picture of this tree's running OLE drag; nil without one (ViewTreeDragPicture.cpp).
    TVTDragImage* OleDragImage() const noexcept;

protected:
    void CreateWnd() override;
    // Prepares the picture of the selection around HotSpot (client coordinates).
    virtual void BuildDragImage(TPoint hotSpot);

private:
    void RevokeDropTarget();
    std::unique_ptr<TVTDragImage> dragImage_;
    std::vector<PViewNode> dragSelection_;
    int dragThreshold_ = 0;

    struct TStreamRead {
        int64_t chunkEnd = 0;
        int depth = 0;
        int64_t streamSize = 0;
    } streamRead_;
};

// The tree a node belongs to, found through its root; a nil node fails the
// assertion "Node must not be nil.".
TBaseViewTree* TreeOfNode(PViewNode node);
