#pragma once
// Compressed input, decompressed as it is read: gzip files, and the deflated members of zip
// archives.

#include "render/InputStream.h"

#include <memory>
#include <string>
#include <string_view>

namespace graph3d::render
{

// True when the data begin with gzip's signature.
bool IsGzip(std::string_view Data);

// The decompressed bytes of a stream. Gzip takes any number of members one after another,
// as gzip -d does; Raw is a bare deflate stream, as zip archives hold them. Corrupt or
// truncated data raise TInputError naming the input.
class TInflateSource final : public TByteSource
{
  public:
    enum class TWrapping { Gzip, Raw };

    TInflateSource(TInputStream& In, TWrapping Wrapping, std::string Name);
    ~TInflateSource() override;
    TInflateSource(const TInflateSource&) = delete;
    TInflateSource& operator=(const TInflateSource&) = delete;

    size_t Read(char* Buffer, size_t Size) override;

  private:
    struct TState;
    [[noreturn]] void Fail(const std::string& What) const;
    // After the end of a gzip member: true when another member follows.
    bool NextMember();

    TInputStream& FIn;
    TWrapping FWrapping;
    std::string FName;
    std::unique_ptr<TState> FState;
    bool FMemberEnded = false;
    bool FEnded = false;
    std::string FError;  // a fault found after some bytes came out, told at the next read
};

}  // namespace graph3d::render
