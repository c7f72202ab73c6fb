/*
 * Shows one profile in a set of edits and combo boxes and writes the user's changes straight back
 * into it. SetProfile fills the controls, with loading_ raised so that its own assignments are not
 * taken for edits; after that, a change in one control goes through ProfileChanged, which stores
 * them all and then notifies the listener. Encoder and format items carry their enum ordinal,
 * because unusable entries are left out and positions shift. The other lists are matched by
 * position or by text. A profile of no custom kind is first applied to a temporary converter, and
 * the resulting options are what is shown.
 */
#include "app/profiles/ProfileParameters.h"
#include "app/shared/FormLabels.h"

#include <cstdint>
#include <iterator>

#include "app/profiles/ProfileCheck.h"
#include "engine/AVConverter.h"
#include "engine/AVProfiles.h"
#include "platform/rtl/Conversions.h"
#include "platform/ui/stdctrls/ComboBox.h"
#include "platform/ui/stdctrls/Edits.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/Panel.h"
#include "platform/ui/stdctrls/StdButtons.h"

namespace {

constexpr const char16_t* kProfileSampleRates[] = {u"8000",  u"16000", u"22050", u"32000",
                                                   u"41000", u"44100", u"48000"};
constexpr const char16_t* kProfileAudioBitrates[] = {u"12.2", u"32",  u"64",  u"80",  u"96", u"112",
                                                     u"128",  u"160", u"192", u"224", u"448"};
constexpr const char16_t* kProfileVideoBitrates[] = {u"128",  u"192",  u"256",  u"384",  u"512",  u"640",
                                                     u"768",  u"900",  u"1000", u"1200", u"1500", u"1800",
                                                     u"2000", u"2500", u"3000", u"4000", u"5000", u"6000",
                                                     u"8000", u"12000", u"15000", u"35000"};
constexpr int kProfileComboWidth = 150;

template <class Names>
void AddProfileNames(TComboBox& combo, const Names& names) {
    for (const auto& name : names) combo.Items()->Add(String(name));
}

template <class E>
int Ordinal(E value) {
    return static_cast<int>(value);
}

// What the item of a value this build does not know holds (the lists answer
// -1 for an error).
constexpr intptr_t kUnknownValueItem = -2;

// An item of Combo for a value that cannot be written with, and why, holding Ordinal.
void AddUnusable(TComboBox& combo, const String& value, const String& why, intptr_t ordinal) {
    // The object slot holds a plain number cast to a pointer, so it must be cast back and never
    // dereferenced.
    combo.Items()->AddObject(value + u"（不可用：" + why + u"）", reinterpret_cast<TObject*>(ordinal));
}

// The lists of encoders and formats: each item keeps its entry's ordinal. An
// entry the libraries cannot write with is left out, unless it is Held (the
// shown profile's): then it is listed with the reason. A value this build
// does not know (Unknown, the shown profile's) is listed last.
template <class E, size_t N>
void FillChoices(TComboBox& combo, const std::array<const char*, N>& names, String (*unavailable)(E), int held,
                 const String& unknown = String()) {
    combo.Items()->BeginUpdate();
    combo.Items()->Clear();
    // The index i serves as both the position in names and the enum value, so names must stay in
    // the enum's order.
    for (size_t i = 0; i < N; ++i) {
        const String why = unavailable(static_cast<E>(i));
        // Positions and ordinals part here: if entry 1 is left out, entry 2 becomes item 1 but
        // still holds 2. The format and encoder lists must therefore be read and set through
        // ChosenOrdinal and ChooseOrdinal, not by ItemIndex.
        if (why.IsEmpty()) combo.Items()->AddObject(String(names[i]), reinterpret_cast<TObject*>(static_cast<intptr_t>(i)));
        else if (int(i) == held) AddUnusable(combo, String(names[i]), why, intptr_t(i));
    }
    if (!unknown.IsEmpty()) AddUnusable(combo, unknown, kUnknownEncoder, kUnknownValueItem);
    combo.Items()->EndUpdate();
}

// What the encoder's list shows: the item of Known, or the one of Unknown.
template <class E>
int ShownOrdinal(E known, const String& unknown) {
    // An unknown name takes precedence: the known value beside it is then not shown as the
    // profile's choice.
    return unknown.IsEmpty() ? static_cast<int>(known) : int(kUnknownValueItem);
}

// The ordinal of the chosen item; -1 when none is, or the unknown value's is.
int ChosenOrdinal(TComboBox& combo) {
    const int item = combo.ItemIndex();
    // No selection is folded into the unknown value's marker, so both come out as -1 and
    // ProfileChanged leaves the profile's encoder or format alone.
    const intptr_t held = item < 0 ? kUnknownValueItem : reinterpret_cast<intptr_t>(combo.Items()->Objects(item));
    return held == kUnknownValueItem ? -1 : int(held);
}

// Items hold 0 and up, or -2 for an unknown value. An ordinal of -1 therefore matches nothing, and
// the selection is cleared.
void ChooseOrdinal(TComboBox& combo, int ordinal) {
    int found = -1;
    for (int i = 0; i < combo.Items()->Count() && found < 0; ++i)
        if (reinterpret_cast<intptr_t>(combo.Items()->Objects(i)) == ordinal) found = i;
    combo.SetItemIndex(found);
}

// The custom frame rate of Rate; -1 when none is.
int FrameRateIndexOf(const TRational& rate) {
    // Fractions are compared by cross-multiplying, so unreduced ones match: 60000/2002 equals
    // 30000/1001 because 60000 * 1001 = 30000 * 2002. The products are 64-bit since, for instance,
    // 30000 * 90000 no longer fits an int. The denominator test keeps 0/0 from matching every
    // entry. Entry 0 is left out of the search and is never the result.
    for (size_t i = 1; i < FrameRates.size(); ++i)
        if (int64_t(FrameRates[i].num) * rate.den() == int64_t(rate.num()) * FrameRates[i].den && rate.den() != 0)
            return int(i);
    return -1;
}

} // namespace

// The text must match exactly, and the first match wins. SetProfile and ShowFixedProfile pass the
// result straight to SetItemIndex, so a value the list lacks leaves its combo blank.
int ComboItemOf(const TComboBox& combo, const String& text) {
    for (int i = 0; i < combo.Items()->Count(); ++i)
        if (combo.Items()->Strings(i) == text) return i;
    return -1;
}

TFrameProfile::TFrameProfile(TComponent* owner) : TFrame(owner) {
    SetBounds(0, 0, 380, 330);
    pnlTop = new TPanel(this);
    pnlTop->SetBounds(0, 0, 380, 100);
    pnlTop->SetBevelOuter(bvNone);
    pnlTop->SetCaption(u"");
    pnlTop->SetParent(this);
    edtExtension = AddEdit(pnlTop, u"文件后缀", 8, 8, 80);
    cbbFormat = AddCombo(pnlTop, u"文件格式", 196, 8);
    // With -1 as the held entry no unusable format is listed. SetProfile refills this list and
    // both encoder lists for each profile it shows.
    FillChoices(*cbbFormat, FormatNames, FormatUnavailable, -1);
    edtDescript = AddEdit(pnlTop, u"格式描述", 8, 56, 340);

    grpAudio = new TGroupBox(this);
    grpAudio->SetCaption(u"音频设置");
    grpAudio->SetBounds(0, 104, 380, 108);
    grpAudio->SetParent(this);
    cbbSampleRate = AddCombo(grpAudio, u"采样率", 8, 20);
    for (const char16_t* rate : kProfileSampleRates) cbbSampleRate->Items()->Add(rate);
    cbbAudioEncoder = AddCombo(grpAudio, u"音频编码器", 196, 20);
    FillChoices(*cbbAudioEncoder, AudioEncoderNames, AudioEncoderUnavailable, -1);
    cbbChannels = AddCombo(grpAudio, u"声道", 8, 62);
    AddProfileNames(*cbbChannels, ChannelNames);
    cbbAudioBitrate = AddCombo(grpAudio, u"音频码率(kbps)", 196, 62);
    for (const char16_t* rate : kProfileAudioBitrates) cbbAudioBitrate->Items()->Add(rate);

    grpVideo = new TGroupBox(this);
    grpVideo->SetCaption(u"视频设置");
    grpVideo->SetBounds(0, 218, 380, 108);
    grpVideo->SetParent(this);
    cbbFrameSize = AddCombo(grpVideo, u"屏幕尺寸", 8, 20);
    // Items follow the table's rows one for one; ProfileChanged uses the item index to look the
    // width and height up again.
    for (const TFrameSizeRow& row : FrameSizeTable) cbbFrameSize->Items()->Add(String(row.name));
    cbbVideoEncoder = AddCombo(grpVideo, u"视频编码器", 196, 20);
    FillChoices(*cbbVideoEncoder, VideoEncoderNames, VideoEncoderUnavailable, -1);
    cbbFrameRate = AddCombo(grpVideo, u"帧率", 8, 62);
    AddProfileNames(*cbbFrameRate, FrameRateNames);
    cbbVideoBitrate = AddCombo(grpVideo, u"视频码率(kbps)", 196, 62);
    for (const char16_t* rate : kProfileVideoBitrates) cbbVideoBitrate->Items()->Add(rate);
    // There is no profile yet, so nothing can be edited until SetProfile is called.
    EnableAll(false);
}

TComboBox* TFrameProfile::AddCombo(TWinControl* parent, const String& caption, int left, int top) {
    PlaceLabel(this, parent, caption, left, top);
    auto* combo = new TComboBox(this);
    // A drop-down list allows picking only, so the text ProfileChanged converts to a number is one
    // of the items added here.
    combo->SetStyle(csDropDownList);
    combo->SetBounds(left, top + 16, kProfileComboWidth, 22);
    combo->SetParent(parent);
    combo->OnChange = [this](TObject* sender) { ProfileChanged(sender); };
    return combo;
}

TEdit* TFrameProfile::AddEdit(TWinControl* parent, const String& caption, int left, int top, int width) {
    PlaceLabel(this, parent, caption, left, top);
    auto* edit = new TEdit(this);
    edit->SetBounds(left, top + 16, width, 22);
    edit->SetParent(parent);
    edit->OnChange = [this](TObject* sender) { ProfileChanged(sender); };
    return edit;
}

void TFrameProfile::EnableAll(bool enabled) {
    for (TWinControl* control : std::initializer_list<TWinControl*>{
             edtExtension, cbbFormat, edtDescript, cbbSampleRate, cbbAudioEncoder, cbbChannels, cbbAudioBitrate,
             cbbFrameSize, cbbVideoEncoder, cbbFrameRate, cbbVideoBitrate})
        control->SetEnabled(enabled);
}

void TFrameProfile::SetProfile(TAVProfile* profile) {
    profile_ = profile;
    // profile_ already points at the new profile, so a change event during loading would write
    // half-filled controls into it. The flag makes ProfileChanged return until every control is
    // set.
    loading_ = true;
    const auto* custom = dynamic_cast<const TAVCustomAudioProfile*>(profile);
    const auto* customVideo = dynamic_cast<const TAVCustomVideoProfile*>(profile);
    // The three lists are rebuilt for each profile: the entry kept for the previous one goes, and
    // this one's own entry stays visible even when it cannot be written with.
    FillChoices(*cbbFormat, FormatNames, FormatUnavailable, custom ? Ordinal(custom->Format()) : -1);
    FillChoices(*cbbAudioEncoder, AudioEncoderNames, AudioEncoderUnavailable,
                custom ? Ordinal(custom->AudioEncoder()) : -1, custom ? custom->UnknownAudioEncoder() : String());
    FillChoices(*cbbVideoEncoder, VideoEncoderNames, VideoEncoderUnavailable,
                customVideo ? Ordinal(customVideo->VideoEncoder()) : -1,
                customVideo ? customVideo->UnknownVideoEncoder() : String());
    EnableAll(profile != nullptr);
    // Cleared first, so that controls the branches below do not fill show nothing of the previous
    // profile.
    for (TComboBox* combo : {cbbFormat, cbbSampleRate, cbbAudioEncoder, cbbChannels, cbbAudioBitrate, cbbFrameSize,
                             cbbVideoEncoder, cbbFrameRate, cbbVideoBitrate})
        combo->SetItemIndex(-1);
    edtDescript->SetText(profile ? profile->Description() : String());
    edtExtension->SetText(profile ? profile->GetExtension() : String());
    // This test and the one for a custom audio profile are independent: a profile that is both
    // kinds fills both groups, while an audio-only one leaves the video controls blank and
    // disabled.
    if (auto* video = dynamic_cast<TAVCustomVideoProfile*>(profile)) {
        cbbFrameSize->SetItemIndex(Ordinal(video->FrameSize()));
        ChooseOrdinal(*cbbVideoEncoder, ShownOrdinal(video->VideoEncoder(), video->UnknownVideoEncoder()));
        cbbFrameRate->SetItemIndex(Ordinal(video->FrameRate()));
        // A bitrate of 700 is not in the list and gives -1, a blank combo. ProfileChanged skips
        // blank combos, so editing another field keeps the 700.
        cbbVideoBitrate->SetItemIndex(ComboItemOf(*cbbVideoBitrate, IntToStr(video->VideoBitrate())));
    } else {
        for (TComboBox* combo : {cbbFrameSize, cbbVideoEncoder, cbbFrameRate, cbbVideoBitrate})
            combo->SetEnabled(false);
    }
    if (auto* audio = dynamic_cast<TAVCustomAudioProfile*>(profile)) {
        ChooseOrdinal(*cbbAudioEncoder, ShownOrdinal(audio->AudioEncoder(), audio->UnknownAudioEncoder()));
        cbbChannels->SetItemIndex(Ordinal(audio->AudioChannels()));
        cbbAudioBitrate->SetItemIndex(ComboItemOf(*cbbAudioBitrate, FloatToStr(audio->AudioBitrate())));
        cbbSampleRate->SetItemIndex(ComboItemOf(*cbbSampleRate, IntToStr(audio->SampleRate())));
        ChooseOrdinal(*cbbFormat, Ordinal(audio->Format()));
    } else if (profile) {
        ShowFixedProfile(*profile);
    }
    loading_ = false;
}

// Reads a profile's parameters by their effect: it is applied to a converter that lives only for
// this call, and the options it set are mapped back to list items. Options without a matching item
// show blank.
void TFrameProfile::ShowFixedProfile(const TAVProfile& profile) {
    TAVConverter scratch(nullptr);
    profile.ApplyToConverter(scratch);
    const TAVConvertOptions& options = *scratch.ConvertOptions();
    const TVideoOptions& video = *options.VideoOptions();
    const TAudioOptions& audio = *options.AudioOptions();
    cbbFrameSize->SetItemIndex(Ordinal(FrameSizeOf(video.FrameWidth(), video.FrameHeight())));
    ChooseOrdinal(*cbbVideoEncoder, CustomVideoEncoderOf(video.VideoCodecName()));
    cbbFrameRate->SetItemIndex(FrameRateIndexOf(*video.FrameRate()));
    // The options hold bits per second and the list kilobits: 1500000 becomes "1500". The division
    // drops any remainder, so 1500400 shows as "1500" too.
    cbbVideoBitrate->SetItemIndex(ComboItemOf(*cbbVideoBitrate, IntToStr(video.Bitrate() / 1000)));
    ChooseOrdinal(*cbbAudioEncoder, CustomAudioEncoderOf(audio.AudioCodecName().ToUtf8()));
    // Item 0 is one channel and item 1 is two; any other count shows blank.
    cbbChannels->SetItemIndex(audio.AudioChannels() == 1 ? 0 : audio.AudioChannels() == 2 ? 1 : -1);
    // Divided as floating point to keep the fraction: 12200 gives 12.2, which an integer division
    // would cut to 12.
    cbbAudioBitrate->SetItemIndex(ComboItemOf(*cbbAudioBitrate, FloatToStr(audio.Bitrate() / 1000.0)));
    cbbSampleRate->SetItemIndex(ComboItemOf(*cbbSampleRate, IntToStr(audio.AudioSampleRate())));
    ChooseOrdinal(*cbbFormat, CustomFormatOf(options.OutputFormat()));
    // Has to follow SetProfile's EnableAll call, which enabled the controls for any profile that
    // is not null.
    EnableAll(false);
}

// One handler serves every control and stores all of them, whichever changed. It does nothing
// while loading or when the profile is not a custom one.
void TFrameProfile::ProfileChanged(TObject*) {
    auto* audio = dynamic_cast<TAVCustomAudioProfile*>(profile_);
    if (loading_ || !audio) return;
    if (cbbSampleRate->ItemIndex() >= 0) audio->SetSampleRate(StrToInt(cbbSampleRate->Text()));
    // An entry marked unusable still holds its real ordinal and is stored back unchanged; an
    // unknown encoder gives -1 and stays as it is until the user picks another.
    if (const int encoder = ChosenOrdinal(*cbbAudioEncoder); encoder >= 0)
        audio->SetAudioEncoder(static_cast<TCustomAudioEncoder>(encoder));
    if (cbbChannels->ItemIndex() >= 0)
        audio->SetAudioChannels(static_cast<TCustomAudioChannels>(cbbChannels->ItemIndex()));
    if (cbbAudioBitrate->ItemIndex() >= 0) audio->SetAudioBitrate(StrToFloat(cbbAudioBitrate->Text()));
    if (const int format = ChosenOrdinal(*cbbFormat); format >= 0) audio->SetFormat(static_cast<TCustomAVFormat>(format));
    // Unlike the combos, the edits have no blank state to skip: an emptied field is stored as an
    // empty text.
    audio->SetExtension(Trim(edtExtension->Text()));
    audio->SetDescription(Trim(edtDescript->Text()));
    if (auto* video = dynamic_cast<TAVCustomVideoProfile*>(audio)) {
        if (const int size = cbbFrameSize->ItemIndex(); size >= 0) {
            video->SetFrameWidth(FrameSizeTable[size_t(size)].width);
            video->SetFrameHeight(FrameSizeTable[size_t(size)].height);
        }
        if (const int encoder = ChosenOrdinal(*cbbVideoEncoder); encoder >= 0)
            video->SetVideoEncoder(static_cast<TCustomVideoEncoder>(encoder));
        if (cbbFrameRate->ItemIndex() >= 0)
            video->SetFrameRate(static_cast<TCustomFrameRate>(cbbFrameRate->ItemIndex()));
        if (cbbVideoBitrate->ItemIndex() >= 0) video->SetVideoBitrate(StrToInt(cbbVideoBitrate->Text()));
    }
    // Comes last, so a listener that reads the profile finds every value of this change in it.
    if (OnProfileChanged) OnProfileChanged(this);
}
