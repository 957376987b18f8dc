#include "render/GridReader.h"

#include "render/NpyGrid.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace graph3d::render
{

namespace
{

[[noreturn]] void CannotRead(const std::string& Path, int Error)
{
    const std::string Shown = Path == "-" ? "standard input" : Path;
    throw std::runtime_error("cannot read " + Shown + ": " + std::strerror(Error));
}

// Reads to the end of the descriptor; a regular file's size is known, so it takes one read.
std::string ReadAll(int Fd, const std::string& Path)
{
    struct stat Status {
    };
    if (fstat(Fd, &Status) != 0)
        CannotRead(Path, errno);
    if (S_ISDIR(Status.st_mode))
        CannotRead(Path, EISDIR);
    std::string Data;
    size_t Size = 0;
    size_t Room = S_ISREG(Status.st_mode) && Status.st_size > 0
                      ? static_cast<size_t>(Status.st_size) + 1  // + 1 sees the end at once
                      : size_t{1} << 16;
    while (true) {
        if (Size == Data.size())
            Data.resize(Data.empty() ? Room : Data.size() * 2);
        const ssize_t Got = read(Fd, Data.data() + Size, Data.size() - Size);
        if (Got < 0) {
            if (errno == EINTR)
                continue;
            CannotRead(Path, errno);
        }
        if (Got == 0)
            break;
        Size += static_cast<size_t>(Got);
    }
    Data.resize(Size);
    return Data;
}

}  // namespace

std::string ReadInputFile(const std::string& Path)
{
    if (Path == "-")
        return ReadAll(STDIN_FILENO, Path);
    const int Fd = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (Fd < 0)
        CannotRead(Path, errno);
    try {
        std::string Data = ReadAll(Fd, Path);
        close(Fd);
        return Data;
    } catch (...) {
        close(Fd);
        throw;
    }
}

TGrid ReadGrid(std::string_view Data, std::string_view Name, const TTextGridOptions& Options,
               TReadProgress* Progress)
{
    if (IsNpy(Data) || Name.ends_with(".npy") || Name.ends_with(".NPY"))
        return ReadNpyGrid(Data, Name, Options.Missing);
    return ReadTextGrid(Data, Name, Options, Progress);
}

}  // namespace graph3d::render
