// Every XML file the corpora hold, read and written in each output format, with
// and without white space kept, gives the bytes the DOM wrote before its nodes
// moved into one store: a digest of the load's outcome and all six outputs each.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "XmlTestUtil.h"

namespace {

// 64-bit FNV-1a over each part with its length before it.
class TDigest {
public:
    void Add(const std::string& part) {
        const uint64_t length = part.size();
        Mix(reinterpret_cast<const char*>(&length), sizeof length);
        Mix(part.data(), part.size());
    }
    uint64_t Value() const noexcept { return value_; }

private:
    void Mix(const char* data, size_t size) {
        for (size_t i = 0; i < size; ++i) value_ = (value_ ^ static_cast<uint8_t>(data[i])) * 0x100000001b3ull;
    }
    uint64_t value_ = 0xcbf29ce484222325ull;
};

std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The load's outcome (its error, when it failed) and the outputs of what it built.
uint64_t RoundTripDigest(const std::string& bytes) {
    TDigest digest;
    for (const bool keepWhitespace : {true, false}) {
        const TIntfPtr<IXMLDocument> doc = NewXMLDocument();
        doc->SetKeepWhitespace(keepWhitespace);
        TBytesStream in(ToBytes(bytes));
        try {
            if (doc->LoadStream(in)) {
                digest.Add("loaded");
            } else {
                const TXMLParseError& e = doc->LoadError();
                digest.Add((e.Reason + u" " + String(std::to_string(e.Line)) + u":" +
                            String(std::to_string(e.Column)) + u" " + String(std::to_string(e.FilePosition)) +
                            u" " + e.LineText)
                               .ToUtf8());
            }
        } catch (const Exception& e) {
            digest.Add(e.Message().ToUtf8());
        }
        for (const uint8_t format : {xofNone, xofFlat, xofIndent}) digest.Add(Saved(*doc, format));
    }
    return digest.Value();
}

// Recorded from the writer as it was before the store; the three files with
// bytes not valid in their encoding recorded again since such bytes fail the
// load, and the files of characters a value keeps (CR, TAB and LF by
// reference, stand-ins) recorded with the writer that keeps them; characters
// beyond the BMP with the writer that keeps each pair whole.
const std::map<std::string, uint64_t> kRecorded = {
    {"settings-file/characters-beyond-the-bmp.xml", 0xd60b953dd23b07cdull},
    {"settings-file/collection.xml", 0x57d12a8d42264585ull},
    {"settings-file/declared-windows-1252.xml", 0x6783ee687584b3deull},
    {"settings-file/filled-attr.xml", 0x4c2d1b7482c53b67ull},
    {"settings-file/filled-node-cut.xml", 0x856f01af0527459dull},
    {"settings-file/filled-node-utf16.xml", 0xcc0ce737c5581387ull},
    {"settings-file/filled-node-utf8-bom.xml", 0xcc0ce737c5581387ull},
    {"settings-file/filled-node.xml", 0xcc0ce737c5581387ull},
    {"settings-file/kept-characters.xml", 0x50f4491d4578d322ull},
    {"settings-file/lines-count.xml", 0x42fb5ba8fc34cc07ull},
    {"settings-file/nested-lines-only-attr.xml", 0xedeae470ac04270dull},
    {"xml-persistence/bad-enum.xml", 0x9416792f6fd09e25ull},
    {"xml-persistence/bad-values.xml", 0x9d3719213fc547a5ull},
    {"xml-persistence/char-beyond-latin1.xml", 0xe26d20898deeb7adull},
    {"xml-persistence/collection.xml", 0x57d12a8d42264585ull},
    {"xml-persistence/date-before-1900.xml", 0xff76bfdb29fab281ull},
    {"xml-persistence/deep-over.xml", 0xa8c6b41464dca171ull},
    {"xml-persistence/deep.xml", 0x0c97a2b0197d003dull},
    {"xml-persistence/filled-attr.xml", 0x4c2d1b7482c53b67ull},
    {"xml-persistence/filled-node.xml", 0xcc0ce737c5581387ull},
    {"xml-persistence/kept-characters-attr.xml", 0x8b8bbddfba3c3dedull},
    {"xml-persistence/kept-characters-node.xml", 0xb5e31ec08a837435ull},
    {"xml-persistence/lines-count.xml", 0x42fb5ba8fc34cc07ull},
    {"xml-persistence/lines-huge.xml", 0x6b8f12256be6d725ull},
    {"xml-persistence/long.xml", 0xe4ba84a5fa25f93aull},
    {"xml/badattr.xml", 0x00f749e405b8a875ull},
    {"xml/config.xml", 0x359b44dc02c71466ull},
    {"xml/decl.xml", 0x0c3cc7e233ce2ea5ull},
    {"xml/deep-256.xml", 0x34f7e12430a037bdull},
    {"xml/deep-257.xml", 0x7db852eea5c4623bull},
    {"xml/doctype-in-element.xml", 0x747175d14db260e9ull},
    {"xml/doctype-open.xml", 0x9a6645b13ba673b3ull},
    {"xml/doctype-subset.xml", 0x6b4beeff751e2d9eull},
    {"xml/euc-jp.xml", 0x05bb89c620dcaebaull},
    {"xml/invalid-node.xml", 0x0389d87ee7cc4eb5ull},
    {"xml/iso-2022-jp.xml", 0xfad3fd28b0754136ull},
    {"xml/kept-characters.xml", 0x4a7c5411a024e0a5ull},
    {"xml/long.xml", 0xb3615ce8633dad1dull},
    {"xml/mismatch.xml", 0xab0d2e512e522d25ull},
    {"xml/shift-jis-invalid.xml", 0x6f975330903abfc6ull},
    {"xml/shift-jis.xml", 0x6ba08cbe77255940ull},
    {"xml/utf16.xml", 0x526f07ea2f5035c1ull},
    {"xml/utf16be.xml", 0x3078425d922d426bull},
    {"xml/utf8bom.xml", 0xa805c95a695e2cf5ull},
    {"xml/windows-1258.xml", 0xc882fa215cddb0d6ull},
};

TEST(XmlRoundTrip, EveryCorpusFileReadsAndWritesAsBefore) {
    std::vector<std::filesystem::path> files;
    for (const char* corpus : {"settings-file", "xml", "xml-persistence"})
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(XML_CORPUS_DIR) / corpus))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), kRecorded.size());
    for (const std::filesystem::path& file : files) {
        const std::string name = file.parent_path().filename().string() + "/" + file.filename().string();
        const auto recorded = kRecorded.find(name);
        ASSERT_NE(recorded, kRecorded.end()) << name;
        EXPECT_EQ(RoundTripDigest(FileText(file)), recorded->second) << name;
    }
}

}  // namespace
