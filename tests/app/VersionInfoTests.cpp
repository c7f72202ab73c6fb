/*
 * Checks how version information is read out of a resource block, using blocks built in memory.
 * SampleBlock writes a well-formed block through WriteVersionBlock, SetWord spoils single header
 * words in copies of it at places EntryOffset finds, and ModuleOf hands the bytes to TVersionInfo
 * as a module's resource. ErrorOf turns a raised Exception into its message, so that success and
 * failure compare as plain strings. The last test compares the program's own version with the
 * project's.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "app/program/AppVersionInfo.h"
#include "platform/rtl/VersionBlockWriter.h"
#include "platform/rtl/VersionInfo.h"

namespace {

using TNode = TVersionBlockNode;

// Fields other than the signature and structure version stay zero. The signature is a parameter so
// that a block can be wrong in this word alone.
std::vector<uint8_t> FixedInfo(uint32_t signature) {
    VS_FIXEDFILEINFO info{};
    info.dwSignature = signature;
    info.dwStrucVersion = VS_FFI_STRUCVERSION;
    std::vector<uint8_t> bytes(sizeof info);
    std::memcpy(bytes.data(), &info, sizeof info);
    return bytes;
}

// The words are copied as they lie in memory: on a little-endian machine 0x04B00804 becomes the
// bytes 04 08 B0 04, language 0x0804 first, then code page 0x04B0.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.begin(), bytes.size());
    return bytes;
}

// A block: the fixed information, two string tables and a translation list.
std::vector<uint8_t> SampleBlock(uint32_t signature = VS_FFI_SIGNATURE) {
    TNode root = TNode::Binary(u"VS_VERSION_INFO", FixedInfo(signature));
    root.Children = {
        TNode::Parent(u"StringFileInfo",
                      {TNode::Parent(u"040904E4", {TNode::Text(u"FileVersion", u"1.0"), TNode::Text(u"Comments", u"first")}),
                       TNode::Parent(u"080404b0", {TNode::Text(u"FileVersion", u"2.5.1"), TNode::Text(u"ProductName", u"转换器"),
                                                   TNode::Text(u"Empty", u"")})}),
        TNode::Parent(u"VarFileInfo", {TNode::Binary(u"Translation", Words({0x04B00804, 0x04E40409}))}),
    };
    return WriteVersionBlock(root);
}

// Where the header of the entry with Key starts.
size_t EntryOffset(const std::vector<uint8_t>& block, const std::u16string& key) {
    std::vector<uint8_t> pattern;
    // The terminating zero belongs to the pattern, so a longer key that only begins with this one
    // does not match.
    for (char16_t c : key + u'\0') {
        pattern.push_back(static_cast<uint8_t>(c));
        pattern.push_back(static_cast<uint8_t>(c >> 8));
    }
    const auto found = std::search(block.begin(), block.end(), pattern.begin(), pattern.end());
    // Three 16-bit words precede the key: a key found at byte 46 has its header at 40. The tests
    // patch the entry's length at +0 and its value's length at +2. Key must occur in the block.
    return static_cast<size_t>(found - block.begin()) - 6;
}

void SetWord(std::vector<uint8_t>& block, size_t offset, uint16_t value) {
    block[offset] = static_cast<uint8_t>(value);
    block[offset + 1] = static_cast<uint8_t>(value >> 8);
}

TResourceModule ModuleOf(const std::vector<uint8_t>& block) {
    // The module refers to the block, which must outlive it. The static entry stays valid after
    // the call, but modules made here share it, and a successful lookup overwrites it.
    return [&block](const String& name, const String& kind) -> const TResourceEntry* {
        static TResourceEntry entry;
        if (name != u"1" || kind != String(RT_VERSION)) return nullptr;
        entry = {RT_VERSION, u"1", block.data(), block.data() + block.size()};
        return &entry;
    };
}

String ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Exception& error) {
        return error.Message();
    }
    return u"(nothing raised)";
}

TEST(VersionInfo, HandBuiltBlocks) {
    const std::vector<uint8_t> sample = SampleBlock();
    std::vector<uint8_t> childPastRoot = sample;
    SetWord(childPastRoot, EntryOffset(sample, u"VarFileInfo"), static_cast<uint16_t>(sample.size() + 8));
    std::vector<uint8_t> truncatedValue = sample;
    SetWord(truncatedValue, EntryOffset(sample, u"ProductName") + 2, 200);
    // Ten bytes past the entry's start leaves its 6-byte header and two characters of its key.
    std::vector<uint8_t> cutShort(sample.begin(), sample.begin() + static_cast<long>(EntryOffset(sample, u"Comments")) + 10);
    // Word 0 is the root's length; it claims the uncut size, more than the bytes that are left.
    SetWord(cutShort, 0, static_cast<uint16_t>(sample.size()));

    const struct {
        const char* name;
        std::vector<uint8_t> block;
        const char16_t* parseError; // null: the walk succeeds
        const char16_t* fileVersion; // null: "Key not found"
    } cases[] = {
        {"two tables, the last survives", sample, nullptr, u"2.5.1"},
        {"a wrong signature", SampleBlock(0x12345678), u"Invalid version resource", nullptr},
        {"a child running past the root", childPastRoot, u"Invalid version resource", nullptr},
        {"a value running past its entry", truncatedValue, u"Invalid version resource", nullptr},
        {"a root longer than the resource", cutShort, u"Invalid version resource", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVersionInfo parsedFirst(ModuleOf(c.block));
        EXPECT_EQ(ErrorOf([&] { parsedFirst.Parse(); }), String(c.parseError ? c.parseError : u"(nothing raised)"));
        // A fresh object that is never told to parse: a lookup reads the block by itself, and a
        // broken block then shows as a missing key, not as the parse error.
        TVersionInfo info(ModuleOf(c.block));
        if (c.fileVersion) {
            EXPECT_EQ(info.GetString(u"fileVERSION"), String(c.fileVersion));
        } else {
            EXPECT_EQ(ErrorOf([&] { info.GetString(u"FileVersion"); }), String(u"Key not found"));
        }
    }
}

TEST(VersionInfo, TheLastTableGivesEntriesLanguageAndCodePage) {
    const std::vector<uint8_t> block = SampleBlock();
    TVersionInfo info(ModuleOf(block));
    const TVersionStringValue* product = info.FindString(u"productname");
    ASSERT_NE(product, nullptr);
    EXPECT_EQ(product->Value, String(u"转换器"));
    // The table's key 080404b0 holds both numbers in hexadecimal: four digits of language, then
    // four of code page.
    EXPECT_EQ(product->Language, 0x0804);
    EXPECT_EQ(product->CodePage, 0x04B0);
    // An empty value is still an entry, so it comes back as an empty string where a missing key
    // raises.
    EXPECT_EQ(info.GetString(u"Empty"), String());
    EXPECT_EQ(ErrorOf([&] { info.GetString(u"Comments"); }), String(u"Key not found")) << "the first table is gone";
    EXPECT_EQ(info.Translations(), (std::vector<uint32_t>{0x04B00804, 0x04E40409}));
}

TEST(VersionInfo, AModuleWithoutABlockCannotBeRead) {
    const TResourceModule withoutBlock = [](const String&, const String&) -> const TResourceEntry* { return nullptr; };
    // The constructor itself raises, so no object exists to ask for strings.
    EXPECT_EQ(ErrorOf([&] { TVersionInfo info(withoutBlock); }), String(u"Unable to load version info resource"));
}

TEST(VersionInfo, TheProgramsVersionIsTheProjects) {
    EXPECT_EQ(ReadFileVersion(), String(OSTREL_PROJECT_VERSION));
}

} // namespace
