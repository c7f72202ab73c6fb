/*
 * Lays out two groups of caption and value labels side by side, with a fault text over the same
 * area. The Show methods only turn the values they are given into captions; the frame keeps no
 * profile and does no lookup of its own. ShowFaults and ClearFaults switch between the groups and
 * the fault text, so one of the two is visible at a time. Label values survive that switch, and
 * can be set while the groups are hidden.
 */
#include "app/profiles/ProfileSummary.h"

#include "app/shared/FormLabels.h"
#include "engine/ProfileTables.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Format.h"
#include "platform/ui/Colors.h"
#include "platform/ui/stdctrls/Label.h"
#include "platform/ui/stdctrls/StdButtons.h"

namespace {

constexpr int kInfoGroupWidth = 180;
constexpr int kInfoGroupHeight = 112;
constexpr int kInfoRowHeight = 22;
constexpr int kInfoCaptionWidth = 64;

} // namespace

TFrameVideoInfo::TFrameVideoInfo(TComponent* owner) : TFrame(owner) {
    SetBounds(0, 0, 2 * kInfoGroupWidth + 8, kInfoGroupHeight);
    grpVideo = new TGroupBox(this);
    grpVideo->SetCaption(u"视频信息");
    grpVideo->SetBounds(0, 0, kInfoGroupWidth, kInfoGroupHeight);
    grpVideo->SetParent(this);
    lblVEncoder = AddValue(grpVideo, u"编码器：", 0);
    lblFrameSize = AddValue(grpVideo, u"分辨率：", 1);
    lblFrameRate = AddValue(grpVideo, u"帧率：", 2);
    lblVideoBitrate = AddValue(grpVideo, u"码率：", 3);

    grpAudio = new TGroupBox(this);
    grpAudio->SetCaption(u"音频信息");
    grpAudio->SetBounds(kInfoGroupWidth + 8, 0, kInfoGroupWidth, kInfoGroupHeight);
    grpAudio->SetEnabled(false);
    grpAudio->SetParent(this);
    lblAudioEncoder = AddValue(grpAudio, u"编码器：", 0);
    lblChannels = AddValue(grpAudio, u"声道：", 1);
    lblSampleRate = AddValue(grpAudio, u"采样率：", 2);
    lblAudioBitrate = AddValue(grpAudio, u"码率：", 3);

    lblFaults = new TLabel(this);
    // A fixed size with word wrap keeps a long fault inside the area of the two groups, 2 * 180 +
    // 8 = 368 wide.
    lblFaults->SetAutoSize(false);
    lblFaults->SetWordWrap(true);
    lblFaults->SetBounds(0, 0, 2 * kInfoGroupWidth + 8, kInfoGroupHeight);
    lblFaults->Font()->SetColor(clRed);
    lblFaults->SetVisible(false);
    lblFaults->SetParent(this);
}

void TFrameVideoInfo::ShowFaults(const String& heading, const std::vector<String>& faults) {
    // Each fault starts a new line under the heading; with no faults the heading stands alone.
    String text = heading;
    for (const String& fault : faults) text += u"\n" + fault;
    lblFaults->SetCaption(text);
    grpVideo->SetVisible(false);
    grpAudio->SetVisible(false);
    lblFaults->SetVisible(true);
}

void TFrameVideoInfo::ClearFaults() {
    lblFaults->SetVisible(false);
    lblFaults->SetCaption(String());
    grpVideo->SetVisible(true);
    grpAudio->SetVisible(true);
}

TLabel* TFrameVideoInfo::AddValue(TGroupBox* group, const String& caption, int row) {
    // Rows start 20 below the group's top and are 22 apart, so row 3 sits at 86 in a group 112
    // high.
    const int top = 20 + row * kInfoRowHeight;
    PlaceLabel(this, group, caption, 8, top);
    TLabel* value = PlaceLabel(this, group, u"", 8 + kInfoCaptionWidth, top);
    // The width is fixed because captions change later: 180 - 64 - 16 = 100, which from a left
    // edge of 72 ends 8 short of the group's border.
    value->SetAutoSize(false);
    value->SetWidth(kInfoGroupWidth - kInfoCaptionWidth - 16);
    return value;
}

void TFrameVideoInfo::ShowAudioInfo(const String& encoder, int sampleRate, double bitRate, int channels) {
    lblAudioEncoder->SetCaption(encoder);
    lblChannels->SetCaption(channels <= 0 ? u"mono" : u"stereo");
    lblSampleRate->SetCaption(IntToStr(sampleRate));
    lblAudioBitrate->SetCaption(FloatToStr(bitRate));
}

void TFrameVideoInfo::ShowVideoInfo(const String& encoder, int width, int bitRate, double frameRate, int height) {
    lblVEncoder->SetCaption(encoder);
    // A profile that keeps the source's size or rate says so, as the profile editor lists it.
    const bool originalSize = width <= 0 && height <= 0;
    // Both sides must be 0 or less to read as the original size; a width of 0 with a height of 720
    // is printed as 0x720.
    lblFrameSize->SetCaption(originalSize ? String(FrameSizeTable[size_t(fsOriginal)].name)
                                          : Format(u"%dx%d", {width, height}));
    // Two decimals tell close rates apart: 30000/1001 reads 29.97, not 30.00.
    lblFrameRate->SetCaption(frameRate <= 0 ? String(FrameRateNames[size_t(TCustomFrameRate::rOriginal)])
                                            : Format(u"%.2f", {frameRate}));
    lblVideoBitrate->SetCaption(IntToStr(bitRate));
}

void TFrameVideoInfo::ClearVideoInfo() {
    for (TLabel* label : {lblVEncoder, lblFrameSize, lblFrameRate, lblVideoBitrate}) label->SetCaption(u"");
}

void TFrameVideoInfo::ClearAudioInfo() {
    for (TLabel* label : {lblAudioEncoder, lblChannels, lblSampleRate, lblAudioBitrate}) label->SetCaption(u"");
}
