// A conversion through the four video effects of the wizard (a logo, a
// text, subtitles and the standard flips, box and quarter turn), their chain
// written by the effects and joined as the wizard joins it, against the same
// conversion with the same chain written by hand. Both read a generated
// 640x360 test pattern (MPEG-4 Part 2) and write MPEG-4 Part 2; each time is the median of
// alternated rounds. The last line is the ratio of the effects' chain to the
// hand-written one: our texts should cost nothing.
//
//   video_filters_benchmark [seconds of clip (default 6)] [rounds (default 5)]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchFolder.h"
#include "app/effects/VideoFilterText.h"
#include "app/effects/VideoFilters.h"
#include "engine/AVConverter.h"
#include "platform/rtl/Threads.h"

namespace {

constexpr char16_t kFontFile[] = u"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Converts Input (a filter source when Lavfi) into Output with Codec through
// Chain; seconds taken.
double Convert(const String& input, bool lavfi, const String& output, const char* codec, const String& chain) {
    TAVConverter converter(nullptr);
    if (lavfi) converter.ConvertOptions()->InputFormats()->Add(u"lavfi");
    converter.InputFiles()->Add(input);
    converter.OutputFiles()->Add(output);
    converter.ConvertOptions()->VideoOptions()->SetVideoCodecName(codec);
    converter.ConvertOptions()->FilterOptions()->SetVideoFilters(chain);
    bool complete = false, failed = false;
    converter.OnComplete = [&](TObject*) { complete = true; };
    converter.OnError = [&](TObject*, const String& message, const String& detail, bool& handled) {
        std::fprintf(stderr, "conversion failed: %s %s\n", message.ToUtf8().c_str(), detail.ToUtf8().c_str());
        failed = handled = true;
    };
    const auto start = std::chrono::steady_clock::now();
    converter.StartConversion(nullptr);
    while (!complete && !failed) CheckSynchronize(5);
    if (failed || converter.Failed()) std::exit(1);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 6;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::filesystem::path folder = NewBenchFolder("video-filters-bench");
    if (folder.empty() || !std::filesystem::exists(std::u16string(kFontFile))) {
        std::fprintf(stderr, "needs a temporary folder and the Chinese font\n");
        return 1;
    }
    const String dir = String(folder.string()) + u"/";
    // The picture muxer numbers its files: the one picture is "logo1.png".
    const String logo = dir + u"logo1.png", subtitles = dir + u"subtitles.srt";
    Convert(u"color=c=green:s=32x32:d=0.04", true, dir + u"logo%d.png", "png", u"");
    std::ofstream(subtitles.ToUtf8()) << "1\n00:00:01,000 --> 00:00:04,000\nHello 世界\n";
    const String clip = dir + u"clip.nut";
    Convert(u"testsrc2=s=640x360:r=25:d=" + String(std::to_string(seconds)), true, clip, "mpeg4", u"");

    TLogoFilter logoEffect;
    logoEffect.SetLogoFile(logo);
    logoEffect.SetX(10);
    logoEffect.SetY(20);
    TOverlayTextFilter text;
    text.SetText(u"Hello 世界\r\n");
    text.SetFontFile(kFontFile);
    text.SetFontSize(24);
    text.SetX(10);
    text.SetY(60);
    text.SetFontColor(0x00FFFF);
    text.SetBgColor(0xFF0000);
    TSubtitleFilter subtitle;
    subtitle.SetSubtitleFile(subtitles);
    subtitle.SetFontFile(kFontFile);
    subtitle.SetFontColor(0x0000FF);
    TVideoStdFilter standard;
    standard.SetVerticalFilp(true);
    standard.SetHorizontalFilip(true);
    standard.SetDrawBox(true);
    standard.SetBX(100);
    standard.SetBY(50);
    standard.SetBWidth(40);
    standard.SetBHeight(30);
    standard.SetBColor(u"Red");
    standard.SetRotate(true);
    standard.SetDegree(2);
    const String ours = JoinVideoFilters({logoEffect.GetFilterString(), text.GetFilterString(),
                                          subtitle.GetFilterString(), standard.GetFilterString()});
    const String byHand = u"movie=" + logo + u" [wm];[in][wm] overlay=10:20 [a];[a] drawtext=fontfile=" + kFontFile +
                          u":text=Hello 世界\n:expansion=none:x=10:y=60:fontsize=24:fontcolor=0xFFFF00FF:" +
                          u"boxcolor=0x0000FF00,subtitles=" + subtitles +
                          u":fontsdir=/usr/share/fonts/truetype/wqy:force_style='FontName=WenQuanYi Micro Hei\\," +
                          u"PrimaryColour=&H000000FF',vflip,hflip,drawbox=x=100:y=50:w=40:h=30:color=Red:t=fill," +
                          u"transpose=2";
    std::printf("effects' chain: %s\nhand-written:   %s\n", ours.ToUtf8().c_str(), byHand.ToUtf8().c_str());

    std::vector<double> oursTimes, handTimes, ratios;
    for (int round = 0; round < rounds; ++round) {
        const double a = Convert(clip, false, dir + u"ours.nut", "mpeg4", ours);
        const double b = Convert(clip, false, dir + u"hand.nut", "mpeg4", byHand);
        oursTimes.push_back(a);
        handTimes.push_back(b);
        ratios.push_back(a / b);
    }
    std::printf("%d s of 640x360 through the four effects: %.3f s, through the hand-written chain: %.3f s\n", seconds,
                Median(oursTimes), Median(handTimes));
    std::filesystem::remove_all(folder);
    std::printf("ratio effects' chain / hand-written: %.3f (target: 1 within noise)\n", Median(ratios));
    return 0;
}
