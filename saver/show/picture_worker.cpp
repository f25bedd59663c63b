#include "picture_worker.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QEventLoop>
#include <QTimer>

#include <thread>
#include <vector>

namespace morlo::show {

using platform::pictures::LoadRequest;
using platform::pictures::LoadResult;

namespace {
// How often a wait looks whether the show was told to stop: well inside the quarter
// second a key may take to end the show.
constexpr int kStopCheckMs = 20;
}  // namespace

namespace {
// What a file was when its decoding began: a picture decoded ahead is used only while
// the file is still the same.
struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
    bool operator==(const FileStamp&) const = default;
};

FileStamp stampOf(const QString& path) {
    const QFileInfo info(path);
    return {info.exists(), info.size(), info.lastModified()};
}
}  // namespace

struct PictureWorker::Job {
    QString path;
    QSize frame;
    FileStamp stamp;
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    LoadResult result;
    std::thread thread;

    ~Job() {
        cancel = true;
        if (thread.joinable()) thread.join();
    }
};

PictureWorker::PictureWorker(Loader load) : loader(std::move(load)) {}

PictureWorker::~PictureWorker() = default;

std::shared_ptr<PictureWorker::Job> PictureWorker::start(const QString& path, QSize frame,
                                                         const LoadRequest& request) {
    auto job = std::make_shared<Job>();
    job->path = path;
    job->frame = frame;
    job->stamp = stampOf(path);
    LoadRequest own = request;
    own.cancel = &job->cancel;
    Job* raw = job.get();
    // The job outlives its thread: its owner joins the thread before it goes.
    job->thread = std::thread([raw, own = std::move(own), load = loader] {
        raw->result = load(raw->path, own);
        raw->done = true;
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] {}, Qt::QueuedConnection);
    });
    return job;
}

void PictureWorker::drop(std::shared_ptr<Job> job) {
    if (!job) return;
    job->cancel = true;
    // Waited for when the worker goes, not now: the show must not wait for a decoder
    // that cannot stop at once.
    if (!job->done) dropped_.push_back(std::move(job));
    std::erase_if(dropped_, [](const std::shared_ptr<Job>& j) { return j->done.load(); });
}

void PictureWorker::ahead(const QString& path, QSize frame, const LoadRequest& request) {
    if (ahead_ && ahead_->path == path && ahead_->frame == frame) return;
    drop(std::move(ahead_));
    ahead_ = start(path, frame, request);
}

std::optional<LoadResult> PictureWorker::take(const QString& path, QSize frame, const LoadRequest& request,
                                              const std::function<bool()>& stop) {
    std::shared_ptr<Job> job;
    if (ahead_ && ahead_->path == path && ahead_->frame == frame && ahead_->stamp == stampOf(path)) {
        job = std::move(ahead_);
    } else {
        drop(std::move(ahead_));
        job = start(path, frame, request);
    }
    if (!job->done) {
        // The timer wakes the wait to look at `stop`; the thread wakes it when done.
        QEventLoop wait;
        QTimer check;
        check.start(kStopCheckMs);
        while (!job->done && !stop()) wait.processEvents(QEventLoop::WaitForMoreEvents);
    }
    if (!job->done) {
        drop(std::move(job));
        return std::nullopt;
    }
    job->thread.join();
    return std::move(job->result);
}

}  // namespace morlo::show
