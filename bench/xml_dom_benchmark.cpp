// The settings DOM: the heap and the allocations a parsed document costs per
// element (a file of one-line elements "<A>1</A>" as the settings writer
// indents them), the heap after a value is set 100,000 times, and the time to
// parse a large settings file. Prints the figures and, last, the parse time's
// ratio against reading the same file's characters through the text stream
// alone (the floor every parse pays).

#include <malloc.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "AllocationCount.h"
#include "BenchFolder.h"
#include "BenchTiming.h"
#include "platform/rtl/Streams.h"
#include "support/xml/XmlDom.h"
#include "support/xml/XmlTextStream.h"

namespace {

// Two independent measurements share one temporary folder: heap and allocation counts come from
// differences taken around a load or a run of sets, times from medians over repeated rounds on
// bytes already in memory. Each document lives in its own block or lambda, so one measurement's
// tree is gone before the next starts. The folder is removed once the timings are done.
constexpr int kSmallElements = 300000;
constexpr int kValueSets = 100000;
// An odd count has a single middle value, the fifth of nine.
constexpr int kParseRounds = 9;
constexpr int kSettingsItems = 20000;

// glibc counts blocks it maps directly in hblkhd and not in uordblks, so both are added; otherwise
// a large buffer would be missed.
size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void WriteSmallElements(const std::filesystem::path& file, int elements) {
    std::ofstream out(file);
    out << "<data PropFormat=\"node\">\n  <TAVConfiguration>\n";
    for (int i = 0; i < elements; ++i) out << "    <A>1</A>\n";
    out << "  </TAVConfiguration>\n</data>\n";
}

// Items as a collection of profiles and paths is written: attributes, text and comments.
void WriteSettings(const std::filesystem::path& file, int items) {
    std::ofstream out(file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<data PropFormat=\"node\">\n  <TAVConfiguration>\n";
    for (int i = 0; i < items; ++i) {
        // The &amp; makes the parser resolve an entity in every item, which plain text would not
        // exercise.
        out << "    <o Index=\"" << i << "\" Kind=\"profile\">\n"
            << "      <Name>Profile &amp; settings " << i << "</Name>\n"
            << "      <OutputFolder>/home/user/Conversion/folder " << i << "</OutputFolder>\n"
            << "      <VideoBitrate>" << 1000 + i << "</VideoBitrate>\n"
            << "      <!-- kept as written -->\n"
            << "      <Enabled>True</Enabled>\n"
            << "    </o>\n";
    }
    out << "  </TAVConfiguration>\n</data>\n";
}

TBytes FileBytes(const std::filesystem::path& file) {
    TFileStream in(String(file.string()), fmOpenRead);
    TBytes bytes(static_cast<size_t>(in.Size()));
    in.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
}

}  // namespace

int main() {
    const std::filesystem::path folder = NewBenchFolder("xml-dom-bench");
    if (folder.empty()) return 1;

    const std::filesystem::path small = folder / "elements.xml";
    WriteSmallElements(small, kSmallElements);
    double bytesPerElement = 0, allocationsPerElement = 0;
    {
        const size_t heapBefore = HeapInUse();
        const long allocationsBefore = AllocationsSoFar();
        TIntfPtr<IXMLDocument> document = NewXMLDocument();
        if (!document->LoadFile(String(small.string()))) return 1;
        // Taken while the document is still in scope, since its release would give the memory
        // back. The document's fixed cost and the two enclosing elements are spread over the count
        // too.
        bytesPerElement = static_cast<double>(HeapInUse() - heapBefore) / kSmallElements;
        allocationsPerElement = static_cast<double>(AllocationsSoFar() - allocationsBefore) / kSmallElements;
    }
    std::printf("DOM of %d small elements: %.0f bytes and %.2f allocations an element (aim <= 250, <= 2)\n",
                kSmallElements, bytesPerElement, allocationsPerElement);

    {
        TIntfPtr<IXMLDocument> document = NewXMLDocument();
        document->LoadText(u"<data><A>1</A></data>");
        const TIntfPtr<IXMLElement> root = document->DocumentElement();
        // The baseline follows the load, so only what the sets leave behind is counted.
        const size_t heapBefore = HeapInUse();
        for (int i = 0; i < kValueSets; ++i) {
            root->SetAttribute(u"Value", String(std::to_string(i)));
            document->DocumentElement()->FirstChild()->SetTextContent(String(std::to_string(i)));
        }
        // Both readings are made signed before subtracting, because the heap may shrink: 5000 down
        // to 4900 prints -100 instead of a huge unsigned number.
        std::printf("heap grown by %d attribute and text sets: %ld bytes\n", kValueSets,
                    static_cast<long>(HeapInUse()) - static_cast<long>(heapBefore));
    }

    const std::filesystem::path settings = folder / "settings.xml";
    WriteSettings(settings, kSettingsItems);
    const TBytes bytes = FileBytes(settings);
    const TTiming timing(kParseRounds);
    const double read = timing.MedianSeconds([&] {
        // Both timed lambdas copy the bytes first, so that cost is in both sides of the ratio and
        // the original stays intact for the next round.
        TBytesStream stream{TBytes(bytes)};
        TXMLTextStream in(stream, CP_UTF8, TXmlStreamMode::Read);
        char16_t c;
        while (in.NextChar(c)) {}
    });
    const double parse = timing.MedianSeconds([&] {
        TBytesStream stream{TBytes(bytes)};
        // The document goes out of scope inside the lambda, so tearing down the tree is timed
        // along with building it.
        TIntfPtr<IXMLDocument> document = NewXMLDocument();
        if (!document->LoadStream(stream)) std::fprintf(stderr, "the settings file did not parse\n");
    });
    std::filesystem::remove_all(folder);
    std::printf("reading the characters of a %zu-byte settings file: %.2f ms\n", bytes.size(), read * 1e3);
    std::printf("parsing it into a document:                       %.2f ms\n", parse * 1e3);
    std::printf("ratio: %.2f\n", parse / read);
    return 0;
}
