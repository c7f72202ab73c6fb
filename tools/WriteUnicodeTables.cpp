// Writes the Unicode unit's tables (src/support/utils/ScUnicodeTables.cpp
// includes them) from the Unicode character database at build time:
//   ostrel-unicode-tables <database folder> <output>
// The folder holds UnicodeData.txt, CaseFolding.txt and CompositionExclusions.txt
// (Debian's package unicode-data puts them in /usr/share/unicode). Tables:
// category runs, simple case mappings, full canonical decompositions,
// combining-class runs, number values and primary compositions.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr char32_t kCodePoints = 0x110000;
// The general categories in the order of TCharacterCategory.
const char* const kCategories[] = {"Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Mc", "Me", "Nd", "Nl",
                                   "No", "Pc", "Pd", "Ps", "Pe", "Pi", "Pf", "Po", "Sm", "Sc",
                                   "Sk", "So", "Zs", "Zl", "Zp", "Cc", "Cf", "Cs", "Co", "Cn"};
constexpr int kUnassigned = 29;

struct TFailure {
    std::string message;
};

std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, separator)) fields.push_back(field);
    if (!line.empty() && line.back() == separator) fields.emplace_back();
    return fields;
}

// Raises std::invalid_argument or std::out_of_range for what is no code point.
char32_t Code(const std::string& hex) {
    const unsigned long value = std::stoul(hex, nullptr, 16);
    if (value >= kCodePoints) throw std::out_of_range(hex);
    return static_cast<char32_t>(value);
}

std::vector<char32_t> Codes(const std::string& text) {
    std::vector<char32_t> codes;
    std::istringstream in(text);
    std::string hex;
    while (in >> hex) codes.push_back(Code(hex));
    return codes;
}

// Calls Read with each data line of a database file (its fields split at
// ';'), comments and blank lines left out; a line Read cannot take fails
// naming the file and the line.
template <class TRead>
void ReadDataLines(const std::string& path, size_t fieldCount, TRead read) {
    std::ifstream in(path);
    if (!in) throw TFailure{"cannot read " + path};
    for (std::string line; std::getline(in, line);) {
        const std::string data = line.substr(0, line.find('#'));
        if (data.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::vector<std::string> fields = Split(data, ';');
        try {
            if (fields.size() < fieldCount) throw std::invalid_argument("too few fields");
            read(fields);
        } catch (const std::logic_error& e) {
            throw TFailure{path + ": cannot read the line \"" + line + "\" (" + e.what() + ")"};
        }
    }
}

struct TCase {
    char32_t upper = 0, lower = 0, title = 0, fold = 0;
};

struct TDatabase {
    std::vector<uint8_t> category = std::vector<uint8_t>(kCodePoints, kUnassigned);
    std::vector<uint8_t> combining = std::vector<uint8_t>(kCodePoints, 0);
    std::map<char32_t, TCase> cases;
    std::map<char32_t, std::vector<char32_t>> canonical; // one level, as listed
    std::map<char32_t, std::pair<int64_t, int64_t>> numbers;
    std::set<char32_t> excluded;
};

void ReadUnicodeData(const std::string& path, TDatabase& db) {
    char32_t rangeFirst = 0;
    ReadDataLines(path, 15, [&](const std::vector<std::string>& f) {
        const char32_t code = Code(f[0]);
        int category = -1;
        for (int i = 0; i <= kUnassigned; ++i)
            if (f[2] == kCategories[i]) category = i;
        if (category < 0) throw std::invalid_argument("unknown category " + f[2]);
        if (f[1].ends_with(", First>")) {
            rangeFirst = code;
            return;
        }
        const char32_t first = f[1].ends_with(", Last>") ? rangeFirst : code;
        for (char32_t c = first; c <= code; ++c) {
            db.category[c] = static_cast<uint8_t>(category);
            db.combining[c] = static_cast<uint8_t>(std::stoi(f[3]));
        }
        if (!f[5].empty() && f[5][0] != '<') db.canonical[code] = Codes(f[5]);
        if (!f[8].empty()) {
            const size_t slash = f[8].find('/');
            db.numbers[code] = {std::stoll(f[8].substr(0, slash)),
                                slash == std::string::npos ? 1 : std::stoll(f[8].substr(slash + 1))};
        }
        const char32_t upper = f[12].empty() ? 0 : Code(f[12]);
        const char32_t lower = f[13].empty() ? 0 : Code(f[13]);
        // Without a title case of its own a character's title case is its upper case.
        const char32_t title = f[14].empty() ? upper : Code(f[14]);
        if (upper || lower || title) db.cases[code] = {upper, lower, title, 0};
    });
}

// The simple foldings (status C and S); full and Turkic ones are left out.
void ReadCaseFolding(const std::string& path, TDatabase& db) {
    ReadDataLines(path, 3, [&](const std::vector<std::string>& f) {
        if (f[1] == " C" || f[1] == " S") db.cases[Code(f[0])].fold = Code(f[2]);
    });
}

void ReadCompositionExclusions(const std::string& path, TDatabase& db) {
    ReadDataLines(path, 1, [&](const std::vector<std::string>& f) { db.excluded.insert(Code(f[0])); });
}

std::vector<char32_t> FullDecomposition(const TDatabase& db, char32_t c) {
    const auto it = db.canonical.find(c);
    if (it == db.canonical.end()) return {c};
    std::vector<char32_t> full;
    for (char32_t part : it->second) {
        const std::vector<char32_t> expanded = FullDecomposition(db, part);
        full.insert(full.end(), expanded.begin(), expanded.end());
    }
    return full;
}

std::string Hex(char32_t c) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(c));
    return text;
}

// Rows of "{first, last, value}" for the runs of equal values other than Skip.
void WriteRuns(std::ostream& out, const char* name, const std::vector<uint8_t>& values, int skip) {
    out << "constexpr TUcRun " << name << "[] = {\n";
    for (char32_t c = 0; c < kCodePoints;) {
        char32_t last = c;
        while (last + 1 < kCodePoints && values[last + 1] == values[c]) ++last;
        if (values[c] != skip) out << "    {" << Hex(c) << ", " << Hex(last) << ", " << int(values[c]) << "},\n";
        c = last + 1;
    }
    out << "};\n";
}

void Write(std::ostream& out, const TDatabase& db) {
    out << "// Written by tools/WriteUnicodeTables.cpp from the Unicode character database.\n";
    WriteRuns(out, "kUcCategoryRuns", db.category, kUnassigned);
    WriteRuns(out, "kUcCombiningRuns", db.combining, 0);

    out << "constexpr TUcCaseRow kUcCaseRows[] = {\n";
    for (const auto& [c, m] : db.cases)
        out << "    {" << Hex(c) << ", {" << Hex(m.fold ? m.fold : c) << ", " << Hex(m.lower ? m.lower : c) << ", "
            << Hex(m.title ? m.title : c) << ", " << Hex(m.upper ? m.upper : c) << "}},\n";
    out << "};\n";

    out << "constexpr char32_t kUcDecompositionChars[] = {\n";
    std::ostringstream rows;
    size_t offset = 0;
    for (const auto& entry : db.canonical) {
        const std::vector<char32_t> full = FullDecomposition(db, entry.first);
        out << "   ";
        for (char32_t part : full) out << " " << Hex(part) << ",";
        out << "\n";
        rows << "    {" << Hex(entry.first) << ", " << offset << ", " << full.size() << "},\n";
        offset += full.size();
    }
    out << "};\n";
    out << "constexpr TUcDecompositionRow kUcDecompositionRows[] = {\n" << rows.str() << "};\n";

    out << "constexpr TUcNumberRow kUcNumberRows[] = {\n";
    for (const auto& [c, n] : db.numbers) out << "    {" << Hex(c) << ", {" << n.first << ", " << n.second << "}},\n";
    out << "};\n";

    // Primary composites: pairs whose composite is neither excluded nor a
    // decomposition that starts with or is a non-starter.
    out << "constexpr TUcCompositionRow kUcCompositionRows[] = {\n";
    for (const auto& [c, parts] : db.canonical) {
        if (parts.size() != 2 || db.excluded.contains(c) || db.combining[c] != 0 || db.combining[parts[0]] != 0)
            continue;
        out << "    {" << Hex(parts[0]) << ", " << Hex(parts[1]) << ", " << Hex(c) << "},\n";
    }
    out << "};\n";
}

} // namespace

int main(int argc, char** argv) try {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <database folder> <output>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    TDatabase db;
    ReadUnicodeData(folder + "UnicodeData.txt", db);
    ReadCaseFolding(folder + "CaseFolding.txt", db);
    ReadCompositionExclusions(folder + "CompositionExclusions.txt", db);
    std::ostringstream text;
    Write(text, db);
    std::ofstream out(argv[2], std::ios::trunc);
    out << text.str();
    out.close();
    if (!out) throw TFailure{std::string("cannot write ") + argv[2]};
    return 0;
} catch (const TFailure& failure) {
    std::fprintf(stderr, "%s: %s\n", argv[0], failure.message.c_str());
    return 1;
}
