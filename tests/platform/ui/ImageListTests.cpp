// The framework's image lists: change notification, images added, keyed,
// moved and streamed, disabled drawing, references freed with the list, and
// the drag picture.

#include <gtest/gtest.h>

#include <string>

#include "ControlFixture.h"
#include "graphics/GraphicsFixture.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/ui/graphics/ImageList.h"
#include "platform/ui/graphics/ImageListReference.h"
#include "platform/win/system/SystemColors.h"

namespace {

// TColor keeps red in the low byte and blue in the high one, so 0x0000FF is red and 0xFF0000 is
// blue. The grey has equal channels and reads the same in either order.
constexpr TColor kPixelRed = 0x0000FF, kPixelGreen = 0x00FF00, kPixelBlue = 0xFF0000, kPixelGrey = 0x404040;

// A pf32bit bitmap of rows of letters: r red, g green, b blue, f fuchsia, w white.
void Paint(TBitmap& bitmap, std::initializer_list<std::string> rows) {
    // The width comes from the first row, so there must be at least one row and the others must be
    // as long. A shorter row would leave pixels at its end unpainted.
    bitmap.SetPixelFormat(pf32bit);
    bitmap.SetSize(int(rows.begin()->size()), int(rows.size()));
    int y = 0;
    for (const std::string& row : rows) {
        for (int x = 0; x < int(row.size()); ++x) {
            // A letter other than r, g, b or f paints white, so a mistyped one shows up as 'w' in
            // the result.
            const TColor color = row[x] == 'r' ? kPixelRed : row[x] == 'g' ? kPixelGreen : row[x] == 'b' ? kPixelBlue
                                 : row[x] == 'f' ? clFuchsia : clWhite;
            bitmap.Canvas()->SetPixel(x, y, color);
        }
        ++y;
    }
}

// What the list draws of each image on a grey canvas, a letter per pixel
// (r, g, b, f, w, '.' grey, '?' other), images side by side.
std::string Drawn(TCustomImageList& list, bool enabled = true) {
    // One cell per image: three images of 1 x 1 make a canvas of 3 x 1 and a text such as "rgb". A
    // '/' parts the pixel rows, so a single 2 x 2 image may read "rg/..".
    TBitmap canvas;
    canvas.SetPixelFormat(pf32bit);
    canvas.SetSize(list.Width() * list.Count(), list.Height());
    canvas.Canvas()->Brush()->SetColor(kPixelGrey);
    // The grey goes down first so that pixels the list leaves alone read '.'. Paint has no letter
    // for grey, so an image made with it cannot be mistaken for background.
    canvas.Canvas()->FillRect(TRect{0, 0, canvas.Width(), canvas.Height()});
    for (int i = 0; i < list.Count(); ++i) list.Draw(canvas.Canvas(), i * list.Width(), 0, i, enabled);
    std::string out;
    for (int y = 0; y < canvas.Height(); ++y) {
        if (y) out += '/';
        for (int x = 0; x < canvas.Width(); ++x) {
            const TColor c = canvas.Canvas()->Pixel(x, y);
            // Colours are compared exactly: a blended or slightly shifted pixel becomes '?' and
            // fails the comparison instead of passing as its nearest letter.
            out += c == kPixelRed ? 'r' : c == kPixelGreen ? 'g' : c == kPixelBlue ? 'b' : c == clFuchsia ? 'f' : c == clWhite ? 'w'
                 : c == kPixelGrey ? '.' : '?';
        }
    }
    return out;
}

// Counts the changes told through its own link. The callback holds this, so a counter must stay
// where it was built; copying or moving it would count into the wrong object.
struct TCounter {
    int changes = 0;
    TChangeLink link;
    explicit TCounter(TCustomImageList& list) {
        link.OnChange = [this](TObject*) { ++changes; };
        list.RegisterChanges(&link);
    }
};

class CustomImageListTest : public GraphicsTest {};

TEST_F(CustomImageListTest, ANewSizeClearsTheListAndTellsEachLinkAndOnChangeOnce) {
    TImageList list(nullptr, 2, 1);
    TBitmap strip;
    Paint(strip, {"rrggbb"});
    // The strip is 6 wide and an image 2, so one Add makes three images and returns the index of
    // the first.
    ASSERT_EQ(list.Add(&strip, nullptr), 0);
    ASSERT_EQ(list.Count(), 3);
    // The counters are registered after the Add, so its own notification is not in their counts.
    TCounter first(list), second(list);
    int onChange = 0;
    list.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++onChange;
    };
    // Going from width 2 to 3 drops the three images, yet clearing and resizing together are told
    // as one change.
    list.SetWidth(3);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(first.changes, 1);
    EXPECT_EQ(second.changes, 1);
    EXPECT_EQ(onChange, 1);
    list.SetSize(3, 1); // unchanged: nothing told
    EXPECT_EQ(first.changes, 1);
    list.UnRegisterChanges(&second.link);
    EXPECT_EQ(second.link.Sender(), nullptr);
    // The link taken off the list stays at 1 while the one still registered goes to 2.
    list.SetHeight(2);
    EXPECT_EQ(first.changes, 2);
    EXPECT_EQ(second.changes, 1);
}

TEST_F(CustomImageListTest, ABatchIsToldOnceAtTheOutermostEndUpdateAndAnEmptyBatchNotAtAll) {
    TImageList list(nullptr, 1, 1);
    TCounter counter(list);
    TBitmap image;
    Paint(image, {"r"});
    list.BeginUpdate();
    list.BeginUpdate();
    // Five changes inside two nested batches: the inner EndUpdate tells nothing, the outer one
    // tells once for the lot.
    for (int i = 0; i < 5; ++i) list.Add(&image, nullptr);
    list.EndUpdate();
    EXPECT_EQ(counter.changes, 0);
    list.EndUpdate();
    EXPECT_EQ(counter.changes, 1);
    EXPECT_EQ(list.Count(), 5);

    list.BeginUpdate();
    list.EndUpdate();
    list.EndUpdate(); // unbalanced: ignored
    EXPECT_EQ(counter.changes, 1);
    // The surplus EndUpdate must not leave the batch count off balance: a change outside a batch
    // is still told at once, taking the counter from 1 to 2.
    list.Delete(0);
    EXPECT_EQ(counter.changes, 2);
}

// The image is "rg" over "bb". The default key takes the blue of the bottom-left pixel and clears
// the lower row, red clears just the top-left pixel, and clNone masks nothing.
TEST_F(CustomImageListTest, AddMaskedKeysOnTheColourGivenOrTheBottomLeftPixel) {
    struct {
        TColor key;
        const char* drawn;
    } cases[] = {
        {clDefault, "rg/.."}, // bottom-left is blue
        {kPixelRed, ".g/bb"},
        {clNone, "rg/bb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drawn);
        TImageList list(nullptr, 2, 2);
        TBitmap image;
        Paint(image, {"rg", "bb"});
        ASSERT_EQ(list.AddMasked(&image, c.key), 0);
        EXPECT_EQ(Drawn(list), c.drawn);
    }
}

TEST_F(CustomImageListTest, DisabledImagesDrawTheirShapeEmbossedInHighlightAndShadow) {
    TImageList list(nullptr, 4, 4);
    TBitmap image;
    // Keyed on fuchsia, what is left is a 2 x 2 square in the middle of the 4 x 4 image; its own
    // red should not appear when drawn disabled.
    Paint(image, {"ffff", "frrf", "frrf", "ffff"});
    list.AddMasked(&image, clFuchsia);
    TBitmap target;
    target.SetPixelFormat(pf32bit);
    target.SetSize(8, 8);
    TCanvas* canvas = target.Canvas();
    canvas->Brush()->SetColor(kPixelGrey);
    canvas->FillRect(TRect{0, 0, 8, 8});
    // The brush is set to a colour used nowhere else here, so the check at the end can tell
    // whether drawing put it back.
    canvas->Brush()->SetColor(kPixelGreen);
    list.Draw(canvas, 2, 2, 0, false);

    const TColor shadow = TColor(GetSysColor(COLOR_BTNSHADOW)), light = TColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    // With equal system colours the pixel checks below could not tell the two copies apart.
    ASSERT_NE(shadow, light);
    // The shape covers (3, 3)-(4, 4); its highlight copy lies one down and right.
    for (auto [x, y] : {std::pair{3, 3}, {4, 3}, {3, 4}, {4, 4}}) EXPECT_EQ(canvas->Pixel(x, y), shadow) << x << "," << y;
    // The highlight copy would cover (4, 4)-(5, 5), but (4, 4) belongs to the shadow, which lies
    // on top. That leaves these three pixels.
    for (auto [x, y] : {std::pair{5, 4}, {5, 5}, {4, 5}}) EXPECT_EQ(canvas->Pixel(x, y), light) << x << "," << y;
    // Pixels around the two copies: a keyed corner, the two notches left by the diagonal offset,
    // and one past the highlight.
    for (auto [x, y] : {std::pair{2, 2}, {5, 3}, {3, 5}, {6, 6}}) EXPECT_EQ(canvas->Pixel(x, y), kPixelGrey) << x << "," << y;
    EXPECT_EQ(canvas->Brush()->Color(), kPixelGreen); // the canvas keeps its brush
    EXPECT_EQ(canvas->CopyMode(), cmSrcCopy);
}

TEST_F(CustomImageListTest, ImagesMoveInsertAndDeleteInOrder) {
    TImageList list(nullptr, 1, 1);
    TBitmap strip, white;
    Paint(strip, {"rgb"});
    Paint(white, {"w"});
    list.Add(&strip, nullptr);
    // The second index is the place the image has after the move: red taken from 0 ends at 2, and
    // the others close up.
    list.Move(0, 2);
    EXPECT_EQ(Drawn(list), "gbr");
    list.Move(2, 0);
    EXPECT_EQ(Drawn(list), "rgb");
    list.Insert(1, &white, nullptr);
    EXPECT_EQ(Drawn(list), "rwgb");
    // An index equal to the count appends. A white image keyed on white is transparent throughout,
    // hence the '.' in the last cell.
    list.InsertMasked(4, &white, clWhite);
    EXPECT_EQ(Drawn(list), "rwgb.");
    list.Delete(0);
    EXPECT_EQ(Drawn(list), "wgb.");
    list.Replace(0, &strip, nullptr);
    EXPECT_EQ(Drawn(list), "rgb.");
    // Replacing keeps the count: the cell at 1 turns transparent and its neighbours stay.
    list.ReplaceMasked(1, &white, clWhite);
    EXPECT_EQ(Drawn(list), "r.b.");
    // With four images the valid indexes are 0 to 3, so 4 is refused by Delete and as the target
    // of Move. Insert also takes 4, as above, but not 6.
    EXPECT_THROW(list.Delete(4), EInvalidOperation);
    EXPECT_THROW(list.Move(0, 4), EInvalidOperation);
    EXPECT_THROW(list.Insert(6, &white, nullptr), EInvalidOperation);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(CustomImageListTest, ResourceLoadFillsTheListFromAStripKeyedOnTheMaskColour) {
    TBitmap strip;
    Paint(strip, {"rfgf", "ffbb"});
    TMemoryStream stream;
    strip.SaveToStream(stream);
    // Stored under an upper-case name and asked for in lower case below, so the lookup has to
    // ignore case.
    AddTestResource(u"BITMAP", u"IMAGELIST_TEST_STRIP", StreamBytes(stream));
    TImageList list(nullptr, 2, 2);
    TBitmap image;
    Paint(image, {"ww", "ww"});
    // An image that is there beforehand shows that loading replaces the contents instead of adding
    // to them.
    list.Add(&image, nullptr);
    TCounter counter(list);
    ASSERT_TRUE(list.ResourceLoad(rtBitmap, u"imagelist_test_strip", clFuchsia));
    EXPECT_EQ(counter.changes, 1);
    // The 4 x 2 strip splits into two images: the first keeps only its top-left red, the second
    // green and the blue row. The white image is gone, and the whole load counted as one change.
    EXPECT_EQ(Drawn(list), "r.g./..bb");
    // A resource that is not found gives false and leaves the two loaded images in place.
    EXPECT_FALSE(list.ResourceLoad(rtBitmap, u"NO_SUCH_STRIP", clFuchsia));
    EXPECT_EQ(list.Count(), 2);
}

// A list whose data is kept elsewhere and whose drawing is its own.
class TOwnDrawnList : public TImageList {
public:
    using TImageList::TImageList;
    std::vector<UINT> drawn;
    int changes = 0;

protected:
    // Records the style and ignores the canvas, so a call made without a canvas would show up as
    // an extra entry.
    void DoDraw(int, TCanvas*, int, int, UINT style, bool) override { drawn.push_back(style); }
    // The inherited call has to stay, as it passes the change on to the links and OnChange.
    void Change() override {
        ++changes;
        TImageList::Change();
    }
    // Reading and writing are emptied as a pair: a reader expecting data that was not written
    // would misread the rest of the stream.
    void ReadData(TStream&) override {}
    void WriteData(TStream&) override {}
};

TEST_F(CustomImageListTest, ImagesAndPropertiesSurviveAComponentStreamAndSubclassesReplaceTheData) {
    TImageList list(nullptr, 2, 1);
    list.SetBkColor(kPixelBlue);
    TBitmap strip;
    Paint(strip, {"rfgf"});
    list.AddMasked(&strip, clFuchsia);
    TMemoryStream stream;
    WriteComponent(stream, &list);

    stream.SetPosition(0);
    TImageList read(nullptr);
    ReadComponent(stream, &read);
    EXPECT_EQ(read.Width(), 2);
    EXPECT_EQ(read.BkColor(), kPixelBlue);
    // A background colour fills the keyed pixels when drawing. It is removed so that they show the
    // grey canvas and read '.'.
    read.SetBkColor(clNone);
    EXPECT_EQ(Drawn(read), "r.g.");

    // The subclass keeps no data in the stream: what it reads back is empty.
    TOwnDrawnList written(nullptr, 2, 1), own(nullptr);
    written.Add(&strip, nullptr);
    TMemoryStream ownStream;
    WriteComponent(ownStream, &written);
    ownStream.SetPosition(0);
    ReadComponent(ownStream, &own);
    // The width is a property and still travels in the stream, while the two images added to the
    // written list do not.
    EXPECT_EQ(own.Width(), 2);
    EXPECT_EQ(own.Count(), 0);
    own.Add(&strip, nullptr);
    own.Draw(nullptr, 0, 0, 0); // no canvas: nothing drawn
    TBitmap target;
    target.SetSize(1, 1);
    own.Draw(target.Canvas(), 0, 0, 1, dsSelected, itMask);
    // Overlay numbers count from 0 here but from 1 in the Windows macro, so 2 is expected as
    // INDEXTOOVERLAYMASK(3).
    own.DrawOverlay(target.Canvas(), 0, 0, 0, 2, dsTransparent, itImage);
    // Exactly two entries: the call without a canvas did not get as far as DoDraw. The type
    // itImage adds no flag, whereas itMask adds ILD_MASK.
    EXPECT_EQ(own.drawn, (std::vector<UINT>{ILD_SELECTED | ILD_MASK, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(3)}));
    EXPECT_GT(own.changes, 0);
}

TEST_F(CustomImageListTest, AFreedListLeavesItsLinksWithoutSenderAndItsReferencesEmpty) {
    auto list = std::make_unique<TImageList>(nullptr);
    TChangeLink link;
    list->RegisterChanges(&link);
    int told = 0;
    // The callback runs when the reference is set, when the list changes and when the list is
    // freed, which gives the counts 1, 2 and 3 below.
    TImageListReference reference([&] { ++told; });
    reference.Set(list.get());
    EXPECT_EQ(told, 1);
    list->SetWidth(8);
    EXPECT_EQ(told, 2);
    // The link and the reference outlive the list, so both must have let go of it by the time its
    // destructor ends.
    list.reset();
    EXPECT_EQ(link.Sender(), nullptr);
    EXPECT_EQ(reference.Get(), nullptr);
    EXPECT_EQ(told, 3);

    // A reference that moves to another list no longer hears the first.
    TImageList first(nullptr), second(nullptr);
    reference.Set(&first);
    reference.Set(&second);
    // Setting the reference calls back too, so the count restarts before the two lists are
    // changed.
    told = 0;
    first.SetWidth(4);
    EXPECT_EQ(told, 0);
    second.SetWidth(4);
    EXPECT_EQ(told, 1);
}

// A control drawing image 0 of its Images.
class TImageControl : public TGraphicControl {
public:
    explicit TImageControl(TComponent* owner) : TGraphicControl(owner) { SetBounds(0, 0, 16, 16); }
    TCustomImageList* Images() const { return images_.Get(); }
    void SetImages(TCustomImageList* value) { images_.Set(value); }
    int invalidated = 0;

protected:
    void Paint() override {
        // The grey ground is what remains visible when there is no list, and tells a repaint
        // without image from a stale one.
        Canvas()->Brush()->SetColor(kPixelGrey);
        Canvas()->FillRect(ClientRect());
        if (Images()) Images()->Draw(Canvas(), 0, 0, 0);
    }

private:
    // Runs for a new list, a change in the list and its end. As it is declared after the counter
    // it is destroyed first, so a call during its destruction would still find the counter alive.
    TImageListReference images_{[this] {
        ++invalidated;
        Invalidate();
    }};
};

class ImageListHolderTest : public FormTest {};

TEST_F(ImageListHolderTest, AControlsImagesAreClearedWhenTheListIsFreedAndNeverDrawnAfterwards) {
    TForm* form = ShownForm(TRect{50, 50, 250, 200});
    auto* control = new TImageControl(form);
    control->SetParent(form);
    // Created without an owner, since the test deletes it by hand while the control still refers
    // to it.
    auto* list = new TImageList(nullptr, 16, 16);
    TBitmap image;
    image.SetPixelFormat(pf32bit);
    image.SetSize(16, 16);
    image.Canvas()->Brush()->SetColor(kPixelRed);
    image.Canvas()->FillRect(TRect{0, 0, 16, 16});
    list->Add(&image, nullptr);
    control->SetImages(list);
    PumpMessages();
    // A graphic control has no window of its own and paints on its parent, so the pixel is read
    // from the form.
    EXPECT_EQ(form->Canvas()->Pixel(5, 5), kPixelRed);

    const int before = control->invalidated;
    delete list;
    EXPECT_EQ(control->Images(), nullptr);
    EXPECT_EQ(control->invalidated, before + 1);
    PumpMessages();
    EXPECT_EQ(form->Canvas()->Pixel(5, 5), kPixelGrey);

    // A list of the same owner goes with the form, before or after the control.
    auto* sibling = new TImageList(form);
    // The form owns both the list and the control. Nothing is asserted: the test holds if they can
    // be destroyed in whichever order the form picks.
    control->SetImages(sibling);
    form->Release();
    PumpMessages();
}

TEST_F(ImageListHolderTest, TheDragPictureFollowsTheListsDragOperations) {
    TForm* form = ShownForm(TRect{50, 50, 250, 200});
    TImageList list(nullptr, 4, 4);
    TBitmap strip;
    Paint(strip, {"rrrrgggg", "rrrrgggg", "rrrrgggg", "rrrrgggg"});
    list.Add(&strip, nullptr);
    EXPECT_FALSE(list.DragMove(1, 1));
    EXPECT_TRUE(list.SetDragImage(1, 2, 3));
    // The strip gives images 0 and 1, so 2 is refused, and the hot spot (2, 3) of the accepted
    // call stays.
    EXPECT_FALSE(list.SetDragImage(2, 0, 0));
    EXPECT_EQ(list.GetHotSpot(), (TPoint{2, 3}));

    ASSERT_TRUE(list.BeginDrag(form->Handle(), 10, 20));
    EXPECT_TRUE(list.Dragging());
    POINT position{}, hot{};
    // Asks the common controls directly, so position and hot spot are those of the real drag and
    // not values kept by the list.
    ASSERT_NE(ImageList_GetDragImage(&position, &hot), nullptr);
    EXPECT_EQ(position.x, 10);
    EXPECT_EQ(position.y, 20);
    EXPECT_EQ(hot.x, 2);
    EXPECT_EQ(hot.y, 3);
    EXPECT_TRUE(list.DragMove(30, 40));
    ImageList_GetDragImage(&position, &hot);
    EXPECT_EQ(position.x, 30);

    // A new picture during the drag stays where the old one was.
    EXPECT_TRUE(list.SetDragImage(0, 1, 1));
    // The picture and hot spot are new, but the position is still (30, 40) from the last DragMove.
    ImageList_GetDragImage(&position, &hot);
    EXPECT_EQ(position.y, 40);
    EXPECT_EQ(hot.x, 1);
    list.HideDragImage();
    list.ShowDragImage();
    list.DragUnlock();
    // The lock was given up just before, so it can be taken again; a null window stands for the
    // whole screen.
    EXPECT_TRUE(list.DragLock(nullptr, 5, 6));

    EXPECT_TRUE(list.EndDrag());
    EXPECT_FALSE(list.Dragging());
    EXPECT_EQ(ImageList_GetDragImage(nullptr, nullptr), nullptr);
    // The first EndDrag closed the drag, so a second one has nothing to end and returns false.
    EXPECT_FALSE(list.EndDrag());
}

} // namespace
