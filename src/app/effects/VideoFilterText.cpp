#include "app/effects/VideoFilterText.h"

#include <cstddef>

#include "platform/rtl/Conversions.h"

namespace {

// A "[name]" link label of a graph description, outside quotes and escapes.
struct TFilterLabel {
    size_t begin = 0; // at '['
    size_t end = 0;   // past ']'
    String name;
};

std::vector<TFilterLabel> FindFilterLabels(const String& text) {
    std::vector<TFilterLabel> labels;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (quoted) {
            quoted = c != u'\'';
        } else if (c == u'\\') {
            ++i;
        } else if (c == u'\'') {
            quoted = true;
        } else if (c == u'[') {
            const size_t close = text.find(u']', i);
            if (close == String::npos) break;
            labels.push_back({i, close + 1, text.substr(i + 1, close - i - 1)});
            i = close;
        }
    }
    return labels;
}

// Text with its labels renamed: "in" to Input, "out" to Output, any other
// name made unique by Suffix.
String RelabelFilterGraph(const String& text, const std::vector<TFilterLabel>& labels, const String& input,
                          const String& output, const String& suffix) {
    String result;
    size_t copied = 0;
    for (const TFilterLabel& label : labels) {
        result += text.substr(copied, label.begin - copied);
        if (label.name == u"in") result += input;
        else if (label.name == u"out") result += output;
        else result += u"[" + label.name + suffix + u"]";
        copied = label.end;
    }
    return result + text.substr(copied);
}

String FilterLinkLabel(int number) { return u"[vf" + IntToStr(number) + u"]"; }

} // namespace

String FilterOptionValue(const String& value) {
    // The option parser takes everything between apostrophes literally; an
    // apostrophe itself closes the quote, is escaped, and opens it again.
    String quoted = u"'";
    for (const char16_t c : value) quoted += c == u'\'' ? String(u"'\\''") : String(1, c);
    quoted += u'\'';
    // The graph parser reads the option text first and strips one level of
    // quotes and backslashes; its own separators end the text unless escaped.
    String escaped;
    for (const char16_t c : quoted) {
        if (c == u'\\' || c == u'\'' || c == u'[' || c == u']' || c == u',' || c == u';') escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

String JoinVideoFilters(const std::vector<String>& texts) {
    std::vector<const String*> effects;
    for (const String& text : texts)
        if (!text.empty()) effects.push_back(&text);
    String joined, chain, input; // input: the label the next part reads, "" for the graph's input
    int links = 0;
    auto endPart = [&](const String& part) { joined += (joined.empty() ? u"" : u";") + part; };
    for (size_t i = 0; i < effects.size(); ++i) {
        const String& text = *effects[i];
        const std::vector<TFilterLabel> labels = FindFilterLabels(text);
        if (labels.empty()) {
            chain += (chain.empty() ? u"" : u",") + text;
            continue;
        }
        if (!chain.empty()) {
            const String link = FilterLinkLabel(++links);
            endPart(input + chain + link);
            chain.clear();
            input = link;
        }
        const bool last = i + 1 == effects.size();
        const String output = last ? String(u"[out]") : FilterLinkLabel(++links);
        endPart(RelabelFilterGraph(text, labels, input.empty() ? String(u"[in]") : input, output,
                                   u"_" + IntToStr(int(i))));
        input = last ? String() : output;
    }
    if (!chain.empty()) endPart(input + chain);
    return joined;
}
