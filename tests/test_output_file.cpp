// The one file writer, through the pictures of every format: a full disk, links,
// permissions, long names and signals, with unnamed files and with the named temporary of
// file systems that have none. Whatever fails, the earlier file is untouched, nothing is
// left beside it and the message names the file and the system's reason.

#include "OutputFileTesting.h"
#include "support/DemoGraph.h"
#include <graph3d/Graph3D.h>
#include <graph3d/qt/Export.h>
#include <graph3d/qt/OutputFile.h>

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace graph3d;

namespace
{

std::string ReadAll(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll().toStdString();
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes.data(), static_cast<qint64>(bytes.size())),
              static_cast<qint64>(bytes.size()));
}

// Every name in the folder, hidden ones too.
std::set<std::string> Listing(const std::string& folder)
{
    std::set<std::string> names;
    QDir dir(QString::fromStdString(folder));
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        names.insert(name.toStdString());
    return names;
}

mode_t ModeOf(const std::string& path)
{
    struct stat status {
    };
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

std::string MessageOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no exception>";
}

// The process may write files of at most `bytes`; a larger write fails with EFBIG instead
// of ending the process with SIGXFSZ.
class TFileSizeLimit
{
  public:
    explicit TFileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &FSaved);
        FHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = FSaved;
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~TFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FHandler);
    }

  private:
    rlimit FSaved{};
    void (*FHandler)(int);
};

// A small tmpfs, where this process may mount one (as root, outside a locked container).
class TSmallDisk
{
  public:
    TSmallDisk(const std::string& folder, const char* size) : FFolder(folder)
    {
        FMounted = mount("tmpfs", folder.c_str(), "tmpfs", 0, size) == 0;
    }
    ~TSmallDisk()
    {
        if (FMounted)
            umount2(FFolder.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return FMounted; }

  private:
    std::string FFolder;
    bool FMounted = false;
};

struct TFormat {
    const char* Extension;
    TPictureFormat Format;
};
constexpr TFormat Formats[] = {{"png", TPictureFormat::Png},
                               {"jpg", TPictureFormat::Jpeg},
                               {"svg", TPictureFormat::Svg},
                               {"pdf", TPictureFormat::Pdf}};

// With unnamed files (true) and with the named temporary (false).
class OutputFile : public testing::TestWithParam<bool>
{
  protected:
    OutputFile()
    {
        detail::AllowUnnamedFiles(GetParam());
        AddDemoSurface(Graph);
        Graph.SetSize(320, 240);
        Graph.SetCaption("Output");
        Graph.SetUseColors(true);
    }
    ~OutputFile() override { detail::AllowUnnamedFiles(true); }

    std::string Path(const std::string& name) const
    {
        return Dir.filePath(QString::fromStdString(name)).toStdString();
    }
    std::string Folder() const { return Dir.path().toStdString(); }

    QTemporaryDir Dir;
    TGraph3D Graph{nullptr};
};

TEST_P(OutputFile, AFullDiskFailsEveryFormatWithTheReasonAndLeavesTheEarlierFile)
{
    ASSERT_EQ(mkdir(Path("small").c_str(), 0755), 0);
    TSmallDisk disk(Path("small"), "size=16k");
    for (const TFormat& f : Formats) {
        SCOPED_TRACE(f.Extension);
        const std::string name = std::string("kept.") + f.Extension;
        const std::string fresh = std::string("new.") + f.Extension;
        WriteAll(Path(name), "the earlier picture");
        const std::set<std::string> before = Listing(Folder());
        {
            const TFileSizeLimit limit(512);
            EXPECT_EQ(MessageOf([&] { SavePicture(Graph, Path(name)); }),
                      "cannot write \"" + Path(name) + "\": File too large");
            EXPECT_EQ(MessageOf([&] { SavePicture(Graph, Path(fresh)); }),
                      "cannot write \"" + Path(fresh) + "\": File too large");
        }
        EXPECT_EQ(ReadAll(Path(name)), "the earlier picture");
        EXPECT_EQ(Listing(Folder()), before);

        if (!disk.Mounted())
            continue;
        const std::string full = Path("small/" + name);
        WriteAll(full, "the earlier picture");
        struct statvfs free {
        };
        ASSERT_EQ(statvfs(Path("small").c_str(), &free), 0);
        // Four times the pixels make every format larger than the disk.
        EXPECT_EQ(MessageOf([&] { SavePicture(Graph, full, {.Scale = 4}); }),
                  "cannot write \"" + full + "\": No space left on device");
        EXPECT_EQ(ReadAll(full), "the earlier picture");
        EXPECT_EQ(Listing(Path("small")), std::set<std::string>{name});
        // The space is there again: nothing left behind, named or not, holds it.
        struct statvfs after {
        };
        ASSERT_EQ(statvfs(Path("small").c_str(), &after), 0);
        EXPECT_EQ(after.f_bfree, free.f_bfree);
        ASSERT_EQ(unlink(full.c_str()), 0);
    }
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs could be mounted here: the full disk was tried only as a "
                        "file size limit";
}

// A link is written through to its target, atomically replacing it, for every format; a
// target that is no regular file is refused and stays what it is.
TEST_P(OutputFile, LinksAreFollowedToARegularFileAndOtherTargetsRefused)
{
    ASSERT_EQ(mkdir(Path("elsewhere").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("folder").c_str(), 0755), 0);
    for (const TFormat& f : Formats) {
        SCOPED_TRACE(f.Extension);
        const std::string e = f.Extension;
        // A link to a file in another folder, relative, through a second link.
        WriteAll(Path("elsewhere/target." + e), "old");
        ASSERT_EQ(symlink(("elsewhere/target." + e).c_str(), Path("inner." + e).c_str()), 0);
        ASSERT_EQ(symlink(("inner." + e).c_str(), Path("link." + e).c_str()), 0);
        ASSERT_EQ(chmod(Path("elsewhere/target." + e).c_str(), 0640), 0);
        SavePicture(Graph, Path("link." + e));
        struct stat status {
        };
        ASSERT_EQ(lstat(Path("link." + e).c_str(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode));
        const std::string written = ReadAll(Path("elsewhere/target." + e));
        EXPECT_GT(written.size(), 1000u);
        EXPECT_TRUE(ReadAll(Path("link." + e)) == written);
        EXPECT_EQ(ModeOf(Path("elsewhere/target." + e)), 0640u);

        // A dangling link, absolute: its target is made.
        ASSERT_EQ(symlink(Path("elsewhere/made." + e).c_str(), Path("dangling." + e).c_str()), 0);
        SavePicture(Graph, Path("dangling." + e));
        const std::string made = ReadAll(Path("elsewhere/made." + e));
        EXPECT_EQ(made.size(), written.size());  // a PDF holds the time it was made
        EXPECT_EQ(made.substr(0, 8), written.substr(0, 8));

        const std::set<std::string> before = Listing(Folder());
        const std::set<std::string> beforeElsewhere = Listing(Path("elsewhere"));
        struct TRefused {
            std::string Target;
            std::string Reason;
        };
        const TRefused refused[] = {
            {"/dev/null", "not a regular file"},
            {Path("folder"), "Is a directory"},
            {"loop." + e, "Too many levels of symbolic links"},
            {Path("missing/target." + e), "No such file or directory"},
        };
        EXPECT_EQ(MessageOf([&] { SavePicture(Graph, "", f.Format); }),
                  "cannot write \"\": No such file or directory");
        ASSERT_EQ(symlink(("loop." + e).c_str(), Path("loop." + e).c_str()), 0);
        for (const TRefused& r : refused) {
            const std::string link = Path("refused." + e);
            unlink(link.c_str());
            ASSERT_EQ(symlink(r.Target.c_str(), link.c_str()), 0);
            EXPECT_EQ(MessageOf([&] { SavePicture(Graph, link); }),
                      "cannot write \"" + link + "\": " + r.Reason);
        }
        struct stat null {
        };
        ASSERT_EQ(stat("/dev/null", &null), 0);
        EXPECT_TRUE(S_ISCHR(null.st_mode));
        EXPECT_EQ(Listing(Path("elsewhere")), beforeElsewhere);
        EXPECT_EQ(Listing(Path("folder")), std::set<std::string>{});
        std::set<std::string> after = Listing(Folder());
        after.erase("refused." + e);
        after.erase("loop." + e);
        EXPECT_EQ(after, before);
    }
}

TEST_P(OutputFile, PermissionsAreKeptAndAFileNoOneMayWriteIsRefused)
{
    const mode_t mask = umask(022);
    for (const TFormat& f : Formats) {
        SCOPED_TRACE(f.Extension);
        const std::string e = f.Extension;
        for (const mode_t mode : {0600, 0640, 0664, 0200}) {
            const std::string name = Path("kept" + std::to_string(mode) + "." + e);
            WriteAll(name, "old");
            ASSERT_EQ(chmod(name.c_str(), mode), 0);
            SavePicture(Graph, name);
            EXPECT_EQ(ModeOf(name), mode);
            ASSERT_EQ(chmod(name.c_str(), 0600), 0);
            EXPECT_GT(ReadAll(name).size(), 1000u);
        }
        SavePicture(Graph, Path("new." + e));
        EXPECT_EQ(ModeOf(Path("new." + e)), 0644u);

        // The process runs as root here, whom the system lets write anything: a file with no
        // write permission for anyone is refused all the same.
        const std::string locked = Path("locked." + e);
        WriteAll(locked, "old");
        ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
        const std::set<std::string> before = Listing(Folder());
        EXPECT_EQ(MessageOf([&] { SavePicture(Graph, locked); }),
                  "cannot write \"" + locked + "\": Permission denied");
        EXPECT_EQ(ReadAll(locked), "old");
        EXPECT_EQ(ModeOf(locked), 0444u);
        EXPECT_EQ(Listing(Folder()), before);
    }
    umask(mask);
}

// The temporary's name is short and the unnamed file has none, so any name that fits
// a folder is written.
TEST_P(OutputFile, NamesOfUpTo255BytesAreWritten)
{
    for (const TFormat& f : Formats) {
        SCOPED_TRACE(f.Extension);
        for (const size_t length : {248u, 254u, 255u}) {
            const std::string name = Path(std::string(length - 4, 'n') + "." + f.Extension);
            WriteAll(name, "old");
            SavePicture(Graph, name);
            EXPECT_GT(ReadAll(name).size(), 1000u) << length;
            SavePicture(Graph, Path(std::string(length - 4, 'f') + "." + f.Extension));
        }
        const std::string tooLong = Path(std::string(252, 'x') + "." + f.Extension);
        EXPECT_EQ(MessageOf([&] { SavePicture(Graph, tooLong); }),
                  "cannot write \"" + tooLong + "\": File name too long");
    }
    for (const std::string& name : Listing(Folder()))
        EXPECT_TRUE(name.size() >= 248) << name;
}

// A child process writes part of a file, reports it, and waits; the signal ends it. An
// unnamed file goes with the process; a named temporary is removed by the writer's
// handler, and the child still ends by the signal.
TEST_P(OutputFile, ASignalDuringAWriteLeavesNoTemporaryAndTheEarlierFile)
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string name = Path("kept.svg");
        WriteAll(name, "the earlier picture");
        const std::set<std::string> before = Listing(Folder());
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(signal, SIG_DFL);
            TOutputFile file(name);
            const std::string block(1 << 20, 'x');
            for (int i = 0; i < 8; ++i)
                file.Device().write(block.data(), static_cast<qint64>(block.size()));
            const char byte = 1;
            (void)!write(ready[1], &byte, 1);
            for (;;)
                pause();
        }
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        // The child is now inside its write, with 8 MiB in the new file.
        if (!GetParam()) {
            EXPECT_EQ(Listing(Folder()).size(), before.size() + 1);
        }
        ASSERT_EQ(kill(child, signal), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(Listing(Folder()), before);
        EXPECT_EQ(ReadAll(name), "the earlier picture");
    }
}

TEST_P(OutputFile, NothingIsWrittenWithoutCommitAndTheFileAppearsWholeWithIt)
{
    const std::string name = Path("bytes.bin");
    WriteAll(name, "old");
    const std::set<std::string> before = Listing(Folder());
    {
        TOutputFile file(name);
        file.Device().write("new bytes", 9);
        EXPECT_EQ(ReadAll(name), "old");
    }
    EXPECT_EQ(ReadAll(name), "old");
    EXPECT_EQ(Listing(Folder()), before);

    TOutputFile file(name);
    const std::string large(3 << 20, 'y');  // beyond the device's own buffer
    EXPECT_EQ(file.Device().write("a", 1), 1);
    EXPECT_EQ(file.Device().write(large.data(), static_cast<qint64>(large.size())),
              static_cast<qint64>(large.size()));
    EXPECT_EQ(ReadAll(name), "old");
    file.Commit();
    EXPECT_EQ(ReadAll(name), "a" + large);
    EXPECT_EQ(Listing(Folder()), before);
    EXPECT_EQ(MessageOf([&] { file.Commit(); }),
              "cannot write \"" + name + "\": the file was already committed or discarded");
}

INSTANTIATE_TEST_SUITE_P(UnnamedAndNamed, OutputFile, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Unnamed" : "NamedTemporary";
                         });

// Standard output, or any descriptor: written straight through, every byte checked.
TEST(OutputDescriptor, WritesStraightThroughAndReportsAClosedPipe)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    {
        TOutputFile out(ends[1], "<stdout>");
        out.Device().write("picture", 7);
        out.Commit();
    }
    char text[8] = {};
    ASSERT_EQ(read(ends[0], text, sizeof text), 7);
    EXPECT_STREQ(text, "picture");

    close(ends[0]);
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    TOutputFile out(ends[1], "<stdout>");
    EXPECT_EQ(out.Device().write("more", 4), 4);  // held in the buffer
    EXPECT_EQ(MessageOf([&] { out.Commit(); }), "cannot write \"<stdout>\": Broken pipe");
    std::signal(SIGPIPE, previous);
    // The descriptor belongs to the caller and stays open.
    EXPECT_NE(fcntl(ends[1], F_GETFD), -1);
    close(ends[1]);
}

}  // namespace
