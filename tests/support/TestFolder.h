#pragma once
// A fixture with a folder of its own for the files a test writes and a program run in it
// reads and writes, and what the test asks of them: their contents and which there are.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include <sys/mount.h>
#include <sys/resource.h>

class TTestFolder : public testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
    void TearDown() override
    {
        if (!FSmall.empty())
            umount2(Path(FSmall).c_str(), MNT_DETACH);
    }

    // Makes the new subfolder Name a disk of 8 KiB: room for a small earlier file and a page
    // more, less than any picture needs. False where no file system can be mounted here
    // (the folder is made all the same); the disk goes when the test ends.
    bool SmallDisk(const std::string& Name)
    {
        EXPECT_TRUE(QDir(FDir.path()).mkdir(QString::fromStdString(Name)));
        if (mount("tmpfs", Path(Name).c_str(), "tmpfs", 0, "size=8k") != 0)
            return false;
        FSmall = Name;
        return true;
    }

    // For a program's process, before it starts: files of at most 512 bytes.
    static void LimitFileSize()
    {
        rlimit Limit{};
        getrlimit(RLIMIT_FSIZE, &Limit);
        Limit.rlim_cur = 512;
        setrlimit(RLIMIT_FSIZE, &Limit);
    }

    std::string Path(const std::string& Name) const
    {
        return FDir.filePath(QString::fromStdString(Name)).toStdString();
    }

    void Write(const std::string& Name, const std::string& Data) const
    {
        QFile File(QString::fromStdString(Path(Name)));
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        ASSERT_EQ(File.write(Data.data(), static_cast<qint64>(Data.size())),
                  static_cast<qint64>(Data.size()));
    }

    // The file's bytes, or "<missing>" when it cannot be read.
    std::string Contents(const std::string& Name) const
    {
        QFile File(QString::fromStdString(Path(Name)));
        if (!File.open(QIODevice::ReadOnly))
            return "<missing>";
        return File.readAll().toStdString();
    }

    // The names in the folder (or in its subfolder Sub, as "Sub/NAME"), hidden ones too.
    std::set<std::string> Files(const std::string& Sub = "") const
    {
        const QString Prefix = Sub.empty() ? QString() : QString::fromStdString(Sub + "/");
        std::set<std::string> Names;
        for (const QString& Name :
             QDir(FDir.filePath(Prefix))
                 .entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
            Names.insert((Prefix + Name).toStdString());
        return Names;
    }

    QTemporaryDir FDir;

  private:
    std::string FSmall;
};
