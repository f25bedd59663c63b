// morlo-probe transition: one SHOWBMP call between two pictures, through the same
// binding the program uses, with every frame the destination shows written as PNG.
#include "effects/effect_list.h"
#include "platform/draw/vantor_binding.h"
#include "probe_command.h"

#include <QDir>
#include <QImage>

#include <charconv>
#include <cstring>
#include <iostream>
#include <optional>

namespace tools::probe {

namespace {

constexpr int kUsageError = 2;
constexpr const char* kUsage =
    "transition --effect N --width W --height H --grain G [--delay D] --old OLD.png --new NEW.png "
    "[--frames DIR] | transition --list";

// Parses one numeric option through an int, so 70000 is read whole and then rejected by the range
// test instead of wrapping. A null fallback becomes empty text, which is refused, and that is how
// an option is made mandatory. Comparing end with the end of the text rejects trailing characters
// such as "12x".
std::optional<int16_t> int16Option(const Args& args, const std::string& flag, const char* fallback) {
    const std::string text = option(args, flag, fallback ? fallback : "");
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < INT16_MIN ||
        value > INT16_MAX) {
        std::cerr << flag << " needs a whole number from -32768 to 32767\n";
        return std::nullopt;
    }
    return int16_t(value);
}

// A surface holding the top-left width × height of the picture file, or 0 with a message.
DrawSurface loadSurface(const std::string& path, int width, int height) {
    const QImage image(QString::fromStdString(path));
    if (image.isNull()) {
        std::cerr << "cannot read the picture " << path << "\n";
        return 0;
    }
    if (image.width() < width || image.height() < height) {
        std::cerr << path << " is " << image.width() << "x" << image.height() << ", smaller than "
                  << width << "x" << height << "\n";
        return 0;
    }
    // RGB32 gives four bytes per pixel, which the row copy below relies on.
    const QImage part = image.copy(0, 0, width, height).convertToFormat(QImage::Format_RGB32);
    DrawSurface s = draw_create(width, height);
    // Surface rows lie exactly width pixels apart, while the image is asked for the start of each
    // of its rows, so its own stride does not matter.
    for (int y = 0; y < height; ++y)
        std::memcpy(draw_pixels(s) + size_t(y) * width, part.constScanLine(y), size_t(width) * 4);
    return s;
}

// The QImage only wraps the surface's pixels without copying them, so the surface must stay alive
// and unchanged until the PNG is written.
bool save(DrawSurface s, const QString& file) {
    const QImage view(reinterpret_cast<const uchar*>(draw_pixels(s)), draw_width(s), draw_height(s),
                      draw_width(s) * 4, QImage::Format_RGB32);
    return view.save(file, "PNG");
}

struct FrameWriter {
    QString dir;  // empty: frames are counted, not written
    int count = 0;
    // Stays set once a write fails; later frames are still tried, and runTransition reports the
    // failure once at the end.
    bool failed = false;

    // Static, so it can serve as a plain callback; the writer comes back through context.
    static void onFlush(void* context, DrawSurface s) {
        auto* w = static_cast<FrameWriter*>(context);
        ++w->count;
        if (w->dir.isEmpty()) return;
        // The count is raised first, so numbering starts at frame-0001.png and the twelfth flush
        // gives frame-0012.png. The arg call binds to the literal alone, so a percent sign in the
        // directory name is left as it is.
        const QString file = w->dir + QStringLiteral("/frame-%1.png").arg(w->count, 4, 10, QLatin1Char('0'));
        if (!save(s, file)) w->failed = true;
    }
};

// Returns 0 on success, kUsageError for bad arguments, and 1 when a picture, the directory, the
// engine call or a frame write fails.
int runTransition(const Args& args) {
    if (hasFlag(args, "--list")) {
        // As the documents list them: the editor's order, then the engine's own.
        const auto row = [](const std::string& position, const effects::Effect& e) {
            std::string_view name = e.name;
            while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
            std::cout << position << "\t" << e.number << "\t" << name << "\n";
        };
        // The result of findEffect is dereferenced unchecked, so each editor entry must name an
        // effect that exists in the table.
        for (size_t i = 0; i < effects::kEditorList.size(); ++i)
            row(std::to_string(i), *effects::findEffect(effects::kEditorList[i].effect));
        for (const auto& e : effects::kEffects)
            if (e.listPosition == effects::kNotListed) row("-", e);
        return 0;
    }
    // All numbers are parsed before any is tested, so one run reports every bad option.
    const auto effect = int16Option(args, "--effect", nullptr);
    const auto width = int16Option(args, "--width", nullptr);
    const auto height = int16Option(args, "--height", nullptr);
    const auto grain = int16Option(args, "--grain", nullptr);
    const auto delay = int16Option(args, "--delay", "0");
    const std::string oldFile = option(args, "--old"), newFile = option(args, "--new");
    // The optionals are tested for presence, not value, so an effect or grain of 0 passes.
    if (!effect || !width || !height || !grain || !delay || oldFile.empty() || newFile.empty()) {
        std::cerr << "usage: morlo-probe " << kUsage << "\n";
        return kUsageError;
    }
    if (*width < 1 || *height < 1) {
        std::cerr << "--width and --height must be at least 1\n";
        return kUsageError;
    }
    FrameWriter writer{QString::fromStdString(option(args, "--frames"))};
    if (!writer.dir.isEmpty() && !QDir().mkpath(writer.dir)) {
        std::cerr << "cannot make the directory " << writer.dir.toStdString() << "\n";
        return 1;
    }
    DrawSurface dest = loadSurface(oldFile, *width, *height);
    // The new picture is loaded only if the old one was, so testing src alone covers both
    // failures.
    DrawSurface src = dest ? loadSurface(newFile, *width, *height) : 0;
    if (!src) {
        draw_destroy(dest);
        return 1;
    }
    draw_set_flush_callback(dest, &FrameWriter::onFlush, &writer);
    int16_t result = 0;
    // The destination starts as the old picture and is drawn over in place. Delay comes before
    // grain here, and both have the same type, so the compiler would not notice a swap.
    const auto code = platform::draw::ShowBmp(dest, 0, 0, *width, *height, src, 0, 0, *effect, *delay,
                                              *grain, &result);
    // The writer is a local, so the callback is detached before anything else is done with the
    // surface.
    draw_set_flush_callback(dest, nullptr, nullptr);
    int status = 0;
    if (code != platform::errors::Code::None) {
        std::cerr << "cannot call the transition engine: error " << platform::errors::number(code) << "\n";
        status = 1;
    } else {
        if (!writer.dir.isEmpty() && !save(dest, writer.dir + QStringLiteral("/final.png"))) writer.failed = true;
        if (writer.failed) {
            std::cerr << "cannot write the frames to " << writer.dir.toStdString() << "\n";
            status = 1;
        }
        // Only the flush count goes to standard output, without final.png; it is printed even when
        // a frame could not be written.
        std::cout << writer.count << "\n";
    }
    draw_destroy(src);
    draw_destroy(dest);
    return status;
}

const Registration registration{{"transition", kUsage, runTransition}};

}  // namespace

}  // namespace tools::probe
