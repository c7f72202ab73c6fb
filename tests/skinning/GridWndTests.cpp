// The grid wrappers on small self-painting controls that stand in for grids:
// each publishes one family of the colour properties the wrappers reach by
// name (a look object with gradient colours, a title style, line colours,
// striped rows with line parameters, a drawing style with a gradient), one
// publishes none. The skin's colours reach every path the control has; on
// release every path holds again exactly what it held before, system colours
// and clNone included.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PixelProbes.h"
#include "RecordingProc.h"
#include "SkinningFixture.h"
#include "WrapperRelease.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/Properties.h"
#include "platform/ui/CustomControl.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "skinning/common/CommonData.h"
#include "skinning/wrappers/GridWnd.h"
#include "skins/Bitmap32Blend.h"
#include "skins/SkinManager.h"

namespace gridwndtest {

using skinningtest::TMessageLog;

// --- Stand-in grids --------------------------------------------------------------------

// A control with both bars and a sunken edge that paints its client in its
// colour, noting every message its own WindowProc sees. It publishes no
// grid colour.
class TPlainGrid : public TCustomControl, public TMessageLog {
    RTL_CLASS(TPlainGrid, TCustomControl);

public:
    explicit TPlainGrid(TComponent* owner) : TCustomControl(owner) {
        // The replacement procedure notes a copy of each message before WndProc handles it. A
        // message the wrapper answers without passing it on never gets here, so the log tells what
        // the wrapper let through; the erase and thumb-drag tests rest on that.
        SetWindowProc([this](TMessage& m) {
            messages.push_back(m);
            WndProc(m);
        });
    }
    // The lambda captures this and writes to the message log. TMessageLog is the later base and so
    // is destroyed before TCustomControl; dropping the lambda here keeps messages that arrive
    // during the control's own teardown from being pushed into a vector that is already gone.
    ~TPlainGrid() override { SetWindowProc({}); }

protected:
    void CreateParams(TCreateParams& params) override {
        TCustomControl::CreateParams(params);
        // Both bars and the sunken edge have to be part of the window itself, since they give it
        // the non-client area whose pixels the tests compare before, during and after skinning.
        params.Style |= WS_VSCROLL | WS_HSCROLL;
        params.ExStyle |= WS_EX_CLIENTEDGE;
    }
    void Paint() override {
        // Filling with the current Color() makes a change of the control's colour show in its
        // pixels, so a comparison of the whole window also catches a colour that was not given
        // back.
        Canvas()->Brush()->SetColor(Color());
        RECT r{};
        GetClientRect(Handle(), &r);
        Canvas()->FillRect(TRect{r.left, r.top, r.right, r.bottom});
    }
};
RTL_PUBLISHED_NONE(TPlainGrid);

// Colour groups published as objects of a grid.
class TLookColours : public TPersistent {
    RTL_CLASS(TLookColours, TPersistent);

public:
    TColor from_ = 0, to_ = 0, mirrorFrom_ = 0, mirrorTo_ = 0;
};
RTL_PUBLISHED(TLookColours, c) {
    // The same field pointer serves for reading and writing, so setting a property has no side
    // effect and the stored value comes back bit for bit. That lets clNone or a system colour be
    // compared as the constant it is. OfType gives the property the type information of a colour.
    c.Property("FixedGradientFrom", &TLookColours::from_, &TLookColours::from_).OfType(TColorTypeInfo());
    c.Property("FixedGradientTo", &TLookColours::to_, &TLookColours::to_).OfType(TColorTypeInfo());
    c.Property("FixedGradientMirrorFrom", &TLookColours::mirrorFrom_, &TLookColours::mirrorFrom_)
        .OfType(TColorTypeInfo());
    c.Property("FixedGradientMirrorTo", &TLookColours::mirrorTo_, &TLookColours::mirrorTo_).OfType(TColorTypeInfo());
}

// The innermost object of the path GridStyle.Title.StartColor, two objects below the grid, so a
// path with more than one step is covered as well.
class TTitleColours : public TPersistent {
    RTL_CLASS(TTitleColours, TPersistent);

public:
    TColor start_ = 0, end_ = 0;
};
RTL_PUBLISHED(TTitleColours, c) {
    c.Property("StartColor", &TTitleColours::start_, &TTitleColours::start_).OfType(TColorTypeInfo());
    c.Property("EndColor", &TTitleColours::end_, &TTitleColours::end_).OfType(TColorTypeInfo());
}

// The step between the grid and its title colours. Title has a getter and no setter: the object
// cannot be exchanged, and its colours are changed in place.
class TTitleStyle : public TPersistent {
    RTL_CLASS(TTitleStyle, TPersistent);

public:
    TTitleColours* Title() const { return title_.get(); }
    std::unique_ptr<TTitleColours> title_ = std::make_unique<TTitleColours>();
};
RTL_PUBLISHED(TTitleStyle, c) { c.Property("Title", &TTitleStyle::Title); }

// FixedColor here bears the same name as the grid's own top-level FixedColor, yet the two are
// expected to differ: the grid's becomes G() and this one B(). Mixing up the two holders, on
// skinning or on release, makes the path table fail.
class TLineColours : public TPersistent {
    RTL_CLASS(TLineColours, TPersistent);

public:
    TColor fixed_ = 0, data_ = 0, shadow_ = 0;
};
RTL_PUBLISHED(TLineColours, c) {
    c.Property("FixedColor", &TLineColours::fixed_, &TLineColours::fixed_).OfType(TColorTypeInfo());
    c.Property("DataColor", &TLineColours::data_, &TLineColours::data_).OfType(TColorTypeInfo());
    c.Property("ShadowColor", &TLineColours::shadow_, &TLineColours::shadow_).OfType(TColorTypeInfo());
}

// Reached as GridLineParams. Bright and dark are expected to be mixes with plain white and black,
// while the horizontal and vertical data lines share one mix of the edit font and edit colours.
class TLineParams : public TPersistent {
    RTL_CLASS(TLineParams, TPersistent);

public:
    TColor bright_ = 0, horz_ = 0, vert_ = 0, dark_ = 0;
};
RTL_PUBLISHED(TLineParams, c) {
    c.Property("BrightColor", &TLineParams::bright_, &TLineParams::bright_).OfType(TColorTypeInfo());
    c.Property("DataHorzColor", &TLineParams::horz_, &TLineParams::horz_).OfType(TColorTypeInfo());
    c.Property("DataVertColor", &TLineParams::vert_, &TLineParams::vert_).OfType(TColorTypeInfo());
    c.Property("DarkColor", &TLineParams::dark_, &TLineParams::dark_).OfType(TColorTypeInfo());
}

class TDetailPanel : public TPersistent {
    RTL_CLASS(TDetailPanel, TPersistent);

public:
    TColor color_ = 0;
};
RTL_PUBLISHED(TDetailPanel, c) { c.Property("Color", &TDetailPanel::color_, &TDetailPanel::color_).OfType(TColorTypeInfo()); }

// The colours most grids publish at their top level.
class TFixedCellGrid : public TPlainGrid {
    RTL_CLASS(TFixedCellGrid, TPlainGrid);

public:
    using TPlainGrid::TPlainGrid;
    // The font belongs to the grid and is published without a setter, so its colour is reached
    // through the font object, as TitleFont.Color, and changed there.
    TFont* TitleFont() const { return titleFont_.get(); }
    TColor fixed_ = 0, footer_ = 0, footerCell_ = 0, title_ = 0, indicator_ = 0;
    std::unique_ptr<TFont> titleFont_ = std::make_unique<TFont>();
};
RTL_PUBLISHED(TFixedCellGrid, c) {
    c.Property("FixedColor", &TFixedCellGrid::fixed_, &TFixedCellGrid::fixed_).OfType(TColorTypeInfo());
    c.Property("TitleFont", &TFixedCellGrid::TitleFont);
    c.Property("FooterColor", &TFixedCellGrid::footer_, &TFixedCellGrid::footer_).OfType(TColorTypeInfo());
    c.Property("FooterCellColor", &TFixedCellGrid::footerCell_, &TFixedCellGrid::footerCell_).OfType(TColorTypeInfo());
    c.Property("TitleColor", &TFixedCellGrid::title_, &TFixedCellGrid::title_).OfType(TColorTypeInfo());
    c.Property("IndicatorIconColor", &TFixedCellGrid::indicator_, &TFixedCellGrid::indicator_)
        .OfType(TColorTypeInfo());
}

// A grid with a look object: gradient fixed cells, its own line and
// selection colours and a font of its fixed cells.
class TLookGrid : public TPlainGrid {
    RTL_CLASS(TLookGrid, TPlainGrid);

public:
    using TPlainGrid::TPlainGrid;
    TFont* FixedFont() const { return fixedFont_.get(); }
    TLookColours* ControlLook() const { return look_.get(); }
    TColor fixed_ = 0, fixedLine_ = 0, line_ = 0, selection_ = 0, selectionText_ = 0;
    std::unique_ptr<TFont> fixedFont_ = std::make_unique<TFont>();
    std::unique_ptr<TLookColours> look_ = std::make_unique<TLookColours>();
};
RTL_PUBLISHED(TLookGrid, c) {
    c.Property("FixedColor", &TLookGrid::fixed_, &TLookGrid::fixed_).OfType(TColorTypeInfo());
    c.Property("FixedFont", &TLookGrid::FixedFont);
    c.Property("ControlLook", &TLookGrid::ControlLook);
    c.Property("GridFixedLineColor", &TLookGrid::fixedLine_, &TLookGrid::fixedLine_).OfType(TColorTypeInfo());
    c.Property("GridLineColor", &TLookGrid::line_, &TLookGrid::line_).OfType(TColorTypeInfo());
    c.Property("SelectionColor", &TLookGrid::selection_, &TLookGrid::selection_).OfType(TColorTypeInfo());
    c.Property("SelectionTextColor", &TLookGrid::selectionText_, &TLookGrid::selectionText_).OfType(TColorTypeInfo());
}

// A grid with a look object and a title font besides its fixed font.
class TLookTitleGrid : public TLookGrid {
    RTL_CLASS(TLookTitleGrid, TLookGrid);

public:
    using TLookGrid::TLookGrid;
    TFont* TitleFont() const { return titleFont_.get(); }
    std::unique_ptr<TFont> titleFont_ = std::make_unique<TFont>();
};
RTL_PUBLISHED(TLookTitleGrid, c) { c.Property("TitleFont", &TLookTitleGrid::TitleFont); }

// A grid whose title row is drawn in a gradient of a style object.
class TTitleStyleGrid : public TFixedCellGrid {
    RTL_CLASS(TTitleStyleGrid, TFixedCellGrid);

public:
    using TFixedCellGrid::TFixedCellGrid;
    TTitleStyle* GridStyle() const { return style_.get(); }
    std::unique_ptr<TTitleStyle> style_ = std::make_unique<TTitleStyle>();
};
// Just the added property is listed. The path table also reads FixedColor, TitleFont.Color and the
// footer colours from this class, so the list of TFixedCellGrid has to stay reachable through it.
RTL_PUBLISHED(TTitleStyleGrid, c) { c.Property("GridStyle", &TTitleStyleGrid::GridStyle); }

// A grid with its line colours in an object.
class TLineColourGrid : public TFixedCellGrid {
    RTL_CLASS(TLineColourGrid, TFixedCellGrid);

public:
    using TFixedCellGrid::TFixedCellGrid;
    TLineColours* LineColors() const { return lines_.get(); }
    std::unique_ptr<TLineColours> lines_ = std::make_unique<TLineColours>();
};
RTL_PUBLISHED(TLineColourGrid, c) { c.Property("LineColors", &TLineColourGrid::LineColors); }

enum class TStripedOption { dghFixed3D, dghHighlightFocus };
using enum TStripedOption;
RTL_ENUM(TStripedOption, dghFixed3D, dghHighlightFocus);
using TStripedOptions = TSet<TStripedOption>;

// A data-aware grid with striped rows, line parameters, a detail panel and
// an option set.
class TStripedDataGrid : public TFixedCellGrid {
    RTL_CLASS(TStripedDataGrid, TFixedCellGrid);

public:
    using TFixedCellGrid::TFixedCellGrid;
    TLineParams* GridLineParams() const { return params_.get(); }
    TDetailPanel* RowDetailPanel() const { return detail_.get(); }
    // The source is null, and the grid is still treated as data-aware in the thumb-drag test, so
    // no real data source has to be made for it.
    TObject* DataSource() const { return nullptr; }
    TStripedOptions OptionsEh() const { return options_; }
    void SetOptionsEh(TStripedOptions value) { options_ = value; }
    TColor even_ = 0, odd_ = 0;
    // The option starts switched on, so that a wrapper which takes it away, or fails to give it
    // back, can be noticed.
    TStripedOptions options_{dghFixed3D};
    std::unique_ptr<TLineParams> params_ = std::make_unique<TLineParams>();
    std::unique_ptr<TDetailPanel> detail_ = std::make_unique<TDetailPanel>();
};
RTL_PUBLISHED(TStripedDataGrid, c) {
    c.Property("OptionsEh", &TStripedDataGrid::OptionsEh, &TStripedDataGrid::SetOptionsEh);
    c.Property("EvenRowColor", &TStripedDataGrid::even_, &TStripedDataGrid::even_).OfType(TColorTypeInfo());
    c.Property("OddRowColor", &TStripedDataGrid::odd_, &TStripedDataGrid::odd_).OfType(TColorTypeInfo());
    c.Property("GridLineParams", &TStripedDataGrid::GridLineParams);
    c.Property("RowDetailPanel", &TStripedDataGrid::RowDetailPanel);
    c.Property("DataSource", &TStripedDataGrid::DataSource);
}

// A data-aware grid that moves to the thumb's position itself when a drag ends.
class TSelfPositioningGrid : public TStripedDataGrid {
    // It adds no scrolling code of its own. What sets it apart is its class name, which the
    // thumb-drag test enters in GridsEndingThumbDragsThemselves(); without that entry it is just
    // another TStripedDataGrid.
    RTL_CLASS(TSelfPositioningGrid, TStripedDataGrid);

public:
    using TStripedDataGrid::TStripedDataGrid;
};
RTL_PUBLISHED_NONE(TSelfPositioningGrid);

// A grid that draws its fixed cells classic, themed or in a gradient.
class TDrawingStyleGrid : public TPlainGrid {
    RTL_CLASS(TDrawingStyleGrid, TPlainGrid);

public:
    using TPlainGrid::TPlainGrid;
    TColor fixed_ = 0, start_ = 0, end_ = 0;
    TGridDrawingStyle style_ = gdsThemed;
};
RTL_PUBLISHED(TDrawingStyleGrid, c) {
    c.Property("FixedColor", &TDrawingStyleGrid::fixed_, &TDrawingStyleGrid::fixed_).OfType(TColorTypeInfo());
    c.Property("DrawingStyle", &TDrawingStyleGrid::style_, &TDrawingStyleGrid::style_);
    c.Property("GradientStartColor", &TDrawingStyleGrid::start_, &TDrawingStyleGrid::start_).OfType(TColorTypeInfo());
    c.Property("GradientEndColor", &TDrawingStyleGrid::end_, &TDrawingStyleGrid::end_).OfType(TColorTypeInfo());
}

// --- Reaching a path -------------------------------------------------------------------

// The object holding the last property of a dotted path, and that name.
TObject* HolderOf(TObject* root, std::string path, std::string& last) {
    TObject* object = root;
    // Each pass follows one object property and cuts it off the path. For
    // "GridStyle.Title.StartColor" the first pass fetches GridStyle and leaves "Title.StartColor",
    // the second fetches Title and leaves "StartColor". A path without a dot skips the loop, so
    // the root itself is the holder. Each step before the last must name an object property that
    // is not null.
    for (size_t dot; (dot = path.find('.')) != std::string::npos; path = path.substr(dot + 1))
        object = GetObjectProp(object, String(path.substr(0, dot)));
    last = path;
    return object;
}
// Gives the stored ordinal and does not resolve it to a screen colour. clWindow and the colour it
// currently stands for therefore count as different, which the exact give-back checks need.
int64_t ReadPath(TObject* root, const std::string& path) {
    std::string last;
    TObject* holder = HolderOf(root, path, last);
    return GetOrdProp(holder, String(last));
}
void WritePath(TObject* root, const std::string& path, int64_t value) {
    std::string last;
    TObject* holder = HolderOf(root, path, last);
    SetOrdProp(holder, String(last), value);
}

// --- Fixture ---------------------------------------------------------------------------

class GridWnd : public skinningtest::TSkinningTest {
public:
    void SetUp() override {
        TSkinningTest::SetUp();
        form_ = std::make_unique<TForm>(nullptr);
        form_->SetBounds(20, 20, 300, 220);
        form_->Show();
    }
    // The order matters: wrappers sit on the grids' windows and use the common data, so they go
    // first, then the data, then the form with the grids it still owns. The list of class names is
    // global and is emptied so that one test's entry does not reach the next.
    void TearDown() override {
        // The loop passes a reference into the very vector it walks, so ReleaseWrapper may change
        // an entry but must not add or remove any.
        for (TacGridWnd*& w : wrappers_) skinningtest::ReleaseWrapper(wrappers_, w);
        data_.clear();
        form_.reset();
        GridsEndingThumbDragsThemselves().clear();
        TSkinningTest::TearDown();
    }

    // A grid on the form with a vertical range of 100 rows, 10 in view.
    template <class G>
    G* Make() {
        // The form owns the grid. A test may delete it earlier, after releasing its wrapper, and
        // otherwise it goes with the form in TearDown.
        auto* grid = new G(form_.get());
        grid->SetParent(form_.get());
        grid->SetBounds(10, 10, 200, 150);
        grid->SetColor(0x336699);
        // The range is inclusive, so 0 to 99 means 100 rows. With a page of 10 the last position
        // the bar can reach is 99 - 10 + 1 = 90, and the 40 used by the thumb-drag test lies well
        // inside.
        SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
        SetScrollInfo(grid->Handle(), SB_VERT, &info, TRUE);
        return grid;
    }
    // The wrapper gets a bare pointer to the common data, so the data must outlive it and is kept
    // until TearDown even when the wrapper is released early. Holding it by unique_ptr keeps its
    // address fixed while the vector grows. The striped flag picks the wrapper class and does not
    // depend on the grid's type.
    TacGridWnd* Wrap(TControl* grid, bool striped) {
        data_.push_back(std::make_unique<TsCommonData>(grid, true));
        data_.back()->SetSkinSection(u"EDIT");
        const HWND window = static_cast<TWinControl*>(grid)->Handle();
        TacGridWnd* wrapper = striped ? new TacGridEhWnd(window, data_.back().get(), &Manager(), u"EDIT")
                                      : new TacGridWnd(window, data_.back().get(), &Manager(), u"EDIT");
        wrappers_.push_back(wrapper);
        return wrapper;
    }
    void Release(TacGridWnd*& wrapper) { skinningtest::ReleaseWrapper(wrappers_, wrapper); }
    // RDW_UPDATENOW has the frame and the client painted before the call returns, so colours and
    // pixels may be read on the next line without pumping messages.
    static void Paint(TControl* grid) {
        RedrawWindow(static_cast<TWinControl*>(grid)->Handle(), nullptr, nullptr,
                     RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
    }

    // The skin colours the wrappers derive.
    TColor G() { return Manager().GetGlobalColor(); }
    TColor GF() { return Manager().GetGlobalFontColor(); }
    TColor E() { return Manager().GetActiveEditColor(); }
    TColor EF() { return Manager().GetActiveEditFontColor(); }
    TColor B() { return TColor(Manager().SkinData->BorderColor); }
    // A skin need not have a section for info colours. When the index is not valid the global
    // colour is expected instead, and gd is not indexed.
    TColor Info() {
        const int info = Manager().ConstData.IndexGLobalInfo;
        return Manager().IsValidSkinIndex(info) ? Manager().gd[size_t(info)].Color : G();
    }

    std::unique_ptr<TForm> form_;
    std::vector<std::unique_ptr<TsCommonData>> data_;
    std::vector<TacGridWnd*> wrappers_;
};

// A path, the value the grid starts with and the one the skin gives it.
struct TPathCase {
    // Own is written before the wrapper exists. Skin is a function and not a value, so the
    // expected colour is worked out at the moment of comparison, from the skin that is active
    // then.
    std::string Path;
    TColor Own;
    std::function<TColor(GridWnd&)> Skin;
};

// Exposes the fixture's colour helpers to the table.
class GridWndPaths : public GridWnd {
public:
    TColor g() { return G(); }
    TColor gf() { return GF(); }
    TColor e() { return E(); }
    TColor ef() { return EF(); }
    TColor b() { return B(); }
    TColor info() { return Info(); }
    TColor highlight() { return Manager().GetHighLightColor(true); }
    TColor highlightFont() { return Manager().GetHighLightFontColor(true); }
    // The expected indicator colour is the font colour of the first state of the EDIT section, the
    // same section Wrap gives to the data and the wrapper.
    TColor indicator() { return Gd("EDIT").Props[0].FontColor.Color; }
};

// Each family runs through the same stages: write the grid's own values, wrap, check that wrapping
// alone changed nothing, paint, compare with the skin, release, and compare with the own values
// again. Since the own values differ from path to path in kind, a saved value that is resolved,
// dropped or given to the wrong path shows up.
TEST_F(GridWndPaths, EveryPathTakesTheSkinsColourAndGetsExactlyItsOwnValueBack) {
    using P = GridWndPaths;
    // Turns a colour helper into a function called later on the fixture. The cast down to
    // GridWndPaths holds because the table is run with this test's own fixture and no other.
    const auto at = [](TColor (P::*f)()) { return [f](GridWnd& t) { return (static_cast<P&>(t).*f)(); }; };
    // The order of the two colours counts, because the factor weighs them unequally unless it is
    // 0.5. A row with 0.5 would not notice the two being swapped; one with 0.7 or 0.1 would.
    const auto mix = [](TColor (P::*a)(), TColor (P::*b)(), double f) {
        return [a, b, f](GridWnd& t) {
            P& p = static_cast<P&>(t);
            return MixColors((p.*a)(), (p.*b)(), f);
        };
    };
    // As mix, but the second colour is a fixed one, used to darken or lighten a skin colour
    // towards black or white.
    const auto mixWith = [](TColor (P::*a)(), TColor b, double f) {
        return [a, b, f](GridWnd& t) { return MixColors((static_cast<P&>(t).*a)(), b, f); };
    };
    // Here the fixed colour comes first. Swapping the arguments would give another result, so this
    // is kept apart from mixWith.
    const auto mixOnto = [](TColor a, TColor (P::*b)(), double f) {
        return [a, b, f](GridWnd& t) { return MixColors(a, (static_cast<P&>(t).*b)(), f); };
    };
    // The own values mix system colours, clNone and plain RGB on purpose. In the striped family
    // the even and odd rows must start out looking different, here clNone against 0xE0F0E0,
    // because a grid whose rows look alike keeps its row colours and the expected skin values
    // would then be wrong.
    const struct {
        const char* family;
        std::function<TControl*(GridWnd&)> make;
        bool striped;
        std::vector<TPathCase> paths;
    } families[] = {
        {"look object",
         [](GridWnd& t) -> TControl* { return static_cast<P&>(t).Make<TLookGrid>(); },
         false,
         {
             {"FixedColor", clBtnFace, at(&P::g)},
             {"FixedFont.Color", clWindowText, at(&P::gf)},
             {"GridFixedLineColor", clNone, at(&P::b)},
             {"GridLineColor", clSilver, mix(&P::e, &P::ef, 0.7)},
             {"ControlLook.FixedGradientFrom", clNone, mix(&P::g, &P::e, 0.5)},
             {"ControlLook.FixedGradientTo", clBtnShadow, at(&P::g)},
             {"ControlLook.FixedGradientMirrorFrom", 0x102030, mixWith(&P::g, 0x000000, 0.95)},
             {"ControlLook.FixedGradientMirrorTo", clNone, mixWith(&P::g, 0xFFFFFF, 0.9)},
             {"SelectionColor", clHighlight, at(&P::highlight)},
             {"SelectionTextColor", clHighlightText, at(&P::highlightFont)},
         }},
        {"title style",
         [](GridWnd& t) -> TControl* { return static_cast<P&>(t).Make<TTitleStyleGrid>(); },
         false,
         {
             {"FixedColor", 0x0A0B0C, at(&P::g)},
             {"TitleFont.Color", clBtnText, at(&P::gf)},
             {"GridStyle.Title.StartColor", clNone, mix(&P::g, &P::e, 0.5)},
             {"GridStyle.Title.EndColor", clBtnFace, at(&P::g)},
             {"FooterColor", clInfoBk, at(&P::info)},
             {"FooterCellColor", clNone, at(&P::info)},
             {"TitleColor", clBtnFace, at(&P::info)},
             {"IndicatorIconColor", clWindowText, at(&P::indicator)},
         }},
        {"line colours",
         [](GridWnd& t) -> TControl* { return static_cast<P&>(t).Make<TLineColourGrid>(); },
         false,
         {
             {"FixedColor", clBtnFace, at(&P::g)},
             {"TitleFont.Color", 0x445566, at(&P::gf)},
             {"LineColors.FixedColor", clBtnShadow, at(&P::b)},
             {"LineColors.DataColor", clNone, mix(&P::e, &P::ef, 0.8)},
             {"LineColors.ShadowColor", 0x778899, mix(&P::e, &P::ef, 0.8)},
         }},
        {"striped rows",
         [](GridWnd& t) -> TControl* { return static_cast<P&>(t).Make<TStripedDataGrid>(); },
         true,
         {
             {"FixedColor", clBtnFace, at(&P::g)},
             {"TitleFont.Color", clWindowText, at(&P::gf)},
             {"EvenRowColor", clNone, mix(&P::ef, &P::e, 0.1)},
             {"OddRowColor", 0xE0F0E0, at(&P::e)},
             {"GridLineParams.BrightColor", clBtnHighlight, mixOnto(0xFFFFFF, &P::e, 0.2)},
             {"GridLineParams.DataHorzColor", clNone, mix(&P::ef, &P::e, 0.2)},
             {"GridLineParams.DataVertColor", clSilver, mix(&P::ef, &P::e, 0.2)},
             {"GridLineParams.DarkColor", clBtnShadow, mixOnto(0x000000, &P::g, 0.3)},
             {"RowDetailPanel.Color", clBtnFace, at(&P::g)},
             {"FooterColor", clNone, at(&P::info)},
         }},
        {"drawing style",
         [](GridWnd& t) -> TControl* { return static_cast<P&>(t).Make<TDrawingStyleGrid>(); },
         false,
         {
             {"FixedColor", clBtnFace, at(&P::g)},
             {"GradientStartColor", clNone, mix(&P::g, &P::e, 0.5)},
             {"GradientEndColor", clBtnShadow, at(&P::g)},
         }},
    };
    for (const auto& family : families) {
        SCOPED_TRACE(family.family);
        TControl* grid = family.make(*this);
        // The values have to be in place before Wrap, so that whatever the wrapper saves, at
        // wrapping or at the first paint, can be nothing but these.
        for (const TPathCase& p : family.paths) WritePath(grid, p.Path, p.Own);
        TacGridWnd* wrapper = Wrap(grid, family.striped);
        for (const TPathCase& p : family.paths)
            EXPECT_EQ(ReadPath(grid, p.Path), p.Own) << p.Path << ": nothing changes before a paint";
        Paint(grid);
        // The helpers ask the skin manager now, after the paint, and so give the colours of the
        // same skin the wrapper has just used.
        for (const TPathCase& p : family.paths) EXPECT_EQ(ReadPath(grid, p.Path), p.Skin(*this)) << p.Path;
        Release(wrapper);
        for (const TPathCase& p : family.paths) EXPECT_EQ(ReadPath(grid, p.Path), p.Own) << p.Path << " given back";
    }
}

// Both fonts take the same skin colour but start from different ones, 0x111111 and clWindowText.
// If the wrapper kept a single saved font colour for the two, one of the last two checks would
// fail.
TEST_F(GridWnd, TitleAndFixedFontsEachGetTheirOwnColourBack) {
    auto* grid = Make<TLookTitleGrid>();
    grid->TitleFont()->SetColor(0x111111);
    grid->FixedFont()->SetColor(clWindowText);
    TacGridWnd* wrapper = Wrap(grid, false);
    Paint(grid);
    EXPECT_EQ(grid->TitleFont()->Color(), GF());
    EXPECT_EQ(grid->FixedFont()->Color(), GF());
    Release(wrapper);
    EXPECT_EQ(grid->TitleFont()->Color(), 0x111111);
    EXPECT_EQ(grid->FixedFont()->Color(), clWindowText);
}

TEST_F(GridWnd, AControlWithoutTheColourPropertiesKeepsThemAndStillGetsBorderAndBars) {
    auto* grid = Make<TPlainGrid>();
    const HWND window = grid->Handle();
    const std::vector<TColor> before = skinningtest::Shown(window);
    TacGridWnd* wrapper = Wrap(grid, true);
    // Saved stays empty because none of the properties looked up by name was found. The missing
    // properties must not keep the border and the bars from being skinned, which the rest of the
    // test checks.
    EXPECT_TRUE(wrapper->Saved.empty());
    Paint(grid);
    // Row 0 belongs to the sunken edge and not to the client, so Paint() of the control cannot
    // have coloured this pixel.
    EXPECT_EQ(skinningtest::WindowPixel(window, 60, 0), TColor(skinningtest::SectionColours("EDIT").Border[0]))
        << "the skinned border";
    ASSERT_TRUE(wrapper->sBarVert && wrapper->sBarVert->fScrollVisible);
    TRect bar;
    GetVertBarRect(*wrapper, window, bar);
    RECT r{};
    GetWindowRect(window, &r);
    // The bar's rectangle is in screen coordinates and the picture starts at the window's corner,
    // so the window's position is taken off. The picture is stored row by row: in a window 200
    // wide the pixel (190, 75) is entry 75 * 200 + 190 = 15190.
    const int x = bar.Left - r.left + bar.Width() / 2, y = (bar.Top + bar.Bottom) / 2 - r.top;
    const std::vector<TColor> shown = skinningtest::Shown(window);
    const int width = r.right - r.left;
    EXPECT_NE(shown[size_t(y * width + x)], before[size_t(y * width + x)]) << "the skinned bar";
    Release(wrapper);
    EXPECT_EQ(skinningtest::Shown(window), before);
}

TEST_F(GridWnd, ReleasedAGridHasItsProcedureAndItsPixelsBack) {
    const struct {
        const char* name;
        std::function<TControl*(GridWnd&)> make;
        bool striped;
    } cases[] = {
        {"look object", [](GridWnd& t) -> TControl* { return t.Make<TLookGrid>(); }, false},
        {"striped rows", [](GridWnd& t) -> TControl* { return t.Make<TStripedDataGrid>(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* grid = static_cast<TWinControl*>(c.make(*this));
        const HWND window = grid->Handle();
        // Any painting still due is done first; otherwise the picture taken next could be an
        // unfinished one, and the comparison after the release would fail for no fault of the
        // wrapper.
        UpdateWindow(window);
        const std::vector<TColor> before = skinningtest::Shown(window);
        const WNDPROC procedure = WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC));
        TacGridWnd* wrapper = Wrap(grid, c.striped);
        Paint(grid);
        // Without this check the test would also pass if the wrapper never drew anything, since
        // the pixels would then be equal at the end anyway.
        EXPECT_NE(skinningtest::Shown(window), before) << "skinned";
        Release(wrapper);
        EXPECT_EQ(WNDPROC(GetWindowLongPtrW(window, GWLP_WNDPROC)), procedure);
        EXPECT_EQ(grid->Color(), 0x336699);
        EXPECT_EQ(skinningtest::Shown(window), before);
        // The next case puts its grid at the same place on the form, so this one has to be gone
        // before that one's pixels are read. Its wrapper was released above, while the window
        // still existed.
        delete grid;
    }
}

// A row colour of clNone is shown as the window colour, so clNone against clWindow counts as no
// stripes, just like two equal values, and both stay as they are. With 0xEEEEEE against clWindow
// the rows differ: the even colour becomes the font and edit mix, the odd one the edit colour.
TEST_F(GridWnd, RowsShownAlikeAreLeftAloneAndStripedRowsTakeTheSkin) {
    const struct {
        const char* name;
        TColor even, odd;
        bool skinned;
    } cases[] = {
        {"same colour", 0xEEEEEE, 0xEEEEEE, false},
        {"none shows the window colour", clNone, clWindow, false},
        {"striped", 0xEEEEEE, clWindow, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* grid = Make<TStripedDataGrid>();
        grid->even_ = c.even;
        grid->odd_ = c.odd;
        TacGridWnd* wrapper = Wrap(grid, true);
        Paint(grid);
        EXPECT_EQ(grid->even_, c.skinned ? MixColors(EF(), E(), 0.1) : c.even);
        EXPECT_EQ(grid->odd_, c.skinned ? E() : c.odd);
        Release(wrapper);
        EXPECT_EQ(grid->even_, c.even);
        EXPECT_EQ(grid->odd_, c.odd);
        delete grid;
    }
}

TEST_F(GridWnd, TheFixedThreeDOptionStaysOnThisWindowSystem) {
    auto* grid = Make<TStripedDataGrid>();
    TacGridWnd* wrapper = Wrap(grid, true);
    // The wrapper has noted the option by the time it is built, before any paint. The option
    // itself must then still be set during skinning and after the release.
    EXPECT_TRUE(static_cast<TacGridEhWnd*>(wrapper)->Fixed3D);
    Paint(grid);
    EXPECT_TRUE(grid->options_.Contains(dghFixed3D)) << "visual styles draw the fixed cells";
    Release(wrapper);
    EXPECT_EQ(grid->options_, TStripedOptions{dghFixed3D});
}

// Themed turns into gradient, gradient stays gradient, and classic is kept as the grid's own
// choice. Each case then has to end with the style it began with, so themed must come back as
// themed.
TEST_F(GridWnd, ASavedClassicDrawingStyleStaysClassic) {
    const struct {
        TGridDrawingStyle own, skinned;
    } cases[] = {{gdsClassic, gdsClassic}, {gdsThemed, gdsGradient}, {gdsGradient, gdsGradient}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.own));
        auto* grid = Make<TDrawingStyleGrid>();
        grid->style_ = c.own;
        TacGridWnd* wrapper = Wrap(grid, false);
        Paint(grid);
        EXPECT_EQ(grid->style_, c.skinned);
        Release(wrapper);
        EXPECT_EQ(grid->style_, c.own);
        delete grid;
    }
}

// Removing the skin gives a grid of the standard family a new window, which
// draws itself in its own colours; another grid keeps its window.
TEST_F(GridWnd, RemovingTheSkinMakesAStandardFamilyGridsWindowAgain) {
    const struct {
        const char* name;
        bool standard;
    } cases[] = {{"standard family", true}, {"another grid", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TWinControl* grid = c.standard ? static_cast<TWinControl*>(Make<TDrawingStyleGrid>()) : Make<TLookGrid>();
        TacGridWnd* wrapper = Wrap(grid, false);
        Paint(grid);
        // The handle is taken before the command because grid->Handle() may name another window
        // afterwards; the checks below need both.
        const HWND before = grid->Handle();
        SendSkinCommandToWnd(before, SkinCmdSkinRemoved, LPARAM(&Manager()));
        EXPECT_EQ(IsWindow(before), !c.standard);
        // When the window is destroyed the wrapper object stays behind, marked as Destroyed, so it
        // can still be read here and has to be released in both cases.
        EXPECT_EQ(wrapper->Destroyed, c.standard) << "the wrapper went with the old window";
        EXPECT_EQ(grid->Handle() != before, c.standard);
        EXPECT_TRUE(IsWindow(grid->Handle()));
        EXPECT_EQ(GetWndWrapper(grid->Handle()), c.standard ? nullptr : wrapper);
        Release(wrapper);
        delete grid;
    }
}

TEST_F(GridWnd, TheGridNeverErasesWhileSkinned) {
    auto* grid = Make<TLookGrid>();
    Wrap(grid, false);
    // Making and wrapping the grid has already filled the log. It is emptied so that the count
    // below covers just the erase message sent by the test.
    grid->messages.clear();
    skinningtest::TMemoryDC memory(20, 20);
    // A result of 1 tells the sender that the background is done. As the grid's log stays without
    // the message, the answer came from the wrapper and the grid's own erasing did not run.
    EXPECT_EQ(SendMessageW(grid->Handle(), WM_ERASEBKGND, WPARAM(memory.Handle()), 0), 1);
    EXPECT_EQ(grid->Count(WM_ERASEBKGND), 0);
}

// The second skin finds the first skin's colours in the properties. If the wrapper saved again at
// that moment, the release would give those back in place of clBtnFace and clNone, so the values
// saved first have to last through a refresh.
TEST_F(GridWnd, ARefreshTakesTheNewSkinsColoursAndReleaseStillGivesTheGridsOwn) {
    auto* grid = Make<TTitleStyleGrid>();
    grid->fixed_ = clBtnFace;
    grid->indicator_ = clNone;
    TacGridWnd* wrapper = Wrap(grid, false);
    Paint(grid);
    const TColor firstIndicator = Gd("EDIT").Props[0].FontColor.Color;
    ASSERT_EQ(grid->indicator_, firstIndicator);
    ActivateVariant();
    ASSERT_NE(Gd("EDIT").Props[0].FontColor.Color, firstIndicator) << "the variant has another edit font colour";
    // No paint is asked for between this command and the checks, so the refresh itself must have
    // put the new colours in by the time it returns.
    SendSkinCommandToWnd(grid->Handle(), SkinCmdRefresh, LPARAM(&Manager()));
    EXPECT_EQ(grid->indicator_, Gd("EDIT").Props[0].FontColor.Color);
    EXPECT_EQ(grid->fixed_, G());
    Release(wrapper);
    EXPECT_EQ(grid->fixed_, clBtnFace) << "the value from before any skin";
    EXPECT_EQ(grid->indicator_, clNone);
}

TEST_F(GridWnd, AWrapperFreedWhileOnItsWindowGivesThePropertiesBackToo) {
    auto* grid = Make<TStripedDataGrid>();
    grid->fixed_ = clBtnFace;
    grid->params_->dark_ = clNone;
    TacGridWnd* wrapper = Wrap(grid, true);
    Paint(grid);
    ASSERT_EQ(grid->fixed_, G());
    // The pointer leaves the list before the object is deleted; otherwise TearDown would release a
    // wrapper that no longer exists.
    std::erase(wrappers_, wrapper);
    delete wrapper;
    // The destructor must take the wrapper off the live window by itself, since no release came
    // before it. The properties are then checked as after an ordinary release.
    EXPECT_EQ(GetWndWrapper(grid->Handle()), nullptr);
    EXPECT_EQ(grid->fixed_, clBtnFace);
    EXPECT_EQ(grid->params_->dark_, clNone);
    EXPECT_EQ(grid->Color(), 0x336699);
}

TEST_F(GridWnd, AStripedGridAsksItsFormToSkinTheChildWindowsItMakes) {
    std::vector<LPARAM> asked;
    const TWindowProc formProc = form_->WindowProc();
    // The form's procedure is wrapped to note each request and then passes every message on
    // unchanged. The lambda refers to locals of this test, so the old procedure is put back at the
    // end, before they go out of scope.
    form_->SetWindowProc([&](TMessage& m) {
        if (m.Msg == SkinMessage && SkinCommandOf(m.WParam) == SkinCmdAdaptChildren) asked.push_back(m.LParam);
        formProc(m);
    });
    const struct {
        const char* name;
        bool striped, thirdParty, loading;
        bool asks;
    } cases[] = {
        {"striped grid", true, true, false, true},
        {"foreign controls left alone", true, false, false, false},
        {"grid loading", true, true, true, false},
        {"other grids", false, true, false, false},
    };
    // The full set of rules is kept because the rounds change it on the shared manager. Each round
    // puts it back, so that leaving out srThirdParty in one case does not carry over to the next.
    const TacSkinningRules rules = Manager().SkinningRules();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* grid = Make<TStripedDataGrid>();
        TacGridWnd* wrapper = Wrap(grid, c.striped);
        Manager().SetSkinningRules(c.thirdParty ? rules : rules - TacSkinningRules{srThirdParty});
        if (c.loading) grid->BeginLoading();
        // Requests made while the grid was created and wrapped do not count; what matters is what
        // the new child window below causes.
        asked.clear();
        const HWND editor = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, grid->Handle(),
                                            nullptr, nullptr, nullptr);
        ASSERT_NE(editor, nullptr);
        // The request must have arrived by the time CreateWindowExW returns, exactly once,
        // carrying the grid as a TControl pointer. The cast to the base comes before the
        // conversion to LPARAM, so the number is the address a receiver reading a TControl
        // expects. In the other cases there must be none at all.
        EXPECT_EQ(asked, c.asks ? std::vector<LPARAM>{LPARAM(static_cast<TControl*>(grid))} : std::vector<LPARAM>{});
        if (c.loading) grid->EndLoading();
        Manager().SetSkinningRules(rules);
        DestroyWindow(editor);
        Release(wrapper);
        delete grid;
    }
    form_->SetWindowProc(formProc);
}

TEST_F(GridWnd, APaintMakesTheSkinnedBarsReadTheGridsRangeAgain) {
    auto* grid = Make<TStripedDataGrid>();
    const HWND window = grid->Handle();
    TacGridWnd* wrapper = Wrap(grid, true);
    UpdateWindow(window);
    ASSERT_EQ(wrapper->sBarVert->ScrollInfo.nMax, 99);
    // The grid changes its range quietly, as it does when records arrive.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_POS;
    info.nMax = 199;
    info.nPos = 30;
    // The last argument, FALSE, keeps the bar from being redrawn. The window's own range now ends
    // at 199 while nothing has been painted, and it is the paint forced below that has to bring
    // 199 and position 30 into the skinned bar's copy.
    SetScrollInfo(window, SB_VERT, &info, FALSE);
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
    EXPECT_EQ(wrapper->sBarVert->ScrollInfo.nMax, 199);
    EXPECT_EQ(wrapper->sBarVert->ScrollInfo.nPos, 30);
}

TEST_F(GridWnd, PrintingAGridGivesWhatTheScreenShows) {
    auto* grid = Make<TLookGrid>();
    const HWND window = grid->Handle();
    Wrap(grid, false);
    Paint(grid);
    const std::vector<TColor> shown = skinningtest::Shown(window);
    RECT r{};
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // The memory picture has the size of the whole window and not of its client, because the frame
    // and the bars are printed too and compared pixel for pixel.
    skinningtest::TMemoryDC print(w, h);
    SendMessageW(window, WM_PRINT, WPARAM(print.Handle()), PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND);
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TColor printed = skinningtest::DcPixel(print.Handle(), x, y);
            // The count goes up just for pixels that differ, as the right side of && is not
            // evaluated for the others. The first five are reported one by one and the rest merely
            // counted, which keeps the output short when a whole area is wrong.
            if (printed != shown[size_t(y * w + x)] && differing++ < 5)
                ADD_FAILURE() << "printed " << std::hex << printed << ", shown " << shown[size_t(y * w + x)] << std::dec
                              << " at " << x << "," << y;
        }
    EXPECT_EQ(differing, 0);
}

// The thumb positions the grid saw in WM_VSCROLL, code by code.
std::vector<std::pair<int, int>> ScrollsSeen(const TMessageLog& log) {
    std::vector<std::pair<int, int>> seen;
    for (const TMessage& m : log.messages)
        if (m.Msg == WM_VSCROLL) seen.emplace_back(LOWORD(m.WParam), HIWORD(m.WParam));
    return seen;
}

TEST_F(GridWnd, ADataAwareGridsBarFollowsTheThumbAndGetsItsPositionWhenTheDragEnds) {
    // The class name marks this grid as one that ends drags by itself, so no position message is
    // added for it. TearDown empties the list again.
    GridsEndingThumbDragsThemselves().push_back(u"TSelfPositioningGrid");
    using Seen = std::vector<std::pair<int, int>>;
    const struct {
        const char* name;
        std::function<TPlainGrid*(GridWnd&)> make;
        int barAfterDrag;  // the window's nPos after a drag to 40
        Seen atEnd;        // what the grid sees when the drag ends
    } cases[] = {
        {"data-aware", [](GridWnd& t) -> TPlainGrid* { return t.Make<TStripedDataGrid>(); }, 40,
         Seen{{SB_THUMBPOSITION, 40}, {SB_ENDSCROLL, 0}}},
        {"moves to the thumb itself", [](GridWnd& t) -> TPlainGrid* { return t.Make<TSelfPositioningGrid>(); }, 40,
         Seen{{SB_ENDSCROLL, 0}}},
        {"not data-aware", [](GridWnd& t) -> TPlainGrid* { return t.Make<TLookGrid>(); }, 0,
         Seen{{SB_ENDSCROLL, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TPlainGrid* grid = c.make(*this);
        const HWND window = grid->Handle();
        // The striped wrapper is used in all three cases, the look grid included, so the
        // differences come from the grid and its class name and not from the wrapper's class.
        TacGridWnd* wrapper = Wrap(grid, true);
        // No real drag is going on, so the position the thumb would have reached is written
        // straight into the skinned bar.
        wrapper->sBarVert->ScrollInfo.nTrackPos = 40;
        SendMessageW(window, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40), 0);
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        GetScrollInfo(window, SB_VERT, &info);
        // For the data-aware grids the window's own bar has moved to 40 already while the thumb is
        // being tracked. The look grid's bar stays at the 0 that Make gave it.
        EXPECT_EQ(info.nPos, c.barAfterDrag);
        grid->messages.clear();
        wrapper->sBarVert->ScrollInfo.nTrackPos = 40;
        // The test sends the end code alone. The SB_THUMBPOSITION with 40 that the first grid sees
        // ahead of it must therefore come from the wrapper, and it has to come first, so that the
        // grid has moved before the scroll ends.
        SendMessageW(window, WM_VSCROLL, SB_ENDSCROLL, 0);
        EXPECT_EQ(ScrollsSeen(*grid), c.atEnd);
        Release(wrapper);
        delete grid;
    }
}

} // namespace gridwndtest
