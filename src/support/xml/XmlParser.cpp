// Loading a document: a character-by-character parser that builds the tree.

#include <utility>
#include <vector>

#include "platform/rtl/Streams.h"
#include "support/xml/XmlCharClasses.h"
#include "support/xml/XmlNodes.h"
#include "support/xml/XmlEncodings.h"

namespace {

// Each open element costs a few stack frames; deeper input is refused.
constexpr size_t kMaxDepth = 256;

// Being noreturn, it can close a chain of cases, as in ReadReference, where digit is left unset on
// no path that goes on.
[[noreturn]] void Fail(int row, std::initializer_list<TVarRec> args = {}) {
    throw EXMLException(DOM_INVALID_CHARACTER_ERR, row, args);
}

// A character that XML allows, outside the surrogate range.
bool IsAllowedCodePoint(uint32_t v) {
    // Values from 0x10000 to 0x10FFFF pass without IsXmlChar, which takes a single UTF-16 unit.
    // 0xD83D is refused, since half of a surrogate pair is no character by itself.
    return v < 0x10000 ? IsXmlChar(static_cast<char16_t>(v)) && !(v >= 0xD800 && v <= 0xDFFF) : v <= 0x10FFFF;
}

// Descends recursively: on a start tag ParseContent calls ReadElement, which reads the attributes
// and, through OpenElement, calls ParseContent again for the content. The readers, but for
// ReadDocType, gather characters in the stream's held buffer and empty it with TakeHeld, so each
// must start with that buffer empty or holding just the first character of a name.
class TXMLParser {
public:
    TXMLParser(TXMLDocument& doc, TXMLTextStream& in) : doc_(doc), store_(doc.Store()), in_(in) {}

    void Run();

private:
    void ParseContent(TNodeId parent);
    void ReadText(TNodeId parent);
    void ReadElement(TNodeId parent);
    void ReadAttribute(TNodeId element);
    void ReadReference();
    void ReadProcessingInstruction(TNodeId parent);
    void ReadComment(TNodeId parent);
    void ReadCData(TNodeId parent);
    void ReadDocType(TNodeId parent);
    void OpenElement(TNodeId element);
    // A new node of Type with Text, the last child of Parent.
    TNodeId AddNode(TNodeId parent, uint8_t type, std::u16string_view text);
    bool Next(char16_t& c) { return in_.NextChar(c); }

    TXMLDocument& doc_;
    TXMLStore& store_;
    TXMLTextStream& in_;
    // Elements whose end tag is still to come, outermost first. ParseContent pops one on its
    // matching end tag; its size is also the nesting depth that OpenElement limits.
    std::vector<TNodeId> open_;
};

TNodeId TXMLParser::AddNode(TNodeId parent, uint8_t type, std::u16string_view text) {
    const TNodeId node = store_.NewNode(type);
    store_.SetText(node, text);
    store_.AddChild(parent, node);
    return node;
}

void TXMLParser::Run() {
    ParseContent(kDocumentNode);
    // ParseContent also returns normally when the input ends inside an element, and the calls
    // around it then end the same way. The stack tells the two cases apart: "<a><b>" leaves both
    // elements on it, and the message names "a, b".
    if (!open_.empty()) {
        String names;
        for (const TNodeId e : open_) names += (names.empty() ? u"" : u", ") + store_.NameOf(e);
        open_.clear();
        throw EXMLException(DOM_HIERARCHY_REQUEST_ERR, xeUnclosedTags, {names});
    }
}

void TXMLParser::ParseContent(TNodeId parent) {
    // TagOpen is the state after "<", EndTag after "</" and Declaration after "<!". The state
    // belongs to one call, so the content of a nested element starts at Outside without disturbing
    // its parent's.
    enum { Outside, TagOpen, EndTag, Declaration } state = Outside;
    char16_t c;
    while (true) {
        if (!Next(c)) {
            // Any child of the document node is enough to accept the end here; elements still open
            // are left for Run to notice. Input without a single character ends as xeMissingRoot.
            if (store_.FirstChild(kDocumentNode) != kNoNode) return;
            throw EXMLException(DOM_NO_ERROR, xeMissingRoot);
        }
        switch (state) {
        case Outside:
            if (c == u'<') {
                state = TagOpen;
            } else {
                // The character goes back so that ReadText treats it like those after it: text may
                // begin with "&" or a CR, which need more than Hold.
                in_.PushBack();
                ReadText(parent);
            }
            break;
        case TagOpen:
            if (IsXmlSpace(c)) break;
            if (c == u'!') {
                state = Declaration;
            } else if (c == u'/') {
                state = EndTag;
            } else if (c == u'?') {
                ReadProcessingInstruction(parent);
                state = Outside;
            } else if (IsXmlLetter(c) || c == u'_') {
                // The first character passes the stricter test here and is held, so ReadElement
                // has only the rest of the name to check.
                in_.Hold(c);
                ReadElement(parent);
                state = Outside;
            } else {
                Fail(xeBadStartNameChar);
            }
            break;
        case EndTag:
            if (c != u'>') {
                in_.Hold(c);
                break;
            }
            {
                const String name = in_.TakeHeld();
                const String& parentName = store_.NameOf(parent);
                // The name alone does not decide. At the top level the parent is the document
                // node, whose name is "#document", so "</#document>" would match; the empty stack
                // refuses it.
                if (name == parentName && !open_.empty() && open_.back() == parent) {
                    open_.pop_back();
                    return;
                }
                throw EXMLException(DOM_HIERARCHY_REQUEST_ERR, xeEndTagMismatch, {name, parentName});
            }
        case Declaration: {
            String word;
            if (c == u'-') {
                if (!Next(c) || c != u'-') throw Exception(Format(u"Invalid node %s", {in_.TakeHeld()}));
                ReadComment(parent);
                state = Outside;
            } else if (c == u'D') {
                if (in_.ReadChars(word, 6) && word == u"OCTYPE") {
                    in_.DropHeld();
                    ReadDocType(parent);
                    state = Outside;
                }
            } else if (c == u'[') {
                if (in_.ReadChars(word, 6) && word == u"CDATA[") {
                    // The buffer must be empty here, since ReadCData takes whatever it holds at
                    // the end as the content of the section.
                    in_.DropHeld();
                    ReadCData(parent);
                    state = Outside;
                }
            }
            break;
        }
        }
    }
}

void TXMLParser::ReadText(TNodeId parent) {
    char16_t c;
    // A line end, CR LF or a lone CR, reads as LF; a CR given by a reference stays.
    bool afterCr = false;
    while (Next(c)) {
        // In "a\r\nb" the CR has already been held as LF, so the LF after it is skipped and the
        // text is "a\nb". The exchange clears the flag at once, so "\r\n\n" still gives two line
        // ends.
        if (std::exchange(afterCr, false) && c == u'\n') continue;
        if (c == u'<') {
            // The "<" goes back because ParseContent has to see it in its Outside state to open
            // the next tag.
            in_.PushBack();
            String text = in_.TakeHeld();
            if (!store_.KeepWhitespace()) text = TrimXmlSpace(text);
            // When white space is not kept, the indentation between two tags trims to nothing and
            // makes no node.
            if (!text.empty()) AddNode(parent, TEXT_NODE, text);
            return;
        }
        if (c == u'&') {
            ReadReference();
        } else if (c == u'\r') {
            in_.Hold(u'\n');
            afterCr = true;
        } else {
            in_.Hold(c);
        }
    }
    // Text cut by the end of the input is dropped; the node stays, empty.
    in_.DropHeld();
    AddNode(parent, TEXT_NODE, {});
}

void TXMLParser::OpenElement(TNodeId element) {
    // Tested before the push, so 256 open elements are accepted and the next one is refused. An
    // element closed by "/>" does not come through here and may sit one level deeper.
    if (open_.size() >= kMaxDepth)
        throw EXMLException(DOM_NO_ERROR, xeNestedTooDeep, {static_cast<int>(kMaxDepth)});
    open_.push_back(element);
    ParseContent(element);
}

// Entered with the first character of the name held. Returns once the element is complete, or when
// the input ends inside its content, which Run then reports.
void TXMLParser::ReadElement(TNodeId parent) {
    char16_t c;
    while (true) {
        if (!Next(c)) Fail(xeElementNotClosed);
        if (IsXmlSpace(c) || c == u'/' || c == u'>') break;
        if (!IsXmlNameChar(c)) Fail(xeBadNameChar);
        in_.Hold(c);
    }
    const TNodeId element = store_.NewNode(ELEMENT_NODE);
    store_.SetName(element, in_.TakeHeld());
    // The element is linked before its attributes and content are read, so a load that fails later
    // leaves the tree built up to that point in the document.
    store_.AddChild(parent, element);
    // c still has the character that ended the name: "<a/" goes on with the slash seen, "<a>"
    // opens at once, and white space leads on to the attributes.
    bool afterSlash = c == u'/';
    if (c == u'>') {
        OpenElement(element);
        return;
    }
    while (true) {
        if (!Next(c)) Fail(xeElementNotClosed);
        // Only ">" may follow the slash, so "<a/ >" fails with its own message for white space.
        if (afterSlash) {
            if (c == u'>') return;
            Fail(IsXmlSpace(c) ? xeUnexpectedWhitespace : xeExpectingGreaterThan);
        }
        if (IsXmlSpace(c)) continue;
        if (c == u'/') {
            afterSlash = true;
        } else if (c == u'>') {
            OpenElement(element);
            return;
        } else if (IsXmlLetter(c) || c == u'_') {
            // Leaves just the first character of the name in the buffer, as ReadAttribute expects.
            in_.DropHeld();
            in_.Hold(c);
            ReadAttribute(element);
        } else {
            Fail(xeBadStartNameChar);
        }
    }
}

// Input that ends before the closing quote still adds the attribute, with an empty value or the
// part read so far. The error then comes from ReadElement, whose next read fails with
// xeElementNotClosed.
void TXMLParser::ReadAttribute(TNodeId element) {
    const auto finish = [&](const String& name, const String& value) {
        const TNodeId attr = store_.NewNode(ATTRIBUTE_NODE);
        store_.SetName(attr, name);
        store_.SetText(attr, value);
        store_.AddAttribute(element, attr);
    };
    char16_t c;
    // Name, then "=" after optional white space.
    while (true) {
        if (!Next(c)) return finish(in_.TakeHeld(), String());
        if (c == u'=') break;
        if (IsXmlSpace(c)) {
            do {
                if (!Next(c)) return finish(in_.TakeHeld(), String());
            } while (IsXmlSpace(c));
            // White space may stand around the "=", but a second name may not: "a = 'x'" is read,
            // while "a b='x'" fails here.
            if (c != u'=') Fail(xeMissingEquals);
            break;
        }
        if (!IsXmlNameChar(c)) Fail(xeBadNameChar);
        in_.Hold(c);
    }
    const String name = in_.TakeHeld();
    do {
        if (!Next(c)) return finish(name, String());
    } while (IsXmlSpace(c));
    if (c != u'"' && c != u'\'') Fail(xeExpectingQuote);
    // Only the same kind of quote ends the value, so an apostrophe may stand inside double quotes.
    const char16_t quote = c;
    while (Next(c) && c != quote) {
        // A "<" can get into a value only through a reference, such as "&#60;", which
        // ReadReference holds without coming past this test.
        if (c == u'<') Fail(xeLessThanInAttr);
        if (c == u'&')
            ReadReference();
        else
            in_.Hold(c);
    }
    finish(name, in_.TakeHeld());
}

// After "&": holds the referenced character (a space when the input ends), or
// the unit a stand-in's reference stands for (XmlStandInAt).
void TXMLParser::ReadReference() {
    char16_t c;
    if (!Next(c)) return in_.Hold(u' ');
    if (IsXmlSpace(c)) Fail(xeUnexpectedWhitespace);
    if (c != u'#') {
        if (!IsXmlNameStart(c)) Fail(xeBadStartNameChar);
        String name(1, c);
        while (true) {
            if (!Next(c)) return in_.Hold(u' ');
            if (c == u';') break;
            if (!IsXmlNameChar(c)) Fail(xeExpectingSemicolon);
            name += c;
        }
        const char16_t ch = CharOfEntity(name);
        if (!ch) Fail(xeUndefinedEntity, {name});
        // The character goes straight into the held text and is not looked at again, so a "<" that
        // comes from a reference opens no tag.
        return in_.Hold(ch);
    }
    if (!Next(c)) return in_.Hold(u' ');
    if (IsXmlSpace(c)) Fail(xeUnexpectedWhitespace);
    const bool hex = c == u'x';
    if (!hex && !(c >= u'0' && c <= u'9')) Fail(xeBadCharInEntity);
    // A decimal reference has already spent its first digit in c, while for hex c is the "x". Thus
    // "&#65;" starts at 6 and "&#x41;" at 0, and both reach 65.
    uint32_t value = hex ? 0 : c - u'0';
    while (true) {
        if (!Next(c)) return in_.Hold(u' ');
        if (c == u';') break;
        if (IsXmlSpace(c)) Fail(xeUnexpectedWhitespace);
        uint32_t digit;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f') digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F') digit = c - u'A' + 10;
        else Fail(hex ? xeBadHexDigit : xeBadDecimalDigit);
        value = value * (hex ? 16 : 10) + digit;
        // Tested after each digit, which also rules out overflow: the value before a step is at
        // most 0x10FFFF, and sixteen times that plus 15 still fits in 32 bits.
        if (value >= 0x110000) Fail(xeInvalidUnicode);
    }
    if (!IsAllowedCodePoint(value)) Fail(xeInvalidUnicode);
    // Must come before the two plain cases below, which would hold the number itself instead of
    // the unit it stands for.
    if (const char16_t unit = XmlUnitOfStandIn(value)) return in_.Hold(unit);
    if (value < 0x10000) return in_.Hold(static_cast<char16_t>(value));
    // Splits the value into a surrogate pair. For 0x1F600 the rest is 0xF600: its upper bits give
    // 0xD83D and its lower ten bits 0xDE00.
    in_.Hold(static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10)));
    in_.Hold(static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF)));
}

void TXMLParser::ReadProcessingInstruction(TNodeId parent) {
    // The node is added before anything is read, so input that ends early leaves it in the tree
    // with as much of the name as was there.
    const TNodeId pi = AddNode(parent, PROCESSING_INSTRUCTION_NODE, {});
    store_.SetName(pi, String());
    char16_t c;
    if (!Next(c)) return;
    if (!IsXmlNameStart(c)) Fail(xeBadStartNameChar);
    in_.Hold(c);
    while (true) {
        if (!Next(c)) return store_.SetName(pi, in_.TakeHeld());
        if (IsXmlSpace(c)) break;
        if (!IsXmlNameChar(c)) Fail(xeBadNameChar);
        in_.Hold(c);
    }
    store_.SetName(pi, in_.TakeHeld());
    const bool isDeclaration = SameText(store_.NameOf(pi), u"xml");
    if (isDeclaration && parent != kDocumentNode) throw EXMLException(DOM_HIERARCHY_REQUEST_ERR, xeBadXmlDecl);
    // Leaves c at the first character of the data, which is why the loop below tests c before it
    // reads on.
    do {
        if (!Next(c)) return;
    } while (IsXmlSpace(c));
    while (true) {
        if (c == u'?') {
            if (!Next(c)) break;
            if (c == u'>') break;
            in_.Hold(u'?');
            in_.Hold(c);
        } else if (IsXmlChar(c)) {
            in_.Hold(c);
        } else {
            Fail(xeBadNameChar);
        }
        if (!Next(c)) break;
    }
    const String data = in_.TakeHeld();
    store_.SetText(pi, data);
    if (!isDeclaration) return;
    // Bytes after the declaration follow its encoding, which must be one the
    // table knows; text already known to be UTF-16 or UTF-32 keeps its decoding.
    const auto byteOriented = [](int cp) { return cp != CP_UTF16 && cp != CP_UTF32; };
    const String encoding = DeclaredEncoding(data);
    // This return comes before the name is looked up, so an unknown encoding name is an error only
    // while the stream reads bytes. Text from LoadText arrives as UTF-16 and may declare whatever
    // it likes.
    if (encoding.empty() || !byteOriented(in_.Codepage())) return;
    const int declared = CodePageOfName(encoding);
    if (!declared) throw EXMLException(DOM_INVALID_CHARACTER_ERR, xeUnknownEncoding, {encoding});
    // A declaration of UTF-16 that could be read byte by byte cannot be true of these bytes, so
    // the current code page stays.
    if (byteOriented(declared)) in_.SetCodepage(declared);
}

void TXMLParser::ReadComment(TNodeId parent) {
    char16_t c;
    while (Next(c)) {
        if (c != u'-') {
            in_.Hold(c);
            continue;
        }
        if (!Next(c)) break;
        if (c != u'-') {
            in_.Hold(u'-');
            in_.Hold(c);
            continue;
        }
        // The first "--" ends the content, and what stands between it and the ">" is skipped:
        // "<!--a--b>" gives the comment "a".
        while (Next(c) && c != u'>') {
        }
        break;
    }
    // The loop holds CR as it comes, unlike ReadText, so the line ends are put right here. A
    // comment cut by the end of the input keeps what was read.
    AddNode(parent, COMMENT_NODE, NormalizeLineEnds(in_.TakeHeld()));
}

void TXMLParser::ReadCData(TNodeId parent) {
    char16_t c;
    bool done = false;
    while (!done && Next(c)) {
        if (c != u']') {
            in_.Hold(c);
            continue;
        }
        if (!Next(c)) break;
        if (c != u']') {
            in_.Hold(u']');
            in_.Hold(c);
            continue;
        }
        // Two brackets are pending here, not yet held. Each further "]" pushes one of them into
        // the content, so "a]]]>" gives "a]"; another character proves that both were content.
        while (true) {  // after "]]"
            if (!Next(c)) {
                done = true;
                break;
            }
            if (c == u'>') {
                done = true;
                break;
            }
            if (c != u']') {
                in_.Hold(u']');
                in_.Hold(u']');
                in_.Hold(c);
                break;
            }
            in_.Hold(u']');
        }
    }
    const String data = in_.TakeHeld();
    if (data.find(u"]]>") != String::npos) throw EXMLException(DOM_INVALID_CHARACTER_ERR, xeCDataEndInContent);
    AddNode(parent, CDATA_SECTION_NODE, data);
}

// Up to the ">" outside brackets. Literals, and comments and processing
// instructions of the internal subset, are taken whole: no quote, bracket or
// ">" inside them counts.
void TXMLParser::ReadDocType(TNodeId parent) {
    char16_t c;
    bool more = Next(c);
    while (more && IsXmlSpace(c)) more = Next(c);
    String text;
    int depth = 0;
    std::u16string_view until;  // the end of the literal, comment or instruction being read
    size_t openedAt = 0;        // where its content starts in Text
    for (; more; more = Next(c)) {
        text += c;
        if (!until.empty()) {
            // The size test keeps the opening from serving as its own end. After "<!--" a ">"
            // makes the text end in "-->", but only one character has followed the opening and
            // three are needed.
            if (text.size() >= openedAt + until.size() && text.ends_with(until)) until = {};
            continue;
        }
        if (c == u'"') {
            until = u"\"";
        } else if (c == u'\'') {
            until = u"'";
        } else if (depth > 0 && text.ends_with(u"<!--")) {
            until = u"-->";
        } else if (depth > 0 && text.ends_with(u"<?")) {
            until = u"?>";
        } else if (c == u'[') {
            ++depth;
        } else if (c == u']') {
            --depth;
        } else if (c == u'>' && depth <= 0) {
            // The closing ">" is not part of the stored text; TXMLStore::Write puts it back.
            text.pop_back();
            // What CreateDocType returns lives to the end of this statement, so the node is
            // already linked when it goes. A node with neither wrapper nor list would be freed by
            // Collect.
            store_.AddChild(parent, NodeImpl(*doc_.CreateDocType(text)).Id());
            return;
        }
        if (!until.empty()) openedAt = text.size();
    }
    Fail(xeExpectingGreaterThan);
}

}  // namespace

// The old content goes first, so a failed load does not bring it back. XML errors become
// loadError_ and false, while other exceptions reach the caller. Each way out clears loadingFile_,
// or a later load from a plain stream would report the name of an earlier file.
bool TXMLDocument::LoadStream(TStream& stream) {
    DropChildren();
    loadError_ = TXMLParseError();
    TXMLTextStream in(stream, CP_UTF8, TXmlStreamMode::Read);
    try {
        TXMLParser(*this, in).Run();
        loadingFile_.clear();
        return true;
    } catch (const EXMLException& e) {
        loadError_.Code = e.MessageIndex();
        loadError_.FilePosition = in.ErrorPosition();
        loadError_.Line = in.Line() + 1;
        loadError_.Column = in.Column();
        loadError_.Reason = e.Message();
        loadError_.LineText = in.LineText();
        // Falls back step by step when the stream has no line to show: first the text held before,
        // then the single character read last.
        if (loadError_.LineText.empty()) loadError_.LineText = in.PreviousHeld();
        char16_t c;
        if (loadError_.LineText.empty() && in.PreviousChar(c)) loadError_.LineText = String(1, c);
        loadError_.FileName = loadingFile_;
        loadingFile_.clear();
        return false;
    } catch (...) {
        loadingFile_.clear();
        throw;
    }
}

bool TXMLDocument::LoadText(const String& text) {
    // Two bytes for the UTF-16 little-endian mark and two for each unit, so "A" becomes FF FE 41
    // 00. The mark is what tells the text stream not to read the bytes as UTF-8.
    TBytes bytes(2 + text.size() * 2);
    uint8_t* out = bytes.data();
    *out++ = 0xFF;
    *out++ = 0xFE;
    for (char16_t c : text) {
        *out++ = static_cast<uint8_t>(c & 0xFF);
        *out++ = static_cast<uint8_t>(c >> 8);
    }
    TBytesStream stream(std::move(bytes));
    return LoadStream(stream);
}

bool TXMLDocument::LoadFile(const String& fileName) {
    // The file is opened and read whole before LoadStream runs, so one that cannot be read throws
    // while the document still has its old content and loadingFile_ is unset.
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    TBytesStream stream;
    stream.CopyFrom(file, 0);
    // The copy leaves the position at the end; without this the parser would find no input.
    stream.SetPosition(0);
    loadingFile_ = fileName;
    return LoadStream(stream);
}
