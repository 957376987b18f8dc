#pragma once
// Watches one file for changes, as a program writing its output changes it: in place, or
// by writing a new file and renaming it over the old one (after which the path names
// another file, which is watched from then on), or by removing it and writing it anew.
// Bursts of changes are reported once, after the file has been quiet for a moment.

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

namespace graph3d::viewer
{

class TFileFollower : public QObject
{
    Q_OBJECT
  public:
    explicit TFileFollower(QObject* Parent = nullptr);

    // Follows Path from now on (an empty path follows nothing).
    void Follow(const QString& Path);
    const QString& Path() const { return FPath; }

  signals:
    // The file changed and has been quiet since.
    void changed();

  private:
    void FileChanged();
    void DirectoryChanged();
    // Watches the file when it exists, its folder while it does not.
    void Watch();

    QFileSystemWatcher FWatcher;
    QTimer FQuiet;
    QString FPath;
};

}  // namespace graph3d::viewer
