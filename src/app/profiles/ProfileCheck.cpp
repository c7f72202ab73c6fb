/*
 * Judges whether profile choices can be written with the loaded libraries. The functions for a
 * single entry turn it into a codec or muxer name, ask the engine for that name and answer with a
 * reason or an empty string. ProfileFaults joins their answers with checks of the extension, the
 * rates, the picture size and what the container stores, and collects the faults instead of
 * stopping at the first.
 */
#include "app/profiles/ProfileCheck.h"

#include <algorithm>
#include <string>

#include "engine/AVProfiles.h"
#include "platform/rtl/Format.h"

namespace {

// The only picture sizes the H.263 encoder writes (its sqcif to 16cif).
constexpr TAVFrameSize kH263Sizes[] = {fsSqcif, fsQcif, fsCif, fs4cif, fs16cif};

// The enum's ordinal is the index, so Names must follow the enum's order and the value must be
// below N; neither is checked here.
template <class E, size_t N>
String NameOf(const std::array<const char*, N>& names, E value) {
    return String(names[static_cast<size_t>(value)]);
}

// Whether an entry of Names (by ordinal) has an encoder Muxer stores.
template <class E, size_t N>
bool StoresAny(const std::array<const char*, N>&, const std::string& muxer, std::string (*codecOf)(E)) {
    // The array serves only to fix N, the number of ordinals tried. An encoder counts only when it
    // is both present and storable, and the first such one ends the search.
    for (size_t i = 0; i < N; ++i)
        if (const std::string codec = codecOf(static_cast<E>(i)); HasEncoder(codec) && MuxerStores(muxer, codec))
            return true;
    return false;
}

// The muxer a profile writes with: its format's, else the one its extension names.
std::string MuxerOf(const TAVCustomAudioProfile& profile) {
    // An extension that belongs to no format gives an empty name, which ProfileFaults tests for.
    return profile.Format() == TCustomAVFormat::F_NONE ? MuxerOfExtension(profile.GetExtension())
                                                       : CustomMuxerName(profile.Format());
}

} // namespace

String VideoEncoderUnavailable(TCustomVideoEncoder encoder) {
    const std::string codec = CustomVideoCodecName(encoder);
    return HasEncoder(codec) ? String() : u"缺少编码器 " + String(codec);
}

String AudioEncoderUnavailable(TCustomAudioEncoder encoder) {
    const std::string codec = CustomAudioCodecName(encoder);
    return HasEncoder(codec) ? String() : u"缺少编码器 " + String(codec);
}

String FormatUnavailable(TCustomAVFormat format) {
    // Having no format is no fault here; ProfileFaults then judges the extension in its place.
    if (format == TCustomAVFormat::F_NONE) return String();
    const std::string muxer = CustomMuxerName(format);
    if (!HasMuxer(muxer)) return u"缺少格式 " + String(muxer);
    // One encoder of either kind is enough, so a container for sound alone passes through the
    // audio table.
    if (StoresAny(VideoEncoderNames, muxer, CustomVideoCodecName) ||
        StoresAny(AudioEncoderNames, muxer, CustomAudioCodecName))
        return String();
    return u"不能存放可选的任何编码器";
}

std::vector<String> ProfileFaults(const TAVCustomAudioProfile& profile) {
    std::vector<String> faults;
    const auto* video = dynamic_cast<const TAVCustomVideoProfile*>(&profile);
    const String extension = profile.GetExtension();
    const std::string muxer = MuxerOf(profile);
    // A lone dot counts as no suffix. It is not empty, though, so without a format and a muxer the
    // next check adds its own line for it.
    if (extension.IsEmpty() || extension == u".") faults.push_back(u"没有文件后缀");
    if (profile.Format() == TCustomAVFormat::F_NONE && muxer.empty() && !extension.IsEmpty())
        faults.push_back(Format(u"没有选文件格式，后缀“%s”也不对应任何格式", {extension}));
    if (const String why = FormatUnavailable(profile.Format()); !why.IsEmpty())
        faults.push_back(Format(u"文件格式 %s 不可用：%s", {NameOf(FormatNames, profile.Format()), why}));
    // The encoder, whether this build knows it, whether the libraries have it
    // and whether the container stores it.
    const auto checkEncoder = [&](const String& kind, const String& unknown, const String& name,
                                  const std::string& codec, const String& missing) {
        // At most one line comes out per encoder. The container is asked only about an encoder
        // that is known and present, and only when the muxer itself is there.
        if (!unknown.IsEmpty() || !missing.IsEmpty())
            faults.push_back(Format(u"%s编码器 %s 不可用：%s", {kind, unknown.IsEmpty() ? name : unknown,
                                                               unknown.IsEmpty() ? missing : String(kUnknownEncoder)}));
        else if (!muxer.empty() && HasMuxer(muxer) && !MuxerStores(muxer, codec))
            faults.push_back(Format(u"%s 格式不能存放 %s 编码的%s", {String(muxer), name, kind}));
    };
    if (video) {
        checkEncoder(u"视频", video->UnknownVideoEncoder(), NameOf(VideoEncoderNames, video->VideoEncoder()),
                     CustomVideoCodecName(video->VideoEncoder()), VideoEncoderUnavailable(video->VideoEncoder()));
        // The size matters only once the encoder is known to be H263; for an unknown encoder value
        // the table entry is not relied on.
        if (video->UnknownVideoEncoder().IsEmpty() && video->VideoEncoder() == TCustomVideoEncoder::H263 &&
            std::find(std::begin(kH263Sizes), std::end(kH263Sizes), video->FrameSize()) == std::end(kH263Sizes))
            faults.push_back(u"H263 只能编码 128x96、176x144、352x288、704x576 或 1408x1152 的画面，请选其中一个屏幕尺寸");
        if (video->VideoBitrate() <= 0) faults.push_back(u"没有选视频码率");
    }
    // The sound checks run for profiles with and without a picture.
    checkEncoder(u"音频", profile.UnknownAudioEncoder(), NameOf(AudioEncoderNames, profile.AudioEncoder()),
                 CustomAudioCodecName(profile.AudioEncoder()), AudioEncoderUnavailable(profile.AudioEncoder()));
    if (profile.SampleRate() <= 0) faults.push_back(u"没有选采样率");
    // Uncompressed sound has no rate to choose.
    if (profile.AudioBitrate() <= 0 && profile.AudioEncoder() != TCustomAudioEncoder::PCM_S16LE)
        faults.push_back(u"没有选音频码率");
    return faults;
}
