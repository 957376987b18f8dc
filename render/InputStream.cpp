#include "render/InputStream.h"

#include "render/Grid.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace graph3d::render
{

size_t TMemorySource::Read(char* Buffer, size_t Size)
{
    const size_t Count = std::min(Size, FData.size());
    if (Count > 0)
        std::memcpy(Buffer, FData.data(), Count);
    FData.remove_prefix(Count);
    return Count;
}

TFileSource::TFileSource(const std::string& Path) : FPath(Path)
{
    if (Path == "-") {
        FFd = STDIN_FILENO;
    } else {
        FFd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
        if (FFd < 0)
            Fail(errno);
        FOwned = true;
    }
    struct stat Status {
    };
    const int Error = fstat(FFd, &Status) != 0 ? errno : S_ISDIR(Status.st_mode) ? EISDIR : 0;
    if (Error != 0) {
        if (FOwned)
            close(FFd);
        Fail(Error);
    }
    if (S_ISREG(Status.st_mode) && Status.st_size >= 0) {
        // Standard input may be a file read from the middle.
        const off_t At = FOwned ? 0 : lseek(FFd, 0, SEEK_CUR);
        if (At >= 0 && At <= Status.st_size)
            FSize = static_cast<uint64_t>(Status.st_size - At);
    }
}

TFileSource::~TFileSource()
{
    if (FOwned && FFd >= 0)
        close(FFd);
    FFd = -1;
}

void TFileSource::Fail(int Error) const
{
    const std::string Shown = FPath == "-" ? "standard input" : FPath;
    throw std::runtime_error("cannot read " + Shown + ": " + std::strerror(Error));
}

size_t TFileSource::Read(char* Buffer, size_t Size)
{
    while (true) {
        const ssize_t Got = read(FFd, Buffer, Size);
        if (Got >= 0)
            return static_cast<size_t>(Got);
        if (errno != EINTR)
            Fail(errno);
    }
}

size_t TLimitedSource::Read(char* Buffer, size_t Size)
{
    if (FBeyond || (FDone == 0 && FSource.Size() && *FSource.Size() > FLimit))
        throw TInputError(FMessage);
    // One byte beyond the limit is asked for, to tell an input of exactly the limit from a
    // longer one.
    const uint64_t Room = FLimit - FDone;
    const size_t Ask = Room >= Size ? Size : static_cast<size_t>(Room) + 1;
    const size_t Got = FSource.Read(Buffer, Ask);
    if (Got > Room) {
        // The bytes up to the limit are still handed out, so that a fault within them is
        // reported as it would be had they arrived on their own.
        FBeyond = true;
        if (Room == 0)
            throw TInputError(FMessage);
        FDone = FLimit;
        return static_cast<size_t>(Room);
    }
    FDone += Got;
    return Got;
}

namespace
{

// Small inputs get a small buffer; every buffer holds the longest piece a reader keeps whole.
size_t BufferSize(const TByteSource& Source, size_t Capacity)
{
    const std::optional<uint64_t> Size = Source.Size();
    if (Size && *Size < Capacity)
        return std::max<size_t>(static_cast<size_t>(*Size) + 1, TInputStream::LeastCapacity);
    return std::max(Capacity, TInputStream::LeastCapacity);
}

}  // namespace

TInputStream::TInputStream(TByteSource& Source, size_t Capacity)
    : FSource(Source), FCapacity(BufferSize(Source, Capacity)), FBuffer(new char[FCapacity])
{
}

void TInputStream::Compact()
{
    std::memmove(FBuffer.get(), FBuffer.get() + FBegin, FEnd - FBegin);
    FBase += FBegin;
    FEnd -= FBegin;
    FBegin = 0;
}

bool TInputStream::Fill()
{
    if (FEnded)
        return false;
    // Reads go to a large free tail, so that they stay few.
    if (FBegin > 0 && FCapacity - FEnd < FCapacity / 4)
        Compact();
    if (FEnd == FCapacity)
        return false;
    const size_t Got = FSource.Read(FBuffer.get() + FEnd, FCapacity - FEnd);
    if (Got == 0) {
        FEnded = true;
        return false;
    }
    FEnd += Got;
    return true;
}

bool TInputStream::Want(size_t Count)
{
    Count = std::min(Count, FCapacity);
    while (Available() < Count) {
        if (FCapacity - FBegin < Count)
            Compact();
        if (!Fill())
            return false;
    }
    return true;
}

size_t TInputStream::Read(char* Out, size_t Count)
{
    size_t Done = std::min(Count, Available());
    std::memcpy(Out, Begin(), Done);
    FBegin += Done;
    if (Done == Count)
        return Done;
    // The rest bypasses the buffer, which starts afresh after it.
    FBase += FEnd;
    FBegin = FEnd = 0;
    while (Done < Count && !FEnded) {
        const size_t Got = FSource.Read(Out + Done, Count - Done);
        if (Got == 0) {
            FEnded = true;
            break;
        }
        Done += Got;
        FBase += Got;
    }
    return Done;
}

std::optional<uint64_t> TStreamSource::Size() const
{
    const std::optional<uint64_t> Whole = FStream.Size();
    if (!Whole || *Whole < FStream.Position())
        return std::nullopt;
    return *Whole - FStream.Position();
}

std::string ReadRest(TInputStream& Stream)
{
    std::string Data;
    // A promised size is only room set aside: pages never written cost nothing.
    if (const std::optional<uint64_t> Size = TStreamSource(Stream).Size();
        Size && *Size < SIZE_MAX / 2)
        Data.reserve(static_cast<size_t>(*Size) + 1);
    size_t Size = 0;
    while (true) {
        if (Size == Data.size())
            Data.resize(std::max<size_t>(Data.size() * 2, size_t{1} << 16));
        const size_t Got = Stream.Read(Data.data() + Size, Data.size() - Size);
        if (Got == 0)
            break;
        Size += Got;
    }
    Data.resize(Size);
    return Data;
}

}  // namespace graph3d::render
