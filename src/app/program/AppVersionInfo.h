#pragma once
// The version information of a module, read from its version block (resource
// "1" of kind RT_VERSION): the last string table's entries with its language
// and code page, and the translation list. The block is walked once, on the
// first lookup; every header is checked against its parent and the block's
// end, and a block that does not walk answers no key.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/String.h"

RTL_DECLARE_EXCEPTION(EVersionInfoError, Exception);

// A module as far as its resources go: the lookup of a resource by name and kind.
using TResourceModule = std::function<const TResourceEntry*(const String& name, const String& kind)>;
// The running program.
const TResourceEntry* ProgramResource(const String& name, const String& kind);

struct TVersionStringValue {
    String Value;
    int32_t Language = 0;
    int32_t CodePage = 0;
};

class TVersionInfo {
public:
    // Raises EVersionInfoError "Unable to load version info resource" when the module has no block.
    explicit TVersionInfo(const TResourceModule& module = ProgramResource);

    // The entry's value, the name compared ignoring case. Raises
    // EVersionInfoError "Key not found" for a missing name or a block that does not walk.
    String GetString(const String& name);
    // The entry, or null (same rules as GetString, without raising).
    const TVersionStringValue* FindString(const String& name);
    const std::vector<uint32_t>& Translations();
    // Walks the block; raises EVersionInfoError "Invalid version resource" (or
    // a conversion error) where it does not walk. The lookups call it once and
    // take a failure as an empty block.
    void Parse();

private:
    struct TEntry {
        String Name;
        TVersionStringValue Value;
    };

    bool Parsed();
    void ParseStringFileInfo(size_t start, size_t end);
    void ParseVarFileInfo(size_t start, size_t end);

    std::span<const uint8_t> block_;
    std::optional<bool> parsed_;
    std::vector<TEntry> entries_;
    std::vector<uint32_t> translations_;
};

// The "FileVersion" of the running program's block.
String ReadFileVersion();
