/*
 * Sorts name=value lines into default options for FFmpeg's codecs and formats, and picks from a
 * codec set those that suit one stream. Apply feeds SetDefault, which looks names up in FFmpeg's
 * classes; StreamCodecOptions filters by media type and direction. Lookups go through avlib
 * pointers, so the libraries must be loaded first.
 */
#include "engine/AVOptions.h"

#include "platform/rtl/StringList.h"

namespace {

const AVOption* FindOption(const AVClass* cls, const char* name, int flags, int search) {
    // The fake-object flag lets the address of a class pointer stand in for an object, so a lookup
    // needs no allocated context.
    return avlib::av_opt_find(&cls, name, nullptr, flags, search | AV_OPT_SEARCH_FAKE_OBJ);
}

} // namespace

// A name known to both classes goes into both sets; one known to neither is dropped silently.
void TAVOptionState::SetDefault(const std::string& name, const std::string& value) {
    const char* key = name.c_str();
    const AVOption* codecOption = FindOption(avlib::avcodec_get_class(), key, 0, AV_OPT_SEARCH_CHILDREN);
    // A media letter before a codec option's name: kept whole, StreamCodecOptions takes it off.
    if (!codecOption && name.size() > 1 && (name[0] == 'v' || name[0] == 'a' || name[0] == 's'))
        codecOption = FindOption(avlib::avcodec_get_class(), key + 1, 0, AV_OPT_SEARCH_CHILDREN);
    // Flag values accumulate: +a followed by +b is kept as +a+b, while other types keep the last
    // value.
    if (codecOption) codecOptions_.Set(name, value, codecOption->type == AV_OPT_TYPE_FLAGS ? AV_DICT_APPEND : 0);
    if (const AVOption* option = FindOption(avlib::avformat_get_class(), key, 0, AV_OPT_SEARCH_CHILDREN))
        formatOptions_.Set(name, value, option->type == AV_OPT_TYPE_FLAGS ? AV_DICT_APPEND : 0);
}

void TAVOptionState::Apply(const TStrings& lines) {
    for (int i = 0; i < lines.Count(); ++i) {
        const String line = lines.Strings(i);
        // Only the first equals sign splits, so x=a=b sets x to a=b.
        const auto equals = line.find(u'=');
        if (equals == String::npos) continue;
        SetDefault(line.substr(0, equals).ToUtf8(), line.substr(equals + 1).ToUtf8());
    }
}

void TAVOptionState::SetBitrates(int64_t audio, int64_t video) noexcept {
    audioBitrate_ = audio;
    videoBitrate_ = video;
}

int64_t TAVOptionState::Bitrate(AVMediaType type) const noexcept {
    switch (type) {
    case AVMEDIA_TYPE_AUDIO: return audioBitrate_;
    case AVMEDIA_TYPE_VIDEO: return videoBitrate_;
    default: return 0;
    }
}

void TAVOptionState::Reset() noexcept {
    formatOptions_.Clear();
    codecOptions_.Clear();
    SetBitrates(0, 0);
}

TAVDict StreamCodecOptions(const TAVDict& codecOptions, AVMediaType type, const AVCodec* codec, bool encoder) {
    int flags = encoder ? AV_OPT_FLAG_ENCODING_PARAM : AV_OPT_FLAG_DECODING_PARAM;
    char prefix = 0;
    switch (type) {
    case AVMEDIA_TYPE_VIDEO: prefix = 'v'; flags |= AV_OPT_FLAG_VIDEO_PARAM; break;
    case AVMEDIA_TYPE_AUDIO: prefix = 'a'; flags |= AV_OPT_FLAG_AUDIO_PARAM; break;
    case AVMEDIA_TYPE_SUBTITLE: prefix = 's'; flags |= AV_OPT_FLAG_SUBTITLE_PARAM; break;
    default: break;
    }
    const AVClass* codecClass = avlib::avcodec_get_class();
    const auto isOption = [&](const char* name) {
        // An option must carry all the flags, so a decoding-only one never reaches an encoder.
        // Search 0 skips children, hence the separate private-class lookup.
        return FindOption(codecClass, name, flags, 0) ||
               (codec && codec->priv_class && FindOption(codec->priv_class, name, flags, 0));
    };
    const bool audioEncoder = encoder && type == AVMEDIA_TYPE_AUDIO;

    TAVDict result;
    const AVDictionaryEntry* entry = nullptr;
    // Whole names win over prefixed ones: for video, vb becomes b only if no option is itself
    // called vb.
    while ((entry = avlib::av_dict_get(codecOptions.Get(), "", entry, AV_DICT_IGNORE_SUFFIX))) {
        const std::string name = entry->key;
        // For an audio encoder, b=2M with ab=128k yields b=128k; b alone yields nothing.
        if (audioEncoder && name == "b") continue;
        if (audioEncoder && name == "ab")
            result.Set("b", entry->value);
        else if (isOption(name.c_str()))
            result.Set(name, entry->value);
        else if (prefix && name.size() > 1 && name[0] == prefix && FindOption(codecClass, name.c_str() + 1, flags, 0))
            result.Set(name.substr(1), entry->value);
    }
    return result;
}
