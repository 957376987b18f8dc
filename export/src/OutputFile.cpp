// The one file writer: an unnamed file (or a hidden temporary) in the output's folder,
// every byte checked, and the finished file put in place by a rename.

#include <graph3d/qt/OutputFile.h>

#include "OutputFileTesting.h"

#include <QIODevice>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace graph3d
{

namespace
{

std::string Reason(int Error)
{
    char Buffer[256];
    // The GNU strerror_r: returns the message, in Buffer or a static string.
    return strerror_r(Error, Buffer, sizeof Buffer);
}

std::atomic<bool> UnnamedAllowed{true};

// --- writing --------------------------------------------------------------------------

// Writes to a descriptor through a buffer of its own. Every byte is checked: a write the
// system takes only in part is continued, and the first failure is kept for Commit, after
// which nothing more is written. The callers are told that all went well: the SVG and PDF
// generators ignore what write returns anyway, and libpng would print its own complaint on
// standard error; the file is discarded all the same.
class TDescriptorDevice final : public QIODevice
{
  public:
    explicit TDescriptorDevice(int Descriptor) : FDescriptor(Descriptor)
    {
        FBuffer.reserve(Capacity);
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }

    int Error() const { return FError; }

    // Writes out the buffer; false (with Error() set) if that fails.
    bool Drain()
    {
        if (FError == 0 && !FBuffer.empty())
            WriteAll(FBuffer.data(), FBuffer.size());
        FBuffer.clear();
        return FError == 0;
    }

  protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* Data, qint64 Size) override
    {
        const auto Length = static_cast<size_t>(Size);
        if (FError != 0)
            return Size;
        if (FBuffer.size() + Length > Capacity) {
            if (!Drain() || Length >= Capacity) {
                if (FError == 0)
                    WriteAll(Data, Length);
                return Size;
            }
        }
        FBuffer.insert(FBuffer.end(), Data, Data + Length);
        return Size;
    }

  private:
    static constexpr size_t Capacity = size_t{1} << 16;

    bool WriteAll(const char* Data, size_t Length)
    {
        while (Length > 0) {
            const ssize_t Written = ::write(FDescriptor, Data, Length);
            if (Written < 0 && errno == EINTR)
                continue;
            if (Written <= 0) {
                // A write of nothing without an error is not expected of a file; it is
                // reported as the disk being full, which is what it would mean.
                FError = Written < 0 ? errno : ENOSPC;
                setErrorString(QString::fromStdString(Reason(FError)));
                return false;
            }
            Data += Written;
            Length -= static_cast<size_t>(Written);
        }
        return true;
    }

    int FDescriptor;
    int FError = 0;
    std::vector<char> FBuffer;
};

// --- temporaries removed on the signals that end a process ------------------------------

constexpr int CleanupSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGXFSZ};
constexpr size_t NameSize = 16;

struct TTemporarySlot {
    std::atomic<int> Folder{-1};
    char Name[NameSize] = {};
};

TTemporarySlot Temporaries[64];
std::mutex RegistryLock;
int RegisteredCount = 0;
struct sigaction PreviousActions[std::size(CleanupSignals)];
bool Installed[std::size(CleanupSignals)] = {};

extern "C" void RemoveTemporaries(int Signal)
{
    const int SavedErrno = errno;
    for (TTemporarySlot& Slot : Temporaries) {
        const int Folder = Slot.Folder.load(std::memory_order_acquire);
        if (Folder >= 0)
            unlinkat(Folder, Slot.Name, 0);
    }
    // The handler was installed only over the default action, which SA_RESETHAND has put
    // back: raising the signal again ends the process as it would have ended without us.
    raise(Signal);
    errno = SavedErrno;
}

void InstallHandlers()
{
    for (size_t i = 0; i < std::size(CleanupSignals); ++i) {
        struct sigaction Current;
        if (sigaction(CleanupSignals[i], nullptr, &Current) != 0)
            continue;
        // A program that handles or ignores the signal itself keeps doing so.
        if ((Current.sa_flags & SA_SIGINFO) || Current.sa_handler != SIG_DFL)
            continue;
        struct sigaction Action {
        };
        Action.sa_handler = RemoveTemporaries;
        sigemptyset(&Action.sa_mask);
        Action.sa_flags = SA_RESETHAND | SA_RESTART;
        if (sigaction(CleanupSignals[i], &Action, &PreviousActions[i]) == 0)
            Installed[i] = true;
    }
}

void RemoveHandlers()
{
    for (size_t i = 0; i < std::size(CleanupSignals); ++i) {
        if (!Installed[i])
            continue;
        Installed[i] = false;
        struct sigaction Current;
        if (sigaction(CleanupSignals[i], nullptr, &Current) == 0 &&
            !(Current.sa_flags & SA_SIGINFO) && Current.sa_handler == RemoveTemporaries)
            sigaction(CleanupSignals[i], &PreviousActions[i], nullptr);
    }
}

// Puts the temporary on the list the signal handler removes; returns its slot, or -1 when
// every slot is taken (the temporary is then only removed on an ordinary failure).
int Register(int Folder, const std::string& Name)
{
    const std::lock_guard<std::mutex> Lock(RegistryLock);
    for (size_t i = 0; i < std::size(Temporaries); ++i) {
        TTemporarySlot& Slot = Temporaries[i];
        if (Slot.Folder.load(std::memory_order_relaxed) >= 0)
            continue;
        std::snprintf(Slot.Name, NameSize, "%s", Name.c_str());
        if (RegisteredCount++ == 0)
            InstallHandlers();
        Slot.Folder.store(Folder, std::memory_order_release);
        return static_cast<int>(i);
    }
    return -1;
}

void Unregister(int Index)
{
    if (Index < 0)
        return;
    const std::lock_guard<std::mutex> Lock(RegistryLock);
    Temporaries[Index].Folder.store(-1, std::memory_order_release);
    if (--RegisteredCount == 0)
        RemoveHandlers();
}

// --- names ----------------------------------------------------------------------------

// ".g3d-" and six random letters or digits: short, so that it fits wherever the output's
// own name does.
std::string TemporaryName()
{
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<unsigned> Counter{0};
    unsigned char Random[6];
    if (getrandom(Random, sizeof Random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof Random)) {
        unsigned Mixed = static_cast<unsigned>(getpid()) * 2654435761u + Counter++ * 40503u;
        for (unsigned char& Byte : Random) {
            Mixed = Mixed * 1103515245u + 12345u;
            Byte = static_cast<unsigned char>(Mixed >> 16);
        }
    }
    std::string Name = ".g3d-";
    for (const unsigned char Byte : Random)
        Name += Letters[Byte % (sizeof Letters - 1)];
    return Name;
}

// The folder part and the last part of a path: "a/b" gives "a" and "b", "b" gives "." and
// "b", "/b" gives "/" and "b", "a/" gives "a" and "".
std::pair<std::string, std::string> SplitPath(const std::string& Path)
{
    const size_t Slash = Path.rfind('/');
    if (Slash == std::string::npos)
        return {".", Path};
    return {Slash == 0 ? "/" : Path.substr(0, Slash), Path.substr(Slash + 1)};
}

int OpenFolder(int At, const std::string& Path)
{
    return openat(At, Path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

}  // namespace

namespace detail
{

void AllowUnnamedFiles(bool Allowed)
{
    UnnamedAllowed = Allowed;
}

}  // namespace detail

void CannotWrite(const std::string& Name, const std::string& Reason)
{
    throw Exception("cannot write \"" + Name + "\": " + Reason);
}

struct TOutputFile::TState {
    std::string Name;
    bool Stream = false;  // a descriptor given by the caller: written straight, not closed
    int Folder = -1;      // the target's folder, links followed
    std::string Base;     // the target's name in it
    bool Exists = false;
    struct stat Existing = {};
    int Descriptor = -1;
    bool Unnamed = false;   // an O_TMPFILE file, linked under Temporary only at the end
    std::string Temporary;  // the temporary's name once it has one
    int Slot = -1;          // its place on the signal handler's list
    std::unique_ptr<TDescriptorDevice> Device;
    bool Done = false;

    ~TState() { Discard(); }

    [[noreturn]] void Fail(int Error)
    {
        Discard();
        CannotWrite(Name, Reason(Error));
    }

    [[noreturn]] void Fail(const std::string& Text)
    {
        Discard();
        CannotWrite(Name, Text);
    }

    void Discard()
    {
        Device.reset();
        if (!Stream && Descriptor >= 0)
            close(Descriptor);
        Descriptor = -1;
        RemoveTemporary();
        if (Folder >= 0)
            close(Folder);
        Folder = -1;
        Done = true;
    }

    void RemoveTemporary()
    {
        if (!Temporary.empty())
            unlinkat(Folder, Temporary.c_str(), 0);
        Temporary.clear();
        Unregister(Slot);
        Slot = -1;
    }

    // Follows symbolic links from Path to the file they end at, which need not exist.
    void Resolve(const std::string& Path)
    {
        if (Path.empty())
            Fail(ENOENT);  // as open("") fails
        auto [FolderPath, Last] = SplitPath(Path);
        Folder = OpenFolder(AT_FDCWD, FolderPath);
        if (Folder < 0)
            Fail(errno);
        Base = std::move(Last);
        for (int Links = 0;; ++Links) {
            if (Base.empty() || Base == "." || Base == "..")
                Fail(EISDIR);
            struct stat Status;
            if (fstatat(Folder, Base.c_str(), &Status, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT)
                    Fail(errno);
                return;  // a new file
            }
            if (!S_ISLNK(Status.st_mode)) {
                Exists = true;
                Existing = Status;
                return;
            }
            if (Links == 40)
                Fail(ELOOP);
            std::vector<char> Target(static_cast<size_t>(PATH_MAX) + 1);
            const ssize_t Length = readlinkat(Folder, Base.c_str(), Target.data(), Target.size());
            if (Length < 0)
                Fail(errno);
            if (static_cast<size_t>(Length) >= Target.size())
                Fail(ENAMETOOLONG);
            auto [NextFolder, NextBase] =
                SplitPath(std::string(Target.data(), static_cast<size_t>(Length)));
            const int Next = OpenFolder(Folder, NextFolder);  // an absolute one ignores Folder
            if (Next < 0)
                Fail(errno);
            close(Folder);
            Folder = Next;
            Base = std::move(NextBase);
        }
    }

    void CheckExisting()
    {
        if (!Exists)
            return;
        if (S_ISDIR(Existing.st_mode))
            Fail(EISDIR);
        if (!S_ISREG(Existing.st_mode))
            Fail("not a regular file");
        // The system lets root write any file; a file nobody may write is refused for root
        // too, as the one sign left that it is meant to stay.
        if (geteuid() == 0) {
            if ((Existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
                Fail(EACCES);
        } else if (faccessat(Folder, Base.c_str(), W_OK, AT_EACCESS) != 0) {
            Fail(errno);
        }
    }

    void Create()
    {
        if (UnnamedAllowed && access("/proc/self/fd", X_OK) == 0) {
            Descriptor = openat(Folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            if (Descriptor >= 0) {
                Unnamed = true;
            } else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
                Fail(errno);
            }
        }
        for (int Attempt = 0; Descriptor < 0; ++Attempt) {
            const std::string Name = TemporaryName();
            Descriptor =
                openat(Folder, Name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
            if (Descriptor >= 0) {
                Temporary = Name;
                Slot = Register(Folder, Name);
            } else if (errno != EEXIST || Attempt == 100) {
                Fail(errno);
            }
        }
        if (Exists) {
            // The owner first: changing it clears the set-user and set-group bits. A user
            // other than root may give the file only a group of their own.
            if ((Existing.st_uid != geteuid() || Existing.st_gid != getegid()) &&
                fchown(Descriptor, Existing.st_uid, Existing.st_gid) != 0)
                (void)fchown(Descriptor, static_cast<uid_t>(-1), Existing.st_gid);
            if (fchmod(Descriptor, Existing.st_mode & 07777) != 0)
                Fail(errno);
        }
        Device = std::make_unique<TDescriptorDevice>(Descriptor);
    }

    // Gives the unnamed file a temporary name in the folder.
    void LinkUnnamed()
    {
        char Self[64];
        std::snprintf(Self, sizeof Self, "/proc/self/fd/%d", Descriptor);
        for (int Attempt = 0;; ++Attempt) {
            const std::string Name = TemporaryName();
            if (linkat(AT_FDCWD, Self, Folder, Name.c_str(), AT_SYMLINK_FOLLOW) == 0 ||
                (errno == ENOENT &&
                 linkat(Descriptor, "", Folder, Name.c_str(), AT_EMPTY_PATH) == 0)) {
                Temporary = Name;
                Slot = Register(Folder, Name);
                return;
            }
            if (errno != EEXIST || Attempt == 100)
                Fail(errno);
        }
    }

    // Replacing a file by rename makes ext4 write the new file's data out before the rename
    // returns (milliseconds, more than the whole drawing of a small grid); exchanging the two
    // names and then removing the old file does not, and the name still always holds a whole
    // file.
    void PutInPlace()
    {
        struct stat Status;
        if (fstatat(Folder, Base.c_str(), &Status, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(Status.st_mode))
                Fail(EISDIR);
            if (!S_ISREG(Status.st_mode))
                Fail("not a regular file");
            if (renameat2(Folder, Temporary.c_str(), Folder, Base.c_str(), RENAME_EXCHANGE) == 0) {
                RemoveTemporary();  // now the old file
                return;
            }
            // A file system without the exchange: a plain rename.
        }
        if (renameat(Folder, Temporary.c_str(), Folder, Base.c_str()) != 0)
            Fail(errno);
        Temporary.clear();
        Unregister(Slot);
        Slot = -1;
    }

    void Commit()
    {
        if (Done)
            CannotWrite(Name, "the file was already committed or discarded");
        if (!Device->Drain())
            Fail(Device->Error());
        if (Stream) {
            Device.reset();
            Done = true;
            return;
        }
        if (Unnamed)
            LinkUnnamed();
        const int Closing = std::exchange(Descriptor, -1);
        Device.reset();
        if (close(Closing) != 0)
            Fail(errno);
        PutInPlace();
        Discard();
    }
};

TOutputFile::TOutputFile(const std::string& Path) : d(std::make_unique<TState>())
{
    d->Name = Path;
    d->Resolve(Path);
    d->CheckExisting();
    d->Create();
}

TOutputFile::TOutputFile(int Descriptor, const std::string& Name) : d(std::make_unique<TState>())
{
    d->Name = Name;
    d->Stream = true;
    d->Descriptor = Descriptor;
    d->Device = std::make_unique<TDescriptorDevice>(Descriptor);
}

TOutputFile::TOutputFile(TOutputFile&& Other) noexcept = default;
TOutputFile& TOutputFile::operator=(TOutputFile&& Other) noexcept = default;
TOutputFile::~TOutputFile() = default;

const std::string& TOutputFile::Name() const
{
    return d->Name;
}

QIODevice& TOutputFile::Device()
{
    if (!d->Device)
        CannotWrite(d->Name, "the file was already committed or discarded");
    return *d->Device;
}

void TOutputFile::Commit()
{
    d->Commit();
}

void TOutputFile::Fail(const std::string& Reason)
{
    if (d->Device && d->Device->Error() != 0)
        d->Fail(d->Device->Error());
    d->Fail(Reason);
}

}  // namespace graph3d
