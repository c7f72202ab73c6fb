/*
 * Collects a subtitle file, a font file, a colour and a code page for a TSubtitleFilter. Preload
 * shows the effect's values and Store writes them back, with the code page trimmed. The code page
 * travels as plain text from the table through the combo box to the effect, and ends up in the
 * filter text as charenc.
 */
#include "app/effects/SubtitleFilterForm.h"

#include "app/shared/FormLabels.h"

#include "app/effects/FontFileEdit.h"
#include "app/effects/VideoFilters.h"
#include "controls/XcFilenameEdit.h"
#include "platform/rtl/Files.h"
#include "platform/ui/comctrls/ColorBox.h"
#include "platform/ui/stdctrls/ComboBox.h"

// The size is repeated in the header's declaration, so adding a name means changing 67 in both
// places. With fewer names than the size says, the last entries would be null pointers, and the
// constructor's loop would pass them to Add.
const char16_t* const kSubtitleCodePages[67] = {
    u"ISO-2022-JP", u"ISO-2022-JP-1", u"ISO-2022-JP-2", u"ISO-8859-1",  u"ISO-8859-2",      u"ISO-8859-3",
    u"ISO-8859-4",  u"ISO-8859-5",    u"ISO-8859-6",    u"ISO-8859-7",  u"ISO-8859-8",      u"ISO-8859-9",
    u"ISO-8859-10", u"ISO-8859-13",   u"ISO-8859-14",   u"ISO-8859-15", u"ISO-8859-16",     u"KOI8-R",
    u"KOI8-U",      u"KOI8-RU",       u"cp1250",        u"cp1251",      u"cp1252",          u"cp1253",
    u"cp1254",      u"cp1255",        u"cp1256",        u"cp1257",      u"cp850",           u"cp862",
    u"cp866",       u"cp932",         u"cp1131",        u"EUC-JP",      u"SHIFT_JIS",       u"EUC-CN",
    u"HZ",          u"GBK",           u"CP936",         u"GB18030",     u"EUC-TW",          u"BIG5",
    u"CP950",       u"BIG5-HKSCS",    u"ISO-2022-CN",   u"ISO-2022-CN-EXT", u"EUC-KR",      u"CP949",
    u"ISO-2022-KR", u"JOHAB",         u"VISCII",        u"TCVN",        u"CP1258",          u"UTF-8",
    u"UCS-2",       u"UCS-2BE",       u"UCS-2LE",       u"UCS-4",       u"UCS-4BE",         u"UCS-4LE",
    u"UTF-16",      u"UTF-16BE",      u"UTF-16LE",      u"UTF-32",      u"UTF-32BE",        u"UTF-32LE",
    u"UTF-7",
};

TFormSubtitleFilter::TFormSubtitleFilter(TComponent* owner) : TFilterDialog(owner, u"字幕", 380, 200) {
    BeginLoading();
    PlaceLabel(this, this, u"文件", 12, 16);
    edtSubtitle = Place<TXcFilenameEdit>(this, 80, 12, 288, 22);
    edtSubtitle->SetFilter(u"SSA Files(*.ssa)|*.ssa|ASS Files(*.ass)|*.ass|SRT Files(*.srt)|*.srt|"
                           u"Other Subtitle Files(*.txt)|*.txt");
    PlaceLabel(this, this, u"字体文件", 12, 50);
    edtFont = Place<TXcFilenameEdit>(this, 80, 46, 288, 22);
    SetUpFontFileEdit(*edtFont);
    PlaceLabel(this, this, u"字体颜色", 12, 84);
    cbColor = Place<TColorBox>(this, 80, 80, 140, 22);
    cbColor->SetSelected(clYellow);
    PlaceLabel(this, this, u"代码页", 12, 118);
    cbbCodePage = Place<TComboBox>(this, 80, 114, 140, 22);
    // This style keeps the text editable, so a name that is missing from the list can be typed.
    cbbCodePage->SetStyle(csDropDown);
    for (const char16_t* name : kSubtitleCodePages) cbbCodePage->Items()->Add(name);
    SetActiveControl(edtSubtitle);
    EndLoading();
}

// A font file is required here, although the filter text can be built without one.
bool TFormSubtitleFilter::CanConfirm() { return FileExists(edtSubtitle->FileName()) && FileExists(edtFont->FileName()); }

void TFormSubtitleFilter::Preload(const TSubtitleFilter& filter) {
    edtSubtitle->SetFileName(filter.SubtitleFile());
    edtFont->SetFileName(filter.FontFile());
    cbColor->SetSelected(filter.FontColor());
    // Set as text rather than by index, so a code page outside the list is still shown.
    cbbCodePage->SetText(filter.CodePage());
}

void TFormSubtitleFilter::Store(TSubtitleFilter& filter) {
    filter.SetSubtitleFile(edtSubtitle->FileName());
    filter.SetFontFile(edtFont->FileName());
    filter.SetFontColor(cbColor->Selected());
    // " cp1251 " is stored as "cp1251". A blank entry becomes an empty text, for which the filter
    // text leaves charenc out.
    filter.SetCodePage(Trim(cbbCodePage->Text()));
}

bool TSubtitleFilter::ExecuteNew() { return ExecuteFilterDialog<TFormSubtitleFilter>(*this, false); }
bool TSubtitleFilter::ExecuteEdit() { return ExecuteFilterDialog<TFormSubtitleFilter>(*this, true); }
