#pragma once
// Input read as it arrives, in bounded pieces, from a file, a pipe or bytes in memory: a
// reader sees a bad start at once and never holds more than it keeps.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace graph3d::render
{

class TByteSource
{
  public:
    virtual ~TByteSource() = default;
    // Reads up to Size (> 0) bytes; returns 0 only at the end of the input.
    virtual size_t Read(char* Buffer, size_t Size) = 0;
    // The input's whole size when known beforehand (a regular file, bytes in memory, a
    // member of an archive). Only a promise: a file can change while it is read.
    virtual std::optional<uint64_t> Size() const { return std::nullopt; }
    // Whether the bytes of that size are there already, as in a file or in memory, rather
    // than declared by the input itself, as by an archive: only then may a reader allocate
    // for them before they arrive.
    virtual bool SizeHeld() const { return true; }
};

class TMemorySource final : public TByteSource
{
  public:
    explicit TMemorySource(std::string_view Data) : FData(Data), FSize(Data.size()) {}
    size_t Read(char* Buffer, size_t Size) override;
    std::optional<uint64_t> Size() const override { return FSize; }

  private:
    std::string_view FData;  // what is left to read
    uint64_t FSize;
};

// A file, or standard input for "-". Its failures raise std::runtime_error
// "cannot read PATH: REASON" with the system's reason.
class TFileSource final : public TByteSource
{
  public:
    explicit TFileSource(const std::string& Path);
    ~TFileSource() override;
    TFileSource(const TFileSource&) = delete;
    TFileSource& operator=(const TFileSource&) = delete;
    size_t Read(char* Buffer, size_t Size) override;
    std::optional<uint64_t> Size() const override { return FSize; }

  private:
    [[noreturn]] void Fail(int Error) const;

    std::string FPath;
    int FFd = -1;
    bool FOwned = false;
    std::optional<uint64_t> FSize;
};

// At most Limit bytes of a source; the request after the byte beyond them, or a source whose
// size is known to exceed them, raises TInputError with the message given.
class TLimitedSource final : public TByteSource
{
  public:
    TLimitedSource(TByteSource& Source, uint64_t Limit, std::string Message)
        : FSource(Source), FLimit(Limit), FMessage(std::move(Message))
    {
    }
    size_t Read(char* Buffer, size_t Size) override;
    std::optional<uint64_t> Size() const override { return FSource.Size(); }
    bool SizeHeld() const override { return FSource.SizeHeld(); }

  private:
    TByteSource& FSource;
    uint64_t FLimit;
    uint64_t FDone = 0;
    bool FBeyond = false;  // the source has given more than the limit
    std::string FMessage;
};

// A buffer over a source: the bytes at hand lie between Begin() and End(), and more come
// on request.
class TInputStream
{
  public:
    static constexpr size_t DefaultCapacity = size_t{1} << 20;
    static constexpr size_t LeastCapacity = size_t{128} << 10;

    explicit TInputStream(TByteSource& Source, size_t Capacity = DefaultCapacity);

    const char* Begin() const { return FBuffer.get() + FBegin; }
    const char* End() const { return FBuffer.get() + FEnd; }
    size_t Available() const { return FEnd - FBegin; }
    // The bytes before To (or the first Count bytes at hand) are done with.
    void Consume(const char* To) { FBegin = static_cast<size_t>(To - FBuffer.get()); }
    void Consume(size_t Count) { FBegin += Count; }

    // Reads once more, after moving the bytes at hand to the front of the buffer. False at
    // the end of the input, and when the bytes at hand fill the whole buffer.
    bool Fill();
    // Reads until Count bytes (at most the capacity) are at hand; false if the input ends
    // first.
    bool Want(size_t Count);
    bool Ended() const { return FEnded; }
    bool Full() const { return FBegin == 0 && FEnd == FCapacity; }
    size_t Capacity() const { return FCapacity; }
    // The place of Begin() in the input.
    uint64_t Position() const { return FBase + FBegin; }
    std::optional<uint64_t> Size() const { return FSource.Size(); }
    bool SizeHeld() const { return FSource.SizeHeld(); }

    // Copies up to Count bytes, first those at hand, then straight from the source; fewer
    // only at the end of the input.
    size_t Read(char* Out, size_t Count);

  private:
    void Compact();

    TByteSource& FSource;
    size_t FCapacity;
    std::unique_ptr<char[]> FBuffer;  // not cleared: only bytes read are ever looked at
    size_t FBegin = 0, FEnd = 0;
    uint64_t FBase = 0;  // the place of the buffer's first byte in the input
    bool FEnded = false;
};

// The rest of a stream as a source of its own, for a reader layered over it.
class TStreamSource final : public TByteSource
{
  public:
    explicit TStreamSource(TInputStream& Stream) : FStream(Stream) {}
    size_t Read(char* Buffer, size_t Size) override { return FStream.Read(Buffer, Size); }
    std::optional<uint64_t> Size() const override;
    bool SizeHeld() const override { return FStream.SizeHeld(); }

  private:
    TInputStream& FStream;
};

// The whole rest of a stream in memory; the stream's source bounds its size.
std::string ReadRest(TInputStream& Stream);

}  // namespace graph3d::render
