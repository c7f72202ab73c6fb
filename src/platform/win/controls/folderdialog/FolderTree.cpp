/*
 * Fills a tree view with folders from the shell, one level at a time, and translates between its
 * items and paths. Each item's parameter points to a node that this object owns, holding the path,
 * the kind and whether the children were listed. Expanding and Reveal both go through List, which
 * fetches a folder's children once; Items does the fetching and asks the registered filter. Added
 * and Reveal call each other: an unlisted parent is listed by Reveal, a listed one gets the item
 * inserted directly.
 */
#include "platform/win/controls/folderdialog/FolderTree.h"

#include <algorithm>

#include "platform/rtl/Files.h"
#include "platform/win/controls/Controls.h"
#include "platform/win/shell/ItemIdLists.h"
#include "platform/win/shell/NameOrder.h"
#include "platform/win/shell/ShellFolder.h"

namespace {

// Lets every early return and continue in Items free its lists.
struct TFreeItemIdList {
    void operator()(ITEMIDLIST* list) const { ILFree(list); }
};
using TOwnedItemIdList = std::unique_ptr<ITEMIDLIST, TFreeItemIdList>;

String TakeName(STRRET& name, const ITEMIDLIST* list) {
    String text;
    return StrRetToString(&name, list, text) == S_OK ? text : String();
}

// The normalised form of an absolute path; empty for anything else.
String Normalised(const String& path) {
    // Two paths can be compared as strings only after both went through this round trip.
    ITEMIDLIST* list = ItemIdListFromPath(path);
    String result;
    if (!GetPathFromIDList(list, result)) result.clear();
    ILFree(list);
    return result;
}

// Strictly inside: a folder is not inside itself. The slash after the prefix matters: "/home/ann"
// is inside "/home", "/homework" is not. The root has its own case, because its own slash is
// already the separator.
bool IsInside(const String& path, const String& folder) {
    if (folder == u"/") return path.size() > 1 && path[0] == u'/';
    return path.size() > folder.size() && path.starts_with(folder.Std()) && path[folder.size()] == u'/';
}

HTREEITEM Related(HWND tree, UINT code, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

} // namespace

HRESULT TFolderFilterSite::SetFilter(IInterface* filter) {
    // The old filter goes first, so a failed registration leaves no filter at all.
    filter_.Reset();
    if (!filter) return S_OK;
    void* found = nullptr;
    if (Failed(filter->QueryInterface(IFolderFilter::IID, &found))) return E_NOINTERFACE;
    filter_ = TIntfPtr<IFolderFilter>::Adopt(static_cast<IFolderFilter*>(found));
    return S_OK;
}

String JoinPath(const String& folder, const String& name) {
    // "/" and "etc" give "/etc", "/etc" and "ssh" give "/etc/ssh". Without the first case the root
    // would produce "//etc".
    return folder == u"/" ? u"/" + name : folder + u"/" + name;
}

TFolderTree::TFolderTree(HWND tree, const String& root, bool includeFiles, TIntfPtr<TFolderFilterSite> site)
    : tree_(tree), includeFiles_(includeFiles), site_(std::move(site)) {
    // A root that is not an absolute path becomes "/".
    const String path = Normalised(root).empty() ? String(u"/") : Normalised(root);
    String name = path;
    if (path != u"/") name = path.substr(path.rfind(u'/') + 1);
    // The root is marked as having children without looking, so that it can be expanded; List
    // corrects this if it turns out to be empty.
    root_ = Insert(TVI_ROOT, TVI_LAST, {name, path, true, true});
}

// Resolves the path to an item-id list, binds it to a folder object and enumerates that. Any
// failure on the way gives an empty result, which looks to List like an empty folder.
std::vector<TFolderTree::TListed> TFolderTree::Items(const String& path) const {
    std::vector<TListed> result;
    TIntfPtr<IShellFolder> desktop;
    if (Failed(SHGetDesktopFolder(desktop))) return result;
    ITEMIDLIST* list = nullptr;
    if (Failed(desktop->ParseDisplayName(nullptr, nullptr, path.c_str(), nullptr, &list, nullptr))) return result;
    const TOwnedItemIdList folderList(list);
    void* bound = nullptr;
    if (Failed(desktop->BindToObject(list, nullptr, IShellFolder::IID, &bound))) return result;
    const auto folder = TIntfPtr<IShellFolder>::Adopt(static_cast<IShellFolder*>(bound));
    IFolderFilter* filter = site_ ? site_->Filter() : nullptr;
    DWORD flags = SHCONTF_FOLDERS | (includeFiles_ ? SHCONTF_NONFOLDERS : 0);
    if (filter) {
        DWORD asked = flags;
        HWND dialog = GetParent(tree_);
        // A filter that fails leaves the flags as they were. The flags also decide below whether a
        // folder without subfolders shows a button, so a filter that adds files affects that too.
        if (Succeeded(filter->GetEnumFlags(folder.get(), list, &dialog, &asked))) flags = asked;
    }
    TIntfPtr<IEnumIDList> items;
    if (Failed(folder->EnumObjects(nullptr, flags, items))) return result;
    ITEMIDLIST* item = nullptr;
    while (items->Next(1, &item, nullptr) == S_OK) {
        const TOwnedItemIdList owned(item);
        // Only S_FALSE hides an item; an error from the filter leaves it shown.
        if (filter && filter->ShouldShow(folder.get(), list, item) == S_FALSE) continue;
        STRRET name, full;
        // Goes in as the attributes asked about and comes back as those the item has.
        ULONG attributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER;
        folder->GetAttributesOf(1, &item, &attributes);
        if (folder->GetDisplayNameOf(item, SHGDN_NORMAL, &name) != S_OK ||
            folder->GetDisplayNameOf(item, SHGDN_FORPARSING, &full) != S_OK)
            continue;
        const bool isFolder = attributes & SFGAO_FOLDER;
        // A folder may hold files to list: it shows a button until it is opened.
        const bool hasChildren = isFolder && ((attributes & SFGAO_HASSUBFOLDER) || (flags & SHCONTF_NONFOLDERS));
        result.push_back({TakeName(name, item), TakeName(full, item), isFolder, hasChildren});
    }
    // The partition has to be stable to keep the shell's order within each kind: "a.txt", "docs",
    // "b.txt", "src" become "docs", "src", "a.txt", "b.txt".
    std::stable_partition(result.begin(), result.end(), [](const TListed& listed) { return listed.folder; });
    return result;
}

HTREEITEM TFolderTree::Insert(HTREEITEM parent, HTREEITEM after, const TListed& item) {
    // The tree item keeps the node's bare address. Each node is allocated on its own so that this
    // address holds when the vector grows.
    nodes_.push_back(std::make_unique<TNode>(TNode{item.path, item.folder}));
    // pszText takes a writable pointer, hence the copy.
    String text = item.name;
    TVINSERTSTRUCTW insert{parent, after, {}};
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    insert.item.pszText = text.data();
    insert.item.cChildren = item.hasChildren ? 1 : 0;
    insert.item.lParam = reinterpret_cast<LPARAM>(nodes_.back().get());
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

TFolderTree::TNode* TFolderTree::NodeOf(HTREEITEM item) const {
    if (!item) return nullptr;
    TVITEMW fields;
    fields.mask = TVIF_PARAM | TVIF_HANDLE;
    fields.hItem = item;
    if (!SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&fields))) return nullptr;
    return reinterpret_cast<TNode*>(fields.lParam);
}

String TFolderTree::PathOf(HTREEITEM item) const {
    const TNode* node = NodeOf(item);
    return node ? node->path : String();
}

bool TFolderTree::IsFolder(HTREEITEM item) const {
    const TNode* node = NodeOf(item);
    return node && node->folder;
}

void TFolderTree::List(HTREEITEM item) {
    TNode* node = NodeOf(item);
    if (!node || node->listed) return;
    // Set before Items runs, because Items calls the filter: a nested request for the same folder
    // must not insert the children twice. It also means that a failed listing is not tried again.
    node->listed = true;
    const std::vector<TListed> listed = Items(node->path);
    for (const TListed& child : listed) Insert(item, TVI_LAST, child);
    // Nothing to show, so the button promised when the item was inserted is taken away.
    if (listed.empty()) {
        TVITEMW fields;
        fields.mask = TVIF_CHILDREN | TVIF_HANDLE;
        fields.hItem = item;
        fields.cChildren = 0;
        SendMessageW(tree_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&fields));
    }
}

void TFolderTree::Expanding(const NMTREEVIEWW& change) {
    // Collapsing sends the same notification with another action and needs no listing.
    if (change.action == TVE_EXPAND) List(change.itemNew.hItem);
}

HTREEITEM TFolderTree::ChildWithPath(HTREEITEM parent, const String& path) const {
    // Compares whole paths, not the displayed names, which may differ from the last path
    // component.
    for (HTREEITEM child = Related(tree_, TVGN_CHILD, parent); child; child = Related(tree_, TVGN_NEXT, child))
        if (PathOf(child) == path) return child;
    return nullptr;
}

HTREEITEM TFolderTree::Reveal(const String& path) {
    const String target = Normalised(path);
    const String rootPath = PathOf(root_);
    if (target == rootPath) return root_;
    if (target.empty() || !IsInside(target, rootPath)) return nullptr;
    HTREEITEM item = root_;
    // The index of the slash before the next component. With the root "/home" and the target
    // "/home/ann/docs", end is 5, then 9 (prefix "/home/ann"), then 14, the full length. For "/"
    // it starts at 0, the root's own slash.
    size_t end = rootPath == u"/" ? 0 : rootPath.size();
    while (item && end < target.size()) {
        // The children must be in the tree before the search below. It also marks the item as
        // listed, so Added inserts there instead of calling back into Reveal.
        List(item);
        SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
        const size_t start = end + 1;
        end = target.find(u'/', start);
        if (end == String::npos) end = target.size();
        const String prefix = target.substr(0, end);
        HTREEITEM child = ChildWithPath(item, prefix);
        // A hidden folder is not listed, but shown when it is asked for.
        if (!child && DirectoryExists(prefix)) child = Added(item, target.substr(start, end - start));
        // A component that was not found makes this null, which ends the walk and is the answer.
        item = child;
    }
    return item;
}

HTREEITEM TFolderTree::Added(HTREEITEM parent, const String& name) {
    TNode* node = NodeOf(parent);
    if (!node) return nullptr;
    const String path = JoinPath(node->path, name);
    if (!node->listed) {
        // Listing the folder now finds the new one too.
        TVITEMW fields;
        // A folder without subfolders may have been inserted without a button, so it is marked as
        // having children before Reveal expands it.
        fields.mask = TVIF_CHILDREN | TVIF_HANDLE;
        fields.hItem = parent;
        fields.cChildren = 1;
        SendMessageW(tree_, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&fields));
        return Reveal(path);
    }
    // In its place by name among the folders, before any file.
    HTREEITEM after = TVI_FIRST;
    // With "alpha" and "gamma" present, "beta" stops at "gamma" and goes after "alpha". If the
    // first child already sorts later or is a file, TVI_FIRST stays.
    for (HTREEITEM child = Related(tree_, TVGN_CHILD, parent); child; child = Related(tree_, TVGN_NEXT, child)) {
        const String childPath = PathOf(child);
        if (!IsFolder(child) || CompareFileNames(childPath.substr(childPath.rfind(u'/') + 1), name) > 0) break;
        after = child;
    }
    HTREEITEM item = Insert(parent, after, {name, path, true, false});
    SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
    return item;
}
