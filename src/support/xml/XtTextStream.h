#pragma once
// TXtTextStream: text over a byte stream. Converts between UTF-16 code units and
// the bytes of a code page (UTF-8, UTF-16, UTF-32 or a Windows code page, single-
// or multibyte), detects byte-order marks when reading and writes them when
// creating. Invalid input decodes to U+FFFD; characters outside the BMP travel as
// surrogate pairs on the UTF-16 side.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/String.h"

RTL_DECLARE_EXCEPTION(EXtTextStream, Exception);

constexpr int CP_UTF16 = 1200;
constexpr int CP_UTF32 = 12000;

// Creation flags.
constexpr uint8_t xtfUnicode = 0x01;   // UTF-16, UTF-32 or UTF-8 rather than a Windows code page
constexpr uint8_t xtfReversed = 0x02;  // big-endian
constexpr uint8_t xtfUtf8Mark = 0x10;  // write EF BB BF before UTF-8 text

enum class TXtAccess { Read, Write };

class TXtTextStream {
public:
    // Reading detects a byte-order mark at the stream's start; writing truncates
    // the stream and writes the mark of the code page.
    TXtTextStream(TStream& stream, int codePage, uint8_t flags, TXtAccess access);

    // Reads up to Count UTF-16 code units; fewer only at the end of the input.
    int Read(char16_t* buffer, int count);
    // One code unit, as Read gives it; false at the end of the input. An ASCII
    // byte of UTF-8 and a unit of little-endian UTF-16 at hand are taken in place.
    bool ReadUnit(char16_t& c) {
        if (pendingPos_ == pending_.size() && inPos_ < in_.size()) {
            const auto first = static_cast<uint8_t>(in_[inPos_]);
            if (codePage_ == CP_UTF8 && first < 0x80) {
                ++inPos_;
                c = first;
                return true;
            }
            if (codePage_ == CP_UTF16 && !(flags_ & xtfReversed) && in_.size() - inPos_ >= 2) {
                c = static_cast<char16_t>(first | static_cast<uint8_t>(in_[inPos_ + 1]) << 8);
                inPos_ += 2;
                return true;
            }
        }
        return Read(&c, 1) == 1;
    }
    // True when every byte was taken by the stream.
    bool WriteWide(std::u16string_view text);

    // True once bytes not valid in their code page were read (each became U+FFFD).
    bool InvalidInput() const noexcept { return invalid_ || (decoder_ && decoder_->Rejected()); }

    int Codepage() const noexcept { return codePage_; }
    // Later bytes are converted with the new code page.
    void SetCodepage(int codePage);
    // Byte position of the next byte to decode: the end of the last character
    // handed out, or of a letter the code page's converter holds back to join a
    // combining mark that may follow.
    int64_t Position();

private:
    void DetectMark();
    void WriteMark();
    int NextByte();  // -1 at the end
    bool PeekBytes(size_t count);
    char16_t DecodeUtf8(uint8_t lead);
    // U+FFFD for bytes not valid in the code page, remembered.
    char16_t Invalid() noexcept;
    char32_t DecodeUnits(int size);
    bool DecodeCodePageStep();

    TStream& stream_;
    int codePage_;
    uint8_t flags_;
    std::string in_;  // bytes read from the stream and not yet decoded, from inPos_
    size_t inPos_ = 0;
    size_t chunk_;  // bytes the next read asks for, growing up to a block
    std::u16string pending_;  // decoded code units not yet handed out, from pendingPos_
    size_t pendingPos_ = 0;
    // For a code page other than UTF-8, -16 and -32, opened at first use.
    std::unique_ptr<TCodePageDecoder> decoder_;
    std::unique_ptr<TCodePageEncoder> encoder_;
    std::string encoded_;  // the bytes of the last write, kept for its capacity
    bool decoderDone_ = false;  // the decoder has seen the end of the input
    bool invalid_ = false;  // of UTF-8 or UTF-32, or of a decoder that was replaced
};
