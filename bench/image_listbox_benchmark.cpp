// The image list box and the wizard against references measured in the same run:
//   a line scroll with its repaint, image list box of 10,000 items   vs the framework's owner-drawn list
//                                                                       box with the same items (target <= 2)
//   the same step with 100 items                                      (about 1: no growth with the items)
//   a wizard page change with its repaint                             vs one repaint of the wizard (target <= 3)
// Each figure is the median of several rounds; the last lines are the ratios.

#include <cstdio>
#include <string>

#include "BenchTiming.h"
#include "controls/XcImageListBox.h"
#include "controls/XcWizard.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Screen.h"
#include "platform/ui/stdctrls/ListBox.h"
#include "platform/win/User.h"
#include "platform/win/gdi/Gdi.h"

namespace {

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

String FilterText(int i) { return u"添加文字水印 " + String(std::to_string(i)); }

// Microseconds of a line scroll there and back, each with its repaint.
double ScrollMicroseconds(TWinControl* list) {
    const HWND w = list->Handle();
    bool down = false;
    return 1e6 * TTiming(31).Repeat(200).MedianSeconds([&] {
        down = !down;
        SendMessageW(w, WM_VSCROLL, down ? SB_LINEDOWN : SB_LINEUP, 0);
        UpdateWindow(w);
    });
}

double ImageListBoxScroll(TForm* form, int count) {
    auto* box = new TXcImageListBox(form);
    box->SetBounds(10, 10, 300, 500);
    box->SetItemHeight(17);
    box->SetParent(form);
    box->Items()->BeginUpdate();
    for (int i = 0; i < count; ++i) box->Items()->AddObject(FilterText(i), nullptr);
    box->Items()->EndUpdate();
    box->SetTopIndex(count / 2);
    UpdateWindow(box->Handle());
    const double time = ScrollMicroseconds(box);
    delete box;
    return time;
}

double OwnerDrawListBoxScroll(TForm* form, int count) {
    auto* list = new TListBox(form);
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(17);
    list->SetBounds(10, 10, 300, 500);
    list->SetParent(form);
    list->OnDrawItem = [list](TWinControl*, int index, const TRect& rect, TOwnerDrawState) {
        list->Canvas()->FillRect(rect);
        list->Canvas()->TextOut(rect.Left + 2, rect.Top + 1, list->Items()->Strings(index));
    };
    list->Items()->Updating([&] {
        for (int i = 0; i < count; ++i) list->Items()->Add(FilterText(i));
    });
    list->SetTopIndex(count / 2);
    UpdateWindow(list->Handle());
    const double time = ScrollMicroseconds(list);
    delete list;
    return time;
}

} // namespace

int main() {
    auto* form = new TForm(&Application());
    form->SetBounds(0, 0, 780, 560);
    form->Show();
    Pump();

    const double imageMany = ImageListBoxScroll(form, 10000);
    const double imageFew = ImageListBoxScroll(form, 100);
    const double ownerDrawMany = OwnerDrawListBoxScroll(form, 10000);

    form->BeginLoading();
    auto* wizard = new TXcWizard(form);
    wizard->SetParent(form);
    TXcWizardInteriorPage* pages[2];
    for (auto*& page : pages) {
        page = new TXcWizardInteriorPage(form);
        page->SetParent(wizard);
        page->Title()->SetText(u"向导：先“输入文件”，再选择“输出配置”，最后点“开始”");
    }
    form->EndLoading();
    Pump();
    // The wizard with its pages and buttons painted into a bitmap of its size.
    const HDC screen = GetDC(nullptr);
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, wizard->Width(), wizard->Height());
    const HGDIOBJ old = SelectObject(dc, ToGdiObject(bitmap));
    ReleaseDC(nullptr, screen);
    int next = 1;
    const double pageChange = 1e6 * TTiming(31).Repeat(50).MedianSeconds([&] {
        wizard->SetActivePage(pages[next]);
        next = 1 - next;
        wizard->PaintTo(dc, 0, 0);
    });
    const double repaint = 1e6 * TTiming(31).Repeat(50).MedianSeconds([&] { wizard->PaintTo(dc, 0, 0); });
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(ToGdiObject(bitmap));

    std::printf("line scroll, image list box of 10,000 items   %8.1f us\n", imageMany);
    std::printf("line scroll, image list box of 100 items      %8.1f us\n", imageFew);
    std::printf("line scroll, owner-drawn list box of 10,000   %8.1f us\n", ownerDrawMany);
    std::printf("wizard page change with its repaint           %8.1f us\n", pageChange);
    std::printf("one repaint of the wizard                     %8.1f us\n", repaint);
    std::printf("ratio image list box / owner-drawn list box: %.2f (target <= 2)\n", imageMany / ownerDrawMany);
    std::printf("ratio 10,000 items / 100 items: %.2f (about 1)\n", imageMany / imageFew);
    std::printf("ratio page change / repaint: %.2f (target <= 3)\n", pageChange / repaint);
    delete form;
    FreeApplication();
    FreeScreen();
    return 0;
}
