// Picture loading against a plain decode of the same file by Qt's reader, in one run:
// a 4000 x 3000 24-bit BMP and a 1920 x 1080 8-bit RLE BMP made here in a temporary
// folder; and the time to draw each metafile of the shared fixtures and the project's.
#include "platform/pictures/picture_loader.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

// Appends the low 16 bits, low byte first, as BMP fields need; higher bits are dropped. 4000
// (0x0FA0) goes out as A0 0F.
void put16(QByteArray& out, int v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}
void put32(QByteArray& out, std::uint32_t v) {
    put16(out, static_cast<int>(v & 0xFFFF));
    put16(out, static_cast<int>(v >> 16));
}

// Joins a 14-byte file header, a 40-byte info header, the colour table and the pixels. The pixels
// are taken as they are: the caller must already have padded or encoded the rows, and because the
// height is written as positive, the first row given is the bottom one of the picture.
QByteArray bmp(int width, int height, int bits, std::uint32_t compression, const QByteArray& table,
               const QByteArray& pixels) {
    QByteArray h("BM");
    // The pixels start right after the table: at byte 54 for the 24-bit photo, which has none, and
    // at 1078 for the poster, whose 256 entries take 1024 bytes.
    const std::uint32_t offset = 14 + 40 + table.size();
    put32(h, offset + pixels.size());
    put32(h, 0);
    put32(h, offset);
    put32(h, 40);
    put32(h, static_cast<std::uint32_t>(width));
    put32(h, static_cast<std::uint32_t>(height));
    put16(h, 1);
    put16(h, bits);
    put32(h, compression);
    put32(h, static_cast<std::uint32_t>(pixels.size()));
    put32(h, 2835);
    put32(h, 2835);
    // The number of table entries must match the table passed in: 256 for 8 bits, 0 for 24 bits.
    put32(h, bits <= 8 ? 1u << bits : 0);
    put32(h, 0);
    return h + table + pixels;
}

// A photograph-like 24-bit picture: smooth gradients with some texture.
QByteArray photo(int width, int height) {
    // BMP rows are padded to a multiple of four bytes. A width of 4000 gives 12000 with no
    // padding; a width of 5 would need 15 bytes and take 16.
    const int stride = (width * 3 + 3) / 4 * 4;
    QByteArray pixels(static_cast<qsizetype>(stride) * height, '\0');
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<unsigned char*>(pixels.data()) + static_cast<qsizetype>(y) * stride;
        for (int x = 0; x < width; ++x) {
            // Bytes go blue, green, red. The gradients stop just short of full: at x = 3999 of
            // 4000 the blue is 254.
            row[3 * x] = static_cast<unsigned char>(x * 255 / width);
            row[3 * x + 1] = static_cast<unsigned char>(y * 255 / height);
            row[3 * x + 2] = static_cast<unsigned char>((x ^ y) & 0xFF);
        }
    }
    return bmp(width, height, 24, 0, {}, pixels);
}

// A poster-like 8-bit picture run-length coded: bands of colour, runs of up to 255.
QByteArray poster(int width, int height) {
    QByteArray table;
    // Written low byte first, an entry lands as blue, green, red and a zero byte. Entry 40 has red
    // 40, green 215 and blue 280 & 255 = 24.
    for (int i = 0; i < 256; ++i) put32(table, static_cast<std::uint32_t>(i << 16 | (255 - i) << 8 | (i * 7 & 0xFF)));
    QByteArray stream;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width;) {
            // Bands are 37 pixels wide and move on by one colour every 23 rows. At 1920 x 1080 the
            // sum peaks at 51 + 46 = 97, so the mask changes nothing, and neighbouring bands
            // always differ: a row is 51 runs of 37 and a last one of 33.
            const int colour = ((x / 37) + (y / 23)) & 0xFF;
            int run = 1;
            while (x + run < width && run < 255 && (((x + run) / 37 + y / 23) & 0xFF) == colour) ++run;
            // Each run is a count byte, then a table index. The count has to stay between 1 and
            // 255, since a zero in its place starts an escape code.
            stream.append(static_cast<char>(run));
            stream.append(static_cast<char>(colour));
            x += run;
        }
        // Zero, zero ends the row; the zero, one after the loop ends the whole bitmap.
        stream.append('\0');
        stream.append('\0');
    }
    stream.append('\0');
    stream.append('\1');
    return bmp(width, height, 8, 1, table, stream);
}

// Writes both pictures while it is constructed; the folder and its files go when it is destroyed.
// Inside it the path members hide the functions of the same names, hence the :: in the calls.
struct Files {
    QTemporaryDir dir;
    QString photo, poster;
    Files() {
        photo = dir.filePath("photo.bmp");
        poster = dir.filePath("poster.bmp");
        for (const auto& [path, bytes] :
             {std::pair{photo, ::photo(4000, 3000)}, std::pair{poster, ::poster(1920, 1080)}}) {
            QFile f(path);
            if (f.open(QIODevice::WriteOnly)) f.write(bytes);
        }
    }
};

// Built on the first call, which main makes while registering, so that making the pictures falls
// outside all timings. Being static, it keeps the files in place until the program exits.
Files& files() {
    static Files f;
    return f;
}

void ours(benchmark::State& state, const QString& path) {
    for (auto _ : state) {
        auto result = platform::pictures::LoadPicture(path);
        if (result.error != platform::errors::Code::None) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(result.image.constBits());
    }
}

// Only the screen-sized middle, as the show keeps it.
void oursMiddle(benchmark::State& state, const QString& path) {
    // For the 4000 x 3000 photo this is the rectangle at 1040, 960. A picture smaller than the
    // screen would give negative offsets.
    const auto middle = [](QSize s) { return QRect((s.width() - 1920) / 2, (s.height() - 1080) / 2, 1920, 1080); };
    for (auto _ : state) {
        auto result = platform::pictures::LoadPicture(path, qRgb(0, 0, 0), middle);
        if (result.error != platform::errors::Code::None) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(result.image.constBits());
    }
}

void qtReader(benchmark::State& state, const QString& path) {
    for (auto _ : state) {
        QImage image;
        if (!image.load(path)) state.SkipWithError("Qt could not read it");
        benchmark::DoNotOptimize(image.constBits());
    }
}

// Each metafile is registered as a benchmark of its own, so one that fails to load ends only its
// own run.
void metafile(benchmark::State& state, const QString& path) {
    for (auto _ : state) {
        auto result = platform::pictures::LoadPicture(path, qRgb(255, 255, 255));
        if (result.error != platform::errors::Code::None) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(result.image.constBits());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QGuiApplication, which picks its platform plugin as it is constructed.
    // A value set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::RegisterBenchmark("bmp24_4000x3000/LoadPicture", ours, files().photo)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("bmp24_4000x3000/LoadPicture, 1920x1080 middle only", oursMiddle, files().photo)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("bmp24_4000x3000/QImage::load", qtReader, files().photo)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("rle8_1920x1080/LoadPicture", ours, files().poster)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("rle8_1920x1080/QImage::load", qtReader, files().poster)
        ->Unit(benchmark::kMillisecond);
    // The project's own metafiles are always there; the third-party ones where the
    // shared fixtures lie beside the source tree (or where MORLO_SHARED_FIXTURES says).
    const QString shared = qEnvironmentVariable("MORLO_SHARED_FIXTURES", QStringLiteral(MORLO_SHARED_FIXTURES_DIR));
    if (!QDir(shared + "/wmf").exists())
        std::fprintf(stderr, "bench_pictures: no third-party metafiles in %s; the project's own only\n",
                     qPrintable(shared));
    // The label goes in front of the file name, so that files of the same name in two folders stay
    // apart in the report. A missing folder lists no entries and so registers nothing.
    for (const auto& [label, folder] : {std::pair{"wmf/", shared + "/wmf"},
                                        std::pair{"samples/", QStringLiteral(MORLO_SOURCE_DIR "/samples")},
                                        std::pair{"regressions/", QStringLiteral(MORLO_SOURCE_DIR "/tests/fixtures/pictures/regressions")}}) {
        const QDir dir(folder);
        for (const QString& name : dir.entryList({"*.wmf"}, QDir::Files, QDir::Name))
            benchmark::RegisterBenchmark((label + name).toStdString().c_str(), metafile, dir.filePath(name))
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
