#include "DriverCommands.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "app/mainwindow/CategoryDialog.h"
#include "app/mainwindow/CategoryExplorerPane.h"
#include "app/mainwindow/ExplorerActions.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/TaskDetailsPane.h"
#include "app/mainwindow/TaskListPane.h"
#include "app/profiles/ProfileChoice.h"
#include "app/program/DataModule.h"
#include "app/program/StoreLockNotice.h"
#include "app/tasks/NodeObjectTrees.h"
#include "app/tasks/NodeObjects.h"
#include "app/tasks/TaskBatch.h"
#include "app/tasks/Tasks.h"
#include "app/wizards/CategoryPicker.h"
#include "app/wizards/NewBatchForm.h"
#include "app/wizards/NewConversionForm.h"
#include "app/wizards/SourcePreview.h"
#include "controls/XcDirectoryEdit.h"
#include "controls/XcFilenameEdit.h"
#include "controls/XcWizard.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Screen.h"
#include "platform/ui/comctrls/ListView.h"
#include "platform/ui/comctrls/StatusBar.h"
#include "platform/ui/dialogs/FileDialogForm.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/ListBox.h"
#include "platform/ui/stdctrls/StdButtons.h"
#include "platform/win/desktop/Desktop.h"
#include "platform/win/message/Messages.h"
#include "treeview/ViewStringTree.h"

namespace {

using TStep = std::function<void()>;

std::string Utf8(const String& text) { return text.ToUtf8(); }

// Runs Steps one at a time inside the modal loops Open starts, each once the
// loop waits (queued from another thread: on the main thread a queued call
// runs at once). Raises when a step was not reached.
void RunInModalLoops(const std::function<void()>& open, std::vector<TStep> steps) {
    struct TPlan {
        std::vector<TStep> steps;
        size_t reached = 0;
    };
    auto plan = std::make_shared<TPlan>(TPlan{std::move(steps)});
    const size_t count = plan->steps.size();
    auto queue = std::make_shared<std::function<void(size_t)>>();
    *queue = [plan, weak = std::weak_ptr<std::function<void(size_t)>>(queue)](size_t index) {
        std::thread([plan, weak, index] {
            TThread::Queue(nullptr, [plan, weak, index] {
                if (index >= plan->steps.size()) return;
                const TStep step = plan->steps[index];
                plan->reached = index + 1;
                if (auto next = weak.lock()) (*next)(index + 1);
                step();
            });
        }).join();
    };
    (*queue)(0);
    open();
    const size_t reached = plan->reached;
    plan->steps.clear();
    if (reached < count) throw Exception(Format("step %d of %d was not reached", {int(reached + 1), int(count)}));
}

void Type(const String& text) {
    for (char16_t c : text) {
        DesktopKey(VK_PACKET, true, String(1, c));
        DesktopKey(VK_PACKET, false);
    }
}

// Focuses Edit, removes its text with keys and types Text.
void Retype(TWinControl* edit, const String& text) {
    edit->SetFocus();
    DesktopPress(VK_END);
    DesktopPressWith(VK_SHIFT, VK_HOME);
    DesktopPress(VK_DELETE);
    Type(text);
}

void ClickAt(TControl* control, int x, int y) {
    const TPoint p = control->ClientToScreen({x, y});
    DesktopClick({p.X, p.Y});
}
void ClickMiddle(TControl* control) { ClickAt(control, control->Width() / 2, control->Height() / 2); }
void ClickEditButton(TXcCustomComboEdit* edit) {
    edit->EditButton()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    edit->EditButton()->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

template <class TUpForm>
TUpForm& Up() {
    auto* form = dynamic_cast<TUpForm*>(Screen().ActiveForm());
    if (!form) throw Exception("the expected window is not up");
    return *form;
}

// The file dialog that is up takes Text as typed names and Enter.
void AnswerFileDialog(const String& text) {
    auto& dialog = Up<TFileDialogForm>();
    dialog.FileNameControl()->SetFocus();
    Type(text);
    DesktopPress(VK_RETURN);
}

// The file dialog that is up goes to Folder, typed as a path with Enter, and
// takes every file its list shows there: Ctrl+A in the list, Enter.
void AnswerFileDialogWithFolder(const String& folder) {
    auto& dialog = Up<TFileDialogForm>();
    dialog.FileNameControl()->SetFocus();
    Type(folder);
    DesktopPress(VK_RETURN);
    Application().ProcessMessages();
    if (ExcludeTrailingPathDelimiter(dialog.Folder()) != ExcludeTrailingPathDelimiter(folder))
        throw Exception(u"the file dialog did not go to " + folder);
    dialog.FileList()->SetFocus();
    DesktopPressWith(VK_CONTROL, 'A');
    DesktopPress(VK_RETURN);
}

void ChooseItem(TComboBox* combo, const String& text) {
    const int item = combo->Items()->IndexOf(text);
    if (item < 0) throw Exception(u"no item " + text);
    combo->SetFocus();
    combo->SetItemIndex(item);
    combo->OnChange(combo);
}

void ChooseProfile(TProfileChoice& choice, const String& category, const String& profile) {
    ChooseItem(choice.cbbCategory, category);
    ChooseItem(choice.cbbProfile, profile);
}

// Opens the picker's popup and clicks the row of the category named Name.
void PickCategory(TViewTreeEdit* picker, const String& name) {
    ClickEditButton(picker);
    Application().ProcessMessages();
    TViewStringTree* tree = picker->Popup()->Explorer()->vstExplorer;
    for (PViewNode node = tree->FirstVisibleNode(); node; node = tree->NextVisibleNode(node)) {
        const auto* category = dynamic_cast<TConvertedNode*>(NodeObject(tree, node));
        if (!category || category->Category() != name) continue;
        const TRect row = tree->DisplayRect(node, kNoColumn, true);
        ClickAt(tree, row.Left + 5, (row.Top + row.Bottom) / 2);
        Application().ProcessMessages();
        return;
    }
    throw Exception(u"no category " + name);
}

// Plays the preview (its play button) until its status bar tells the
// position and the duration; that text.
std::string PlayedPreview(TFramePreview& preview) {
    const auto shown = [&] { return preview.StatusBar->Panels()->Items(0)->Text(); };
    if (!preview.actPlay->Enabled()) return "not open";
    preview.actPlay->Execute();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (shown().IsEmpty() && std::chrono::steady_clock::now() < deadline) {
        Application().ProcessMessages();
        CheckSynchronize(10);
    }
    return Utf8(shown());
}

void Shoot(const std::string& prefix, const char* page) {
    if (prefix.empty()) return;
    SaveDriverScreenshot(prefix + "-" + page + ".png");
}

// Shoots the wizard's first page, goes to the second, shoots it and starts.
void FinishWizard(TXcWizard* wizard, const std::string& shots) {
    Shoot(shots, "settings");
    wizard->ButtonNext()->Control()->Click();
    Shoot(shots, "filters");
    wizard->ButtonFinish()->Control()->Click();
}

// The explorer's first category Which takes.
TConvertedNode* FindCategory(TFrameExplorer& explorer, const std::function<bool(const TConvertedNode&)>& which) {
    TViewStringTree* tree = explorer.vstExplorer;
    for (PViewNode node = tree->FirstVisibleNode(); node; node = tree->NextVisibleNode(node))
        if (auto* category = dynamic_cast<TConvertedNode*>(NodeObject(tree, node)); category && which(*category))
            return category;
    return nullptr;
}
TConvertedNode* FindCategory(TFrameExplorer& explorer, const String& name) {
    return FindCategory(explorer, [&](const TConvertedNode& category) { return category.Category() == name; });
}

// Selects the node of Object in the explorer, which shows its list.
void ShowInExplorer(TFormMain& form, TNodeObject* object) {
    TViewStringTree* tree = form.FrameExplorer->vstExplorer;
    tree->EmptySelection();
    tree->SetNodeSelected(object->OwnNode(), true);
    tree->SetFocusedNode(object->OwnNode());
    Application().ProcessMessages();
}

void ShowRoot(TFormMain& form) {
    if (!IsShownList(form.FrameExplorer->Root())) ShowInExplorer(form, form.FrameExplorer->Root());
}

String Field(const std::vector<std::string>& fields, size_t index) {
    if (index >= fields.size()) throw Exception(String("missing field of ") + String(fields[0]));
    return String(fields[index]);
}

// The path prefix of a wizard's shots; "-" for none.
std::string Shots(const std::vector<std::string>& fields, size_t index) {
    return index < fields.size() && fields[index] != "-" ? fields[index] : std::string();
}

void Category(TFormMain& form, const std::vector<std::string>& fields) {
    const String name = Field(fields, 1), folder = Field(fields, 2);
    TConvertedNode* parent =
        FindCategory(*form.FrameExplorer, [](const TConvertedNode& category) { return category.IsDefaultCategory(); });
    if (!parent) throw Exception("no default category");
    ShowInExplorer(form, parent);
    RunInModalLoops([&] { dmGlobal()->Actions().actNewCategory->Execute(); },
                    {[&] { Retype(Up<TFormCategory>().edtName, name); },
                     [&] { Retype(Up<TFormCategory>().edtPath, folder); },
                     [] { ClickMiddle(Up<TFormCategory>().btnOk); }});
    TConvertedNode* made = FindCategory(*form.FrameExplorer, name);
    if (!made) throw Exception("the category was not made");
    DriverSay({"category", Utf8(made->Category()), std::to_string(made->ID()), Utf8(made->Path())});
}

// How long the DVD page's scan may take before the driver gives up on it.
constexpr auto kLongestDvdScan = std::chrono::seconds(60);

// The item of Combo whose text begins with Number, followed by the end or "(" (a title's length).
void ChooseNumbered(TComboBox* combo, const String& number) {
    for (int item = 0; item < combo->Items()->Count(); ++item) {
        const String text = combo->Items()->Strings(item);
        if (!text.starts_with(number) || (text.size() > number.size() && text[number.size()] != u'(')) continue;
        combo->SetFocus();
        combo->SetItemIndex(item);
        if (combo->OnChange) combo->OnChange(combo);
        return;
    }
    throw Exception(u"no item " + number);
}

// Runs the program's messages while Busy holds; What names it when it outlasts the scan's bound.
void WaitWhile(const std::function<bool()>& busy, const char* what) {
    const auto deadline = std::chrono::steady_clock::now() + kLongestDvdScan;
    while (busy()) {
        if (std::chrono::steady_clock::now() > deadline) throw Exception(what);
        Application().ProcessMessages();
        CheckSynchronize(10);
    }
}

// On the wizard's DVD page, once the scan has answered (the boxes it shows
// answered meanwhile): the titles listed are said, and the title and
// chapters of Fields (from Index: title, first and last chapter) chosen and
// their preview opened. False when the title is not listed.
bool ChooseDvdTitle(TFormNewConversion& wizard, const std::vector<std::string>& fields, size_t index) {
    WaitWhile([&] { return wizard.DiscOpening() || wizard.DvdScanning(); }, "the DVD scan did not answer");
    std::vector<std::string> titles = {"titles"};
    for (int item = 0; item < wizard.cbbTitle->Items()->Count(); ++item)
        titles.push_back(Utf8(wizard.cbbTitle->Items()->Strings(item)));
    DriverSay(titles);
    const String title = Field(fields, index);
    if (std::none_of(titles.begin() + 1, titles.end(), [&](const std::string& listed) {
            return listed.starts_with(fields[index] + "(");
        }))
        return false;
    ChooseNumbered(wizard.cbbTitle, title);
    ChooseNumbered(wizard.cbbChapter, Field(fields, index + 1));
    ChooseNumbered(wizard.cbbThrough, Field(fields, index + 2));
    // The chosen chapters' preview opens off the window's thread.
    WaitWhile([&] { return wizard.DvdPreviewOpening(); }, "the DVD title's preview did not open");
    return true;
}

// A task of the current run converts, waits or is paused.
bool RunPending(TFormMain& form) {
    return std::ranges::any_of(form.FrameExplorer->Root()->Tasks(), [](const auto& task) {
        const TAVTaskStatus status = task->Status();
        return status == stRunning || status == stWaiting || status == stPaused;
    });
}

// "convert" (a file), "convert-after-run" (a file once the run has ended) and "dvd" (a disc's title).
void Convert(TFormMain& form, const std::vector<std::string>& fields) {
    const String clip = Field(fields, 1), category = Field(fields, 2), profiles = Field(fields, 3),
                 profile = Field(fields, 4);
    const std::string shots = Shots(fields, 5);
    const bool dvd = fields[0] == "dvd";
    size_t before = form.FrameExplorer->Root()->Tasks().size();
    ShowRoot(form);
    form.FrameList->vstTaskList->SetFocus();
    RunInModalLoops(
        [] {
            DesktopPressWith(VK_CONTROL, 'N');
            Application().ProcessMessages();
        },
                    {[] { ClickEditButton(Up<TFormNewConversion>().edtSource); },
                     [&] { AnswerFileDialog(clip); },
                     [&] {
                         TFormNewConversion& wizard = Up<TFormNewConversion>();
                         if (fields[0] == "convert-after-run") {
                             DriverSay({"wizard-waits"});
                             WaitWhile([&] { return RunPending(form); }, "the run did not end");
                             // The run's tasks that finished meanwhile have left the list.
                             before = form.FrameExplorer->Root()->Tasks().size();
                         }
                         if (dvd && !ChooseDvdTitle(wizard, fields, 6)) {
                             DriverSay({"cancelled"});
                             wizard.wizNewConversion->ButtonCancel()->Control()->Click();
                             return;
                         }
                         const String source = dvd ? wizard.cbbTitle->Items()->Strings(wizard.cbbTitle->ItemIndex())
                                                   : wizard.edtSource->FileName();
                         DriverSay({"preview", Utf8(source), PlayedPreview(*wizard.FramePreview)});
                         ChooseProfile(*wizard.ProfileChoice, profiles, profile);
                         PickCategory(wizard.edtCategory, category);
                         FinishWizard(wizard.wizNewConversion, shots);
                         PostMessageW(wizard.Handle(), WM_NULL, 0, 0);
                     }});
    const auto& tasks = form.FrameExplorer->Root()->Tasks();
    for (size_t i = before; i < tasks.size(); ++i) DriverSay({"task", Utf8(tasks[i]->Settings()->TargetFile())});
}

// "batch" (the clips typed into the file dialog) and "batch-folder" (a folder's clips chosen at once).
void Batch(TFormMain& form, const std::vector<std::string>& fields) {
    const String category = Field(fields, 1), profiles = Field(fields, 2), profile = Field(fields, 3);
    const std::string shots = Shots(fields, 4);
    TStep answerFileDialog;
    if (fields[0] == "batch-folder") {
        answerFileDialog = [folder = Field(fields, 5)] { AnswerFileDialogWithFolder(folder); };
    } else {
        String names;
        for (size_t i = 5; i < fields.size(); ++i) names += u"\"" + String(fields[i]) + u"\" ";
        answerFileDialog = [names] { AnswerFileDialog(names); };
    }
    const size_t before = form.FrameExplorer->Root()->Tasks().size();
    ShowRoot(form);
    RunInModalLoops([&] { form.actNewBatch->Execute(); },
                    {[] { Up<TFormNewBatch>().btnAdd->Click(); },
                     answerFileDialog,
                     [&] {
                         TFormNewBatch& wizard = Up<TFormNewBatch>();
                         DriverSay({"files", std::to_string(wizard.lstFiles->Items()->Count())});
                         ChooseProfile(*wizard.ProfileChoice, profiles, profile);
                         PickCategory(wizard.edtCategory, category);
                         FinishWizard(wizard.wizNewConversion, shots);
                         PostMessageW(wizard.Handle(), WM_NULL, 0, 0);
                     }});
    // A large batch is added a slice at a time; files that wait for the store are left waiting.
    while (AddingBatch(form.FrameExplorer->Root()) && !ShownStoreNotice()) Application().HandleMessage();
    const auto& tasks = form.FrameExplorer->Root()->Tasks();
    for (size_t i = before; i < tasks.size(); ++i) DriverSay({"task", Utf8(tasks[i]->Settings()->TargetFile())});
}

// Selects the current run's row whose first column is File.
void SelectRow(TFormMain& form, const String& file) {
    ShowRoot(form);
    TViewStringTree* list = form.FrameList->vstTaskList;
    for (PViewNode node = list->RootNode()->firstChild; node; node = node->nextSibling) {
        if (NodeCellText(list, node, 0) != file) continue;
        list->SetFocus();
        list->EmptySelection();
        list->SetNodeSelected(node, true);
        list->SetFocusedNode(node);
        Application().ProcessMessages();
        return;
    }
    throw Exception(u"no row " + file);
}

void TaskAction(TFormMain& form, const std::vector<std::string>& fields) {
    const String file = Field(fields, 1);
    SelectRow(form, file);
    TAction* action = fields[0] == "pause" ? form.actPauseTask : fields[0] == "stop" ? form.actStopTask : form.actStartTask;
    action->Update();
    const bool enabled = action->Enabled();
    if (enabled) action->Execute();
    DriverSay({"action", fields[0], fields[1], enabled ? "enabled" : "disabled"});
}

// The current run's rows that are selected, by their first column.
std::vector<std::string> SelectedRows(TFormMain& form) {
    std::vector<std::string> rows;
    for (TAVTask* task : form.FrameList->SelectedTasks()) rows.push_back(Utf8(task->GetCellText(0)));
    return rows;
}

void Popup(TFormMain& form, const std::vector<std::string>& fields) {
    const String file = Field(fields, 1);
    const std::string shot = Shots(fields, 2);
    ShowRoot(form);
    TViewStringTree* list = form.FrameList->vstTaskList;
    PViewNode row = list->RootNode()->firstChild;
    while (row && NodeCellText(list, row, 0) != file) row = row->nextSibling;
    if (!row) throw Exception(u"no row " + file);
    const TRect shown = list->DisplayRect(row, kNoColumn, true);
    const TPoint p = list->ClientToScreen({shown.Left + 5, (shown.Top + shown.Bottom) / 2});
    RunInModalLoops(
        [&] {
            DesktopMouseButton(TDesktopButton::Right, true, {p.X, p.Y});
            DesktopMouseButton(TDesktopButton::Right, false, {p.X, p.Y});
            Application().ProcessMessages();
        },
        {[&] {
            std::vector<std::string> said = {"popup"};
            TMenuItem* items = dmGlobal()->pmTask()->Items();
            for (int i = 0; i < items->Count(); ++i)
                if (items->Items(i)->Caption() != u"-")
                    said.push_back(Utf8(items->Items(i)->Caption()) + (items->Items(i)->Enabled() ? "=enabled" : "=disabled"));
            DriverSay(said);
            if (!shot.empty()) SaveDriverScreenshot(shot);
            DesktopPress(VK_ESCAPE);
        }});
    std::vector<std::string> selected = {"selected"};
    for (const std::string& name : SelectedRows(form)) selected.push_back(name);
    DriverSay(selected);
}

// The log the details pane shows for the row of File.
void Log(TFormMain& form, const std::vector<std::string>& fields) {
    SelectRow(form, Field(fields, 1));
    TStrings* lines = form.FrameInfo->lstLog->Items();
    std::vector<std::string> said = {"log", fields[1]};
    for (int i = 0; i < lines->Count(); ++i) said.push_back(Utf8(lines->Strings(i)));
    DriverSay(said);
}

void Show(TFormMain& form, const std::vector<std::string>& fields) {
    const String name = Field(fields, 1);
    TNodeObject* object = name == u"root" ? static_cast<TNodeObject*>(form.FrameExplorer->Root())
                                          : FindCategory(*form.FrameExplorer, name);
    if (!object) throw Exception(u"no category " + name);
    ShowInExplorer(form, object);
    TViewStringTree* list = form.FrameList->vstTaskList;
    // As the user sees the rows: painted, and again once their files' sizes are read.
    list->Repaint();
    while (CheckSynchronize()) {
    }
    DriverSay({"list", fields[1], std::to_string(list->RootNodeCount())});
    for (PViewNode node = list->RootNode()->firstChild; node; node = node->nextSibling) {
        std::vector<std::string> row = {"row"};
        for (int column = 0; column < 10; ++column) row.push_back(Utf8(NodeCellText(list, node, column)));
        DriverSay(row);
    }
}

} // namespace

TCustomForm* ShownStoreNotice() {
    for (int i = 0; i < Screen().FormCount(); ++i)
        if (TCustomForm* form = Screen().Forms(i); form->Name() == kStoreWaitNoticeName && form->Visible()) return form;
    return nullptr;
}

void DriverSay(const std::vector<std::string>& fields) {
    std::string line;
    for (const std::string& field : fields) {
        line += line.empty() ? "" : "\t";
        for (const char c : field) line += c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    line += "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

bool SaveDriverScreenshot(const std::string& path) {
    if (QGuiApplication::platformName() != u"xcb") return false;
    // What was drawn reaches the X server while the thread waits for its
    // messages (the sampling timer brings one every tenth of a second).
    const auto drawn = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
    while (std::chrono::steady_clock::now() < drawn) {
        WaitMessage();
        Application().ProcessMessages();
    }
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->grabWindow(0).toImage().save(QString::fromStdString(path), "PNG");
}

// The file that takes the room left on the task store's file system.
constexpr const char* kStoreFiller = "Config/filler";

// Writes the filler until its file system has no room left; the bytes it took.
long long FillStore() {
    const int fd = ::open(kStoreFiller, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw Exception(String("cannot make ") + String(kStoreFiller));
    const std::string block(4096, 'x');
    long long taken = 0;
    for (ssize_t wrote; (wrote = ::write(fd, block.data(), block.size())) > 0;) taken += wrote;
    ::close(fd);
    return taken;
}

void RunDriverCommand(TFormMain& form, const std::vector<std::string>& fields) {
    const std::string& name = fields.at(0);
    if (name == "category") Category(form, fields);
    else if (name == "convert" || name == "convert-after-run" || name == "dvd") Convert(form, fields);
    else if (name == "batch" || name == "batch-folder") Batch(form, fields);
    else if (name == "pause" || name == "start" || name == "stop") TaskAction(form, fields);
    else if (name == "popup") Popup(form, fields);
    else if (name == "show") Show(form, fields);
    else if (name == "log") Log(form, fields);
    else if (name == "shutdown-when-done") {
        form.mniShutdown->Click();
        DriverSay({name, form.mniShutdown->Checked() ? "1" : "0"});
    } else if (name == "fill-store") {
        DriverSay({name, std::to_string(FillStore())});
    } else if (name == "free-store") {
        std::filesystem::remove(kStoreFiller);
    } else if (name == "screenshot") {
        DriverSay({name, SaveDriverScreenshot(fields.at(1)) ? fields.at(1) : std::string()});
    } else if (name == "quit") {
        DriverSay({"closing"});
        form.Close();
    } else throw Exception(String("unknown command ") + String(name));
}
