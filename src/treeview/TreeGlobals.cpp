/*
 * Holds the resources that all trees share in one static object and controls their lifetime. The
 * first SetUpTreeGlobals fills the state flags, starts OLE, loads the image strips, draws the
 * system check images from them, raises the timer resolution and registers cursors and clipboard
 * formats. TearDownTreeGlobals undoes the timer, image and OLE steps and clears the state. Between
 * the two, trees read through TreeGlobals and TreeImageSet, and ReloadMappedImageSets refills
 * lists in place.
 */
#include "treeview/TreeGlobals.h"

#include <array>

#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SyncObjs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"
#include "platform/ui/graphics/Bitmap.h"
#include "platform/win/dataxfer/DataTransfer.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/input/Input.h"
#include "platform/win/system/Modules.h"
#include "platform/win/system/SystemMetrics.h"

namespace {

struct TTreeShared {
    TTreeGlobalState state;
    // Indexed by the value of TTreeImageSet, so the count must cover its highest member. A slot is
    // null before set-up and after tear-down.
    std::array<std::unique_ptr<TImageList>, kTreeImageSetCount> images;
    // Held while an image set loads.
    TCriticalSection imageLock;
};

// The object is made on first use, so it does not depend on the order in which static objects of
// other units are constructed.
TTreeShared& Shared() {
    static TTreeShared shared;
    return shared;
}

struct TTreeStripResource {
    TTreeImageSet set;
    const char16_t* name;
    bool mapColors;
};
// Covers the sets that come from a resource. The two system sets are missing because they are
// drawn, not loaded.
constexpr TTreeStripResource kTreeStrips[] = {
    {TTreeImageSet::LightCheck, u"VT_CHECK_LIGHT", true}, {TTreeImageSet::DarkCheck, u"VT_CHECK_DARK", true},
    {TTreeImageSet::LightTick, u"VT_TICK_LIGHT", true},   {TTreeImageSet::DarkTick, u"VT_TICK_DARK", true},
    {TTreeImageSet::Flat, u"VT_FLAT", true},              {TTreeImageSet::XP, u"VT_XP", false},
    {TTreeImageSet::Utilities, u"VT_UTILITIES", true},
};

constexpr int kTreeImageSize = 16;
// The system check images' transparent colour.
constexpr TColor kSystemCheckMask = clRed;

// Returns the slot itself, so set-up can assign to it. The index is not checked.
std::unique_ptr<TImageList>& ImageSlot(TTreeImageSet set) { return Shared().images[size_t(set)]; }

// An empty list of Size x Size images with the flags given.
std::unique_ptr<TImageList> NewImageList(int width, int height, UINT flags) {
    auto list = std::make_unique<TImageList>(nullptr);
    list->SetHandle(ImageList_Create(width, height, flags, 0, list->AllocBy()));
    return list;
}

// A null name gives the module of the executable, so the strips and cursors have to be linked into
// the program itself.
HINSTANCE TreeModule() { return GetModuleHandleW(nullptr); }

} // namespace

const TTreeGlobalState& TreeGlobals() noexcept { return Shared().state; }

// The table is returned by reference: a replacement written into it holds for all later calls, so
// it has to be in place before set-up.
TTreeSystemCalls& TreeSystemCalls() noexcept {
    static TTreeSystemCalls calls{OleInitialize, OleUninitialize, timeBeginPeriod, timeEndPeriod, OleGetClipboard};
    return calls;
}

bool ProcessorHasMmx() noexcept {
    // Every processor the program runs on has it; the blends need none anyway.
    return true;
}

// The pointer stays owned by the shared state. It survives a reload, which refills the same list,
// but not a tear-down.
TCustomImageList* TreeImageSet(TTreeImageSet set) noexcept { return ImageSlot(set).get(); }

void LoadCheckImageSet(TCustomImageList& list, const String& name, bool mapColors) {
    TLock<TCriticalSection> guard(Shared().imageLock);
    TBitmap strip;
    strip.SetHandle(mapColors ? CreateMappedBitmap(TreeModule(), reinterpret_cast<INT_PTR>(name.c_str()), 0, nullptr, 0)
                              : LoadBitmapW(TreeModule(), name.c_str()));
    const int size = strip.Height();
    // A failed load leaves a strip of height 0. It is caught here, before the list is cleared and
    // before the height serves as a divisor.
    if (size < 1) {
        const String message = u"Internal image \"" + name + u"\" is missing or corrupt.";
        AssertionFailed(message.ToUtf8().c_str(), __FILE__, __LINE__);
    }
    list.BeginUpdate();
    list.Clear();
    list.SetSize(size, size);
    const TColor mask = strip.Canvas()->Pixel(0, 0);
    TBitmap square;
    square.SetSize(size, size);
    // The height gives the side of each square: a strip of 400 x 16 yields 25 images, and a
    // remainder narrower than a square is left out. One bitmap serves for all of them, since
    // BitBlt overwrites it completely each time.
    for (int i = 0; i < strip.Width() / size; ++i) {
        BitBlt(square.Canvas()->Handle(), 0, 0, size, size, strip.Canvas()->Handle(), i * size, 0, SRCCOPY);
        list.AddMasked(&square, mask);
    }
    list.EndUpdate();
}

std::unique_ptr<TImageList> CreateSystemCheckImages(UINT imageListFlags, bool flat) {
    // The 3 extra pixels are a margin. With a system size of 13 the image is 16 wide, and the
    // frame drawn below runs from 1 to 14, again 13 wide.
    const int width = GetSystemMetrics(SM_CXMENUCHECK) + 3, height = GetSystemMetrics(SM_CYMENUCHECK) + 3;
    auto list = NewImageList(width, height, imageListFlags | ILC_MASK);
    list->SetBkColor(clWhite);
    TBitmap image;
    image.SetSize(width, height);
    TCanvas& canvas = *image.Canvas();
    auto addImage = [&](const std::function<void(HDC)>& draw) {
        // Filling with the mask colour wipes the previous drawing and makes whatever the next one
        // leaves uncovered transparent.
        canvas.Brush()->SetColor(kSystemCheckMask);
        canvas.FillRect(TRect{0, 0, width, height});
        draw(canvas.Handle());
        list->AddMasked(&image, kSystemCheckMask);
    };
    // Image 0 is blank, which shifts the loop's images by one: step i becomes image i + 1.
    addImage([](HDC) {});
    for (UINT i = 0; i < 20; ++i) {
        // Steps 0-7 are radio buttons, 8-15 check boxes and 16-19 three-state boxes, each group of
        // four running through the looks normal, hot, pushed and inactive. Step 13 is a check box,
        // hot (13 % 4 = 1) and checked, and becomes image 14.
        UINT state = i < 8 ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
        if (i >= 16) state |= DFCS_BUTTON3STATE;
        constexpr UINT kLooks[] = {0, DFCS_HOT, DFCS_PUSHED, DFCS_INACTIVE};
        state |= kLooks[i % 4];
        if ((i >= 4 && i <= 7) || i >= 12) state |= DFCS_CHECKED;
        if (flat) state |= DFCS_FLAT;
        addImage([&](HDC dc) {
            RECT r{1, 2, width - 2, height - 1};
            DrawFrameControl(dc, &r, DFC_BUTTON, state);
        });
    }
    // The push buttons come from a resource set, centred.
    TCustomImageList* buttons = TreeImageSet(flat ? TTreeImageSet::Flat : TTreeImageSet::DarkCheck);
    // The source set must be loaded already, as the pointer is used unchecked. The offsets turn
    // negative when its images are larger than the new ones.
    const int x = (width - buttons->Width()) / 2, y = (height - buttons->Height()) / 2;
    for (int i = 21; i <= 24; ++i)
        addImage([&](HDC dc) { ImageList_Draw(buttons->Handle(), i, dc, x, y, ILD_TRANSPARENT); });
    return list;
}

void ReloadMappedImageSets() {
    for (const TTreeStripResource& strip : kTreeStrips)
        if (strip.mapColors && ImageSlot(strip.set)) LoadCheckImageSet(*ImageSlot(strip.set), strip.name, true);
}

void SetUpTreeGlobals(TClass baseTree, TClass stringTree) {
    TTreeGlobalState& state = Shared().state;
    // Only the first call counts; the classes passed to later calls are ignored until a tear-down
    // has cleared the flag.
    if (state.Initialized) return;
    state.Initialized = true;
    state.MmxAvailable = ProcessorHasMmx();
    state.WideTextPlatform = true;
    state.Windows2000 = state.WindowsXP = false;
    state.VistaOrLater = true;

    // S_FALSE, returned when OLE was already initialised on the thread, counts as success too and
    // has to be balanced as well.
    state.OleInitialized = TreeSystemCalls().OleInitialize(nullptr) >= 0;
    state.ReferenceFormat = CLIPFORMAT(RegisterClipboardFormatW(kTreeReferenceFormatName));

    const UINT flags = state.WideTextPlatform ? ILC_COLOR32 | ILC_MASK : ILC_COLOR16 | ILC_MASK;
    for (const TTreeStripResource& strip : kTreeStrips) {
        ImageSlot(strip.set) = NewImageList(kTreeImageSize, kTreeImageSize, flags);
        LoadCheckImageSet(*ImageSlot(strip.set), strip.name, strip.mapColors);
    }
    // Has to follow the loop above, because the push buttons are copied out of the dark check and
    // flat sets.
    ImageSlot(TTreeImageSet::SystemCheck) = CreateSystemCheckImages(flags, false);
    ImageSlot(TTreeImageSet::SystemFlatCheck) = CreateSystemCheckImages(flags, true);

    // Paired with TimeEndPeriod in the tear-down, which must pass the same value.
    TreeSystemCalls().TimeBeginPeriod(1);

    Screen().SetCursors(crHeaderSplit, LoadCursorW(TreeModule(), u"VT_HEADERSPLIT"));
    Screen().SetCursors(crVertSplit, LoadCursorW(TreeModule(), u"VT_VERTSPLIT"));

    state.Formats = RegisterTreeClipboardFormats(baseTree, stringTree);
}

// Does not test whether set-up ever ran and ends the timer period regardless, so callers check
// Initialized first. Resetting the state at the end lets a later set-up start afresh.
void TearDownTreeGlobals() {
    TTreeGlobalState& state = Shared().state;
    TreeSystemCalls().TimeEndPeriod(1);
    for (auto& list : Shared().images) list.reset();
    if (state.OleInitialized) TreeSystemCalls().OleUninitialize();
    state = TTreeGlobalState{};
}

void InitializeTreeGlobals() { Shared().state = TTreeGlobalState{}; }

void FinalizeTreeGlobals() {
    if (Shared().state.Initialized) TearDownTreeGlobals();
    // Runs even if no tree was made, as the registry does not depend on the set-up flag.
    FreeClipboardFormatRegistry();
}
