/*
 * Decompresses a byte stream with zlib, piece by piece, as its reader asks for more. Read gives
 * inflate the input that the stream has buffered, and NextMember restarts the same zlib state
 * between gzip members. The place is kept across calls in FMemberEnded and FEnded, and a fault met
 * after some output waits in FError.
 */
#include "render/Compressed.h"

#include "render/Grid.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>

namespace graph3d::render
{

// The braces zero the stream, which gives zlib the null allocators and null input that
// inflateInit2 expects to find set.
struct TInflateSource::TState {
    z_stream Stream{};
};

bool IsGzip(std::string_view Data)
{
    return Data.starts_with("\x1F\x8B");
}

TInflateSource::TInflateSource(TInputStream& In, TWrapping Wrapping, std::string Name)
    : FIn(In), FWrapping(Wrapping), FName(std::move(Name)), FState(std::make_unique<TState>())
{
    // 16 + the window's bits: a gzip wrapper; negative: none.
    const int WindowBits = Wrapping == TWrapping::Gzip ? 16 + MAX_WBITS : -MAX_WBITS;
    const int Result = inflateInit2(&FState->Stream, WindowBits);
    if (Result == Z_MEM_ERROR)
        throw std::bad_alloc();
    if (Result != Z_OK)
        Fail("cannot start decompressing");
}

TInflateSource::~TInflateSource()
{
    inflateEnd(&FState->Stream);
}

void TInflateSource::Fail(const std::string& What) const
{
    throw TInputError(FName + ": " + What);
}

bool TInflateSource::NextMember()
{
    if (!FIn.Want(2))
        return false;
    if (!IsGzip(std::string_view(FIn.Begin(), FIn.Available())))
        Fail("data follow the end of the compressed data");
    // The reset keeps the allocated memory and the gzip setting, so the next member needs no new
    // inflateInit2.
    inflateReset(&FState->Stream);
    return true;
}

size_t TInflateSource::Read(char* Buffer, size_t Size)
{
    if (!FError.empty())
        Fail(FError);
    z_stream& Z = FState->Stream;
    const auto Room = static_cast<uInt>(std::min<size_t>(Size, UINT_MAX));
    Z.next_out = reinterpret_cast<Bytef*>(Buffer);
    Z.avail_out = Room;
    // A gzip header or an empty member yields no output, so the loop goes on until some byte has
    // come out or the data end. A partly filled buffer is returned as it is.
    while (Z.avail_out == Room && !FEnded) {
        if (FMemberEnded) {
            FMemberEnded = false;
            if (FWrapping == TWrapping::Raw || !NextMember()) {
                FEnded = true;
                break;
            }
        }
        // Running out here means a member is cut short, since the end of a complete one is handled
        // above.
        if (FIn.Available() == 0 && !FIn.Fill() && FIn.Available() == 0)
            Fail("the compressed data end early");
        const auto Given = static_cast<uInt>(std::min<size_t>(FIn.Available(), UINT_MAX));
        Z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(FIn.Begin()));
        Z.avail_in = Given;
        const int Result = inflate(&Z, Z_NO_FLUSH);
        // inflate leaves the unused count in avail_in: of 1000 bytes given with 200 left, 800 are
        // consumed, and the rest, perhaps the next member, stays in the stream.
        FIn.Consume(Given - Z.avail_in);
        switch (Result) {
        case Z_OK:
        case Z_BUF_ERROR:  // more input is needed: the loop reads it
            break;
        case Z_STREAM_END:
            FMemberEnded = true;
            break;
        case Z_MEM_ERROR:
            throw std::bad_alloc();
        default:
            // What came out before the fault is handed on first, as gzip -d does, so that the
            // same bytes fail alike however they arrive.
            FError = std::string("corrupt compressed data (") +
                     (Z.msg ? Z.msg : "no reason given") + ")";
            if (Z.avail_out == Room)
                Fail(FError);
            FEnded = true;
        }
    }
    return Room - Z.avail_out;
}

}  // namespace graph3d::render
