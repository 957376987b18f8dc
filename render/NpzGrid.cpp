/*
 * Reads one array out of a zip archive held in memory and hands its bytes to the .npy reader. The
 * end record at the tail leads to the directory, whose entries give each member's sizes, checksum
 * and place; the local header then gives the start of the stored bytes. Those bytes pass through
 * an inflater if deflated, and through a source that checks length and checksum while the .npy
 * reader pulls. Views, references and pointers link these stages, so the archive's bytes and the
 * member list must outlive the reading.
 */
#include "render/NpzGrid.h"

#include "render/Compressed.h"
#include "render/NpyGrid.h"

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace graph3d::render
{

namespace
{

// What the directory says of one member. The sizes and the offset start as 32-bit fields and may
// be replaced from a zip64 extra field, hence 64 bits here.
struct TMember {
    std::string Name;
    uint16_t Flags = 0;
    uint16_t Method = 0;
    uint32_t Crc = 0;
    uint64_t Compressed = 0;
    uint64_t Size = 0;
    uint64_t Offset = 0;  // of its local header
};

// Keeps views only, so both the data and the name must outlive it. Numbers taken from the archive
// are checked before they are used as places in it.
class TArchive
{
  public:
    TArchive(std::string_view Data, std::string_view Name) : FData(Data), FName(Name) {}

    // Lists the directory's entries in their order. Local headers are not looked at here; Stored
    // checks the one it needs.
    std::vector<TMember> Members()
    {
        const uint64_t End = FindEnd();
        uint64_t Count = U16(End + 10);
        uint64_t DirectorySize = U32(End + 12);
        uint64_t DirectoryOffset = U32(End + 16);
        if (U16(End + 4) != 0 || U16(End + 6) != 0)
            Fail("an archive of several parts");
        // One field at its maximum is enough to send the reader to the zip64 record, and all three
        // values are then taken from there.
        if (Count == 0xFFFF || DirectorySize == 0xFFFFFFFF || DirectoryOffset == 0xFFFFFFFF) {
            // The zip64 record, found through its locator just before the end record.
            if (End < 20 || !Signature(End - 20, "PK\x06\x07"))
                Fail("the zip64 directory locator is missing");
            const uint64_t Record = U64(End - 20 + 8);
            // Record is tested against End first, so that the subtraction cannot wrap; the
            // record's 56 fixed bytes must fit before the end record.
            if (Record > End || End - Record < 56 || !Signature(Record, "PK\x06\x06"))
                Fail("the zip64 directory record is missing");
            Count = U64(Record + 32);
            DirectorySize = U64(Record + 40);
            DirectoryOffset = U64(Record + 48);
        }
        // Compared by subtraction because the zip64 values are full 64-bit numbers, whose sum
        // could wrap round and pass.
        if (DirectoryOffset > End || DirectorySize > End - DirectoryOffset)
            Fail("the directory lies beyond the archive");
        // Every entry takes 46 bytes at least: a count beyond that is a lie.
        if (Count > DirectorySize / 46)
            Fail("the directory holds fewer entries than it claims");
        std::vector<TMember> Members;
        // The count is bounded by now, so this cannot ask for more entries than the directory has
        // room for: 92 bytes allow 2 at most.
        Members.reserve(static_cast<size_t>(Count));
        uint64_t At = DirectoryOffset;
        const uint64_t DirectoryEnd = DirectoryOffset + DirectorySize;
        for (uint64_t i = 0; i < Count; ++i) {
            // At never passes DirectoryEnd, since an entry is checked for its whole length before
            // At moves over it; the difference therefore cannot wrap.
            if (DirectoryEnd - At < 46 || !Signature(At, "PK\x01\x02"))
                Fail("a broken directory entry");
            TMember Member;
            Member.Flags = U16(At + 8);
            Member.Method = U16(At + 10);
            Member.Crc = U32(At + 16);
            Member.Compressed = U32(At + 20);
            Member.Size = U32(At + 24);
            const uint64_t NameLength = U16(At + 28);
            const uint64_t ExtraLength = U16(At + 30);
            const uint64_t CommentLength = U16(At + 32);
            Member.Offset = U32(At + 42);
            const uint64_t Entry = 46 + NameLength + ExtraLength + CommentLength;
            if (DirectoryEnd - At < Entry)
                Fail("a broken directory entry");
            Member.Name = std::string(
                FData.substr(static_cast<size_t>(At + 46), static_cast<size_t>(NameLength)));
            // Must follow the reading of the 32-bit fields, as it replaces just those that are at
            // their maximum.
            Zip64Extra(At + 46 + NameLength, ExtraLength, Member);
            Members.push_back(std::move(Member));
            At += Entry;
        }
        return Members;
    }

    // The member's bytes as stored, after its local header.
    std::string_view Stored(const TMember& Member) const
    {
        const uint64_t At = Member.Offset;
        if (At > FData.size() || FData.size() - At < 30 || !Signature(At, "PK\x03\x04"))
            Fail("the local header of '" + QuoteInput(Member.Name) + "' is missing");
        // The name and extra lengths come from the local header, not the directory, because its
        // extra field may differ in length. With lengths 5 and 20, the data start 55 bytes after
        // the header's start.
        const uint64_t Data = At + 30 + U16(At + 26) + U16(At + 28);
        if (Data > FData.size() || Member.Compressed > FData.size() - Data)
            Fail(Quoted(Member.Name) + " reaches beyond the end of the archive");
        return FData.substr(static_cast<size_t>(Data), static_cast<size_t>(Member.Compressed));
    }

    [[noreturn]] void Fail(const std::string& What) const
    {
        throw TInputError(std::string(FName) + ": broken .npz archive: " + What);
    }

  private:
    // Numbers are little-endian: bytes 34 12 give 0x1234. Byte returns 64 bits, so that the shift
    // by 32 in U64 is well defined.
    uint64_t U16(uint64_t At) const { return Byte(At) | Byte(At + 1) << 8; }
    uint64_t U32(uint64_t At) const { return U16(At) | U16(At + 2) << 16; }
    uint64_t U64(uint64_t At) const { return U32(At) | U32(At + 4) << 32; }
    // Every number is read through this bounds check, so a truncated archive ends in an input
    // error, not a read past the data.
    uint64_t Byte(uint64_t At) const
    {
        if (At >= FData.size())
            Fail("it ends early");
        return static_cast<unsigned char>(FData[static_cast<size_t>(At)]);
    }
    // The test of At comes first because substr throws std::out_of_range for a start beyond the
    // end; a signature cut short simply does not match.
    bool Signature(uint64_t At, std::string_view Expected) const
    {
        return At <= FData.size() && FData.substr(static_cast<size_t>(At)).starts_with(Expected);
    }

    // The end record: 22 bytes and a comment of up to 65535, at the very end.
    uint64_t FindEnd() const
    {
        if (FData.size() < 22)
            Fail("no directory at its end");
        const uint64_t Last = FData.size() - 22;
        const uint64_t First = Last > 65535 ? Last - 65535 : 0;
        // Searches backwards, from Last down to First inclusive; testing before the decrement lets
        // it stop at 0 without wrapping. The comment length must lead exactly to the end of the
        // data, which rules out most chance signatures inside a comment.
        for (uint64_t At = Last + 1; At-- > First;)
            if (Signature(At, "PK\x05\x06") && At + 22 + U16(At + 20) == FData.size())
                return At;
        Fail("no directory at its end");
    }

    // Sizes and place beyond 32 bits, in the order of the fields that say so.
    void Zip64Extra(uint64_t At, uint64_t Length, TMember& Member) const
    {
        const uint64_t End = At + Length;
        // Each field is a 2-byte id, a 2-byte size and its content. Fewer than 4 bytes left over
        // are ignored, and unknown ids are skipped.
        while (End - At >= 4) {
            const uint64_t Id = U16(At);
            const uint64_t Size = U16(At + 2);
            At += 4;
            if (Size > End - At)
                Fail("a broken extra field");
            if (Id == 0x0001) {
                uint64_t Field = At;
                // Only values at their maximum are present, packed without gaps. If Offset alone
                // is 0xFFFFFFFF, it is the first 8 bytes of the field; if Size is too, Offset
                // comes 8 bytes later. The uncompressed size goes first here, unlike in the
                // directory entry.
                for (uint64_t* Value : {&Member.Size, &Member.Compressed, &Member.Offset}) {
                    if (*Value != 0xFFFFFFFF)
                        continue;
                    if (Field + 8 > At + Size)
                        Fail("a broken zip64 field");
                    *Value = U64(Field);
                    Field += 8;
                }
            }
            At += Size;
        }
    }

    std::string_view FData;
    std::string_view FName;
};

// The name as a user would choose it: "x.npy" becomes "x", and a name without the suffix stays
// whole.
std::string ArrayName(std::string_view Member)
{
    if (Member.ends_with(".npy"))
        Member.remove_suffix(4);
    return std::string(Member);
}

std::string NameList(const std::vector<TMember>& Members)
{
    std::string List;
    for (const TMember& Member : Members)
        List += (List.empty() ? "" : ", ") + QuoteInput(ArrayName(Member.Name));
    return List;
}

// A member's bytes as they come out: never more than it declares, all that it declares,
// and with its checksum.
class TMemberSource final : public TByteSource
{
  public:
    TMemberSource(TByteSource& Source, const TMember& Member, std::string Where)
        : FSource(Source), FMember(Member), FWhere(std::move(Where))
    {
    }

    // Passes on the source's bytes while counting and summing them. The final checks run when the
    // source returns nothing, so a caller must read up to the end to have the checksum verified.
    size_t Read(char* Buffer, size_t Size) override
    {
        // Asks for one byte more than is still due, so that an excess shows itself: with 10 bytes
        // due and a buffer of 100, 11 are requested, and getting 11 is an error. FDone never
        // exceeds the declared size after a normal return, so Room cannot wrap.
        const uint64_t Room = FMember.Size - FDone;
        const size_t Got =
            FSource.Read(Buffer, Room >= Size ? Size : static_cast<size_t>(Room) + 1);
        FDone += Got;
        if (FDone > FMember.Size)
            throw TInputError(FWhere + "inflates to more than the " + std::to_string(FMember.Size) +
                              " bytes it declares");
        for (size_t Done = 0; Done < Got;) {
            // zlib takes the length as uInt, which may be narrower than size_t, so large buffers
            // are summed in parts of at most 1 GiB.
            const auto Part = static_cast<uInt>(std::min<size_t>(Got - Done, 1u << 30));
            FCrc = crc32(FCrc, reinterpret_cast<const Bytef*>(Buffer + Done), Part);
            Done += Part;
        }
        if (Got == 0) {
            if (FDone < FMember.Size)
                throw TInputError(FWhere + "holds " + std::to_string(FDone) + " of the " +
                                  std::to_string(FMember.Size) + " bytes it declares");
            if (FCrc != FMember.Crc)
                throw TInputError(FWhere +
                                  "has a checksum that does not match: its data are corrupt");
        }
        return Got;
    }

    std::optional<uint64_t> Size() const override { return FMember.Size; }
    // The size above is the directory's claim, which only reading to the end bears out.
    bool SizeHeld() const override { return false; }

  private:
    TByteSource& FSource;
    const TMember& FMember;
    std::string FWhere;
    uint64_t FDone = 0;
    uLong FCrc = crc32(0, nullptr, 0);
};

}  // namespace

// An archive without members has no local header and starts with its end record, hence the second
// signature.
bool IsZip(std::string_view Data)
{
    return Data.starts_with("PK\x03\x04") || Data.starts_with("PK\x05\x06");
}

TGrid ReadNpzStream(TInputStream& In, std::string_view Name, const TReadOptions& Options)
{
    const std::string Where = std::string(Name) + ": ";
    // The directory is at the end: the archive is held whole, as the input limit allows.
    const std::string Data = ReadRest(In);
    TArchive Archive(Data, Name);
    const std::vector<TMember> Members = Archive.Members();
    if (Members.empty())
        throw TInputError(Where + "the archive holds no array");
    const TMember* Chosen = nullptr;
    if (!Options.Array.empty()) {
        // Both "x" and "x.npy" choose the member "x.npy". The search does not stop at a match, so
        // the last of several wins.
        for (const TMember& Member : Members)
            if (Member.Name == Options.Array || Member.Name == Options.Array + ".npy")
                Chosen = &Member;
        if (!Chosen)
            throw TInputError(Where + "no array '" + QuoteInput(Options.Array) +
                              "' in the archive; it holds " + NameList(Members));
    } else if (Members.size() > 1) {
        throw TInputError(Where + "the archive holds " + std::to_string(Members.size()) +
                          " arrays (" + NameList(Members) + "): choose one with --array NAME");
    } else {
        Chosen = &Members[0];
    }
    const TMember& Member = *Chosen;
    const std::string Inner = std::string(Name) + "/" + QuoteInput(Member.Name);
    const std::string Which = Quoted(Member.Name) + " ";
    if (Member.Flags & 1)
        throw TInputError(Where + Which + "is encrypted");
    if (Member.Method != 0 && Member.Method != 8)
        throw TInputError(Where + Which + "is compressed by method " +
                          std::to_string(Member.Method) +
                          ", which is not supported (only stored and deflated members are)");
    const std::string_view Bytes = Archive.Stored(Member);
    // Checked before inflating, since a small deflated member can declare a huge size.
    if (Member.Size > Options.MaxInput)
        throw TInputError(Where + Which + "declares " + std::to_string(Member.Size) +
                          " bytes, more than " + SizeText(Options.MaxInput) +
                          "; --max-input sets the limit");
    if (Member.Method == 0 && Member.Compressed != Member.Size)
        throw TInputError(Where + Which + "is stored in " + std::to_string(Member.Compressed) +
                          " bytes but declares " + std::to_string(Member.Size));

    TMemorySource Stored(Bytes);
    // Declared outside the branch because Raw and Checked refer to them until the array is read;
    // they stay empty for a stored member.
    std::optional<TInputStream> Deflated;
    std::optional<TInflateSource> Inflate;
    TByteSource* Raw = &Stored;
    if (Member.Method == 8) {
        Deflated.emplace(Stored);
        // Zip members hold bare deflate data without a zlib or gzip header, and their checksum is
        // in the directory, so Checked verifies it.
        Inflate.emplace(*Deflated, TInflateSource::TWrapping::Raw, Inner);
        Raw = &*Inflate;
    }
    TMemberSource Checked(*Raw, Member, Where + Which);
    TInputStream Npy(Checked);
    return ReadNpyStream(Npy, Inner, Options);
}

}  // namespace graph3d::render
