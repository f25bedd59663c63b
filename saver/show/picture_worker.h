// Pictures decoded on threads of their own, so that the show hears the user while a
// large photo decodes: the show asks for a picture and waits with its events running;
// a wait ends when the picture is there or when the show is told to stop. The next
// picture may be asked for ahead, while the current one is on screen; asking for the
// same picture with the same size then takes what was decoded ahead. Only the holder
// and the surfaces are the show's: the threads touch nothing but the file and their
// own picture.
#pragma once

#include "platform/pictures/picture_loader.h"

#include <QSize>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morlo::show {

class PictureWorker {
public:
    // How a file is loaded (frmOS::load); tests may slow it down.
    using Loader =
        std::function<platform::pictures::LoadResult(const QString&, const platform::pictures::LoadRequest&)>;

    explicit PictureWorker(Loader load);
    ~PictureWorker();  // stops what runs and waits for its threads
    PictureWorker(const PictureWorker&) = delete;
    PictureWorker& operator=(const PictureWorker&) = delete;

    // The picture at `path` for a composition of `frame`; runs the events until it is
    // decoded, or gives nothing as soon as `stop` says so (the decoding is then told to
    // stop and its picture dropped).
    std::optional<platform::pictures::LoadResult> take(const QString& path, QSize frame,
                                                       const platform::pictures::LoadRequest& request,
                                                       const std::function<bool()>& stop);

    // Starts decoding a picture that `take` will probably ask for next; another one
    // asked ahead before it is dropped.
    void ahead(const QString& path, QSize frame, const platform::pictures::LoadRequest& request);

private:
    struct Job;
    std::shared_ptr<Job> start(const QString& path, QSize frame, const platform::pictures::LoadRequest& request);
    void drop(std::shared_ptr<Job> job);

public:
    // Taken by each decoding as it starts.
    Loader loader;

private:
    std::shared_ptr<Job> ahead_;
    std::vector<std::shared_ptr<Job>> dropped_;
};

}  // namespace morlo::show
