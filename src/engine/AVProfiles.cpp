/*
 * Turns output presets into converter options, stores the custom presets in an INI file and
 * answers questions about codec and muxer names. A custom video profile builds on the audio one:
 * applying, saving and loading run the audio part first, and the video part then adds to it or
 * overrides it. The disc and DV profiles fill the options from fixed figures and a television
 * target. One set of tables maps enumeration ordinals to FFmpeg names and back, so its order is
 * bound to the enumerations. The queries at the end load the FFmpeg libraries on demand and answer
 * no or empty when these do not load.
 */
#include "engine/AVProfiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "engine/AVConverter.h"
#include "engine/AVLib.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/UnitRegistry.h"

RTL_PUBLISHED(TAVCustomAudioProfile, c) {
    using T = TAVCustomAudioProfile;
    c.Property("SampleRate", &T::SampleRate, &T::SetSampleRate);
    c.Property("AudioEncoder", &T::AudioEncoder, &T::SetAudioEncoder);
    c.Property("AudioChannels", &T::AudioChannels, &T::SetAudioChannels);
    c.Property("AudioBitrate", &T::AudioBitrate, &T::SetAudioBitrate);
    c.Property("Format", &T::Format, &T::SetFormat);
    c.Property("Options", &T::Options, &T::SetOptions);
}

RTL_PUBLISHED(TAVCustomVideoProfile, c) {
    using T = TAVCustomVideoProfile;
    c.Property("FrameWidth", &T::FrameWidth, &T::SetFrameWidth);
    c.Property("FrameHeight", &T::FrameHeight, &T::SetFrameHeight);
    c.Property("VideoEncoder", &T::VideoEncoder, &T::SetVideoEncoder);
    c.Property("FrameRate", &T::FrameRate, &T::SetFrameRate);
    c.Property("VideoBitrate", &T::VideoBitrate, &T::SetVideoBitrate);
    c.Property("Pass", &T::Pass, &T::SetPass).Default(1);
    c.Property("FrameAspectRatio", &T::FrameAspectRatio, &T::SetFrameAspectRatio);
    // Published without a setter, so it can only be read.
    c.Property("FrameSize", &T::FrameSize);
}

RTL_PUBLISHED(TAVTargetProfile, c) {
    c.Property("Target", &TAVTargetProfile::Target, &TAVTargetProfile::SetTarget).Default(TAVTarget::pal);
}

RTL_PUBLISHED_NONE(TAVVcdProfile);
RTL_PUBLISHED_NONE(TAVSVcdProfile);
RTL_PUBLISHED_NONE(TAVDvdProfile);
RTL_PUBLISHED_NONE(TAVDvProfile);
RTL_PUBLISHED_NONE(TAVDv50Profile);

RTL_PUBLISHED(TAVImageProfile, c) {
    c.Property("ImageType", &TAVImageProfile::ImageType, &TAVImageProfile::SetImageType)
        .Default(TAVImageType::bitmap);
}

RTL_PUBLISHED(TAVX264Profile, c) {
    c.Property("preset", &TAVX264Profile::Preset, &TAVX264Profile::SetPreset);
}

namespace {

// FFmpeg's names, by ordinal. When the installed FFmpeg libraries have no
// AMR-NB encoder (Debian's default ones), a profile that asks for it fails
// when the conversion opens.
constexpr std::array<const char*, kValueCount<TCustomAudioEncoder::AMR_NB>> kAudioCodecs{
    "aac", "wmav2", "ac3", "mp2", "libmp3lame", "pcm_s16le", "real_144", "libopencore_amrnb"};
// The position of a name is the ordinal of its enumerator, here and in the other two tables. The
// last enumerator sizes the array: one name too many does not compile, but one too few leaves a
// null at the end. Insert names and enumerators at the same place.
constexpr std::array<const char*, kValueCount<TCustomVideoEncoder::FLV>> kVideoCodecs{
    "h263", "libx264", "mpeg4", "wmv2", "mpeg2video", "msmpeg4", "rv20", "libxvid", "flv"};
// F_NONE leaves the output format as it is.
constexpr std::array<const char*, kValueCount<TCustomAVFormat::F_MKV>> kMuxers{
    "", "rm", "mp4", "asf", "avi", "3gp", "3g2", "flv", "mov", "psp", "ipod", "svcd", "vcd", "vob", "dvd", "webm",
    "ac3", "matroska"};

template <class E, size_t N>
const char* NameOf(const std::array<const char*, N>& names, E value) {
    // A negative value becomes a huge size_t, so the single comparison covers both ends of the
    // range.
    const auto ordinal = static_cast<size_t>(value);
    RTL_ASSERT(ordinal < N, "Ordinal outside its enumeration");
    return names[ordinal];
}

// Kbit/s as bit/s, within the range of the options' integers.
int BitsPerSecond(double kbps) {
    // 128 kbit/s becomes 128000. Rounding comes before the checks, so a rate below half a bit per
    // second ends as 0.
    const double bits = std::round(kbps * 1000);
    // Written as a negation so that NaN, for which every comparison is false, also gives 0.
    if (!(bits > 0)) return 0;
    // Compared as a double before the cast, since casting a value beyond int is undefined: 3000000
    // kbit/s would be 3000000000 and is held at 2147483647.
    return bits >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(bits);
}

// The rate is passed on as a fraction, so one such as 30000/1001 is not rounded to a decimal.
void SetOptionsFrameRate(TAVConvertOptions& options, TFrameRateValue rate) {
    TRational value;
    value.SetNum(rate.num);
    value.SetDen(rate.den);
    options.VideoOptions()->SetFrameRate(&value);
}

TFrameRateValue TargetRate(TAVTarget target) {
    // TargetFrameRates is indexed by the ordinal of the target, so the two must keep the same
    // order.
    const auto ordinal = static_cast<size_t>(target);
    RTL_ASSERT(ordinal < TargetFrameRates.size(), "Invalid target");
    return TargetFrameRates[ordinal];
}

// An ordinal key of the profile at Index; a missing or unknown value keeps Current.
template <class E>
E ReadOrdinal(const TCustomIniFile& ini, const char* name, int index, E current) {
    // The current ordinal is the default, so a missing key passes the range check and changes
    // nothing. The check comes before the cast, which keeps a number from a damaged file from
    // becoming an enumerator that does not exist.
    const int value = ini.ReadInteger(kProfileSection, ProfileKey(name, index), static_cast<int>(current));
    const TTypeInfo* type = TypeInfo<E>();
    return value >= type->MinValue && value <= type->MaxValue ? static_cast<E>(value) : current;
}

template <class E>
void WriteOrdinal(TCustomIniFile& ini, const char* name, int index, E value) {
    // The file stores bare ordinals: reordering an enumeration would change the meaning of
    // profiles already saved.
    ini.WriteInteger(kProfileSection, ProfileKey(name, index), static_cast<int>(value));
}

// An encoder's key: a known ordinal becomes Current; any other text is kept
// in Unknown (emptied when the key is known or missing).
template <class E>
void ReadEncoder(const TCustomIniFile& ini, const char* name, int index, E& current, String& unknown) {
    const String key = ProfileKey(name, index);
    // Cleared before the early return, so text from an earlier load does not survive a file that
    // lacks the key.
    unknown.clear();
    if (!ini.ValueExists(kProfileSection, key)) return;
    const String text = ini.ReadString(kProfileSection, key, String());
    const TTypeInfo* type = TypeInfo<E>();
    int value = 0;
    // " 1 " is trimmed and selects ordinal 1, while "libx265" or a number out of range goes to
    // Unknown and leaves Current as it was. A key that is present but blank of any text leaves
    // Unknown empty and so counts as known when saving.
    if (TryStrToInt(Trim(text), value) && value >= type->MinValue && value <= type->MaxValue)
        current = static_cast<E>(value);
    else
        unknown = text;
}

template <class E>
void WriteEncoder(TCustomIniFile& ini, const char* name, int index, E value, const String& unknown) {
    // Text that was not understood goes back as it was read, so loading and saving a file does not
    // replace a foreign encoder with the current one.
    if (unknown.IsEmpty()) WriteOrdinal(ini, name, index, value);
    else ini.WriteString(kProfileSection, ProfileKey(name, index), unknown);
}

// The VCD, SVCD and DVD standards.
struct TDiscStandard {
    const char* videoCodec;
    const char* audioCodec;
    const char* format;
    int width;
    int palHeight;
    int ntscHeight; // NTSC and film
    // This and the audio rate are in bit/s and go to the options as they are, unlike the kbit/s of
    // the custom profiles.
    int videoBitrate;
    int audioBitrate;
    // Settings without a member of their own, passed on by name. ApplyDisc walks all five pairs,
    // so a standard with fewer would hand over null names.
    std::array<std::pair<const char*, const char*>, 5> codecOptions;
    int sampleRate;
};

// The lowest and highest rates equal the video rate of 1150000, which holds the stream at a
// constant rate.
constexpr TDiscStandard kVcd{"mpeg1video", "mp2", "vcd", 352, 288, 240, 1150000, 224000,
                             {{{"maxrate", "1150000"}, {"minrate", "1150000"}, {"bufsize", "327680"},
                               {"packetsize", "2324"}, {"muxrate", "1411200"}}},
                             44100};
// A lowest rate of 0 and a peak above the average, 2516000 against 2040000, let the rate vary with
// the picture.
constexpr TDiscStandard kSvcd{"mpeg2video", "mp2", "svcd", 480, 576, 480, 2040000, 224000,
                              {{{"maxrate", "2516000"}, {"minrate", "0"}, {"bufsize", "1835008"},
                                {"scan_offset", "1"}, {"packetsize", "2324"}}},
                              44100};
// Also a variable rate: 6000000 on average with peaks up to 9000000, which together with 448000
// for sound stays below the muxing rate of 10080000.
constexpr TDiscStandard kDvd{"mpeg2video", "ac3", "dvd", 720, 576, 480, 6000000, 448000,
                             {{{"maxrate", "9000000"}, {"minrate", "0"}, {"bufsize", "1835008"},
                               {"packetsize", "2048"}, {"muxrate", "10080000"}}},
                             48000};

// The display aspect of disc and DV pictures: any source fits it without
// being stretched, and every player shows it.
constexpr float kTelevisionAspect = 4.0f / 3.0f;

// Writes everything the three disc standards have in common. The channel count is left alone, so a
// profile that needs a certain one sets it after this call.
void ApplyDisc(const TDiscStandard& standard, TAVTarget target, TAVConvertOptions& options) {
    // Looked up before the first option is written, so a target outside the table is met while the
    // options are still unchanged.
    const TFrameRateValue rate = TargetRate(target);
    TVideoOptions& video = *options.VideoOptions();
    TAudioOptions& audio = *options.AudioOptions();
    video.SetVideoCodecName(standard.videoCodec);
    video.SetPixelFormat(AV_PIX_FMT_YUV420P); // the discs' sampling
    audio.SetAudioCodecName(standard.audioCodec);
    options.SetOutputFormat(standard.format);
    video.SetFrameWidth(standard.width);
    // Film shares the NTSC height: a VCD is 352x288 for PAL and 352x240 for the other targets.
    video.SetFrameHeight(target == TAVTarget::pal ? standard.palHeight : standard.ntscHeight);
    video.SetFrameAspectRatio(kTelevisionAspect);
    // The distance between key frames. At PAL's 25 frames per second 15 frames last 0.6 s, about
    // as long as 18 frames at NTSC's 29.97.
    options.CodecOptions()->Add(target == TAVTarget::pal ? "g=15" : "g=18");
    video.SetBitrate(standard.videoBitrate);
    audio.SetBitrate(standard.audioBitrate);
    for (const auto& [name, value] : standard.codecOptions) options.SetCodecOption(name, value);
    audio.SetAudioSampleRate(standard.sampleRate);
    SetOptionsFrameRate(options, rate);
}

// Sets format, picture, sampling and sound layout but no codec names or bit rates; what is set
// here stays open to changes by the caller, as the DV50 profile does.
void ApplyDv(TAVTarget target, TAVConvertOptions& options) {
    const TFrameRateValue rate = TargetRate(target);
    TVideoOptions& video = *options.VideoOptions();
    options.SetOutputFormat("dv");
    video.SetFrameWidth(720);
    video.SetFrameHeight(target == TAVTarget::pal ? 576 : 480);
    video.SetFrameAspectRatio(kTelevisionAspect);
    // DV samples colour differently in the two systems: 4:2:0 for PAL, 4:1:1 for the 480-line
    // picture.
    video.SetPixelFormat(target == TAVTarget::pal ? AV_PIX_FMT_YUV420P : AV_PIX_FMT_YUV411P);
    options.AudioOptions()->SetAudioSampleRate(48000);
    options.AudioOptions()->SetAudioChannels(2);
    SetOptionsFrameRate(options, rate);
}

} // namespace

// --- TAVCustomAudioProfile ---

String TAVCustomAudioProfile::AudioEncoderName() const { return NameOf(AudioEncoderNames, audioEncoder_); }

bool TAVCustomAudioProfile::ApplyToConverter(TAVConverter& converter) const {
    TAVConvertOptions& options = *converter.ConvertOptions();
    TAudioOptions& audio = *options.AudioOptions();
    // Video goes off before the stream copy check, so it is off for copied sound too. The video
    // profile, which runs this method first, turns it on again.
    options.VideoOptions()->SetVideoDisable(true);
    options.SubtitleOptions()->SetSubtitleDisable(true);
    // A copied stream is not encoded, so the encoder, rate and channel settings do not apply. The
    // output format and the extra options below are skipped along with them.
    if (audio.AudioStreamCopy()) return true;
    audio.SetAudioCodecName(NameOf(kAudioCodecs, audioEncoder_));
    if (format_ != TCustomAVFormat::F_NONE) options.SetOutputFormat(NameOf(kMuxers, format_));
    audio.SetBitrate(BitsPerSecond(audioBitrate_));
    audio.SetAudioSampleRate(sampleRate_);
    // Every choice other than mono1 asks for two channels.
    audio.SetAudioChannels(audioChannels_ == TCustomAudioChannels::mono1 ? 1 : 2);
    // The user's own options come after the fixed audio settings. Lines without a name are passed
    // over. In a video profile with H264, preset, mbd and level are set later than these.
    for (int i = 0; i < options_->Count(); ++i)
        if (const String name = options_->Names(i); !name.empty())
            options.SetCodecOption(name, options_->ValueFromIndex(i));
    return true;
}

void TAVCustomAudioProfile::SaveToIni(TCustomIniFile& ini, int index) const {
    TAVProfile::SaveToIni(ini, index);
    // The video profile writes the same key again with true after this method has run; the list
    // reads it to choose the class to create.
    ini.WriteBool(kProfileSection, ProfileKey("IsVideo", index), false);
    ini.WriteInteger(kProfileSection, ProfileKey("SampleRate", index), sampleRate_);
    WriteEncoder(ini, "AudioEncoder", index, audioEncoder_, unknownAudioEncoder_);
    WriteOrdinal(ini, "AudioChannels", index, audioChannels_);
    ini.WriteFloat(kProfileSection, ProfileKey("AudioBitrate", index), audioBitrate_);
    WriteOrdinal(ini, "Format", index, format_);
    // CommaText packs the option lines into a single INI value, quoting where needed, and loading
    // unpacks it the same way.
    ini.WriteString(kProfileSection, ProfileKey("Options", index), options_->CommaText());
}

void TAVCustomAudioProfile::LoadFromIni(const TCustomIniFile& ini, int index) {
    TAVProfile::LoadFromIni(ini, index);
    // The current values serve as defaults, so a file with only some of the keys changes only
    // those settings.
    sampleRate_ = ini.ReadInteger(kProfileSection, ProfileKey("SampleRate", index), sampleRate_);
    ReadEncoder(ini, "AudioEncoder", index, audioEncoder_, unknownAudioEncoder_);
    audioChannels_ = ReadOrdinal(ini, "AudioChannels", index, audioChannels_);
    audioBitrate_ = ini.ReadFloat(kProfileSection, ProfileKey("AudioBitrate", index), audioBitrate_);
    format_ = ReadOrdinal(ini, "Format", index, format_);
    options_->SetCommaText(ini.ReadString(kProfileSection, ProfileKey("Options", index), options_->CommaText()));
}

// --- TAVCustomVideoProfile ---

String TAVCustomVideoProfile::VideoEncoderName() const { return NameOf(VideoEncoderNames, videoEncoder_); }

double TAVCustomVideoProfile::FrameRateValue() const {
    // Invariant settings keep the decimal point independent of the user's locale, so "29.97" reads
    // the same everywhere. A name that is not a number gives 0.
    return StrToFloatDef(NameOf(FrameRateNames, frameRate_), 0, TFormatSettings::Invariant());
}

bool TAVCustomVideoProfile::ApplyToConverter(TAVConverter& converter) const {
    // Has to come first: it disables video, which is undone below. Its early return for copied
    // sound ends only the audio part, so the video settings are still written.
    const bool result = TAVCustomAudioProfile::ApplyToConverter(converter);
    TAVConvertOptions& options = *converter.ConvertOptions();
    TVideoOptions& video = *options.VideoOptions();
    video.SetVideoDisable(false);
    video.SetVideoCodecName(NameOf(kVideoCodecs, videoEncoder_));
    // What players and devices decode, whatever the source's sampling; even sizes follow from it.
    video.SetPixelFormat(AV_PIX_FMT_YUV420P);
    // Four of the encoders are held to one thread; H264 gets its extra options, and the rest keep
    // the thread count already set.
    switch (videoEncoder_) {
    case TCustomVideoEncoder::H263:
    case TCustomVideoEncoder::WMV2:
    case TCustomVideoEncoder::RV20:
    case TCustomVideoEncoder::FLV: options.SetThreadCount(1); break;
    case TCustomVideoEncoder::H264: {
        // A temporary without owner or list, used only to write the preset option in the one place
        // that knows how.
        TAVX264Profile x264(nullptr);
        x264.SetPreset(TPreset::faster);
        x264.ApplyToConverter(converter);
        options.SetCodecOption("mbd", "rd");
        options.SetCodecOption("level", "41");
        break;
    }
    default: break;
    }
    // 0 or less leaves the size in the options untouched, and each side is decided by itself.
    if (frameWidth_ > 0) video.SetFrameWidth(frameWidth_);
    if (frameHeight_ > 0) video.SetFrameHeight(frameHeight_);
    video.SetBitrate(BitsPerSecond(videoBitrate_));
    // The other aspect choices write nothing, so an aspect already in the options stays.
    if (frameAspectRatio_ == TAVAspectRatio::AR4_3) video.SetFrameAspectRatio(kTelevisionAspect);
    video.SetPass(pass_);
    // rOriginal leaves the frame rate unset here; for the other choices the ordinal indexes
    // FrameRates, which must follow the enumeration's order.
    if (frameRate_ != TCustomFrameRate::rOriginal) {
        const auto ordinal = static_cast<size_t>(frameRate_);
        RTL_ASSERT(ordinal < FrameRates.size(), "Ordinal outside its enumeration");
        SetOptionsFrameRate(options, FrameRates[ordinal]);
    }
    return result;
}

void TAVCustomVideoProfile::SaveToIni(TCustomIniFile& ini, int index) const {
    TAVCustomAudioProfile::SaveToIni(ini, index);
    // Must follow the inherited save, which has just written false under this key; in the other
    // order the profile would load as an audio one.
    ini.WriteBool(kProfileSection, ProfileKey("IsVideo", index), true);
    ini.WriteInteger(kProfileSection, ProfileKey("FrameWidth", index), frameWidth_);
    ini.WriteInteger(kProfileSection, ProfileKey("FrameHeight", index), frameHeight_);
    WriteEncoder(ini, "VideoEncoder", index, videoEncoder_, unknownVideoEncoder_);
    WriteOrdinal(ini, "FrameRate", index, frameRate_);
    ini.WriteInteger(kProfileSection, ProfileKey("VideoBitrate", index), videoBitrate_);
}

void TAVCustomVideoProfile::LoadFromIni(const TCustomIniFile& ini, int index) {
    // The inherited part reads the sound settings and the description; IsVideo is not read here,
    // since the list used it before creating the object.
    TAVCustomAudioProfile::LoadFromIni(ini, index);
    frameWidth_ = ini.ReadInteger(kProfileSection, ProfileKey("FrameWidth", index), frameWidth_);
    frameHeight_ = ini.ReadInteger(kProfileSection, ProfileKey("FrameHeight", index), frameHeight_);
    ReadEncoder(ini, "VideoEncoder", index, videoEncoder_, unknownVideoEncoder_);
    frameRate_ = ReadOrdinal(ini, "FrameRate", index, frameRate_);
    videoBitrate_ = ini.ReadInteger(kProfileSection, ProfileKey("VideoBitrate", index), videoBitrate_);
}

// --- Targets ---

TAVVcdProfile::TAVVcdProfile(TComponent* owner) : TAVTargetProfile(owner) {
    SetDescription("VCD");
    SetExtension(".mpg");
}

bool TAVVcdProfile::ApplyToConverter(TAVConverter& converter) const {
    TAVConvertOptions& options = *converter.ConvertOptions();
    ApplyDisc(kVcd, Target(), options);
    // Of the three disc profiles this one alone fixes stereo and sets a mux preload, both on top
    // of the shared settings.
    options.AudioOptions()->SetAudioChannels(2);
    options.MuxerOptions()->SetMuxPreload(0.44f);
    return true;
}

TAVSVcdProfile::TAVSVcdProfile(TComponent* owner) : TAVTargetProfile(owner) {
    SetDescription("SVCD");
    SetExtension(".mpg");
}

bool TAVSVcdProfile::ApplyToConverter(TAVConverter& converter) const {
    ApplyDisc(kSvcd, Target(), *converter.ConvertOptions());
    return true;
}

TAVDvdProfile::TAVDvdProfile(TComponent* owner) : TAVTargetProfile(owner) {
    SetDescription("DVD");
    SetExtension(".vob");
}

bool TAVDvdProfile::ApplyToConverter(TAVConverter& converter) const {
    ApplyDisc(kDvd, Target(), *converter.ConvertOptions());
    return true;
}

TAVDvProfile::TAVDvProfile(TComponent* owner) : TAVTargetProfile(owner) {
    SetDescription("DV");
    SetExtension(".dv");
}

bool TAVDvProfile::ApplyToConverter(TAVConverter& converter) const {
    ApplyDv(Target(), *converter.ConvertOptions());
    return true;
}

TAVDv50Profile::TAVDv50Profile(TComponent* owner) : TAVTargetProfile(owner) {
    SetDescription("DV50");
    SetExtension(".dv");
}

bool TAVDv50Profile::ApplyToConverter(TAVConverter& converter) const {
    TAVConvertOptions& options = *converter.ConvertOptions();
    ApplyDv(Target(), options);
    // Replaces the sampling ApplyDv has just chosen for the target, so it must stay after that
    // call: 4:2:2 for PAL and NTSC alike.
    options.VideoOptions()->SetPixelFormat(AV_PIX_FMT_YUV422P);
    return true;
}

// --- TAVImageProfile ---

TAVImageProfile::TAVImageProfile(TComponent* owner) : TAVProfile(owner) { SetDescription("Image Sequence Profile"); }

bool TAVImageProfile::ApplyToConverter(TAVConverter& converter) const {
    converter.ConvertOptions()->SetThreadCount(1);
    return true;
}

// --- TAVX264Profile ---

TAVX264Profile::TAVX264Profile(TComponent* owner) : TAVProfile(owner) {
    SetDescription("H264 Profile");
    SetExtension(".mp4");
}

bool TAVX264Profile::ApplyToConverter(TAVConverter& converter) const {
    // The enumerator's own name is the option's value, so the names in TPreset must be spelled as
    // the encoder spells its presets.
    converter.ConvertOptions()->SetCodecOption("preset", EnumName(preset_));
    return true;
}

namespace {
// The one list for both registering and unregistering, so the two cannot drift apart. A class
// added here also needs the array size raised.
std::array<TClass, 8> StreamableProfiles() {
    return {TAVVcdProfile::StaticClass(),   TAVSVcdProfile::StaticClass(),         TAVDvdProfile::StaticClass(),
            TAVDvProfile::StaticClass(),    TAVDv50Profile::StaticClass(),         TAVImageProfile::StaticClass(),
            TAVCustomAudioProfile::StaticClass(), TAVCustomVideoProfile::StaticClass()};
}

// Exists for its initializer, which hands both callbacks to RegisterUnit during static
// initialization; the comma operator then yields true as the value.
const bool avProfilesRegistered = (RegisterUnit(
                                 "AVProfiles",
                                 [] {
                                     for (TClass cls : StreamableProfiles()) RegisterClass(cls);
                                 },
                                 [] {
                                     for (TClass cls : StreamableProfiles()) UnRegisterClass(cls);
                                 }),
                             true);
} // namespace

namespace {

template <size_t N>
int IndexOfName(const std::array<const char*, N>& names, const std::string& name) {
    // The first entry of kMuxers is empty, so an empty name would match it at 0; it counts as not
    // found instead.
    if (name.empty()) return -1;
    // Compares text exactly, case included: in kMuxers "mp4" gives 2 and "matroska" 17.
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<int>(i);
    return -1;
}

} // namespace

// These three give an ordinal or -1; callers must rule out -1 before casting to the enumeration.
int CustomVideoEncoderOf(const std::string& codecName) { return IndexOfName(kVideoCodecs, codecName); }
int CustomAudioEncoderOf(const std::string& codecName) { return IndexOfName(kAudioCodecs, codecName); }
int CustomFormatOf(const String& muxerName) { return IndexOfName(kMuxers, muxerName.ToUtf8()); }

std::string CustomVideoCodecName(TCustomVideoEncoder encoder) { return NameOf(kVideoCodecs, encoder); }
std::string CustomAudioCodecName(TCustomAudioEncoder encoder) { return NameOf(kAudioCodecs, encoder); }
// The reverse direction; F_NONE gives an empty string, which CustomFormatOf does not turn back
// into F_NONE but into -1.
std::string CustomMuxerName(TCustomAVFormat format) { return NameOf(kMuxers, format); }

namespace {

// Turns a failed load into false, so the queries below can answer without raising. Exceptions of
// other classes still pass through.
bool LibrariesLoad() {
    try {
        LoadAVLib();
        return true;
    } catch (const EAVLibError&) {
        return false;
    }
}

const AVOutputFormat* MuxerNamed(const std::string& muxerName) {
    // The load is tested before the call, because the avlib functions can be used only once the
    // libraries are there. An empty name is settled without loading anything.
    return muxerName.empty() || !LibrariesLoad() ? nullptr
                                                 : avlib::av_guess_format(muxerName.c_str(), nullptr, nullptr);
}

} // namespace

bool HasEncoder(const std::string& codecName) {
    // The && keeps the lookup from running when the libraries did not load.
    return LibrariesLoad() && avlib::avcodec_find_encoder_by_name(codecName.c_str());
}

bool HasMuxer(const std::string& muxerName) { return MuxerNamed(muxerName) != nullptr; }

std::string MuxerOfExtension(const String& extension) {
    if (extension.IsEmpty() || !LibrariesLoad()) return std::string();
    // FFmpeg guesses from a file name, so one is made up: ".mkv" becomes "output.mkv" and gives
    // "matroska". The extension must bring its dot, or the name would have none.
    const AVOutputFormat* muxer = avlib::av_guess_format(nullptr, ("output" + extension).ToUtf8().c_str(), nullptr);
    return muxer ? muxer->name : std::string();
}

bool MuxerStores(const std::string& muxerName, const std::string& codecName) {
    const AVOutputFormat* muxer = MuxerNamed(muxerName);
    // An unknown muxer skips the encoder lookup, which also covers the case that the libraries did
    // not load.
    const AVCodec* encoder = muxer ? avlib::avcodec_find_encoder_by_name(codecName.c_str()) : nullptr;
    // FFmpeg answers 1 for yes, 0 for no and a negative code when the muxer does not tell; only a
    // clear no counts as not storable.
    return encoder && avlib::avformat_query_codec(muxer, encoder->id, FF_COMPLIANCE_NORMAL) != 0;
}
