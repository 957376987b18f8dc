// The demonstration's screenshot program run as the README's picture is made: it writes a
// PNG of the main window, and an output it cannot write is reported with the reason and
// status 1, leaving an earlier file as it was and nothing beside it.

#include "support/TestFolder.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

class DemoScreenshot : public TTestFolder
{
  protected:
    void SetUp() override
    {
        TTestFolder::SetUp();
        ASSERT_TRUE(FRuntime.isValid());
    }

    // Every name in the folder and in its subfolder "small".
    std::set<std::string> AllFiles() const
    {
        std::set<std::string> Names = Files();
        Names.merge(Files("small"));
        return Names;
    }

    // Runs the program in the test's folder on Output; Child runs in its process first.
    int Run(const std::string& Output, std::string& Err,
            const std::function<void()>& Child = nullptr) const
    {
        QProcess Process;
        Process.setWorkingDirectory(FDir.path());
        // Qt warns on the error stream of a process without a runtime folder.
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert("XDG_RUNTIME_DIR", FRuntime.path());
        Process.setProcessEnvironment(Environment);
        if (Child)
            Process.setChildProcessModifier(Child);
        Process.start(GRAPH3D_DEMO_SCREENSHOT_PROGRAM, {QString::fromStdString(Output)});
        EXPECT_TRUE(Process.waitForStarted());
        EXPECT_TRUE(Process.waitForFinished(60000));
        Err = Process.readAllStandardError().toStdString();
        return Process.exitStatus() == QProcess::NormalExit ? Process.exitCode() : -1;
    }

    QTemporaryDir FRuntime;
};

TEST_F(DemoScreenshot, WritesThePictureOfTheMainWindow)
{
    Write("demo.png", "the earlier picture");
    std::string Err;
    ASSERT_EQ(Run("demo.png", Err), 0) << Err;
    EXPECT_EQ(Err, "");
    QImageReader Reader(QString::fromStdString(Path("demo.png")));
    EXPECT_EQ(Reader.format(), "png");
    const QImage Picture = Reader.read();
    ASSERT_FALSE(Picture.isNull());
    // The window's face and its plot's white background at least.
    EXPECT_GT(Picture.width(), 200);
    EXPECT_GT(Picture.height(), 200);
    EXPECT_NE(Picture.pixel(0, 0), Picture.pixel(Picture.width() / 2, Picture.height() / 2));
    EXPECT_EQ(AllFiles(), std::set<std::string>{"demo.png"});
}

// A full disk, a file size limit, a folder, a device and a missing folder: never a broken
// file reported as written.
TEST_F(DemoScreenshot, AnOutputThatCannotBeWrittenIsReported)
{
    const bool Small = SmallDisk("small");
    ASSERT_TRUE(QDir(FDir.path()).mkdir("folder.png"));
    ASSERT_EQ(symlink("/dev/null", Path("null.png").c_str()), 0);
    Write("demo.png", "the earlier picture");
    if (Small)
        Write("small/demo.png", "the earlier picture");
    struct TCase {
        std::string Output;
        std::string Reason;
        std::function<void()> Child;
    };
    std::vector<TCase> Cases = {
        {"demo.png", "File too large", LimitFileSize},
        {"folder.png", "Is a directory", nullptr},
        {"null.png", "not a regular file", nullptr},
        {"missing/demo.png", "No such file or directory", nullptr},
        {"demo.svg", "a screenshot is a PNG or JPEG picture", nullptr},
    };
    if (Small)
        Cases.push_back({"small/demo.png", "No space left on device", nullptr});
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Output);
        const std::set<std::string> Before = AllFiles();
        const std::string Earlier = Contents(Case.Output);
        std::string Err;
        EXPECT_EQ(Run(Case.Output, Err, Case.Child), 1);
        EXPECT_EQ(Err, "cannot write \"" + Case.Output + "\": " + Case.Reason + "\n");
        EXPECT_EQ(Contents(Case.Output), Earlier);
        EXPECT_EQ(AllFiles(), Before);
    }
    if (!Small)
        GTEST_SKIP() << "no tmpfs could be mounted here: the full disk was tried only as a "
                        "file size limit";
}

}  // namespace
