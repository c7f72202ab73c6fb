// The inflating stream and the packed skin reader, on archives written by the
// test packer: reads in every piece size, the source left right after each
// zlib stream (also when the trailer straddles the reader's input piece),
// seeking, corrupt and lying archives, names in UTF-8 and code page 936, and
// loading from a file.

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "../FreshTestFolder.h"
#include "SkinPacker.h"
#include "platform/rtl/Streams.h"
#include "skins/SkinArchive.h"
#include "skins/SkinsBrand.h"
#include "skins/ZDecompressionStream.h"

namespace {

// The fixed seed makes the bytes the same on each run. Random bytes hardly deflate, so the
// compressed stream is about as long as the data; tests that need a stream reaching past the first
// input piece use this and not the pattern.
TPackerBytes ArchiveNoise(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    TPackerBytes bytes(size);
    for (uint8_t& b : bytes) b = uint8_t(random());
    return bytes;
}

// Bytes that deflate well but not to nothing: short runs of a few values.
TPackerBytes ArchivePattern(size_t size, uint32_t seed) {
    std::mt19937 random(seed);
    TPackerBytes bytes(size);
    for (size_t i = 0; i < size;) {
        // Five values are possible: 0, 40, 80, 120 and 160.
        const uint8_t value = uint8_t(random() % 5 * 40);
        // Runs are 1 to 9 bytes long, and neighbouring runs may share a value. The second
        // condition cuts the last run off at the wanted size.
        for (size_t run = 1 + random() % 9; run > 0 && i < size; --run) bytes[i++] = value;
    }
    return bytes;
}

// Rewinds before reading, so the result does not depend on where the stream stood. A check of the
// position the code under test left behind has to come before this call, and the stream stands at
// its end afterwards.
TPackerBytes StreamContents(TStream& stream) {
    TPackerBytes bytes(size_t(stream.Size()));
    stream.SetPosition(0);
    stream.ReadBuffer(bytes.data(), int64_t(bytes.size()));
    return bytes;
}

// Empty parts add nothing, which lets a source be built with no prefix.
TPackerBytes JoinBytes(std::initializer_list<TPackerBytes> parts) {
    TPackerBytes out;
    for (const TPackerBytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Has to be exactly four bytes long, as Following reads four. The inflating stream takes its input
// in large pieces and so reads past the end of the zlib data; finding this text at the source's
// position shows that it moved the source back.
const TPackerBytes kAfterStream = PackerBytesOf("NEXT");

// A source holding Prefix, a zlib stream of Data and "NEXT", positioned at the zlib stream.
struct TZlibSource {
    TZlibSource(const TPackerBytes& stream, size_t prefix = 0)
        : source(JoinBytes({TPackerBytes(prefix, 0xEE), stream, kAfterStream})), start(int64_t(prefix)) {
        // An inflating stream built on the source takes this position as its own start. With a
        // prefix the start is not 0, so code that rewinds to the source's beginning would meet
        // 0xEE bytes instead of a zlib header.
        source.SetPosition(start);
    }
    // The inflating streams read from this object and move its position, so it must outlive them;
    // the tests declare it first.
    TBytesStream source;
    int64_t start;

    // The four bytes at the source's position.
    std::string Following() {
        // Zeroed, so that a short read gives NUL characters and a failing comparison instead of
        // leftover memory. The read moves the source on, so a second call in a row would not give
        // the same text.
        char text[4] = {};
        source.Read(text, 4);
        return std::string(text, 4);
    }
};

// Leaves the archive unread, for tests that expect ReadPackedSkin to raise and then look at what
// is left in the convertor.
std::unique_ptr<TacSkinConvertor> ConvertorOver(const TPackerBytes& archive) {
    auto convertor = std::make_unique<TacSkinConvertor>();
    convertor->SetPackedData(std::make_unique<TMemoryStream>(archive));
    return convertor;
}

// ReadPackedSkin takes the owning pointer itself and may empty it. Exceptions pass through to the
// test, so this is for archives that must read whole.
std::unique_ptr<TacSkinConvertor> ReadArchive(const TPackerBytes& archive) {
    auto convertor = ConvertorOver(archive);
    ReadPackedSkin(convertor);
    return convertor;
}

// Catches E and the types derived from it; another type escapes and fails the test. With E as
// Exception only the text is checked, not the exact type. When nothing is raised the returned
// marker matches no expected text, so the comparison fails with a readable message.
template <class E>
String RaisedText(const std::function<void()>& run) {
    try {
        run();
    } catch (const E& e) {
        return e.Message();
    }
    return u"(nothing raised)";
}

// These tests compare the text byte for byte, line ends included, and do not look at the values in
// it.
const std::string kArchiveOptionsText = "[GLOBALINFO]\r\nVERSION=7.5\r\nMASTERBITMAP=master.bmp\r\n";

} // namespace

// --- The inflating stream ----------------------------------------------------

TEST(ZDecompressionStream, ReadsInEveryPieceSizeAndLeavesTheSourceAfterTheStream) {
    const struct {
        const char* name;
        TPackerBytes data;
        int level;
    } kData[] = {
        {"empty", {}, Z_DEFAULT_COMPRESSION},
        {"small pattern", ArchivePattern(5000, 1), 9},
        {"pattern", ArchivePattern(300000, 1), 6},
        {"noise", ArchiveNoise(200000, 2), Z_DEFAULT_COMPRESSION},
        {"noise stored", ArchiveNoise(140000, 3), 0},
    };
    for (const auto& data : kData) {
        const TPackerBytes compressed = ZlibStream(data.data, data.level);
        // The sizes run from single bytes through the input piece of 131072 to 1048576, which is
        // more than the largest data here (300000), so that one read asks for more than there is.
        for (const int64_t piece : {int64_t(1), int64_t(7), int64_t(16384), int64_t(131072), int64_t(1) << 20}) {
            if (piece < 16384 && data.data.size() > 20000) continue; // tiny pieces of big data are slow and add nothing
            // A new source and stream for each piece size, since the check at the end of the round
            // moves the source.
            TZlibSource zlib(compressed, 3);
            TZDecompressionStream stream(zlib.source);
            TPackerBytes read;
            std::vector<uint8_t> buffer(static_cast<size_t>(piece));
            // Appends what was delivered, not what was asked for, as a read may give less than the
            // piece. For the empty data the first read already returns 0, and that read alone must
            // bring the stream to its finished state.
            for (int64_t got; (got = stream.Read(buffer.data(), piece)) > 0;)
                read.insert(read.end(), buffer.begin(), buffer.begin() + got);
            EXPECT_EQ(read, data.data) << data.name << " piece " << piece;
            EXPECT_TRUE(stream.Finished()) << data.name << " piece " << piece;
            // A read after the end must return 0 again and must not disturb the source, which is
            // why the source's position is checked only after it.
            EXPECT_EQ(stream.Read(buffer.data(), piece), 0) << data.name << " piece " << piece;
            EXPECT_EQ(zlib.Following(), "NEXT") << data.name << " piece " << piece;
        }
    }
}

TEST(ZDecompressionStream, SeeksForwardToTheEndAndBackToItsStart) {
    const TPackerBytes data = ArchivePattern(100000, 4);
    TZlibSource zlib(ZlibStream(data), 11);
    TZDecompressionStream stream(zlib.source);

    // Reaching the end means inflating the whole stream; the returned position is then the size of
    // the data. The check after it moves the source four bytes on, so the following seek to the
    // start also shows that the stream sets the source's position itself.
    EXPECT_EQ(stream.Seek(0, soEnd), 100000);
    EXPECT_EQ(zlib.Following(), "NEXT");
    // Back to the start means the start of this zlib stream, not of the source.
    EXPECT_EQ(stream.Seek(0, soBeginning), 0);
    EXPECT_EQ(stream.Seek(1000, soCurrent), 1000);
    EXPECT_EQ(stream.Seek(1000, soCurrent), 2000);
    EXPECT_EQ(stream.Seek(50000, soBeginning), 50000);
    EXPECT_EQ(stream.Position(), 50000);
    uint8_t byte = 0;
    ASSERT_EQ(stream.Read(&byte, 1), 1);
    EXPECT_EQ(byte, data[50000]);
    // The size is known only after inflating to the end, so asking for it in mid-stream has to
    // restore the place. One byte was read at 50000, so the position must still be 50001 and the
    // next byte must be data[50001].
    EXPECT_EQ(stream.Size(), 100000);
    EXPECT_EQ(stream.Position(), 50001) << "finding the size keeps the position";
    ASSERT_EQ(stream.Read(&byte, 1), 1);
    EXPECT_EQ(byte, data[50001]);

    // Seeking to exactly the size is allowed. One byte further runs out of data and raises
    // EReadError, not the EZDecompressionError that a refused kind of move gives.
    EXPECT_EQ(stream.Seek(100000, soBeginning), 100000);
    EXPECT_THROW(stream.Seek(1, soCurrent), EReadError);
}

TEST(ZDecompressionStream, RefusesWritingAndMovesItCannotMake) {
    TZlibSource zlib(ZlibStream(ArchivePattern(5000, 5)));
    TZDecompressionStream stream(zlib.source);
    // Inflating runs forward only, so from 3000 a move to 1000 is refused although a move to 0, a
    // restart, is not. From the end only offset 0 is accepted, as the other two cases show.
    stream.Seek(3000, soBeginning);
    const std::function<void()> refused[] = {
        [&] { stream.Seek(1000, soBeginning); },
        [&] { stream.Seek(-1, soCurrent); },
        [&] { stream.Seek(-10, soEnd); },
        [&] { stream.Seek(10, soEnd); },
        [&] { stream.Write("x", 1); },
    };
    for (size_t i = 0; i < std::size(refused); ++i)
        EXPECT_EQ(RaisedText<EZDecompressionError>(refused[i]), u"Invalid ZStream operation!") << "case " << i;
    // Checked after the whole list: a refused call must leave the position alone, which also keeps
    // the cases independent of each other.
    EXPECT_EQ(stream.Position(), 3000);
}

TEST(ZDecompressionStream, CorruptDataRaisesZlibsTextAndCode) {
    TPackerBytes stream = ZlibStream(ArchivePattern(20000, 6));
    // The low four bits of a zlib stream's first byte name the method and have to be 8 for
    // deflate; here they are 7.
    stream[0] = 0x77; // header check fails
    TZlibSource badHeader(stream);
    TZDecompressionStream reader(badHeader.source);
    uint8_t buffer[100];
    // Written out instead of using RaisedText because the error code is checked as well as the
    // text.
    try {
        reader.Read(buffer, sizeof buffer);
        ADD_FAILURE() << "nothing raised";
    } catch (const EZDecompressionError& e) {
        EXPECT_EQ(e.Message(), u"data error");
        EXPECT_EQ(e.ErrorCode(), Z_DATA_ERROR);
    }

    // A stream that asks for a preset dictionary fails instead of asking forever.
    z_stream deflater{};
    ASSERT_EQ(deflateInit(&deflater, 6), Z_OK);
    // zlib accepts the dictionary only between the initialisation and the first deflate call. It
    // sets a flag in the stream's header, on which inflate stops and asks for the same dictionary.
    ASSERT_EQ(deflateSetDictionary(&deflater, reinterpret_cast<const Bytef*>("dictionary"), 10), Z_OK);
    TPackerBytes withDictionary(200);
    const TPackerBytes data = PackerBytesOf("dictionary dictionary");
    deflater.next_in = const_cast<Bytef*>(data.data());
    deflater.avail_in = uInt(data.size());
    deflater.next_out = withDictionary.data();
    deflater.avail_out = uInt(withDictionary.size());
    // The 21 bytes of input fit the 200-byte output with room to spare, so one call with Z_FINISH
    // completes the stream.
    ASSERT_EQ(deflate(&deflater, Z_FINISH), Z_STREAM_END);
    // Cuts the unused rest of the buffer, so that NEXT follows directly on the stream's last byte.
    withDictionary.resize(deflater.total_out);
    deflateEnd(&deflater);
    TZlibSource dictionary(withDictionary);
    TZDecompressionStream needsDictionary(dictionary.source);
    // Z_NEED_DICT is a positive code, so a check for negative results alone would miss it, and
    // inflate would return it again and again without progress.
    EXPECT_EQ(RaisedText<EZDecompressionError>([&] { needsDictionary.Read(buffer, sizeof buffer); }),
              u"need dictionary");
}

TEST(ZDecompressionStream, ErrorTextsFollowZlibsCodes) {
    const std::pair<int, const char16_t*> kTexts[] = {
        {Z_NEED_DICT, u"need dictionary"},   {Z_STREAM_END, u"stream end"},      {Z_OK, u"ok"},
        {Z_ERRNO, u"file error"},            {Z_STREAM_ERROR, u"stream error"},  {Z_DATA_ERROR, u"data error"},
        {Z_MEM_ERROR, u"insufficient memory"}, {Z_BUF_ERROR, u"buffer error"}, {Z_VERSION_ERROR, u"incompatible version"},
    };
    for (const auto& [code, text] : kTexts) {
        const EZLibError error(code);
        EXPECT_EQ(error.Message(), text) << code;
        EXPECT_EQ(error.ErrorCode(), code);
    }
    // The end of the stream is a normal result and is handed back to the caller. Z_BUF_ERROR is
    // raised as an error.
    EXPECT_EQ(CheckInflateResult(Z_STREAM_END), Z_STREAM_END);
    EXPECT_THROW(CheckInflateResult(Z_BUF_ERROR), EZDecompressionError);
    // One below Z_VERSION_ERROR (-6), the lowest code in the table: an unknown code must still
    // give some text.
    EXPECT_FALSE(ZLibErrorText(-7).IsEmpty());
}

TEST(ZDecompressionStream, StreamsTakingTurnsOnOneSourceEachReadTheirOwn) {
    // The noise makes the first stream longer than one input piece of 131072, so its reader has to
    // fetch more input after the other reader has moved the shared source. Each reader therefore
    // has to remember its own place in the source.
    const TPackerBytes first = ArchiveNoise(150000, 7), second = ArchivePattern(150000, 8);
    const TPackerBytes firstStream = ZlibStream(first), secondStream = ZlibStream(second);
    TBytesStream source(JoinBytes({firstStream, secondStream}));
    TZDecompressionStream a(source);
    // The second stream starts where the source stands when it is built, so the source is moved to
    // the second zlib stream first.
    source.SetPosition(int64_t(firstStream.size()));
    TZDecompressionStream b(source);
    TPackerBytes readA(first.size()), readB(second.size());
    // Works because both sizes are multiples of the step: 150000 bytes in 15 rounds of 10000. With
    // another size the last round would write past the buffers.
    for (size_t done = 0; done < first.size(); done += 10000) {
        a.ReadBuffer(readA.data() + done, 10000);
        b.ReadBuffer(readB.data() + done, 10000);
    }
    EXPECT_EQ(readA, first);
    EXPECT_EQ(readB, second);
}

TEST(ZDecompressionStream, FinishingFindsTheTrailerWhereverTheLastReadStopped) {
    // Stored layouts put the trailer across, right before and right after the
    // end of the first input piece; the reads stop exactly after the data.
    const struct {
        const char* name;
        size_t dataSize;
        // The length of the whole stream with its four-byte trailer. With the piece plus 2, the
        // trailer starts two bytes before the piece ends and is split two and two; plus 3 leaves
        // one byte in the first piece; plus 4 leaves none. This holds only while kPackerInputPiece
        // equals the size the reader really uses.
        size_t compressedSize;
    } kLayouts[] = {
        {"trailer across the piece", 131058, kPackerInputPiece + 2},
        {"trailer from the piece's last byte", 131059, kPackerInputPiece + 3},
        {"trailer just after the piece", 131060, kPackerInputPiece + 4},
        {"trailer in the second piece", 131000, kPackerInputPiece + 300},
        {"all in one piece", 1000, 20000},
    };
    for (const auto& layout : kLayouts) {
        const TPackerBytes data = ArchiveNoise(layout.dataSize, 9);
        // The prefix of 5 shifts the zlib stream within the source. The layouts count pieces from
        // the stream's start, where the reader begins, and not from the source's.
        TZlibSource zlib(StoredZlibStream(data, layout.compressedSize), 5);
        TZDecompressionStream stream(zlib.source);
        TPackerBytes read(data.size());
        // Takes exactly the data and no more, so nothing has yet forced the reader to go through
        // the trailer. FinishInflate has to do that, fetching another piece where the trailer is
        // not all in memory, and then put the source right behind it.
        stream.ReadBuffer(read.data(), int64_t(read.size()));
        EXPECT_EQ(read, data) << layout.name;
        stream.FinishInflate();
        EXPECT_TRUE(stream.Finished()) << layout.name;
        EXPECT_EQ(zlib.Following(), "NEXT") << layout.name;
    }
}

TEST(ZDecompressionStream, FinishingRefusesMoreOutputAndAnEndedSource) {
    const TPackerBytes stream = ZlibStream(ArchivePattern(5000, 10));
    {
        TZlibSource zlib(stream);
        TZDecompressionStream reader(zlib.source);
        // 4000 of the 5000 bytes are taken, so 1000 are still to come. Finishing then reports bad
        // data instead of dropping them.
        uint8_t part[4000];
        reader.ReadBuffer(part, sizeof part);
        EXPECT_EQ(RaisedText<EZDecompressionError>([&] { reader.FinishInflate(); }), u"data error");
    }
    // Without the last byte the trailer is incomplete, and without the last four it is gone. The
    // data itself is whole in both cases, so reading 5000 bytes succeeds and only finishing meets
    // the end of the source.
    for (const size_t cut : {stream.size() - 1, stream.size() - 4}) {
        TBytesStream source(TPackerBytes(stream.begin(), stream.begin() + ptrdiff_t(cut)));
        TZDecompressionStream reader(source);
        uint8_t all[5000];
        reader.ReadBuffer(all, sizeof all);
        EXPECT_THROW(reader.FinishInflate(), EReadError) << "cut at " << cut;
    }
}

TEST(ZDecompressionStream, ReportsProgressForEachPieceOfInput) {
    // Level 0 stores the noise unpacked, which makes the stream's length predictable: two pieces
    // hold 262144 bytes, too few for 300000, and three hold 393216.
    TZlibSource zlib(ZlibStream(ArchiveNoise(300000, 11), 0));
    TZDecompressionStream stream(zlib.source);
    int pieces = 0;
    stream.OnProgress = [&](TObject* sender) {
        EXPECT_EQ(sender, &stream);
        ++pieces;
    };
    stream.Seek(0, soEnd);
    EXPECT_EQ(pieces, 3); // 300000 stored bytes and their block headers in pieces of 131072
}

// --- Packed skins --------------------------------------------------------------

TEST(SkinArchive, ReadsOptionsAndImagesInFileOrder) {
    const TPackerBytes master = ArchivePattern(70000, 12), glyph = ArchiveNoise(3000, 13), photo = ArchiveNoise(9000, 14);
    TSkinPacker packer;
    // The options stand between the images on purpose: they must go to Options() and leave no gap
    // in Files(), which keeps the order of the other entries.
    packer.Add("master.bmp", master).Add("Options.dat", kArchiveOptionsText).Add("glyph.png", glyph).Add("photo.jpg", photo, 1);
    const auto convertor = ReadArchive(packer.Bytes());

    EXPECT_EQ(convertor->ImageCount(), 3);
    ASSERT_NE(convertor->Options(), nullptr);
    EXPECT_EQ(StreamContents(*convertor->Options()), PackerBytesOf(kArchiveOptionsText));
    ASSERT_EQ(convertor->Files().size(), 3u);
    const std::pair<const char16_t*, const TPackerBytes*> expected[] = {
        {u"master.bmp", &master}, {u"glyph.png", &glyph}, {u"photo.jpg", &photo}};
    for (size_t i = 0; i < 3; ++i) {
        const TacImageItem& item = convertor->Files()[i];
        EXPECT_EQ(item.FileName, expected[i].first);
        // Has to come before StreamContents, which rewinds the stream itself and would hide a
        // wrong position.
        EXPECT_EQ(item.FileStream->Position(), 0);
        EXPECT_EQ(StreamContents(*item.FileStream), *expected[i].second) << i;
    }
    // ReadPackedSkin keeps the packed data; dropping it is a choice made in LoadPackedSkinFile.
    EXPECT_NE(convertor->PackedData(), nullptr);
}

TEST(SkinArchive, BitmapsAreKnownByTheirExtensionInAnyCase) {
    const std::pair<const char*, bool> kNames[] = {
        {"a.bmp", true},  {"B.BMP", true},   {"c.Bmp", true},      {"dir\\d.bmp", true}, {"e.png", false},
        {"f.bmp.png", false}, {"gbmp", false}, {".bmpx", false}, {"h.jpg", false},
    };
    TSkinPacker packer;
    // Mixed case must be recognised as the options too. Otherwise this entry would become the
    // first file and shift the indexes compared below.
    packer.Add("options.DAT", kArchiveOptionsText);
    // The content of each entry is just its name, so no entry holds real bitmap data and the flag
    // can come only from the name.
    for (const auto& [name, isBitmap] : kNames) packer.Add(name, PackerBytesOf(name));
    const auto convertor = ReadArchive(packer.Bytes());
    ASSERT_EQ(convertor->Files().size(), std::size(kNames));
    for (size_t i = 0; i < std::size(kNames); ++i)
        EXPECT_EQ(convertor->Files()[i].IsBitmap, kNames[i].second) << kNames[i].first;
}

TEST(SkinArchive, OptionsNamedInCapitalsAloneGiveNoImages) {
    const auto convertor = ReadArchive(TSkinPacker().Add("OPTIONS.DAT", kArchiveOptionsText).Bytes());
    // One entry gives 0 here, four gave 3 in the test of the file order, and an archive with none
    // gives -1. That fits the number of entries less one for the options, so for an archive
    // without options Files().size() is the number to go by.
    EXPECT_EQ(convertor->ImageCount(), 0);
    EXPECT_TRUE(convertor->Files().empty());
    ASSERT_NE(convertor->Options(), nullptr);
    EXPECT_EQ(StreamContents(*convertor->Options()), PackerBytesOf(kArchiveOptionsText));
}

TEST(SkinArchive, EntriesFollowEachOtherWhereverTheirStreamsEnd) {
    // Small entries share one input piece; an empty entry inflates nothing; a
    // first entry whose trailer straddles the input piece still leaves the
    // next header in place.
    const TPackerBytes big = ArchiveNoise(131058, 15), small = ArchivePattern(500, 16), other = ArchiveNoise(40000, 17);
    const struct {
        const char* name;
        TSkinPacker packer;
    } kArchives[] = {
        {"one piece", TSkinPacker().Add("a.png", small).Add("Options.dat", kArchiveOptionsText).Add("b.bmp", small, 0)},
        {"empty entry", TSkinPacker().Add("empty.png", TPackerBytes{}).Add("Options.dat", kArchiveOptionsText).Add("b.bmp", small)},
        {"straddling", TSkinPacker().Add("big.bmp", big).Add("Options.dat", kArchiveOptionsText).Add("b.png", other).StraddleFirstTrailer()},
        {"straddling options", TSkinPacker().Add("OPTIONS.DAT", kArchiveOptionsText).Add("b.png", other).StraddleFirstTrailer()},
    };
    for (const auto& archive : kArchives) {
        const auto convertor = ReadArchive(archive.packer.Bytes());
        ASSERT_NE(convertor->Options(), nullptr) << archive.name;
        EXPECT_EQ(StreamContents(*convertor->Options()), PackerBytesOf(kArchiveOptionsText)) << archive.name;
        const TacImageItems& files = convertor->Files();
        // The two numbers agree because each of these archives holds exactly one options entry.
        ASSERT_EQ(int(files.size()), convertor->ImageCount()) << archive.name;
        const TPackerBytes& last = files.back().FileName == u"b.png" ? other : small;
        EXPECT_EQ(StreamContents(*files.back().FileStream), last) << archive.name;
        if (files.size() == 2) {
            // An entry that is neither big.bmp nor a.png is empty.png. Mixing the named arrays
            // with a temporary makes the whole expression a temporary, whose life the const
            // reference extends to the end of the block.
            const TPackerBytes& first = files[0].FileName == u"big.bmp" ? big : files[0].FileName == u"a.png" ? small : TPackerBytes{};
            EXPECT_EQ(StreamContents(*files[0].FileStream), first) << archive.name;
        }
    }
    for (const size_t size : {size_t(0), size_t(131054), size_t(131055), big.size()}) {
        std::vector<TSkinPacker::TStreamSpan> streams;
        // Bytes fills one span per entry, in the order they were added. This loop tests the packer
        // itself, since the straddling cases above prove nothing if it misses the edge.
        TSkinPacker().Add("first", TPackerBytes(size, 1)).Add("next", small).StraddleFirstTrailer().Bytes(&streams);
        // Both bounds together leave 1 to 3 bytes beyond the piece. With 4 the whole trailer would
        // lie in the second piece, and with 0 in the first.
        EXPECT_GT(streams[0].Length, kPackerInputPiece) << "the trailer straddles the piece, size " << size;
        EXPECT_LT(streams[0].Length, kPackerInputPiece + 4) << "the trailer straddles the piece, size " << size;
    }
}

TEST(SkinArchive, ASecondOptionsEntryReplacesTheFirstAndNoneLeavesNoOptions) {
    const auto twice = ReadArchive(TSkinPacker().Add("Options.dat", "first").Add("a.png", "x").Add("OPTIONS.dat", "second").Bytes());
    ASSERT_NE(twice->Options(), nullptr);
    EXPECT_EQ(StreamContents(*twice->Options()), PackerBytesOf("second"));
    // Neither options entry may turn up among the images, not even the one that was replaced.
    EXPECT_EQ(twice->Files().size(), 1u);

    // The options are known by the whole name, so one with a further extension is an ordinary
    // file.
    const auto none = ReadArchive(TSkinPacker().Add("a.png", "x").Add("Options.dat.bak", "y").Bytes());
    EXPECT_EQ(none->Options(), nullptr);
    EXPECT_EQ(none->Files().size(), 2u);
    const auto empty = ReadArchive(TSkinPacker().Bytes());
    EXPECT_EQ(empty->Options(), nullptr);
    EXPECT_EQ(empty->ImageCount(), -1);
}

TEST(SkinArchive, DataThatIsNotAPackedSkinClearsTheConvertor) {
    const TPackerBytes good = TSkinPacker().Add("Options.dat", kArchiveOptionsText).Bytes();
    TPackerBytes wrongCase = good;
    // Changes only the fourth byte of the magic, so the comparison has to cover all four bytes and
    // respect case. The three-byte case in the list is too short to hold a magic at all.
    wrongCase[3] = 'F';
    const TPackerBytes kData[] = {{}, PackerBytesOf("ASz"), wrongCase, PackerBytesOf("PK\x03\x04 something else")};
    const String text = NotAPackedSkinText();
    EXPECT_NE(text.find(kSkinsBrand), String::npos);
    for (size_t i = 0; i < std::size(kData); ++i) {
        auto convertor = ConvertorOver(kData[i]);
        EXPECT_EQ(RaisedText<Exception>([&] { ReadPackedSkin(convertor); }), text) << "case " << i;
        // The caller's own pointer is emptied, so code that catches this exception must not go on
        // using the convertor.
        EXPECT_EQ(convertor, nullptr) << "case " << i;
    }
    // No convertor, and a convertor without packed data, give the same text as data of another
    // kind.
    std::unique_ptr<TacSkinConvertor> none;
    EXPECT_EQ(RaisedText<Exception>([&] { ReadPackedSkin(none); }), text);
    auto noData = std::make_unique<TacSkinConvertor>();
    EXPECT_EQ(RaisedText<Exception>([&] { ReadPackedSkin(noData); }), text);
    EXPECT_EQ(noData, nullptr);
}

TEST(SkinArchive, CorruptEntryRaisesDataErrorKeepingTheEntriesBefore) {
    std::vector<TSkinPacker::TStreamSpan> streams;
    TSkinPacker packer;
    packer.Add("Options.dat", kArchiveOptionsText).Add("a.png", ArchivePattern(20000, 18)).Add("b.png", ArchivePattern(20000, 19));
    TPackerBytes archive = packer.Bytes(&streams);
    // The offset skips the two-byte zlib header and lands on the first deflate block. Flipping the
    // bits changes the block's type, so the failure comes while inflating and not from the header
    // check.
    archive[streams[2].Offset + 2] ^= 0xFF; // a broken block header
    archive[streams[2].Offset + 3] ^= 0x5A;
    auto convertor = ConvertorOver(archive);
    EXPECT_EQ(RaisedText<EZDecompressionError>([&] { ReadPackedSkin(convertor); }), u"data error");
    ASSERT_NE(convertor, nullptr);
    EXPECT_NE(convertor->Options(), nullptr);
    // The damaged entry itself must not be listed, not even in part.
    ASSERT_EQ(convertor->Files().size(), 1u);
    EXPECT_EQ(convertor->Files()[0].FileName, u"a.png");
}

TEST(SkinArchive, LyingNumbersFailCleanly) {
    const TPackerBytes data = ArchivePattern(1000, 20);
    const String notASkin = NotAPackedSkinText();
    // Numbers that cannot be right, negative or above the limit, give the text for data that is no
    // packed skin. Possible numbers for which the bytes run out give EReadError. An entry that
    // inflates to more than its declared size gives a data error: with 999 declared for 1000
    // bytes, one byte is left over when the stream is finished.
    enum TFailure { NotASkin, ReadError, DataError };
    const auto withNameLength = [&](int32_t length) {
        TPackerBytes archive = TSkinPacker().Add("a.png", data).Bytes();
        // Offset 8 lies behind the four-byte magic and the four-byte entry count, where the first
        // entry begins with the length of its name.
        std::memcpy(archive.data() + 8, &length, 4);
        return archive;
    };
    const struct {
        const char* name;
        TPackerBytes archive;
        TFailure failure;
    } kCases[] = {
        {"negative count", TSkinPacker().Add("a.png", data).DeclareCount(-1).Bytes(), NotASkin},
        {"lowest count", TSkinPacker().DeclareCount(INT32_MIN).Bytes(), NotASkin},
        {"more entries than stored", TSkinPacker().Add("a.png", data).DeclareCount(2).Bytes(), ReadError},
        {"huge count", TSkinPacker().Add("a.png", data).DeclareCount(INT32_MAX).Bytes(), ReadError},
        {"negative name length", withNameLength(-5), NotASkin},
        {"name past the end", withNameLength(INT32_MAX), ReadError},
        {"negative size", TSkinPacker().Add("a.png", data).DeclareSize(-1).Bytes(), NotASkin},
        {"size above the entry limit", TSkinPacker().Add("a.png", data).DeclareSize(int32_t(kLargestPackedSkinEntry + 1)).Bytes(), NotASkin},
        {"largest size, little data", TSkinPacker().Add("a.png", data).DeclareSize(int32_t(kLargestPackedSkinEntry)).Bytes(), ReadError},
        {"size above the data", TSkinPacker().Add("a.png", data).DeclareSize(1001).Bytes(), ReadError},
        {"size below the data", TSkinPacker().Add("a.png", data).DeclareSize(999).Bytes(), DataError},
        {"size zero of data", TSkinPacker().Add("a.png", data).DeclareSize(0).Bytes(), DataError},
    };
    for (const auto& c : kCases) {
        auto convertor = ConvertorOver(c.archive);
        switch (c.failure) {
        case NotASkin: EXPECT_EQ(RaisedText<Exception>([&] { ReadPackedSkin(convertor); }), notASkin) << c.name; break;
        case ReadError: EXPECT_THROW(ReadPackedSkin(convertor), EReadError) << c.name; break;
        case DataError: EXPECT_EQ(RaisedText<EZDecompressionError>([&] { ReadPackedSkin(convertor); }), u"data error") << c.name; break;
        }
        EXPECT_NE(convertor, nullptr) << c.name << ": only a wrong magic frees the convertor";
    }
}

TEST(SkinArchive, EveryTruncationFailsWithAnException) {
    TSkinPacker packer;
    // The empty entry comes last so that the final cuts fall into a zlib stream with no data to
    // deliver. A reader that skipped such a stream because its size is 0 would take those archives
    // as whole.
    packer.Add("Options.dat", kArchiveOptionsText).Add("a.png", ArchivePattern(3000, 21)).Add("b.bmp", TPackerBytes{});
    const TPackerBytes archive = packer.Bytes();
    // Starts at 4 to keep the magic whole; shorter data fails as no packed skin, with another
    // exception. Exceptions of types other than the two caught here end the test as a failure.
    for (size_t cut = 4; cut < archive.size(); ++cut) {
        auto convertor = ConvertorOver(TPackerBytes(archive.begin(), archive.begin() + ptrdiff_t(cut)));
        try {
            ReadPackedSkin(convertor);
            ADD_FAILURE() << "cut at " << cut << " read as a whole archive";
        } catch (const EReadError&) {
        } catch (const EZDecompressionError&) {
        }
    }
}

TEST(SkinArchive, NamesAreUtf8WhenValidElseCodePage936) {
    const struct {
        // The name is judged as a whole. C6 A4 alone would be valid UTF-8, but the B7 after it
        // cannot start a character, so the second name is read as code page 936. The third fails
        // at once, because B0 cannot start a character either.
        std::string bytes;
        const char16_t* name;
    } kNames[] = {
        {"\xE7\x9A\xAE\xE8\x82\xA4.bmp", u"皮肤.bmp"},         // UTF-8
        {"\xC6\xA4\xB7\xF4.bmp", u"皮肤.bmp"},                 // GBK
        {"\xB0\xB4\xC5\xA5.png", u"按钮.png"},                 // GBK
        {"plain.png", u"plain.png"},
    };
    TSkinPacker packer;
    packer.Add("Options.dat", kArchiveOptionsText);
    for (const auto& name : kNames) packer.Add(name.bytes, "x");
    const auto convertor = ReadArchive(packer.Bytes());
    ASSERT_EQ(convertor->Files().size(), std::size(kNames));
    for (size_t i = 0; i < std::size(kNames); ++i) EXPECT_EQ(convertor->Files()[i].FileName, kNames[i].name) << i;
    // This is the name stored in code page 936, so the extension must also be found in names that
    // are not UTF-8.
    EXPECT_TRUE(convertor->Files()[1].IsBitmap);
}

TEST(SkinArchive, LoadsFilesAndLeavesAMissingOneAlone) {
    const std::filesystem::path folder = FreshTestFolder("skin-archive");
    const TPackerBytes big = ArchiveNoise(131058, 22);
    // The options entry is the one that straddles the input piece, so the image after it is found
    // only if the source is put back correctly when reading from a file too.
    TSkinPacker().Add("Options.dat", big).Add("master.BMP", "bitmap").StraddleFirstTrailer().SaveToFile(folder / "Test.asz");

    std::unique_ptr<TacSkinConvertor> convertor;
    // A missing file raises nothing and creates no convertor, so the caller has to check the
    // pointer.
    LoadPackedSkinFile(String((folder / "Missing.asz").u16string()), convertor, true);
    EXPECT_EQ(convertor, nullptr);

    // The first round creates the convertor, and the second loads into the existing one. The last
    // argument decides whether the packed data is released after reading.
    for (const bool drop : {false, true}) {
        LoadPackedSkinFile(String((folder / "Test.asz").u16string()), convertor, drop);
        ASSERT_NE(convertor, nullptr);
        EXPECT_EQ(StreamContents(*convertor->Options()), big);
        ASSERT_EQ(convertor->Files().size(), 1u) << "a reload starts from a cleared convertor";
        EXPECT_TRUE(convertor->Files()[0].IsBitmap);
        EXPECT_EQ(convertor->PackedData() == nullptr, drop);
    }
    // Comparing the raw pointer shows that a missing file leaves the very same object in place,
    // with its earlier contents.
    TacSkinConvertor* const kept = convertor.get();
    LoadPackedSkinFile(String((folder / "Missing.asz").u16string()), convertor, true);
    EXPECT_EQ(convertor.get(), kept);
    EXPECT_EQ(convertor->Files().size(), 1u);

    convertor->Clear();
    EXPECT_TRUE(convertor->Files().empty());
    EXPECT_EQ(convertor->Options(), nullptr);
    EXPECT_EQ(convertor->PackedData(), nullptr);
}
