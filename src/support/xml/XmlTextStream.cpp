#include "support/xml/XmlTextStream.h"

#include <algorithm>
#include <array>

#include "support/xml/XmlCharClasses.h"
#include "support/xml/XmlEncodings.h"
#include "support/xml/XmlErrors.h"

namespace {

// The code units written text collects before it goes to the byte stream.
constexpr size_t kFlushUnits = 8192;
// The room a writer into a text starts with: a short document needs no more.
constexpr size_t kFirstTextRoom = 512;

// A stand-in's reference: "&#x", six hexadecimal digits, ";".
static_assert(kXmlStandInBase >= 0x100000 && kXmlStandInBase + 0xFF <= 0x10FFFF);
using TStandInReference = std::array<char16_t, 10>;

// What the unit S[At] is written as in Place; empty when it is written as it is.
// Units XML cannot carry are written as their stand-ins' references when StandIns is set.
std::u16string_view Replacement(std::u16string_view s, size_t at, TXmlTextPlace place, bool standIns,
                                TStandInReference& reference) {
    const char16_t c = s[at];
    if (place == TXmlTextPlace::Comment) return c == u'\n' ? u"\r\n" : u"";
    const bool attribute = place == TXmlTextPlace::AttributeValue;
    switch (c) {
    case u'"': return u"&quot;";
    case u'&': return u"&amp;";
    case u'\'': return u"&apos;";
    case u'<': return u"&lt;";
    case u'>': return u"&gt;";
    case u'\r': return u"&#13;";
    case u'\n': return attribute ? u"&#10;" : u"\r\n";
    case u'\t': return attribute ? u"&#9;" : u"";
    default: break;
    }
    const char32_t standIn = standIns ? XmlStandInAt(s, at) : 0;
    if (!standIn) return {};
    constexpr std::u16string_view kHexDigits = u"0123456789ABCDEF";
    reference = {u'&', u'#', u'x'};
    for (int digit = 0; digit < 6; ++digit) reference[3 + digit] = kHexDigits[(standIn >> (4 * (5 - digit))) & 0xF];
    reference[9] = u';';
    return {reference.data(), reference.size()};
}

}  // namespace

TXMLTextStream::TXMLTextStream(TStream& stream, int codePage, TXmlStreamMode mode)
    : text_(std::in_place, stream, codePage, 0, mode == TXmlStreamMode::Read ? TXtAccess::Read : TXtAccess::Write) {
    if (mode == TXmlStreamMode::Read) held_.reserve(256);
}

TXMLTextStream::TXMLTextStream() { unflushed_.reserve(kFirstTextRoom); }

void TXMLTextStream::LevelUp() noexcept {
    if (level_ == kLevelMarker) level_ = 0;
    ++level_;
}

void TXMLTextStream::LevelDown() noexcept {
    level_ = level_ == 1 ? kLevelMarker : level_ - 1;
}

void TXMLTextStream::BreakLine(bool force) {
    if (outputFormat_ == xofNone) return;
    if (force || level_ > 0) Write(u"\r\n");
    if (outputFormat_ != xofIndent || level_ <= 0 || level_ == kLevelMarker) return;
    // Indentation from a constant run of spaces: a line break allocates nothing.
    constexpr std::u16string_view kIndentSpaces = u"                                                                ";
    for (size_t left = static_cast<size_t>(level_) * 2; left > 0;) {
        const size_t n = std::min(left, kIndentSpaces.size());
        Write(kIndentSpaces.substr(0, n));
        left -= n;
    }
}

bool TXMLTextStream::NextChar(char16_t& c) {
    if (pushedBack_) {
        if (!canPushBack_)
            throw EXMLException(DOM_INVALID_CHARACTER_ERR, xeInternalError, {u"Only one undo level is supported"});
        pushedBack_ = false;
        canPushBack_ = false;
        c = previous_;
        return true;
    }
    if (!text_->ReadUnit(c)) return false;
    if (c == 0xFFFD && text_->InvalidInput())
        throw EXMLException(DOM_INVALID_CHARACTER_ERR, xeInvalidBytes, {NameOfCodePage(text_->Codepage())});
    canPushBack_ = true;
    previous_ = c;
    hasPrevious_ = true;
    if (c == u'\n') {
        ++line_;
        column_ = 0;
        lineText_.clear();
    } else {
        ++column_;
        lineText_ += c;
    }
    return true;
}

bool TXMLTextStream::ReadChars(String& s, int count) {
    s.clear();
    char16_t c;
    for (int i = 0; i < count; ++i) {
        if (!NextChar(c)) return false;
        s += c;
    }
    return true;
}

// The held text keeps its room for the next text; the result is an exact copy.
String TXMLTextStream::TakeHeld() {
    previousHeld_ = held_;
    String result = held_;
    held_.clear();
    return result;
}

void TXMLTextStream::SetCodepage(int codePage) {
    Flush();
    text_->SetCodepage(codePage);
}

void TXMLTextStream::Write(std::u16string_view s) {
    unflushed_.append(s);
    if (text_ && unflushed_.size() >= kFlushUnits) Flush();
}

void TXMLTextStream::Flush() {
    if (!text_ || unflushed_.empty()) return;
    const bool written = text_->WriteWide(unflushed_);
    unflushed_.clear();
    if (!written) throw EWriteError("Stream write error");
}

void TXMLTextStream::WriteText(std::u16string_view s, TXmlTextPlace place) {
    // A text of its own holds every unit; bytes hold what XML carries.
    const bool standIns = text_.has_value();
    TStandInReference reference;
    size_t run = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        // Letters and most signs stand for themselves.
        if (c > u'>' && (c < 0xDC80 || c > 0xDCFF)) continue;
        const std::u16string_view replacement = Replacement(s, i, place, standIns, reference);
        if (replacement.empty()) continue;
        if (i > run) Write(s.substr(run, i - run));
        Write(replacement);
        run = i + 1;
    }
    if (run < s.size()) Write(s.substr(run));
}

bool TXMLTextStream::PreviousChar(char16_t& c) const noexcept {
    if (!hasPrevious_) return false;
    c = previous_;
    return true;
}
