#pragma once
// What the profile editor lets a user choose and keep: the entries of its
// lists the loaded FFmpeg libraries can write with, and what keeps a custom
// profile from being converted with.

#include <vector>

#include "engine/ProfileTables.h"
#include "platform/rtl/String.h"

class TAVCustomAudioProfile;

// Why an encoder's value in a profile's file that this build does not know cannot be written with.
inline constexpr const char16_t* kUnknownEncoder = u"本程序不认识这个编码器";

// Why an entry of the editor's lists cannot be written with here ("缺少编码器
// libopencore_amrnb"); empty when it can. A format is of no use when its
// muxer is missing or stores none of the encoders that are there.
String VideoEncoderUnavailable(TCustomVideoEncoder encoder);
String AudioEncoderUnavailable(TCustomAudioEncoder encoder);
String FormatUnavailable(TCustomAVFormat format);

// What Profile lacks or holds that the engine cannot convert with, one line
// each; empty when nothing.
std::vector<String> ProfileFaults(const TAVCustomAudioProfile& profile);
