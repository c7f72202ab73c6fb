/*
 * Builds an MDI main form with a menu and three document forms, giving each form a skin provider.
 * The main form is set up and shown first; the documents are then created one by one from a
 * constant table and kept in documents_ in that order. Tile and MaximizeLast rearrange those
 * documents afterwards.
 */
#include "SkinningMdi.h"

#include "DemoMenus.h"
#include "SolidIcon.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/graphics/Icon.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/win/Constants.h"
#include "platform/win/User.h"
#include "skinning/forms/SkinProvider.h"

namespace {

struct TDocument {
    const char16_t* caption;
    const char16_t* text;
    TColor icon;
};

// Order matters: the last entry becomes documents_.back(), the one MaximizeLast maximizes, and its
// text describes that state.
constexpr TDocument kDocuments[] = {
    {u"文档 1 — 假期 2026.mp4", u"转换为 MP4（H.264），1280 × 720", TColor(0x2060D0)},
    {u"文档 2 — 电影 预告片.mkv", u"转换为 AVI（MPEG-4），720 × 576", TColor(0x20A040)},
    {u"文档 3 — 家庭录像.avi", u"最大化的文档：图标在主窗体菜单栏的开头，最小化、还原与关闭按钮在末尾。",
     TColor(0xC07020)},
};

} // namespace

TSkinningMdiForm::TSkinningMdiForm() {
    form_ = Application().CreateForm<TForm>();
    form_->BeginLoading();
    form_->SetFormStyle(fsMDIForm);
    form_->SetCaption(u"皮肤 MDI 主窗体：客户区、文档窗体与最大化文档的按钮");
    form_->SetBounds(10, 10, 1000, 600);
    TMainMenu* menu = SetDemoMainMenu(form_, {{u"文件", {u"新建", u"打开", u"退出"}},
                                              {u"编辑", {u"复制", u"粘贴"}},
                                              {u"窗口", {u"平铺", u"层叠"}},
                                              {u"帮助", {u"关于"}}});
    // The index is zero-based, so 2 is 窗口; it has to change if a menu is put before that one.
    form_->SetWindowMenu(menu->Items()->Items(2));
    provider_ = new TsSkinProvider(form_);
    form_->EndLoading();
    form_->Show();

    for (const TDocument& document : kDocuments) {
        TForm* child = Application().CreateForm<TForm>();
        child->BeginLoading();
        child->SetFormStyle(fsMDIChild);
        child->SetCaption(document.caption);
        child->SetBounds(0, 0, 420, 260);
        child->Icon()->SetHandle(skinningtest::SolidIcon(document.icon));
        auto* label = new TLabel(child);
        label->SetCaption(document.text);
        label->SetBounds(16, 16, 380, 60);
        label->SetWordWrap(true);
        label->SetTransparent(true);
        label->SetParent(child);
        // The child form is passed as the owner, so no pointer to the provider is kept here.
        new TsSkinProvider(child);
        child->EndLoading();
        child->Show();
        documents_.push_back(child);
    }
}

void TSkinningMdiForm::Tile() { form_->Tile(); }

void TSkinningMdiForm::MaximizeLast() {
    // As by the document's maximize button.
    SendMessageW(documents_.back()->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
}
