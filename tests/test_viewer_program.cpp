// graph3d-view run as a user runs it: a file it cannot show is reported as graph3d-render
// reports it, with the same message and exit status, before any window opens.

#include "support/NpyFile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The outcome of one program run; Status stays at -1 when the process crashed, so it cannot be
// mistaken for an expected exit code.
struct TResult {
    int Status = -1;
    std::string Err;
};

class ViewerProgram : public testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }

    // A failed ASSERT here leaves only this function: the failure is recorded, but the calling
    // test goes on.
    void Write(const std::string& Name, const std::string& Data) const
    {
        QFile File(FDir.filePath(QString::fromStdString(Name)));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        // The length is passed explicitly because the .npy data hold zero bytes, at which a C
        // string would end.
        ASSERT_EQ(File.write(Data.data(), static_cast<qint64>(Data.size())),
                  static_cast<qint64>(Data.size()));
    }

    // In the test's folder, so that messages name files as given; with settings of its own.
    TResult Run(const char* Program, const std::vector<std::string>& Args) const
    {
        QProcess Process;
        Process.setWorkingDirectory(FDir.path());
        // Starts from the inherited environment, so that whatever the programs need from it to
        // start is still there.
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert("XDG_CONFIG_HOME", FDir.filePath("settings"));
        Environment.insert("QT_QPA_PLATFORM", "offscreen");
        Process.setProcessEnvironment(Environment);
        QStringList List;
        for (const std::string& Arg : Args)
            List << QString::fromStdString(Arg);
        Process.start(Program, List);
        // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(Process.waitForStarted());
        // A program that reads standard input gets end of file instead of waiting for more.
        Process.closeWriteChannel();
        // A window opened by mistake would wait for its closing: the test ends it.
        if (!Process.waitForFinished(60000))
            Process.kill();
        TResult Result;
        Result.Status = Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
        Result.Err = Process.readAllStandardError().toStdString();
        return Result;
    }

    QTemporaryDir FDir;
};

std::string Replaced(std::string Text, const std::string& From, const std::string& To)
{
    // The search resumes after the inserted text, so a To that contains From is not replaced
    // again: "a" to "aa" turns "aba" into "aabaa". From must not be empty, as an empty string is
    // found everywhere.
    for (size_t At = Text.find(From); At != std::string::npos; At = Text.find(From, At + To.size()))
        Text.replace(At, From.size(), To);
    return Text;
}

}  // namespace

TEST_F(ViewerProgram, BadFileGivesTheRenderersMessageAndStatus)
{
    Write("row.txt", "1 2 3\n4 5\n");
    Write("word.csv", "1,2\n3,abc\n");
    Write("flat.txt", "7 7\n7 7\n");
    Write("one.txt", "1 2 3\n");
    // The header promises 4 * 4 values of 8 bytes, 128 in all, but only 40 bytes follow.
    Write("short.npy", NpyFile(NpyHeader("<f8", false, "(4, 4)"), std::string(40, '\0')));
    // Plain text under an .npy name, without the signature that format starts with.
    Write("fake.npy", "1 2\n3 4\n");
    struct TCase {
        std::vector<std::string> Args;
        int Status;
    };
    // Status 1 stands for a file or data that cannot be drawn, 2 for a command line that cannot be
    // parsed. The last two cases pair a bad option with a bad file, and expect the option to be
    // reported.
    const TCase Cases[] = {
        {{"missing.txt"}, 1},
        {{"row.txt"}, 1},
        {{"word.csv"}, 1},
        {{"flat.txt"}, 1},
        {{"one.txt"}, 1},
        {{"short.npy"}, 1},
        {{"fake.npy"}, 1},
        {{"flat.txt", "--range", "5:4"}, 1},
        {{"row.txt", "--theta", "x"}, 2},
        {{"row.txt", "--bogus"}, 2},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Args[0] + (Case.Args.size() > 1 ? " " + Case.Args[1] : ""));
        std::vector<std::string> RenderArgs = Case.Args;
        // Only the renderer is given an output name; the viewer gets the case's arguments alone.
        RenderArgs.insert(RenderArgs.end(), {"-o", "out.png"});
        const TResult Render = Run(GRAPH3D_RENDER_PROGRAM, RenderArgs);
        const TResult View = Run(GRAPH3D_VIEW_PROGRAM, Case.Args);
        EXPECT_EQ(Render.Status, Case.Status) << Render.Err;
        EXPECT_EQ(View.Status, Render.Status);
        // Without this, two silent programs would pass the comparison below.
        ASSERT_FALSE(Render.Err.empty());
        // The messages may differ only in the program's own name.
        EXPECT_EQ(View.Err, Replaced(Render.Err, "graph3d-render", "graph3d-view"));
    }
}

// Starts the process itself because Run keeps standard error alone, while help is read from
// standard output.
TEST_F(ViewerProgram, HelpNamesTheViewerAndTheRenderersOptions)
{
    QProcess Process;
    Process.start(GRAPH3D_VIEW_PROGRAM, {"--help"});
    ASSERT_TRUE(Process.waitForFinished(60000));
    EXPECT_EQ(Process.exitCode(), 0);
    const std::string Help = Process.readAllStandardOutput().toStdString();
    // With position 0, rfind can match only at the very start, so the usage line must come first.
    EXPECT_EQ(Help.rfind("usage: graph3d-view [INPUT] [options]\n", 0), 0u) << Help;
    for (const char* Option : {"--theta", "--colors", "--water", "--size", "--white"})
        EXPECT_NE(Help.find(Option), std::string::npos) << Option;
    EXPECT_EQ(Help.find("--output"), std::string::npos);
}
