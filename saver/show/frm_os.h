// The off-screen partner of the show window: the composition surface, on which the
// next slide is assembled, and the picture holder, which takes the picture file at
// its natural size, or of a larger picture the middle that the composition can show.
// Being surfaces in memory, they are always current. Once its picture is composed as
// it is, the holder can let its pixels go: the composition keeps the same pixels,
// and they are taken back from there before the composition is written again.
#pragma once

#include "platform/draw/draw.h"
#include "platform/errors/errors.h"
#include "platform/pictures/picture_loader.h"
#include "saver/core/picture_options.h"
#include "saver/show/print_surface.h"

#include <QRect>
#include <QString>
#include <optional>

namespace morlo::show {

// What a slide's picture is loaded as for a composition of `frame`.
platform::pictures::LoadRequest slideRequest(const morlo::core::PictureOptions& pictures, QSize frame);

class frmOS {
public:
    explicit frmOS(int width, int height);
    ~frmOS();
    frmOS(const frmOS&) = delete;
    frmOS& operator=(const frmOS&) = delete;

    PrintSurface Picture1;  // the composition surface, the visible area's size
    DrawSurface Picture2;   // the picture holder
    morlo::core::PictureOptions pictures;  // which files load, and the size they are held at

    // Loads a picture file into the holder, sized to the composition by the scale rule;
    // on failure the holder keeps its picture. A picture larger than the composition
    // is held cut to it, centred as it would be copied (so that a centred copy of the
    // holder shows the same pixels).
    platform::errors::Code LoadPicture(const QString& path);

    // The same in two steps, so that the decoding can run on another thread: what to
    // ask of the loader for the composition's size now; loading a file with it (no
    // shared state: any thread); and putting the result into the holder.
    platform::pictures::LoadRequest request() const { return request({Picture1.width(), Picture1.height()}); }
    // The same for a composition of `frame`, before it has that size.
    platform::pictures::LoadRequest request(QSize frame) const { return slideRequest(pictures, frame); }
    static platform::pictures::LoadResult load(const QString& path, const platform::pictures::LoadRequest& request);
    platform::errors::Code hold(platform::pictures::LoadResult loaded);
    // As hold, and the composition cleared, for a slide composed of its picture alone:
    // a picture that loads goes straight onto the composition, centred as a copy of
    // the holder would go, and the holder stays released there (no screenful made for
    // it, and no copy of it).
    platform::errors::Code holdComposed(platform::pictures::LoadResult loaded);
    // The holder empty, as for a slide without a picture.
    void emptyHolder();

    // The holder's pixels let go; the composition must show the held picture,
    // centred and nothing over it, until restoreHolder (a failed load restores it
    // too, as the holder keeps its picture then).
    void releaseHolder();
    void restoreHolder();

private:
    std::optional<QRect> released_;  // where on the composition the holder's pixels are
};

}  // namespace morlo::show
