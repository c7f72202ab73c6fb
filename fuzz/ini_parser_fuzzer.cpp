// Feeds arbitrary bytes to the INI parser in both name modes, reads every value
// it found as each type, and checks that the lines it would write read back the
// same, also after a key was written into every section and a section erased.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzTarget.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"

namespace {

// Both files hold the same sections, in the same order, each with the same values.
void RequireReadAlike(const TMemIniFile& a, const TMemIniFile& b) {
    TStringList sections, otherSections, values, otherValues;
    a.ReadSections(sections);
    b.ReadSections(otherSections);
    Require(sections.Count() == otherSections.Count());
    for (int s = 0; s < sections.Count(); ++s) {
        const String section = sections[s];
        Require(section == otherSections[s]);
        Require(a.SectionExists(section) && b.SectionExists(section));
        a.ReadSectionValues(section, values);
        b.ReadSectionValues(section, otherValues);
        Require(values.Text() == otherValues.Text());
    }
}

// Every value read as each type.
void ReadTyped(const TMemIniFile& ini) {
    TStringList sections, keys;
    ini.ReadSections(sections);
    for (int s = 0; s < sections.Count(); ++s) {
        const String section = sections[s];
        ini.ReadSection(section, keys);
        for (int k = 0; k < keys.Count(); ++k) {
            const String key = keys[k];
            Require(ini.ValueExists(section, key));
            (void)ini.ReadInteger(section, key, -1);
            (void)ini.ReadInt64(section, key, -1);
            (void)ini.ReadBool(section, key, false);
            (void)ini.ReadFloat(section, key, -1.5);
            (void)ini.ReadDateTime(section, key, -2);
            (void)ini.ReadTime(section, key, -2);
        }
    }
}

// A copy parsed from the lines Ini would write reads as Ini does.
void RequireWrittenReadsAlike(const TMemIniFile& ini) {
    TStringList lines;
    ini.GetStrings(lines);
    TMemIniFile copy(String(), ini.CaseSensitive());
    copy.SetStrings(lines);
    RequireReadAlike(copy, ini);
}

} // namespace

FUZZ_TARGET(ini_parser_fuzzer, data, size) {
    TBytesStream in(TBytes(data, data + size));
    TStringList lines;
    lines.LoadFromStream(in); // as a file is loaded
    const String value = lines.Count() > 0 ? lines[0] : String();
    for (bool caseSensitive : {false, true}) {
        TMemIniFile ini(String(), caseSensitive);
        ini.SetStrings(lines);
        if (!caseSensitive) ReadTyped(ini); // the typed conversions do not depend on the name mode
        RequireWrittenReadsAlike(ini);

        TStringList sections;
        ini.ReadSections(sections);
        const String written = u"written";
        for (int s = 0; s < sections.Count(); ++s) {
            const String section = sections[s];
            try {
                ini.WriteString(section, written, value);
            } catch (const EIniFileException&) {
                continue; // a section name that cannot be written, such as an empty one
            }
            Require(ini.ReadString(section, written, u"-") == value);
        }
        ini.WriteString(u"new section", u"written", value);
        if (sections.Count() > 0) {
            ini.DeleteKey(sections[0], u"written");
            ini.EraseSection(sections[sections.Count() - 1]);
        }
        RequireWrittenReadsAlike(ini);
    }
    return 0;
}
