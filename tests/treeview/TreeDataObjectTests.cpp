// The tree's data object and its format enumerator: the answers of each
// operation in its edge cases, stored data, the tree reference and what is
// left of the object once its tree is gone.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/win/dataxfer/Media.h"
#include "treeview/LiveTrees.h"
#include "treeview/TreeDataObject.h"
#include "treeview/TreeGlobals.h"
#include "treeview/ViewStringTree.h"

namespace {

FORMATETC Hglobal(CLIPFORMAT id) { return FORMATETC{id, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

// Returns the bytes of the whole block, zeros included. A block that cannot be read gives a text
// that matches none of the expected contents.
std::string TextOfGlobal(HGLOBAL block) {
    const std::optional<TBytes> bytes = BytesOfGlobal(block);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

} // namespace

// Skipping more than is left returns S_FALSE and does not move: after the failed Skip(4) all three
// formats can still be skipped.
TEST(EnumFormatEtc, SkipNextAndCloneOverThreeFormats) {
    const TFormatEtcArray three{Hglobal(1), Hglobal(2), Hglobal(3)};
    auto skipping = MakeTreeFormatEnumerator(three);
    EXPECT_EQ(skipping->Skip(4), S_FALSE);
    EXPECT_EQ(skipping->Skip(3), S_OK);
    EXPECT_EQ(skipping->Skip(1), S_FALSE);

    auto formats = MakeTreeFormatEnumerator(three);
    FORMATETC got[10];
    ULONG fetched = 99;
    // Asking for ten when three are left is still S_OK, and the count tells how many came. S_FALSE
    // follows only when nothing is left.
    EXPECT_EQ(formats->Next(10, got, &fetched), S_OK);
    EXPECT_EQ(fetched, 3u);
    EXPECT_EQ(got[2].cfFormat, 3);
    EXPECT_EQ(formats->Next(10, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);

    EXPECT_EQ(formats->Reset(), S_OK);
    EXPECT_EQ(formats->Skip(1), S_OK);
    // A clone takes over the current position, so after one skipped format it begins with 2 and
    // not with 1.
    TIntfPtr<IEnumFORMATETC> clone;
    ASSERT_EQ(formats->Clone(clone), S_OK);
    EXPECT_EQ(clone->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0].cfFormat, 2);
    // More than one without a place for the count: still handed out.
    EXPECT_EQ(clone->Next(5, got, nullptr), S_OK);
    EXPECT_EQ(got[0].cfFormat, 3);
}

class TreeDataObjectTest : public testing::Test {
protected:
    TViewStringTree tree{nullptr};
    CLIPFORMAT html = TreeGlobals().Formats.Html;
};

TEST_F(TreeDataObjectTest, AStringTreeOffersItsSevenFormatsInTheRegistrysOrder) {
    auto dataObject = MakeIntf<TVTDataObject>(&tree, false);
    const TTreeFormatIds& ids = TreeGlobals().Formats;
    std::vector<CLIPFORMAT> offered;
    for (const FORMATETC& format : dataObject->Formats()) offered.push_back(format.cfFormat);
    EXPECT_EQ(offered, (std::vector<CLIPFORMAT>{ids.TreeData, ids.Html, ids.RtfNoObjects, ids.Rtf, ids.Csv,
                                                CF_UNICODETEXT, CF_TEXT}));
}

// Each failing case differs from the offered format in one field, and the result names that field.
// This lets a caller see whether the id, the aspect, the medium or the index was wrong.
TEST_F(TreeDataObjectTest, QueryGetDataNamesTheMismatch) {
    auto dataObject = MakeIntf<TVTDataObject>(&tree, false);
    const struct {
        const char* name;
        FORMATETC format;
        HRESULT result;
    } cases[] = {
        {"offered", Hglobal(html), S_OK},
        {"other aspect", {html, nullptr, DVASPECT_ICON, -1, TYMED_HGLOBAL}, DV_E_DVASPECT},
        {"unknown id", Hglobal(0xBEEF), DV_E_FORMATETC},
        {"other medium", {html, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI}, DV_E_TYMED},
        {"other index", {html, nullptr, DVASPECT_CONTENT, 2, TYMED_HGLOBAL}, DV_E_LINDEX},
    };
    for (const auto& c : cases) EXPECT_EQ(dataObject->QueryGetData(c.format), c.result) << c.name;
}

TEST_F(TreeDataObjectTest, FixedAnswersWithoutAnAdviseHolder) {
    auto dataObject = MakeIntf<TVTDataObject>(&tree, false);
    FORMATETC canonical;
    EXPECT_EQ(dataObject->GetCanonicalFormatEtc(Hglobal(html), canonical), DATA_S_SAMEFORMATETC);
    TIntfPtr<IEnumFORMATETC> formats;
    // Asks for the formats that can be set, not those that can be read. The answer refers to the
    // system registry and leaves the pointer empty.
    EXPECT_EQ(dataObject->EnumFormatEtc(DATADIR_SET, formats), OLE_S_USEREG);
    EXPECT_FALSE(formats);
    EXPECT_EQ(dataObject->DUnadvise(1), E_NOTIMPL);
    TIntfPtr<IEnumSTATDATA> advises;
    EXPECT_EQ(dataObject->EnumDAdvise(advises), OLE_E_ADVISENOTSUPPORTED);
    STGMEDIUM medium;
    EXPECT_EQ(dataObject->GetDataHere(Hglobal(html), medium), E_NOTIMPL);
}

// FALSE as the last argument of SetData leaves the medium with the caller, so the object has to
// copy it. The test then overwrites and frees its own block, and the stored data must not change.
TEST_F(TreeDataObjectTest, SetDataWithoutReleaseStoresAnIndependentCopyServedBeforeRendering) {
    int rendered = 0;
    // Counts how often the tree is asked to render. It has to stay at 0 even for HTML, which the
    // tree could produce itself.
    tree.OnRenderOLEData = [&](TBaseViewTree*, const FORMATETC&, STGMEDIUM&, bool, HRESULT&) { ++rendered; };
    auto dataObject = MakeIntf<TVTDataObject>(&tree, false);
    const CLIPFORMAT custom = CLIPFORMAT(RegisterClipboardFormatW(u"Tree Test Format"));
    for (CLIPFORMAT format : {custom, html}) { // not offered yet, and offered natively
        STGMEDIUM mine;
        mine.tymed = TYMED_HGLOBAL;
        // The length of 4 includes the terminating zero of "abc", so the comparison below also
        // covers a zero byte.
        mine.hGlobal = GlobalFromBytes(std::string_view("abc", 4));
        ASSERT_EQ(dataObject->SetData(Hglobal(format), mine, FALSE), S_OK);
        *static_cast<char*>(GlobalLock(mine.hGlobal)) = 'X';
        GlobalUnlock(mine.hGlobal);
        ReleaseStgMedium(&mine);

        STGMEDIUM got;
        ASSERT_EQ(dataObject->GetData(Hglobal(format), got), S_OK);
        EXPECT_EQ(TextOfGlobal(got.hGlobal), std::string("abc", 4));
        ReleaseStgMedium(&got);
    }
    EXPECT_EQ(rendered, 0);
}

TEST_F(TreeDataObjectTest, TheReferenceStartsWithTheProcessIdAndNamesTheTreeOnlyWhileItLives) {
    // Declared outside the inner block because the reference has to outlive both the tree and its
    // data object for the last check.
    STGMEDIUM reference;
    {
        auto other = std::make_unique<TViewStringTree>(nullptr);
        auto dataObject = MakeIntf<TVTDataObject>(other.get(), false);
        ASSERT_EQ(dataObject->GetData(Hglobal(TreeGlobals().ReferenceFormat), reference), S_OK);
        ASSERT_EQ(GlobalSize(reference.hGlobal), kTreeReferenceSize);
        uint32_t process;
        // The process id takes the first 4 bytes of the block. It is copied out, so the alignment
        // of the block does not matter.
        std::memcpy(&process, GlobalLock(reference.hGlobal), 4);
        GlobalUnlock(reference.hGlobal);
        EXPECT_EQ(process, uint32_t(getpid()));
        EXPECT_EQ(TreeOfReference(reference.hGlobal), other.get());
        EXPECT_EQ(TBaseViewTree::TreeOfDataObject(dataObject.get()), other.get());

        // The same tree in a block of another process is none of ours.
        const TBytes original = *BytesOfGlobal(reference.hGlobal);
        HGLOBAL foreign = GlobalFromBytes(original.data(), original.size());
        auto* bytes = static_cast<uint8_t*>(GlobalLock(foreign));
        // Flipping one bit of the first byte changes the process id and leaves the rest of the
        // reference as it was.
        bytes[0] ^= 1;
        GlobalUnlock(foreign);
        EXPECT_EQ(TreeOfReference(foreign), nullptr);
        GlobalFree(foreign);

        // The data object is still held here, so the tree has to detach itself from it while it is
        // destroyed.
        other.reset();
        // Detached: no reference, and nothing rendered.
        STGMEDIUM none;
        // Both requests fail, so the medium is never filled and there is nothing to release.
        EXPECT_EQ(dataObject->GetData(Hglobal(TreeGlobals().ReferenceFormat), none), E_FAIL);
        EXPECT_EQ(dataObject->GetData(Hglobal(html), none), E_FAIL);
        EXPECT_EQ(dataObject->Owner(), nullptr);
    }
    // The block still has the right process id and its old contents. It gives null because the
    // tree named in it is no longer alive, which must be found out without touching the tree.
    EXPECT_EQ(TreeOfReference(reference.hGlobal), nullptr);
    ReleaseStgMedium(&reference);
}
