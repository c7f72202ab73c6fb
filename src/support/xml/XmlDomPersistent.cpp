/*
 * Turns an object's published properties into an XML document and fills an object from one, guided
 * by run-time type information. Saving builds the whole tree through TObjectWriter before any of
 * it is output. Loading parses first, then TObjectReader walks the instance's properties and looks
 * each one up in the tree. Both sides recurse through objects held in class properties and agree
 * on the element names, the line names and the PropFormat mark on the root. What ValueText leaves
 * out and what ReadValue does for a missing value belong together, so change them as a pair.
 */
#include "support/xml/XmlDomPersistent.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "platform/rtl/Collection.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Properties.h"
#include "platform/rtl/StringList.h"
#include "support/xml/XmlDom.h"
#include "support/xml/XmlDomUtils.h"

namespace {

const String kPropFormat = u"PropFormat";
const String kItem = u"o";
const String kCount = u"Count";
// A string list element stands for at most this many lines beyond the entries it holds.
constexpr int kMaxAbsentLines = 65536;

// A published property that holds a value, not an event; a class's properties
// are walked in place, without a copy of their list.
bool HoldsValue(const TPropInfo* prop) { return tkProperties.Contains(prop->Kind()); }

String LineName(int index) { return u"l" + String(std::to_string(index)); }

// The index named by a line entry: "l" and a decimal number without leading
// zeros; -1 for any other name.
int LineIndex(const String& name, bool ignoreCase) {
    if (name.size() < 2 || !(name[0] == u'l' || (ignoreCase && name[0] == u'L'))) return -1;
    // "l0" is index 0, but "l00" and "l07" are refused, so an index has a single digit spelling.
    if (name[1] == u'0' && name.size() > 2) return -1;
    // Sixty-four bits leave room for one digit past the limit: the check after each digit turns
    // "l2147483648" into -1 before the sum can overflow.
    int64_t index = 0;
    for (size_t i = 1; i < name.size(); ++i) {
        if (name[i] < u'0' || name[i] > u'9') return -1;
        index = index * 10 + (name[i] - u'0');
        if (index > INT32_MAX) return -1;
    }
    return static_cast<int>(index);
}

TPersistent* PersistentOf(TObject* obj) { return dynamic_cast<TPersistent*>(obj); }

// The root has to be marked "node" and not "auto", because TObjectReader refuses pfAuto.
TPropFormat Resolved(TPropFormat format) { return format == pfAuto ? pfNode : format; }

// The first child element named Name, ignoring case; null when there is none.
TIntfPtr<IXMLElement> ChildElement(const TIntfPtr<IXMLElement>& parent, const String& name) {
    // ReadDocument passes a null parent when the document has no root element.
    if (!parent) return nullptr;
    const TIntfPtr<IXMLNodeList> children = parent->ChildNodes();
    for (int i = 0, n = children->Length(); i < n; ++i) {
        const TIntfPtr<IXMLNode> child = children->Item(i);
        if (child->NodeType() == ELEMENT_NODE && SameText(child->NodeName(), name))
            return IntfCast<IXMLElement>(child);
    }
    return nullptr;
}

// The property's text; none when the value is not written.
std::optional<String> ValueText(TObject* obj, const TPropInfo& prop) {
    switch (prop.Kind()) {
    case tkInteger:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkSet: {
        // Where a default is declared, SetDeclaredDefault restores it on load, so a value equal to
        // it need not be stored.
        if (IsDefaultOrdValue(obj, &prop)) return std::nullopt;
        if (prop.Kind() == tkSet) return GetSetProp(obj, &prop, true);
        const int64_t value = GetOrdProp(obj, &prop);
        if (prop.Kind() == tkInteger) return IntToXmlText(static_cast<int32_t>(value));
        // Only tkChar and tkWChar are left here; they are written as the character itself, so 65
        // becomes "A".
        if (prop.Kind() != tkEnumeration) return String(1, static_cast<char16_t>(value));
        return IsBooleanType(prop.PropType()) ? BoolToXmlText(value != 0) : GetEnumProp(obj, &prop);
    }
    case tkFloat: {
        const double value = GetFloatProp(obj, &prop);
        if (value == 0) return std::nullopt;
        return IsDateTimeType(prop.PropType()) ? DateTimeToXmlText(value) : RealToXmlText(value);
    }
    case tkInt64: {
        const int64_t value = GetInt64Prop(obj, &prop);
        if (value == 0) return std::nullopt;
        return Int64ToXmlText(value);
    }
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString: {
        String value = GetStrProp(obj, &prop);
        if (value.empty()) return std::nullopt;
        return value;
    }
    default:
        return std::nullopt;
    }
}

// Elements are filled while detached and appended to their parent afterwards, so an object with
// nothing to store can be dropped without touching the tree.
class TObjectWriter {
public:
    TObjectWriter(IXMLDocument& document, TPropFormat format) : document_(document), format_(Resolved(format)) {
        // Needs the root in place, so BuildDocument calls SetDocumentElement before it makes the
        // writer.
        document_.DocumentElement()->SetAttribute(kPropFormat, PropFormatText(format_));
    }

    void WriteProperties(TObject* obj, const TIntfPtr<IXMLElement>& element) const {
        for (const TPropInfo* prop : obj->ClassType()->Properties()) {
            if (!HoldsValue(prop) || !prop->HasReader() || !prop->IsStored(*obj)) continue;
            if (prop->Kind() == tkClass) {
                // A null object, or one that is not a TPersistent, writes nothing.
                if (TPersistent* value = PersistentOf(GetObjectProp(obj, prop)))
                    WriteObject(value, prop->Name(), element);
            } else if (const std::optional<String> text = ValueText(obj, *prop)) {
                AddValue(element, prop->Name(), *text);
            }
        }
    }

    void WriteItems(const TCollection& collection, const TIntfPtr<IXMLElement>& element) const {
        const auto properties = collection.ItemClass()->Properties();
        // Items without value properties would all be bare elements, so none are written.
        if (std::none_of(properties.begin(), properties.end(), HoldsValue)) return;
        for (int i = 0; i < collection.Count(); ++i) {
            // An item is appended even when all its values were left out: the bare element
            // preserves the item count and the positions of later items.
            TIntfPtr<IXMLElement> item = document_.CreateElement(kItem);
            WriteProperties(collection.Items(i), item);
            element->AppendChild(item);
        }
    }

    // Objects of its own are child elements in both layouts.
    bool IsEmpty(const TIntfPtr<IXMLElement>& element) const {
        // In the node layout attributes do not count as content, since values there are child
        // elements.
        return !element->HasChildNodes() && (format_ != pfAttr || element->Attributes()->Length() == 0);
    }

private:
    void WriteObject(TPersistent* value, const String& name, const TIntfPtr<IXMLElement>& parent) const {
        TIntfPtr<IXMLElement> element = document_.CreateElement(name);
        WriteProperties(value, element);
        bool keep;
        if (auto* collection = dynamic_cast<TCollection*>(value)) {
            WriteItems(*collection, element);
            keep = element->HasChildNodes();
        } else if (auto* strings = dynamic_cast<TStrings*>(value)) {
            // Blank lines are left out and Count makes up for them: "a", "", "b" gives Count 3
            // with entries l0 and l2, and ReadLines puts the empty line back at index 1. Count is
            // an attribute in the node layout too.
            SetNodeAttributeInt(element, kCount, strings->Count());
            for (int i = 0; i < strings->Count(); ++i)
                if (const String line = strings->Strings(i); !line.empty()) AddValue(element, LineName(i), line);
            keep = true;
        } else {
            keep = !IsEmpty(element);
        }
        if (keep) parent->AppendChild(element);
    }

    void AddValue(const TIntfPtr<IXMLElement>& element, const String& name, const String& text) const {
        if (format_ == pfAttr) return element->SetAttribute(name, text);
        TIntfPtr<IXMLElement> child = document_.CreateElement(name);
        child->SetTextContent(text);
        element->AppendChild(child);
    }

    // A plain reference that holds no count: the caller must keep the document alive while the
    // writer is in use, as BuildDocument does.
    IXMLDocument& document_;
    TPropFormat format_;
};

TIntfPtr<IXMLDocument> BuildDocument(TPersistent* instance, TPropFormat propFormat) {
    TIntfPtr<IXMLDocument> document = NewXMLDocument();
    auto* collection = dynamic_cast<TCollection*>(instance);
    TIntfPtr<IXMLElement> root = document->CreateElement(collection ? instance->ClassName() : String(u"data"));
    document->SetDocumentElement(root);
    const TObjectWriter writer(*document, propFormat);
    if (collection) {
        writer.WriteItems(*collection, root);
    } else {
        // ReadDocument finds the object by this class name, so a renamed class no longer picks up
        // documents saved under its old name.
        TIntfPtr<IXMLElement> element = document->CreateElement(instance->ClassName());
        writer.WriteProperties(instance, element);
        if (!writer.IsEmpty(element)) root->AppendChild(element);
    }
    return document;
}

// Follows the target's properties, not the document, so entries that match no property are passed
// over without an error. Values are set as the walk goes on: an exception leaves the properties
// before the bad one already changed.
class TObjectReader {
public:
    explicit TObjectReader(TPropFormat format) : format_(format) {
        // Lookup and ReadLines know just two layouts, attributes or child elements. A document
        // whose PropFormat says "auto" ends up here.
        if (format == pfAuto) throw EXmlDomPersistent("Auto PropFormat not allowed here.");
    }

    void ReadProperties(TObject* obj, const TIntfPtr<IXMLElement>& element) const {
        for (const TPropInfo* prop : obj->ClassType()->Properties()) {
            // A class property needs no writer, because the object it holds is filled in place and
            // not assigned.
            if (!HoldsValue(prop) || !prop->HasReader() || !(prop->HasWriter() || prop->Kind() == tkClass) ||
                !prop->IsStored(*obj))
                continue;
            if (prop->Kind() == tkClass) {
                // A missing element is passed on as null, so that ReadObject can still empty a
                // collection or string list.
                if (TPersistent* value = PersistentOf(GetObjectProp(obj, prop)))
                    ReadObject(value, ChildElement(element, prop->Name()));
            } else {
                ReadValue(obj, *prop, Lookup(element, prop->Name()));
            }
        }
    }

    void ReadItems(TCollection& collection, const TIntfPtr<IXMLElement>& element) const {
        // Clearing comes before the null test: the writer drops the element of a collection with
        // nothing to store, and items from before the load must not survive it.
        collection.Clear();
        if (!element) return;
        const TIntfPtr<IXMLNodeList> children = element->ChildNodes();
        for (int i = 0, n = children->Length(); i < n; ++i) {
            const TIntfPtr<IXMLNode> child = children->Item(i);
            if (child->NodeType() == ELEMENT_NODE && child->NodeName() == kItem)
                ReadProperties(collection.Add(), IntfCast<IXMLElement>(child));
        }
    }

private:
    // With a null element the object's own properties stay as they are, while a collection or
    // string list is emptied.
    void ReadObject(TPersistent* value, const TIntfPtr<IXMLElement>& element) const {
        auto* strings = dynamic_cast<TStrings*>(value);
        // Lines are collected before anything is changed, because ReadLines raises on an excessive
        // Count and the list must then be untouched.
        const std::vector<String> lines = strings && element ? ReadLines(element) : std::vector<String>();
        if (element) ReadProperties(value, element);
        if (auto* collection = dynamic_cast<TCollection*>(value)) {
            ReadItems(*collection, element);
        } else if (strings) {
            strings->Updating([&] {
                strings->Clear();
                for (const String& line : lines) strings->Add(line);
            });
        }
    }

    // "Count" lines, line i the text of the first entry "l<i>", empty when there is none.
    std::vector<String> ReadLines(const TIntfPtr<IXMLElement>& element) const {
        // Without a Count the list loads empty even if entries exist, since an accepted index must
        // lie below it.
        const int count = GetNodeAttributeInt(element, kCount, 0);
        std::map<int, String> present;
        const TIntfPtr<IXMLCustomList> entries =
            format_ == pfAttr ? TIntfPtr<IXMLCustomList>(element->Attributes()) : element->ChildNodes();
        for (int i = 0, n = entries->Length(); i < n; ++i) {
            const TIntfPtr<IXMLNode> entry = entries->Item(i);
            // NewReadingDocument keeps whitespace, so text nodes can stand between the elements.
            if (format_ == pfNode && entry->NodeType() != ELEMENT_NODE) continue;
            const int index = LineIndex(entry->NodeName(), format_ == pfNode);
            // The first entry for an index wins; in the node layout "l3" and "L3" compete for the
            // same one.
            if (index >= 0 && index < count && !present.contains(index))
                present.emplace(index, format_ == pfAttr ? entry->NodeValue() : entry->TextContent());
        }
        // Tested before the vector is allocated, so a short document with a huge Count does not
        // claim the memory. Count 70000 with 10 entries leaves 69990 absent and raises; with 5000
        // entries 65000 are absent and it passes. The signed cast keeps a negative Count negative,
        // which then gives an empty list.
        if (count - static_cast<int64_t>(present.size()) > kMaxAbsentLines)
            throw EXmlDomPersistent("Invalid line count (" + IntToXmlText(count) + ").");
        std::vector<String> lines(static_cast<size_t>(std::max(count, 0)));
        for (auto& [index, text] : present) lines[static_cast<size_t>(index)] = std::move(text);
        return lines;
    }

    std::optional<String> Lookup(const TIntfPtr<IXMLElement>& element, const String& name) const {
        if (format_ == pfAttr) {
            if (const TIntfPtr<IXMLNode> attr = element->Attributes()->GetNamedItem(name)) return attr->NodeValue();
        } else if (const TIntfPtr<IXMLElement> child = ChildElement(element, name)) {
            return child->TextContent();
        }
        // None means missing, which differs from an empty text: an empty integer text goes to
        // conversion, a missing one takes the declared default.
        return std::nullopt;
    }

    static void ReadValue(TObject* obj, const TPropInfo& prop, const std::optional<String>& text) {
        switch (prop.Kind()) {
        case tkInteger:
        case tkChar:
        case tkWChar:
        case tkEnumeration:
        case tkSet:
            return text ? ReadOrdinal(obj, prop, *text) : SetDeclaredDefault(obj, prop);
        case tkFloat:
            if (!IsDateTimeType(prop.PropType())) return SetFloatProp(obj, &prop, text ? XmlTextToRealDef(*text, 0) : 0);
            // A missing date passes on the first test with the initial 0; only a text that is
            // present and fails to convert reaches the throw.
            if (TDateTime value = 0; !text || TryXmlTextToDateTime(*text, value))
                return SetFloatProp(obj, &prop, value);
            throw EXmlDomPersistent("Error in datetime property " + prop.Name());
        case tkInt64:
            // Unlike a missing date or string, a missing 64-bit value is not reset.
            if (!text) return;
            if (int64_t value; TryXmlTextToInt64(*text, value)) return SetInt64Prop(obj, &prop, value);
            throw EXmlDomPersistent("Invalid int64 value (" + *text + ").");
        case tkString:
        case tkLString:
        case tkWString:
        case tkUString:
            // The writer leaves out empty strings, so a missing one has to clear the property.
            return SetStrProp(obj, &prop, text ? *text : String());
        default:
            return;
        }
    }

    static void ReadOrdinal(TObject* obj, const TPropInfo& prop, const String& text) {
        switch (prop.Kind()) {
        case tkInteger:
            if (int32_t value; TryXmlTextToInt(text, value)) return SetOrdProp(obj, &prop, value);
            throw EXmlDomPersistent("Invalid integer value (" + text + ").");
        case tkEnumeration:
            if (!IsBooleanType(prop.PropType())) return SetEnumProp(obj, &prop, text);
            if (bool value; TryXmlTextToBool(text, value)) return SetOrdProp(obj, &prop, value);
            throw EXmlDomPersistent("Invalid boolean value (" + text + ").");
        case tkSet:
            return SetSetProp(obj, &prop, text);
        default:
            // An empty text has no first character to take, so it counts as a missing value.
            if (text.empty()) return SetDeclaredDefault(obj, prop);
            // One UTF-16 unit is used and the rest of the text ignored. For tkChar 0x20AC becomes
            // "?", while 0xE9 fits and is kept.
            return SetOrdProp(obj, &prop, prop.Kind() == tkChar && text[0] > 0xFF ? u'?' : text[0]);
        }
    }

    // Without a declared default the property keeps its value.
    static void SetDeclaredDefault(TObject* obj, const TPropInfo& prop) {
        if (!prop.HasDefault()) return;
        if (prop.Kind() != tkSet) return SetOrdProp(obj, &prop, prop.Default());
        TSetBits bits;
        // The declared default is cast to one 32-bit number and fills just the first word: a
        // default of 5 sets bits 0 and 2.
        bits.Words[0] = static_cast<uint32_t>(prop.Default());
        SetSetBits(obj, &prop, bits);
    }

    TPropFormat format_;
};

TPropFormat DocumentFormat(const TIntfPtr<IXMLElement>& root) {
    // No root, no PropFormat or an unknown one falls through to the node layout. pfAuto is among
    // the candidates so that "auto" is recognised and refused by TObjectReader, not read as node.
    if (root)
        for (TPropFormat format : {pfAuto, pfAttr, pfNode})
            if (SameText(root->GetAttribute(kPropFormat), PropFormatText(format))) return format;
    return pfNode;
}

void ReadDocument(TPersistent* instance, IXMLDocument& document) {
    // The root can be absent after a failed parse in LoadFromString: a collection is then emptied,
    // another instance is left alone.
    const TIntfPtr<IXMLElement> root = document.DocumentElement();
    const TObjectReader reader(DocumentFormat(root));
    if (auto* collection = dynamic_cast<TCollection*>(instance))
        reader.ReadItems(*collection, root);
    else if (const TIntfPtr<IXMLElement> element = ChildElement(root, instance->ClassName()))
        reader.ReadProperties(instance, element);
}

TIntfPtr<IXMLDocument> NewReadingDocument() {
    TIntfPtr<IXMLDocument> document = NewXMLDocument();
    // Set before the load, so that a string property made up of blanks alone keeps its value.
    document->SetKeepWhitespace(true);
    return document;
}

// What is wrong with Document, which did not parse; Source names what it came from.
[[noreturn]] void RaiseParseError(IXMLDocument& document, const String& source) {
    const TXMLParseError& error = document.LoadError();
    throw EXmlDomPersistent(Format(u"%s is not a well-formed XML document: %s (line %d, column %d).",
                                   {source, error.Reason, error.Line, error.Column}));
}

} // namespace

String PropFormatText(TPropFormat format) {
    // Indexed by the enumerator's value, so the order must follow TPropFormat: pfAuto 0, pfAttr 1,
    // pfNode 2.
    static const String texts[] = {u"auto", u"attr", u"node"};
    return texts[static_cast<int>(format)];
}

void TXmlDomWriter::SaveToFile(TPersistent* instance, const String& fileName, TPropFormat propFormat,
                               uint8_t outputFormat) {
    // The document is complete before SaveFile is called, so an exception while reading a property
    // leaves the file untouched.
    BuildDocument(instance, propFormat)->SaveFile(fileName, outputFormat);
}

String TXmlDomWriter::SaveToString(TPersistent* instance, TPropFormat propFormat) {
    return BuildDocument(instance, propFormat)->XmlText();
}

void TXmlDomReader::LoadFromFile(TPersistent* instance, const String& fileName) {
    const TIntfPtr<IXMLDocument> document = NewReadingDocument();
    // The instance is first touched in ReadDocument, after the whole file has parsed.
    if (!document->LoadFile(fileName)) RaiseParseError(*document, u"File \"" + fileName + u"\"");
    ReadDocument(instance, *document);
}

void TXmlDomReader::LoadFromString(TPersistent* instance, const String& xml) {
    const TIntfPtr<IXMLDocument> document = NewReadingDocument();
    // The result is not tested: after a parse error ReadDocument goes on with the elements built
    // so far. LoadFromWholeString is the strict counterpart.
    document->LoadText(xml);
    ReadDocument(instance, *document);
}

void TXmlDomReader::LoadFromWholeString(TPersistent* instance, const String& xml) {
    const TIntfPtr<IXMLDocument> document = NewReadingDocument();
    if (!document->LoadText(xml)) RaiseParseError(*document, u"The text");
    ReadDocument(instance, *document);
}
