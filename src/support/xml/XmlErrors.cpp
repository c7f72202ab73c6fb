/*
 * Turns a row number and its arguments into the message of an EXMLException. The constructor
 * fetches the row's pattern, formats it for the base class, and keeps both numbers so that a
 * handler can tell failures apart without reading the text.
 */
#include "support/xml/XmlErrors.h"

namespace {

// The placeholders of a pattern fix what the raiser must pass, in number, type and order; changing
// one means changing the places that raise that row.
const char* RowText(int row) {
    switch (row) {
    // The caller's text is an argument and not the pattern, so a percent sign in it is not taken
    // as a placeholder.
    case xeText: return "%s";
    case xeMissingEquals: return "Missing equals sign between attribute and attribute value.";
    case xeExpectingQuote: return "A string literal was expected, but no opening quote character was found.";
    case xeBadStartNameChar: return "A name started with an invalid character.";
    case xeBadNameChar: return "A name contained an invalid character.";
    case xeLessThanInAttr: return "The character \"<\" cannot be used in an attribute value.";
    case xeExpectingGreaterThan: return "The character \">\" was expected.";
    case xeExpectingSemicolon: return "A semi colon character was expected.";
    case xeBadCharInEntity: return "An invalid character was found inside an entity reference.";
    case xeInternalError: return "Internal error: %s";
    case xeUnexpectedWhitespace: return "Whitespace is not allowed at this location.";
    case xeBadDecimalDigit: return "Invalid character for decimal digit.";
    case xeBadHexDigit: return "Invalid character for hexadecimal digit.";
    case xeInvalidUnicode: return "Invalid Unicode character value for this platform.";
    case xeUnclosedTags: return "The following tags were not closed: %s.";
    case xeBadXmlDecl: return "Invalid XML declaration.";
    case xeMissingRoot: return "XML document must have a top level element.";
    case xeUnknownEncoding: return "The encoding \"%s\" is not supported.";
    case xeInvalidBytes: return "The input holds bytes that are not valid in the encoding %s.";
    case xeCDataEndInContent: return "The literal string \"]]>\" is not allowed in element content.";
    case xeElementNotClosed: return "Element was not closed.";
    // The end tag comes first: arguments b and a give "End tag b does not match the start tag a."
    case xeEndTagMismatch: return "End tag %s does not match the start tag %s.";
    // Needs an integer argument, unlike the rows with %s.
    case xeNestedTooDeep: return "Elements are nested more than %d levels deep.";
    case xeWrongNodeType: return "This operation can not be performed with a Node of type %s.";
    case xeWrongDocument:
        return "NewChild was created from a different document than the one that created this node.";
    case xeInsertIntoDescendant: return "A node cannot be inserted below itself.";
    case xeUndefinedEntity: return "Reference to undefined entity %s.";
    // A row number without a case still gets a message.
    default: return "XML error.";
    }
}

}  // namespace

// With xeUndefinedEntity and the argument foo the message is "Reference to undefined entity foo."
EXMLException::EXMLException(int domCode, int messageIndex, std::initializer_list<TVarRec> args)
    : Exception(Format(RowText(messageIndex), args)), domCode_(domCode), messageIndex_(messageIndex) {}
