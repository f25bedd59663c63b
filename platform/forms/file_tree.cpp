/*
 * Collects the matching files of a folder tree by recursive descent, up to a limit. listTree()
 * starts a Walk with an empty prefix; each folder() call adds its own files, then descends with
 * the prefix lengthened by a name and a slash. The listing and the set of visited folders are
 * shared by the whole recursion.
 */
#include "file_tree.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace platform::forms {

namespace {

using FolderId = std::pair<dev_t, ino_t>;

class Walk {
public:
    Walk(const QString& pattern, int limit)
        : filters_(pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)), limit_(limit) {}

    void folder(const QString& path, const QString& relative) {
        struct stat info {};
        // Followed through links: a folder met again is a loop, or seen already.
        if (::stat(QFile::encodeName(path).constData(), &info) != 0) return;
        // Device and inode identify a folder whatever path led to it; without this, a link to a
        // parent would be descended again and again.
        if (!visited_.insert({info.st_dev, info.st_ino}).second) return;
        QDir dir(path);
        dir.setNameFilters(filters_);
        dir.setFilter(QDir::Files | QDir::Readable);
        for (const QString& name : dir.entryList()) {
            // Tested before adding, so a tree of exactly limit_ files is not reported as cut: with
            // a limit of 3, the fourth file sets the flag.
            if (static_cast<int>(listing.paths.size()) >= limit_) {
                listing.limitReached = true;
                return;
            }
            listing.paths << relative + name;
        }
        // Real folders before linked ones: a folder that a link also reaches is listed
        // under its own path.
        dir.setNameFilters({});
        // The second pass meets the real folders again along with the links; visited_ turns them
        // away.
        for (const QDir::Filters links : {QDir::Filters(QDir::NoSymLinks), QDir::Filters()}) {
            dir.setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Readable | QDir::Executable | links);
            for (const QString& name : dir.entryList()) {
                // A nested call may have hit the limit, and this unwinds every level above it.
                if (listing.limitReached) return;
                folder(dir.filePath(name), relative + name + QLatin1Char('/'));
            }
        }
    }

    TreeListing listing;

private:
    QStringList filters_;
    int limit_;
    std::set<FolderId> visited_;
};

}  // namespace

TreeListing listTree(const QString& folder, const QString& pattern, int limit) {
    Walk walk(pattern, limit);
    walk.folder(folder, QString());
    // Sorted after the walk, so a cut listing holds the first files met, not the first by path.
    std::sort(walk.listing.paths.begin(), walk.listing.paths.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return walk.listing;
}

}  // namespace platform::forms
