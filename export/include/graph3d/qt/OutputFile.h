#pragma once
// A file written whole or not at all: the one way the export library and graph3d-render
// write pictures.
//
// The bytes go to a new file with no name in the folder of the output (Linux's O_TMPFILE;
// where the file system has none, a hidden temporary ".g3d-XXXXXX" that SIGHUP, SIGINT,
// SIGQUIT, SIGTERM and SIGXFSZ remove before the process ends). Every byte written is
// checked; Commit() puts the file in place of the output in one step. Until then, and
// after any failure, an existing file of that name is untouched and nothing is left beside
// it.
//
// - A symbolic link is followed, as an ordinary open would: the file it names (in another
//   folder, too; a dangling link's target is created) is replaced, the link stays. A file
//   of several hard links is replaced under the name given; its other names keep the
//   earlier file.
// - The output must be a regular file, or not exist: a folder, a device, a pipe or a socket
//   is refused before anything is written.
// - A replaced file keeps its permission bits (and its owner and group where the system
//   allows); a new one gets 0666 less the umask, as a plain open gives it. A file the user
//   may not write is refused; for root, whom the system lets write anything, that is a file
//   without any write permission (0444, say).
// - The folder must let a new file be made in it, as it must for any file replaced whole.
//
// Every failure raises Exception("cannot write \"NAME\": REASON"), REASON the system's
// ("No space left on device", "Permission denied") where it gave one.

#include <graph3d/platform/SysUtils.h>
#include <graph3d/qt/ExportApi.h>

#include <memory>
#include <string>

class QIODevice;

namespace graph3d
{

class GRAPH3D_EXPORT_API TOutputFile
{
  public:
    // Prepares to replace the file at Path (resolved, checked and its temporary made now,
    // so that an output that cannot be written fails before any work is done).
    explicit TOutputFile(const std::string& Path);
    // Writes straight to a descriptor that is already open (standard output: 1), which is
    // not closed; Name stands for it in messages. Every byte is checked, but what was
    // written before a failure stays written.
    TOutputFile(int Descriptor, const std::string& Name);
    TOutputFile(TOutputFile&& Other) noexcept;
    TOutputFile& operator=(TOutputFile&& Other) noexcept;
    // Without Commit, the new bytes are discarded and the output stays as it was.
    ~TOutputFile();

    const std::string& Name() const;

    // Open for writing. The first write the system refuses (a full disk, say) is kept for
    // Commit, which reports it; nothing after it is written, but the writer that called is
    // not interrupted (encoders that cannot tell a failed write from a short one finish as
    // usual, and the file is discarded).
    QIODevice& Device();

    // Writes out what the device still holds and puts the file in place. Raises the
    // "cannot write" Exception with the first failure's reason; the output is untouched then.
    void Commit();

    // Raises the "cannot write" Exception for this file with the reason given (the reason
    // of an earlier failed write, if there was one) and discards the new bytes.
    [[noreturn]] void Fail(const std::string& Reason);

  private:
    struct TState;
    std::unique_ptr<TState> d;
};

// The Exception an output that cannot be written raises: cannot write "NAME": REASON.
[[noreturn]] void CannotWrite(const std::string& Name, const std::string& Reason);

}  // namespace graph3d
