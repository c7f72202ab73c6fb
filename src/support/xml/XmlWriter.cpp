// Saving a document: the store writes its nodes to a TXMLTextStream.

#include "platform/rtl/AtomicFile.h"
#include "platform/rtl/Streams.h"
#include "support/xml/XmlNodes.h"
#include "support/xml/XmlEncodings.h"

// The code page the last processing instruction "xml" at the top declares; UTF-8 without one.
int TXMLDocument::SaveEncoding() const {
    TNodeId last = kNoNode;
    for (const TNodeId child : store_->Items(id_, false))
        if (store_->Type(child) == PROCESSING_INSTRUCTION_NODE) last = child;
    if (last == kNoNode || !SameText(store_->NameOf(last), u"xml")) return CP_UTF8;
    const int declared = DeclaredCodePage(store_->TextString(last));
    return declared ? declared : CP_UTF8;
}

void TXMLDocument::SaveStream(TStream& stream, uint8_t outputFormat) {
    TXMLTextStream out(stream, SaveEncoding(), TXmlStreamMode::Write);
    out.SetOutputFormat(outputFormat);
    WriteNode(out);
    out.Flush();
}

void TXMLDocument::SaveFile(const String& fileName, uint8_t outputFormat) {
    TBytesStream bytes;
    SaveStream(bytes, outputFormat);
    const TBytes& b = bytes.Bytes();
    WriteFileAtomically(fileName, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}
