/*
 * Shows a directory as a list of its ancestors, itself and its subdirectories, and moves when a
 * row is opened. Each row carries its full path and its depth as item data, and the delegate turns
 * the depth into an indent. Keys and double clicks go through openHighlighted to setPath, which
 * checks the directory before it changes path_, then refills the list and emits Change if the path
 * differs.
 */
#include "dir_list.h"

#include "platform/forms/drive_list.h"
#include "platform/forms/stored_path.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStorageInfo>
#include <QStyle>
#include <QStyledItemDelegate>
#include <tuple>

namespace platform::forms {

namespace {
constexpr int kIndent = 8;
// Rows deeper than this stay at 12 × 8 = 96 pixels, so deep paths do not push the names out of
// view.
constexpr int kMaxIndent = 12;
constexpr int kDepthRole = Qt::UserRole + 1;

// Each row stands one step further right than the directory above it.
class IndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem shifted(option);
        shifted.rect.adjust(kIndent * std::min(index.data(kDepthRole).toInt(), kMaxIndent), 0, 0, 0);
        QStyledItemDelegate::paint(painter, shifted, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Widened by the same indent as paint uses, so that the shifted text still fits its row;
        // change both together.
        return QStyledItemDelegate::sizeHint(option, index) +
               QSize(kIndent * std::min(index.data(kDepthRole).toInt(), kMaxIndent), 0);
    }
};

// For /home/a this gives /, /home, /home/a: top first, so the position in the chain is the depth.
QStringList ancestorsOf(const QString& dir) {
    QStringList chain;
    QDir d(dir);
    chain.prepend(d.absolutePath());
    while (d.cdUp()) chain.prepend(d.absolutePath());
    return chain;
}

}  // namespace

DirList::DirList(QWidget* parent) : ListBox(parent) {
    setItemDelegate(new IndentDelegate(this));
    path_ = QDir::currentPath();
    fill();
    connect(this, &ListBox::DblClick, this, &DirList::openHighlighted);
}

platform::errors::Code DirList::setPath(const QString& directory) {
    const QString dir = existingDirectory(directory);
    const QFileInfo info(dir);
    if (dir.isEmpty() || !info.isDir()) return platform::errors::Code::PathNotFound;
    const QString absolute = QDir(dir).absolutePath();
    // A directory must be readable to be listed and executable to be entered.
    if (!info.isReadable() || !info.isExecutable()) {
        const bool driveTop = QStorageInfo(absolute).rootPath() == absolute;
        return driveTop ? platform::errors::Code::DeviceUnavailable : platform::errors::Code::PermissionDenied;
    }
    // Compared before path_ is overwritten. The list is refilled even for the same path, which
    // picks up new subdirectories.
    const bool changed = absolute != path_;
    path_ = absolute;
    fill();
    if (changed) emit Change();
    return platform::errors::Code::None;
}

platform::errors::Code DirList::openDrive(const QString& drive) {
    // A path already on the drive is kept, so choosing the current drive again does not jump to
    // its top.
    if (holdsPath(QDir(drive).absolutePath(), path_)) return platform::errors::Code::None;
    // A drive that cannot be opened, for whatever reason, is one failure to the user.
    return setPath(drive) == platform::errors::Code::None ? platform::errors::Code::None
                                                          : platform::errors::Code::DeviceUnavailable;
}

QString DirList::highlighted() const {
    const QListWidgetItem* it = currentItem();
    return it ? it->data(Qt::UserRole).toString() : path_;
}

void DirList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        openHighlighted();
        event->accept();
        return;
    }
    ListBox::keyPressEvent(event);
}

// A folder that cannot be opened leaves the list where it was, and says so.
void DirList::openHighlighted() {
    // Held as a copy, because a successful setPath clears the items it was read from.
    const QString directory = highlighted();
    if (setPath(directory) != platform::errors::Code::None) emit OpenRefused(directory);
}

void DirList::fill() {
    // Clearing and refilling would otherwise emit selection signals for half-built states; Change
    // comes from setPath, after this blocker is gone.
    const QSignalBlocker quiet(this);
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QStringList chain = ancestorsOf(path_);
    for (int depth = 0; depth < chain.size(); ++depth) {
        // The root has an empty fileName, so it is shown by its full path.
        const QString name = depth == 0 ? chain[0] : QFileInfo(chain[depth]).fileName();
        auto* it = new QListWidgetItem(open, name, this);
        it->setData(Qt::UserRole, chain[depth]);
        it->setData(kDepthRole, depth);
    }
    // The last of the chain is path_ itself: for /home/a that is row 2, and its subdirectories
    // follow at depth 3.
    const int current = static_cast<int>(chain.size()) - 1;
    QDir d(path_);
    const QStringList subs =
        d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& sub : subs) {
        auto* it = new QListWidgetItem(closed, sub, this);
        it->setData(Qt::UserRole, d.absoluteFilePath(sub));
        it->setData(kDepthRole, static_cast<int>(chain.size()));
    }
    setCurrentRow(current);
}

}  // namespace platform::forms
