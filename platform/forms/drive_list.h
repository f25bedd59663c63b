// The drive list: the places a user picks a file system by — the root, the home
// directory and mounted media. The drive of a path is the entry that holds it
// most closely.
#pragma once

#include <QComboBox>
#include <QStringList>

namespace platform::forms {

class DriveList : public QComboBox {
    Q_OBJECT
public:
    // Lists mountedDrives(), on the drive of the process's current directory.
    explicit DriveList(QWidget* parent = nullptr);

    // "/", the home directory, then what is mounted under /media, /run/media and /mnt.
    static QStringList mountedDrives();

    // Replaces the entries (the setting or the drive stays only if still listed).
    void setDrives(const QStringList& drives);
    QString drive() const { return currentText(); }
    // Selects the drive that holds `path`; a path on no listed drive selects nothing.
    void setDrive(const QString& path);
    QString driveOf(const QString& path) const;

signals:
    // The selected drive changed, by the user or by the program.
    void Change();
};

// True when `path` (absolute) lies on `drive`.
bool holdsPath(const QString& drive, const QString& path);

}  // namespace platform::forms
