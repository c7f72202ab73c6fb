#pragma once
// The folders of a "SysTreeView32", listed through the shell's folder
// objects: one root item, each folder's subfolders (hidden ones left out,
// sorted by name), and its files after them when files are listed, listed
// when the folder is first expanded; a registered folder filter chooses what
// each folder lists and which items show. An item's parameter is its node;
// the tree's owner passes the tree's TVN_ITEMEXPANDINGW notifications on to
// Expanding.

#include <memory>
#include <vector>

#include "platform/rtl/String.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/controls/folderdialog/BrowseForFolder.h"

// The folder dialog's filter site: keeps the filter a caller registers.
class TFolderFilterSite final : public TImplements<TInterfacedObject, IFolderFilterSite> {
public:
    HRESULT SetFilter(IInterface* filter) override;
    IFolderFilter* Filter() const noexcept { return filter_.get(); }

private:
    TIntfPtr<IFolderFilter> filter_;
};

class TFolderTree {
public:
    // Makes the root item of the folder Root (an absolute path) in Tree;
    // IncludeFiles lists files too; Site's filter is asked at each listing.
    TFolderTree(HWND tree, const String& root, bool includeFiles, TIntfPtr<TFolderFilterSite> site);
    TFolderTree(const TFolderTree&) = delete;
    TFolderTree& operator=(const TFolderTree&) = delete;

    HTREEITEM Root() const { return root_; }
    // The path of an item; empty for null.
    String PathOf(HTREEITEM item) const;
    // Whether an item is a folder (not a file).
    bool IsFolder(HTREEITEM item) const;
    // The item shown for Path (absolute), its ancestors expanded on the way
    // (a hidden folder joins the tree then); null when the path is outside
    // the root or names no folder.
    HTREEITEM Reveal(const String& path);
    // Lists a folder's children before it first opens.
    void Expanding(const NMTREEVIEWW& change);
    // A new folder Name just made in Parent's folder joins the tree; answers its item.
    HTREEITEM Added(HTREEITEM parent, const String& name);

private:
    struct TNode {
        String path;
        bool folder = true;
        bool listed = false;
    };
    struct TListed {
        String name, path;
        bool folder, hasChildren;
    };
    // A folder's items as the tree shows them: folders first, each kind in the shell's order.
    std::vector<TListed> Items(const String& path) const;
    HTREEITEM Insert(HTREEITEM parent, HTREEITEM after, const TListed& item);
    TNode* NodeOf(HTREEITEM item) const;
    void List(HTREEITEM item);
    HTREEITEM ChildWithPath(HTREEITEM parent, const String& path) const;

    HWND tree_;
    const bool includeFiles_;
    const TIntfPtr<TFolderFilterSite> site_;
    std::vector<std::unique_ptr<TNode>> nodes_;
    HTREEITEM root_ = nullptr;
};

// Path with Name appended.
String JoinPath(const String& folder, const String& name);
