// The tree header's figures, each beside a reference measured in the same run:
//   DrawHeader of ten columns with the task list's captions into a bitmap, in
//     the XP style and with thick buttons, against the platform's "SysHeader32"
//     window painting ten items with the same captions and widths
//     (HDM_INSERTITEMW, then InvalidateRect and UpdateWindow per paint)
//   FitColumnsToContent of ten columns over 100,000 rows, measuring every row
//     (smaNoColumn, also what smaUseColumnOption costs the task list, whose
//     columns have no coSmartResize) and only the rows in the client area
//     (smaAllColumns), against measuring the same texts with
//     DrawTextW(DT_CALCRECT) in a plain loop
//   a column hit test and the left edges, per query, with 10 and 100 columns:
//     a hit test walks the visible columns (its cost per column stays flat),
//     a left edge is read, not recomputed (its cost stays flat)
// A figure and its reference are timed by turns; each is the median of its
// rounds, a ratio the median of the rounds' ratios. The last line holds the ratios.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QGuiApplication>

#include "BenchTiming.h"
#include "platform/ui/Application.h"
#include "platform/ui/Font.h"
#include "platform/ui/Forms.h"
#include "platform/win/User.h"
#include "platform/win/backend/qt/QtFontEngine.h"
#include "platform/win/controls/CommonControlConstants.h"
#include "platform/win/gdi/Gdi.h"
#include "platform/win/text/FontEngine.h"
#include "platform/win/text/Text.h"
#include "treeview/ViewStringTree.h"
#include "treeview/ViewTreeHeader.h"

namespace {

constexpr int kHeaderColumns = 10;
constexpr int kHeaderColumnWidth = 80;
constexpr int kHeaderHeight = 20;
constexpr int kFitRows = 100000;
// Distinct texts per column; row R shows text R mod kTextPool of its column.
constexpr int kTextPool = 1000;
constexpr int kClientWidth = kHeaderColumns * kHeaderColumnWidth;
constexpr int kClientHeight = 600;

const char16_t* const kTaskListCaptions[kHeaderColumns] = {u"名称",     u"状态",     u"进度",   u"剩余时间",
                                                           u"输出格式", u"文件大小", u"时长",   u"分辨率",
                                                           u"目标文件夹", u"开始时间"};

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// A subject and its reference timed by turns: each figure is the median of its
// rounds, the ratio the median of the rounds' ratios, so that other work on the
// machine slows both sides of a ratio alike.
struct TPairedTimes {
    double subject = 0;
    double reference = 0;
    double ratio = 0;
};

double MedianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

TPairedTimes PairedTimes(int rounds, const TTiming& subjectTiming, const std::function<void()>& subject,
                         const TTiming& referenceTiming, const std::function<void()>& reference) {
    std::vector<double> subjects, references, ratios;
    for (int round = 0; round < rounds; ++round) {
        subjects.push_back(subjectTiming.MedianSeconds(subject));
        references.push_back(referenceTiming.MedianSeconds(reference));
        ratios.push_back(subjects.back() / references.back());
    }
    return {MedianOf(subjects), MedianOf(references), MedianOf(ratios)};
}

// ---- header painting ----

// DrawHeader in the XP style and with thick buttons, each against the "SysHeader32" window.
std::pair<TPairedTimes, TPairedTimes> HeaderPaintTimes(TForm* form, TViewStringTree* tree) {
    TVTHeader* header = tree->Header();
    header->SetHeight(kHeaderHeight);
    const HWND platformHeader = CreateWindowExW(0, u"SysHeader32", u"", WS_CHILD | WS_VISIBLE | HDS_BUTTONS, 0,
                                                kClientHeight, kClientWidth, kHeaderHeight, form->Handle(), nullptr,
                                                nullptr, nullptr);
    SendMessageW(platformHeader, WM_SETFONT, WPARAM(header->Font()->Handle()), 0);
    for (const char16_t* caption : kTaskListCaptions) {
        HDITEMW item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.pszText = const_cast<LPWSTR>(caption);
        item.cxy = kHeaderColumnWidth;
        item.fmt = HDF_STRING | HDF_LEFT;
        SendMessageW(platformHeader, HDM_INSERTITEMW, WPARAM(kHeaderColumns), reinterpret_cast<LPARAM>(&item));
    }
    UpdateWindow(platformHeader);
    const auto paintPlatformHeader = [&] {
        InvalidateRect(platformHeader, nullptr, TRUE);
        UpdateWindow(platformHeader);
    };

    const TRect headerRect{0, 0, kClientWidth, kHeaderHeight};
    const HDC dc = CreateCompatibleDC(nullptr);
    const HBITMAP bitmap = CreateBitmap(kClientWidth, kHeaderHeight, 1, 32, nullptr);
    const HGDIOBJ oldBitmap = SelectObject(dc, ToGdiObject(bitmap));
    const auto drawHeader = [&] { header->Columns()->DrawHeader(dc, headerRect, 0); };
    const TTiming timing = TTiming(3).Repeat(50);
    header->SetStyle(hsXPStyle);
    const TPairedTimes xpStyle = PairedTimes(9, timing, drawHeader, timing, paintPlatformHeader);
    header->SetStyle(hsThickButtons);
    const TPairedTimes thickButtons = PairedTimes(9, timing, drawHeader, timing, paintPlatformHeader);
    SelectObject(dc, oldBitmap);
    DeleteObject(ToGdiObject(bitmap));
    DeleteDC(dc);
    DestroyWindow(platformHeader);
    return {xpStyle, thickButtons};
}

// ---- fitting to content ----

// Measures Rows rows of every column's texts as a fit does, with DrawTextW(DT_CALCRECT).
class TTextMeasuringLoop {
public:
    TTextMeasuringLoop(TFont* font, const std::vector<std::vector<String>>& texts)
        : texts_(texts), dc_(CreateCompatibleDC(nullptr)), oldFont_(SelectObject(dc_, ToGdiObject(font->Handle()))) {}
    ~TTextMeasuringLoop() {
        SelectObject(dc_, oldFont_);
        DeleteDC(dc_);
    }
    TTextMeasuringLoop(const TTextMeasuringLoop&) = delete;
    TTextMeasuringLoop& operator=(const TTextMeasuringLoop&) = delete;

    int Widest(int rows) const {
        int widest = 0;
        for (const std::vector<String>& column : texts_) {
            for (int row = 0; row < rows; ++row) {
                const String& text = column[size_t(row % kTextPool)];
                RECT r{0, 0, 0, 0};
                DrawTextW(dc_, text.c_str(), text.Length(), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
                widest = std::max(widest, int(r.right));
            }
        }
        return widest;
    }

private:
    const std::vector<std::vector<String>>& texts_;
    HDC dc_;
    HGDIOBJ oldFont_;
};

struct TFitTimes {
    TPairedTimes allRows;    // smaNoColumn
    TPairedTimes clientRows; // smaAllColumns
    int clientRowCount = 0;
};

TFitTimes FitTimes(TViewStringTree* tree, const std::vector<std::vector<String>>& texts) {
    TVTHeader* header = tree->Header();
    TFitTimes times;
    times.clientRowCount = (tree->ClientHeight() + int(tree->DefaultNodeHeight()) - 1) / int(tree->DefaultNodeHeight());
    // Every fit measures the main column afresh: the widths cached in the rows it
    // measures are dropped between rounds.
    const auto forgetWidths = [&](int rows) {
        PViewNode node = tree->FirstVisibleNode();
        for (int row = 0; row < rows && node; ++row, node = tree->NextVisibleNode(node))
            tree->ReinitializeNode(node, false);
    };
    const TTextMeasuringLoop loop(tree->Font(), texts);
    volatile int widest = 0;
    times.allRows = PairedTimes(
        7, TTiming(1).Prepare([&] { forgetWidths(kFitRows); }),
        [&] { header->FitColumnsToContent(false, smaNoColumn); }, TTiming(1), [&] { widest = loop.Widest(kFitRows); });
    times.clientRows = PairedTimes(
        15, TTiming(5).Prepare([&] { forgetWidths(times.clientRowCount); }),
        [&] { header->FitColumnsToContent(false, smaAllColumns); }, TTiming(5),
        [&] { widest = loop.Widest(times.clientRowCount); });
    return times;
}

// ---- hit tests and left edges ----

struct TQueryTimes {
    double hitTest = 0;  // per query, the points spread evenly over the columns
    double leftEdge = 0; // per query
};

TQueryTimes QueryTimes(TForm* form, int columnCount) {
    auto* tree = new TViewStringTree(form);
    tree->SetParent(form);
    tree->SetBounds(0, 0, kClientWidth, 100);
    TViewTreeColumns* columns = tree->Header()->Columns();
    for (int i = 0; i < columnCount; ++i) columns->AddColumn(u"列", 40);
    tree->Header()->SetOptions(tree->Header()->Options() + TVTHeaderOptions{hoVisible});
    Pump();
    std::vector<TPoint> points;
    for (int i = 0; i < columnCount; ++i) points.push_back(TPoint{i * 40 + 20, 5});
    volatile int sink = 0;
    TQueryTimes times;
    times.hitTest = TTiming(21).Repeat(200).MedianSeconds([&] {
        int sum = 0;
        for (const TPoint& p : points) sum += columns->ColumnFromPoint(p, false);
        sink = sum;
    }) / columnCount;
    times.leftEdge = TTiming(21).Repeat(200).MedianSeconds([&] {
        int sum = 0;
        for (int i = 0; i < columnCount; ++i) sum += columns->Items(i)->Left();
        sink = sum;
    }) / columnCount;
    delete tree;
    return times;
}

} // namespace

int main() {
    int argc = 1;
    char name[] = "tree_header_benchmark";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    InstallQtFontEngine();

    auto* form = new TForm(&Application());
    form->SetBounds(0, 0, kClientWidth + 40, kClientHeight + kHeaderHeight + 60);
    form->Show();
    auto* tree = new TViewStringTree(form);
    tree->SetParent(form);
    tree->SetBounds(0, 0, kClientWidth, kClientHeight);
    TVTHeader* header = tree->Header();
    for (const char16_t* caption : kTaskListCaptions) header->Columns()->AddColumn(caption, kHeaderColumnWidth);
    header->SetOptions(header->Options() + TVTHeaderOptions{hoVisible});

    // Each column's texts: names, states, percentages, times, sizes, paths, by turns.
    std::vector<std::vector<String>> texts(kHeaderColumns);
    for (int column = 0; column < kHeaderColumns; ++column) {
        for (int i = 0; i < kTextPool; ++i) {
            const std::string number = std::to_string(i * 7919 % 100000);
            switch (column % 5) {
            case 0: texts[size_t(column)].push_back(String(u"视频文件 ") + String(number) + u".mp4"); break;
            case 1: texts[size_t(column)].push_back(i % 3 ? String(u"正在转换") : String(u"已完成")); break;
            case 2: texts[size_t(column)].push_back(String(std::to_string(i % 101)) + u"%"); break;
            case 3: texts[size_t(column)].push_back(String(u"00:") + String(std::to_string(10 + i % 50)) + u":07"); break;
            default: texts[size_t(column)].push_back(String(u"/home/user/Conversion/") + String(number)); break;
            }
        }
    }
    tree->OnGetText = [&](TBaseViewTree*, PViewNode node, TColumnIndex column, TVSTTextType, String& text) {
        text = texts[size_t(column)][node->index % kTextPool];
    };
    tree->SetRootNodeCount(kFitRows);
    Pump();

    const auto [xpStyle, thickButtons] = HeaderPaintTimes(form, tree);
    const TFitTimes fit = FitTimes(tree, texts);
    const TQueryTimes few = QueryTimes(form, 10);
    const TQueryTimes many = QueryTimes(form, 100);

    std::printf("DrawHeader, %d columns, hsXPStyle              %8.1f us (SysHeader32 window, %d items: %.1f us)\n",
                kHeaderColumns, 1e6 * xpStyle.subject, kHeaderColumns, 1e6 * xpStyle.reference);
    std::printf("DrawHeader, %d columns, hsThickButtons         %8.1f us (SysHeader32 window: %.1f us)\n",
                kHeaderColumns, 1e6 * thickButtons.subject, 1e6 * thickButtons.reference);
    std::printf("FitColumnsToContent, %d columns x %d rows, smaNoColumn (the task list's smaUseColumnOption)\n"
                "                                               %8.1f ms (DrawTextW DT_CALCRECT loop %.1f ms)\n",
                kHeaderColumns, kFitRows, 1e3 * fit.allRows.subject, 1e3 * fit.allRows.reference);
    std::printf("FitColumnsToContent, smaAllColumns, %d client rows %8.1f us (DrawTextW DT_CALCRECT loop %.1f us)\n",
                fit.clientRowCount, 1e6 * fit.clientRows.subject, 1e6 * fit.clientRows.reference);
    std::printf("column hit test per query                      %8.2f ns with 10 columns, %.2f ns with 100 "
                "(per visible column %.2f / %.2f ns)\n",
                1e9 * few.hitTest, 1e9 * many.hitTest, 1e9 * few.hitTest / 10, 1e9 * many.hitTest / 100);
    std::printf("column left edge per query                     %8.2f ns with 10 columns, %.2f ns with 100\n",
                1e9 * few.leftEdge, 1e9 * many.leftEdge);
    std::printf("ratios: DrawHeader / SysHeader32 %.2f (hsXPStyle), %.2f (hsThickButtons) (goal <= 2); "
                "fit / DrawTextW %.2f (smaNoColumn), %.2f (smaAllColumns) (goal <= 1.5); "
                "100 / 10 columns: hit test per column %.2f, left edge %.2f (flat: about 1)\n",
                xpStyle.ratio, thickButtons.ratio, fit.allRows.ratio, fit.clientRows.ratio,
                (many.hitTest / 100) / (few.hitTest / 10), many.leftEdge / few.leftEdge);
    delete form;
    Pump();
    SetFontEngine(nullptr);
    return 0;
}
