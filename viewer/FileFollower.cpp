#include "viewer/FileFollower.h"

#include <QFileInfo>

namespace graph3d::viewer
{

namespace
{

// A writer's burst of changes (each write, the rename) ends well within this time.
constexpr int QuietMilliseconds = 120;

}  // namespace

TFileFollower::TFileFollower(QObject* Parent) : QObject(Parent)
{
    FQuiet.setSingleShot(true);
    FQuiet.setInterval(QuietMilliseconds);
    connect(&FQuiet, &QTimer::timeout, this, &TFileFollower::changed);
    connect(&FWatcher, &QFileSystemWatcher::fileChanged, this, &TFileFollower::FileChanged);
    connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this,
            &TFileFollower::DirectoryChanged);
}

void TFileFollower::Follow(const QString& Path)
{
    if (!FWatcher.files().isEmpty())
        FWatcher.removePaths(FWatcher.files());
    if (!FWatcher.directories().isEmpty())
        FWatcher.removePaths(FWatcher.directories());
    FQuiet.stop();
    FPath = Path.isEmpty() ? QString() : QFileInfo(Path).absoluteFilePath();
    if (!FPath.isEmpty())
        Watch();
}

void TFileFollower::Watch()
{
    const QString Folder = QFileInfo(FPath).absolutePath();
    if (QFileInfo::exists(FPath)) {
        if (!FWatcher.files().contains(FPath))
            FWatcher.addPath(FPath);
        if (FWatcher.directories().contains(Folder))
            FWatcher.removePath(Folder);
    }
    // The file may have gone between the test and the watch: then its folder tells when
    // it is back.
    if (!FWatcher.files().contains(FPath) && !FWatcher.directories().contains(Folder))
        FWatcher.addPath(Folder);
}

void TFileFollower::FileChanged()
{
    // A file renamed over the path leaves the watch on the file that was there before; the
    // path is watched anew, so that its new file is the one followed.
    if (FWatcher.files().contains(FPath))
        FWatcher.removePath(FPath);
    Watch();
    FQuiet.start();
}

void TFileFollower::DirectoryChanged()
{
    if (!QFileInfo::exists(FPath))
        return;
    Watch();
    FQuiet.start();
}

}  // namespace graph3d::viewer
