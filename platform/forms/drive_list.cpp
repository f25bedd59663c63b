/*
 * Offers mount points as combo box entries and maps a path to the entry that holds it.
 * mountedDrives() gathers the entries, setDrives() installs them, and setDrive() selects the one
 * that driveOf() picks. The lookup goes through the installed entries, so the list has to be
 * filled before a path can be placed.
 */
#include "drive_list.h"

#include "platform/forms/stored_path.h"

#include <QDir>
#include <QStorageInfo>

namespace platform::forms {

namespace {
bool isMedia(const QString& root) {
    return root.startsWith(QLatin1String("/media/")) || root.startsWith(QLatin1String("/run/media/")) ||
           root.startsWith(QLatin1String("/mnt/"));
}
}  // namespace

bool holdsPath(const QString& drive, const QString& path) {
    // The root already ends in a slash; the general test below would look for "//".
    if (drive == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
    // The appended slash keeps /home/ann from holding /home/anna.
    return path == drive || path.startsWith(drive + QLatin1Char('/'));
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent) {
    setDrives(mountedDrives());
    setDrive(QDir::currentPath());
    // Connected after the first selection, so filling the list here emits no Change.
    connect(this, &QComboBox::currentIndexChanged, this, [this] { emit Change(); });
}

QStringList DriveList::mountedDrives() {
    QStringList drives{QStringLiteral("/")};
    const QString home = QDir::homePath();
    if (home != QLatin1String("/")) drives << home;
    QStringList media;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (isMedia(root) && !media.contains(root)) media << root;
    }
    media.sort(Qt::CaseInsensitive);
    return drives + media;
}

void DriveList::setDrives(const QStringList& drives) {
    const QString before = drive();
    // clear() and addItems() move the index themselves. When the earlier drive is gone, findText()
    // gives -1 and nothing stays selected, also without a Change.
    const QSignalBlocker quiet(this);
    clear();
    addItems(drives);
    setCurrentIndex(findText(before));
}

QString DriveList::driveOf(const QString& path) const {
    const QString absolute = QDir(existingDirectory(path)).absolutePath();
    QString best;
    for (int i = 0; i < count(); ++i) {
        const QString d = itemText(i);
        // The longest holder wins: /home/ann/x lies on both / and /home/ann, and the latter is
        // kept.
        if (holdsPath(d, absolute) && d.size() > best.size()) best = d;
    }
    return best;
}

void DriveList::setDrive(const QString& path) { setCurrentIndex(findText(driveOf(path))); }

}  // namespace platform::forms
