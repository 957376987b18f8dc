#pragma once
// gzip files and zip archives built byte by byte, for the readers' and the program's tests:
// honest ones as numpy and gzip write them, and ones that lie about their sizes.

#include <zlib.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// Data compressed by deflate, with gzip's wrapper or none (as zip archives hold it).
inline std::string Deflate(const std::string& Data, bool GzipWrapper)
{
    z_stream Z{};
    if (deflateInit2(&Z, 9, Z_DEFLATED, GzipWrapper ? 16 + MAX_WBITS : -MAX_WBITS, 9,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::string Out(deflateBound(&Z, static_cast<uLong>(Data.size())) + 64, '\0');
    Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Data.data()));
    Z.avail_in = static_cast<uInt>(Data.size());
    Z.next_out = reinterpret_cast<Bytef*>(Out.data());
    Z.avail_out = static_cast<uInt>(Out.size());
    const int Result = deflate(&Z, Z_FINISH);
    Out.resize(Z.total_out);
    deflateEnd(&Z);
    if (Result != Z_STREAM_END)
        throw std::runtime_error("deflate failed");
    return Out;
}

inline std::string Gzip(const std::string& Data)
{
    return Deflate(Data, true);
}

struct TZipMember {
    std::string Name;
    std::string Data;
    bool Deflated = false;
    // Lies and oddities: what the directory says instead of the truth.
    std::optional<uint64_t> DeclaredSize;
    std::optional<uint32_t> DeclaredCrc;
    uint16_t Flags = 0;
    std::optional<uint16_t> Method;
    bool Zip64 = false;  // sizes in a zip64 extra field, as numpy's savez writes them
};

namespace zipfile_detail
{

inline void Put(std::string& Out, uint64_t Value, int Bytes)
{
    for (int i = 0; i < Bytes; ++i)
        Out += static_cast<char>((Value >> (8 * i)) & 0xFF);
}

}  // namespace zipfile_detail

// An archive of the members in order, with its central directory and end record.
inline std::string ZipArchive(const std::vector<TZipMember>& Members)
{
    using zipfile_detail::Put;
    std::string Out, Directory;
    for (const TZipMember& Member : Members) {
        const std::string Stored = Member.Deflated ? Deflate(Member.Data, false) : Member.Data;
        const auto Crc = Member.DeclaredCrc.value_or(
            static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(Member.Data.data()),
                                        static_cast<uInt>(Member.Data.size()))));
        const uint64_t Size = Member.DeclaredSize.value_or(Member.Data.size());
        const uint16_t Method = Member.Method.value_or(Member.Deflated ? 8 : 0);
        std::string Extra;
        if (Member.Zip64) {
            Put(Extra, 0x0001, 2);
            Put(Extra, 16, 2);
            Put(Extra, Size, 8);
            Put(Extra, Stored.size(), 8);
        }
        const uint64_t Size32 = Member.Zip64 ? 0xFFFFFFFF : Size;
        const uint64_t Compressed32 = Member.Zip64 ? 0xFFFFFFFF : Stored.size();
        const uint64_t Offset = Out.size();
        Out += "PK\x03\x04";
        Put(Out, 45, 2);
        Put(Out, Member.Flags, 2);
        Put(Out, Method, 2);
        Put(Out, 0, 4);  // time and date
        Put(Out, Crc, 4);
        Put(Out, Compressed32, 4);
        Put(Out, Size32, 4);
        Put(Out, Member.Name.size(), 2);
        Put(Out, Extra.size(), 2);
        Out += Member.Name + Extra + Stored;

        Directory += "PK\x01\x02";
        Put(Directory, 45, 2);
        Put(Directory, 45, 2);
        Put(Directory, Member.Flags, 2);
        Put(Directory, Method, 2);
        Put(Directory, 0, 4);
        Put(Directory, Crc, 4);
        Put(Directory, Compressed32, 4);
        Put(Directory, Size32, 4);
        Put(Directory, Member.Name.size(), 2);
        Put(Directory, Extra.size(), 2);
        Put(Directory, 0, 2);  // comment
        Put(Directory, 0, 2);  // disk
        Put(Directory, 0, 2);  // internal attributes
        Put(Directory, 0, 4);  // external attributes
        Put(Directory, Offset, 4);
        Directory += Member.Name + Extra;
    }
    const uint64_t DirectoryOffset = Out.size();
    Out += Directory;
    Out += "PK\x05\x06";
    Put(Out, 0, 4);
    Put(Out, Members.size(), 2);
    Put(Out, Members.size(), 2);
    Put(Out, Directory.size(), 4);
    Put(Out, DirectoryOffset, 4);
    Put(Out, 0, 2);
    return Out;
}
