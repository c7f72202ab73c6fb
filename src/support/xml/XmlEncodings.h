#pragma once
// The encodings an XML declaration may name, and the entity names a reference may use.

#include "platform/rtl/String.h"

// Code page of an encoding name (case-insensitive; IANA names and aliases, and
// common labels such as utf8 or latin1), 0 when unknown.
int CodePageOfName(const String& name);
// The name of an encoding as messages spell it, or "code page N" for one the table lacks.
String NameOfCodePage(int codePage);
// The quoted name after "encoding=" in the data of an xml declaration, empty when there is none.
String DeclaredEncoding(const String& data);
// Code page of DeclaredEncoding, 0 when there is none or it is unknown.
int DeclaredCodePage(const String& data);
// Character of a predefined or Latin-1 entity name (exact), 0 when unknown.
char16_t CharOfEntity(const String& name);
