#pragma once
// Trees whose nodes choose pages: each node carries a page index, and
// selecting a node shows that page of the page list (through IPageList); a
// node whose page the list refuses cannot be selected. The settings tree
// also keeps folder-style images on its nodes: collapsed and expanded
// folders, the leaf shown as selected, other leaves.
//
// "Links" is the nodes' page indexes as bytes: a 32-bit count, then one
// 32-bit index per node in tree order (little-endian). The tree carries its
// indexes across a re-created window in this form.

#include <memory>

#include "controls/XcExComCtrls.h"
#include "controls/XcPageList.h"
#include "platform/rtl/Stream.h"

class TXcCustomPageListTreeView;

class TXcPageIndexNode : public TTreeNode {
    RTL_CLASS(TXcPageIndexNode, TTreeNode);

public:
    // Starts with the tree's PageDefault.
    TXcPageIndexNode(TTreeNodes* owner, int pageIndex) : TTreeNode(owner), pageIndex_(pageIndex) {}

    int PageIndex() const noexcept { return pageIndex_; }
    // In a settings tree the first child without children passes the index up to its parent.
    void SetPageIndex(int value);
    void Assign(TPersistent* source) override;

private:
    int pageIndex_;
};

// The tree's page links as a published object of its own. The page indexes
// travel in "Links", so nothing of it is streamed; assigning another tree's
// links gives this tree's nodes that tree's page indexes, as reading its
// "Links" would.
class TXcPageLinks : public TPersistent {
    RTL_CLASS(TXcPageLinks, TPersistent);

public:
    explicit TXcPageLinks(TXcCustomPageListTreeView* tree) : tree_(tree) {}

    TXcCustomPageListTreeView* TreeView() const noexcept { return tree_; }
    TPersistent* GetOwner() const override;
    void Assign(TPersistent* source) override;

private:
    TXcCustomPageListTreeView* tree_;
};

class TXcCustomPageListTreeView : public TXcExCustomTreeView {
    RTL_CLASS(TXcCustomPageListTreeView, TXcExCustomTreeView);

public:
    explicit TXcCustomPageListTreeView(TComponent* owner);
    ~TXcCustomPageListTreeView() override;

    IPageList* PageList() const noexcept { return pageList_; }
    // Forgotten when the component behind it is freed.
    void SetPageList(IPageList* value);
    // PageList as its published property holds it.
    TIntfPtr<IPageList> PageListInterface() const { return pageList_; }
    void SetPageListInterface(TIntfPtr<IPageList> value) { SetPageList(value.get()); }
    int PageDefault() const noexcept { return pageDefault_; }
    // Every node on the old default takes the new one.
    void SetPageDefault(int value);

    TXcPageLinks* PageLinks() const noexcept { return pageLinks_.get(); }
    // Assigns Value into the tree's own links.
    void SetPageLinks(TXcPageLinks* value) { pageLinks_->Assign(value); }

    void WriteLinks(TStream& stream);
    // Reads as many indexes as there are nodes and skips the rest.
    void ReadLinks(TStream& stream);

protected:
    TTreeNode* CreateNode() override;
    bool CanChange(TTreeNode* node) override;
    void Change(TTreeNode* node) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    IPageList* pageList_ = nullptr;
    TComponent* pageListComponent_ = nullptr;
    int pageDefault_ = 0;
    const std::unique_ptr<TXcPageLinks> pageLinks_;
    // The page indexes while the window is made again.
    std::unique_ptr<TStream> recreateLinks_;
};

class TXcSettingsTreeImages : public TPersistent {
    RTL_CLASS(TXcSettingsTreeImages, TPersistent);

public:
    int SelectedIndex() const noexcept { return selectedIndex_; }
    void SetSelectedIndex(int value) { selectedIndex_ = value; }
    int CollapsedIndex() const noexcept { return collapsedIndex_; }
    void SetCollapsedIndex(int value) { collapsedIndex_ = value; }
    int ImageIndex() const noexcept { return imageIndex_; }
    void SetImageIndex(int value) { imageIndex_ = value; }
    int ExpandedIndex() const noexcept { return expandedIndex_; }
    void SetExpandedIndex(int value) { expandedIndex_ = value; }

private:
    int selectedIndex_ = 2;
    int collapsedIndex_ = 0;
    int imageIndex_ = -1;
    int expandedIndex_ = 1;
};

// The framework's image queries (OnGetImageIndex, OnGetSelectedIndex) go to
// the tree's handlers when set, else to the folder images.
class TXcCustomSettingsTreeView : public TXcCustomPageListTreeView {
    RTL_CLASS(TXcCustomSettingsTreeView, TXcCustomPageListTreeView);

public:
    explicit TXcCustomSettingsTreeView(TComponent* owner);

    TXcSettingsTreeImages* PageNodeImages() const noexcept { return images_.get(); }
    // The image a node shows now.
    int NodeImage(TTreeNode* node);

protected:
    bool CanChange(TTreeNode* node) override;
    void Change(TTreeNode* node) override;
    void Expand(TTreeNode* node) override;
    void Collapse(TTreeNode* node) override;
    void Delete(TTreeNode* node) override;
    void GetImageIndex(TTreeNode* node) override;
    void GetSelectedIndex(TTreeNode* node) override;
    void Loaded() override;

private:
    static void SetNodeImages(TTreeNode* node, int image);
    // The leaf shown as selected: the previous one goes back to a plain leaf.
    void ShowSelectedLeaf(TTreeNode* leaf);
    // Every sibling of Node with children, and so on down their first children, shows collapsed.
    void CollapseSiblingImages(TTreeNode* node);

    std::unique_ptr<TXcSettingsTreeImages> images_;
    TTreeNode* shownLeaf_ = nullptr;
};

class TXcSettingsTreeView : public TXcCustomSettingsTreeView {
    RTL_CLASS(TXcSettingsTreeView, TXcCustomSettingsTreeView);

public:
    using TXcCustomSettingsTreeView::TXcCustomSettingsTreeView;
};
