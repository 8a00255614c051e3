// Benchmark: quantising a 256x256 photo and a 256x256 icon-like picture to 256 colours with the
// program's octree quantiser (ReduceDibTo256Colors, without and with dithering), beside pngquant
// run as a process on the same pictures in the same run. Prints milliseconds and the PSNR of
// each result against its source.
//
//   bench_quantize [photo-file]
//
// The photo defaults to the 256x256 photo icon of the corpus; when it cannot be read a
// synthetic photo-like picture is used instead (and the output says so).
#include "image/DibAccess.h"
#include "image/PackedDib.h"
#include "image/Quantize.h"
#include "common/HandleIo.h"
#include "native/NativeFreeImage.h"
#include "native/NativePng.h"
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The rows of rgb follow each other without padding, so pixel (x, y) starts at (y * width + x) *
// 3. Psnr compares such arrays byte by byte and relies on both sides having this layout.
struct Picture {
    const char* name;
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // top-down, R, G, B
    std::string source;
};

// The counter's frequency does not change while the system runs, so it is asked for once and kept.
double NowMs()
{
    static LARGE_INTEGER frequency = {};
    if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

extern "C" char** environ;

// Appends to out, so callers pass an empty vector. An empty file counts as a failure, and reading
// stops once 64 MB are held.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0 && out.size() < (64u << 20)) out.insert(out.end(), buffer, buffer + n);
    fclose(f);
    return !out.empty();
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write. Its result matters
    // too, since buffered bytes may reach the disk only then.
    return fclose(f) == 0 && ok;
}

// The photo: any picture the image library reads, cut or padded to 256 x 256.
bool LoadPhoto(const std::string& path, Picture& pic)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    // The state points into bytes, which therefore has to live until the picture is decoded.
    MemoryIoState state{bytes.data(), bytes.size(), 0};
    native::NativeIo io = MakeMemoryIo(state);
    native::FiInfo info;
    std::vector<uint8_t> bgra;
    if (!native::FiLoadBgra32(io, info, bgra, 4096) || info.width < 1 || info.height < 1) return false;
    pic.width = pic.height = 256;
    // White everywhere first: a smaller picture keeps it as padding on the right and at the
    // bottom. From a larger one only the corner at x = 0, y = 0 is taken.
    pic.rgb.assign(256 * 256 * 3, 255);
    for (int y = 0; y < 256 && y < info.height; ++y)
        for (int x = 0; x < 256 && x < info.width; ++x) {
            // The decoder gives B, G, R, A, so red is s[2] and alpha is s[3].
            const uint8_t* s = &bgra[(static_cast<size_t>(y) * info.width + x) * 4];
            uint8_t* d = &pic.rgb[(static_cast<size_t>(y) * 256 + x) * 3];
            // composite over white, as an opaque photo is
            d[0] = static_cast<uint8_t>((s[2] * s[3] + 255 * (255 - s[3])) / 255);
            // For example a value of 100 at alpha 128 gives (12800 + 255 * 127) / 255 = 177. The
            // sum never exceeds 255 * 255, so the result fits the byte.
            d[1] = static_cast<uint8_t>((s[1] * s[3] + 255 * (255 - s[3])) / 255);
            d[2] = static_cast<uint8_t>((s[0] * s[3] + 255 * (255 - s[3])) / 255);
        }
    return true;
}

// A photo-like stand-in: smooth colour fields, texture and noise.
void SynthesisePhoto(Picture& pic)
{
    pic.width = pic.height = 256;
    pic.rgb.resize(256 * 256 * 3);
    // A fixed seed, so every run measures the same picture.
    uint32_t seed = 12345;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // Takes the top 8 bits and brings them to the range -6 to 6: 200 % 13 is 5, which
            // gives -1. One value serves all three channels, so the noise changes brightness more
            // than hue.
            int noise = static_cast<int>((seed >> 24) % 13) - 6;
            double fx = x / 255.0, fy = y / 255.0;
            double r = 120 + 90 * std::sin(fx * 5.1 + fy * 1.3) + 30 * std::cos(fy * 11.0);
            double g = 110 + 70 * std::sin(fy * 4.2 - fx * 2.0) + 25 * std::sin(fx * 17.0 * fy);
            double b = 100 + 80 * std::cos(fx * 3.3 + fy * 2.7) + 20 * std::sin((fx + fy) * 23.0);
            uint8_t* d = &pic.rgb[(static_cast<size_t>(y) * 256 + x) * 3];
            // Red and blue can fall to 0 before the noise is added; without the clamp, -6 would
            // wrap round to 250.
            d[0] = static_cast<uint8_t>(std::clamp(static_cast<int>(r) + noise, 0, 255));
            d[1] = static_cast<uint8_t>(std::clamp(static_cast<int>(g) + noise, 0, 255));
            d[2] = static_cast<uint8_t>(std::clamp(static_cast<int>(b) + noise, 0, 255));
        }
}

// An icon-like picture on white: a rounded tile with a vertical gradient, a shaded ball, flat
// symbols, a soft shadow and anti-aliased edges.
void SynthesiseIcon(Picture& pic)
{
    pic.width = pic.height = 256;
    pic.rgb.assign(256 * 256 * 3, 255);
    // Blends a colour over the pixel already there with opacity a, so the order of the calls is
    // the order of the layers. Adding 0.5 rounds to the nearest value: 220 over 255 at one half
    // gives 238. The position is not checked and must lie within the picture.
    auto put = [&pic](int x, int y, double r, double g, double b, double a) {
        if (a <= 0) return;
        if (a > 1) a = 1;
        uint8_t* d = &pic.rgb[(static_cast<size_t>(y) * 256 + x) * 3];
        d[0] = static_cast<uint8_t>(d[0] + (r - d[0]) * a + 0.5);
        d[1] = static_cast<uint8_t>(d[1] + (g - d[1]) * a + 0.5);
        d[2] = static_cast<uint8_t>(d[2] + (b - d[2]) * a + 0.5);
    };
    // signed distance to a rounded rectangle
    auto roundedBox = [](double x, double y, double cx, double cy, double hw, double hh, double radius) {
        // The box is shrunk by the radius on each side, the distance to that inner box is taken,
        // and the radius comes off at the end, which rounds the corners. The result is negative
        // inside. For the tile (centre 128, half size 104, radius 36) the centre gives -68 - 36 =
        // -104, and a point 105 to the right of it gives 37 - 36 = 1.
        double qx = std::fabs(x - cx) - hw + radius, qy = std::fabs(y - cy) - hh + radius;
        double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
    };
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Distances are measured from the pixel's centre, half a pixel in from its corner.
            double px = x + 0.5, py = y + 0.5;
            // The tile's shape moved 4 right and 8 down. Its opacity is 0.35 inside and fades to
            // nothing 10 pixels outside the edge. It is painted first, so the tile covers most of
            // it.
            double shadow = roundedBox(px, py, 132, 136, 104, 104, 36);
            put(x, y, 40, 40, 60, 0.35 * std::clamp(1.0 - shadow / 10.0, 0.0, 1.0) * (shadow > -4 ? 1 : 1));
            double tile = roundedBox(px, py, 128, 128, 104, 104, 36);
            double t = py / 256.0;
            // 0.5 minus the distance is roughly the share of the pixel that is covered: 1 from
            // half a pixel inside, 0.5 on the edge, 0 from half a pixel outside. The later shapes
            // get their smooth edges the same way.
            put(x, y, 30 + 40 * t, 110 + 90 * t, 220 - 30 * t, std::clamp(0.5 - tile, 0.0, 1.0));
            double ball = std::hypot(px - 150, py - 110) - 52;
            // The light sits up and to the left of the ball's centre. Shade is 1 there and would
            // reach 0 at 90 pixels, but the far rim of the ball is only about 80 away, so some is
            // left everywhere on it.
            double shade = std::clamp(1.0 - std::hypot(px - 130, py - 90) / 90.0, 0.0, 1.0);
            put(x, y, 230 * (0.55 + 0.45 * shade), 150 * (0.45 + 0.55 * shade), 40, std::clamp(0.5 - ball, 0.0, 1.0));
            double bar = roundedBox(px, py, 92, 184, 48, 12, 6);
            put(x, y, 250, 250, 250, std::clamp(0.5 - bar, 0.0, 1.0));
            double dot = std::hypot(px - 180, py - 184) - 14;
            put(x, y, 220, 40, 50, std::clamp(0.5 - dot, 0.0, 1.0));
            // The distance to a circle of radius 58, less 2.5, makes a band 5 pixels wide from
            // 55.5 to 60.5. The ball ends at 52, so the tile shows in the gap between them.
            double ring = std::fabs(std::hypot(px - 150, py - 110) - 58) - 2.5;
            put(x, y, 255, 255, 255, 0.8 * std::clamp(0.5 - ring, 0.0, 1.0));
        }
}

// Turns top-down R, G, B into the bottom-up B, G, R rows of a 24-bit DIB. The caller frees the
// block.
HGLOBAL PictureToDib(const Picture& pic)
{
    HGLOBAL dib = CreateDib(pic.width, pic.height, 24);
    DibLock lock(dib);
    if (!lock) return nullptr;
    const DWORD stride = DibStride(pic.width, 24);
    for (int y = 0; y < pic.height; ++y) {
        // The picture's first row goes to the end of the pixel data. Rows are placed by stride,
        // which is padded to 4 bytes; at 256 pixels it is just 768.
        BYTE* row = lock.Pixels() + static_cast<size_t>(pic.height - 1 - y) * stride;
        for (int x = 0; x < pic.width; ++x) {
            const uint8_t* s = &pic.rgb[(static_cast<size_t>(y) * pic.width + x) * 3];
            row[x * 3] = s[2];
            row[x * 3 + 1] = s[1];
            row[x * 3 + 2] = s[0];
        }
    }
    return dib;
}

// Both arrays must be of the same size, since rgb is read at each index of the source. A mean
// squared error of 10 gives 10 * log10(6502.5), about 38.1 dB. Equal pictures have no error to
// divide by and get a fixed 99.
double Psnr(const Picture& pic, const std::vector<uint8_t>& rgb)
{
    double sum = 0;
    for (size_t i = 0; i < pic.rgb.size(); ++i) {
        double d = static_cast<double>(pic.rgb[i]) - rgb[i];
        sum += d * d;
    }
    double mse = sum / static_cast<double>(pic.rgb.size());
    return mse <= 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// The colours of an 8-bit result, top-down R, G, B; and how many distinct colours it uses.
std::vector<uint8_t> IndexedToRgb(HGLOBAL dib, int& used)
{
    DibLock lock(dib);
    const BITMAPINFOHEADER* info = lock.Info();
    std::vector<uint8_t> rgb(static_cast<size_t>(info->biWidth) * info->biHeight * 3);
    // Marked by table index, so used tells how many entries the pixels really refer to, not how
    // long the table is.
    std::vector<bool> seen(256);
    used = 0;
    for (LONG y = 0; y < info->biHeight; ++y) {
        // The DIB's rows run bottom-up and are padded, while the output is top-down and packed.
        const BYTE* row = lock.Pixels() + static_cast<size_t>(info->biHeight - 1 - y) * DibStride(info->biWidth, 8);
        for (LONG x = 0; x < info->biWidth; ++x) {
            RGBQUAD c = lock.TableColor(row[x]);
            if (!seen[row[x]]) {
                seen[row[x]] = true;
                ++used;
            }
            uint8_t* d = &rgb[(static_cast<size_t>(y) * info->biWidth + x) * 3];
            d[0] = c.rgbRed;
            d[1] = c.rgbGreen;
            d[2] = c.rgbBlue;
        }
    }
    return rgb;
}

// Packs each pixel into one number and sorts them, because std::unique drops only equal
// neighbours.
int DistinctColors(const std::vector<uint8_t>& rgb)
{
    std::vector<uint32_t> v;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) v.push_back((rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2]);
    std::sort(v.begin(), v.end());
    return static_cast<int>(std::unique(v.begin(), v.end()) - v.begin());
}

// Wall and CPU milliseconds of one run.
struct Timing {
    // -1 stands for a run that did not happen or failed; callers test wall below 0.
    double wall = -1, cpu = -1;
};

// Takes a copy, so the caller's order is kept. With 21 values it returns the eleventh; with an
// even count, the upper of the two middle ones; with none, -1.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

// The two medians are taken apart from each other, so wall and CPU time may come from different
// runs.
Timing MedianOf(const std::vector<Timing>& runs)
{
    std::vector<double> wall, cpu;
    for (const Timing& t : runs) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    return Timing{Median(wall), Median(cpu)};
}

// Counts the calling thread alone: work handed to other threads would show in the wall time but
// not here.
double ThreadCpuMs()
{
    timespec ts = {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Starts out as failed: ms stays -1 until a method has a result, and PrintRow then prints the word
// instead of numbers.
struct Result {
    double ms = -1;
    double cpuMs = -1;
    double psnr = 0;
    int colors = 0;
};

// Times only the reduction. Making the DIB, freeing the earlier result and working out the PSNR
// all lie outside the two clock readings. The last result is kept for the quality figures.
Result RunOurs(const Picture& pic, BOOL dither, int repeats)
{
    Result r;
    HGLOBAL dib = PictureToDib(pic);
    std::vector<Timing> times;
    HGLOBAL out = nullptr;
    for (int i = 0; i < repeats; ++i) {
        if (out) GlobalFree(out);
        double t0 = NowMs(), c0 = ThreadCpuMs();
        out = ReduceDibTo256Colors(dib, dither);
        times.push_back(Timing{NowMs() - t0, ThreadCpuMs() - c0});
        // One failed reduction ends the loop with out null, and the result below then stays marked
        // as failed.
        if (!out) break;
    }
    GlobalFree(dib);
    if (!out) return r;
    Timing median = MedianOf(times);
    r.ms = median.wall;
    r.cpuMs = median.cpu;
    // IndexedToRgb also fills in r.colors, through its reference parameter.
    r.psnr = Psnr(pic, IndexedToRgb(out, r.colors));
    GlobalFree(out);
    return r;
}

// CPU milliseconds (user + system) of the child processes waited for so far. The Win32 headers
// declare their own 32-bit struct timeval, which makes struct rusage too small here, so the
// Linux record is read from a buffer: two 64-bit timevals (user, system) come first.
double ChildrenCpuMs()
{
    // 512 bytes, more than the kernel writes. Elements 0 and 1 are the user seconds and
    // microseconds, 2 and 3 those of the system: 1 s and 500,000 µs count as 1500 ms.
    alignas(16) int64_t usage[64] = {};
    getrusage(RUSAGE_CHILDREN, reinterpret_cast<rusage*>(usage));
    return (usage[0] + usage[2]) * 1000.0 + (usage[1] + usage[3]) / 1000.0;
}

// Runs a Linux program with its arguments and waits for it; returns its wall and CPU (user +
// system, all its threads) milliseconds, or -1 when it could not run or failed.
// (A Linux program started through CreateProcess is not waited for by its process handle, so
// the benchmark spawns it directly.)
Timing RunProcess(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which has to stay unchanged until the program
    // is started.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the program's standard output to nowhere, so it cannot mix with the table; its error
    // messages still appear.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    double t0 = NowMs();
    pid_t pid = 0;
    // One thread, like the quantiser it is compared with (pngquant's OpenMP threads would also
    // spin on a loaded machine and blur its CPU time).
    std::vector<char*> env;
    // An inherited setting is left out first, since a look-up by name would find it before the one
    // added at the end.
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "OMP_NUM_THREADS=", 16) != 0) env.push_back(*e);
    env.push_back(const_cast<char*>("OMP_NUM_THREADS=1"));
    env.push_back(nullptr);
    // posix_spawn does not search PATH, so the first argument has to be the full path of the
    // program.
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return Timing{};
    int status = 0;
    // Read before waitpid on purpose: a child's time is added to this total only when it has been
    // waited for, so the difference across the wait is the time of this one. It holds as long as
    // no other child is waited for in between.
    double cpu0 = ChildrenCpuMs();
    if (waitpid(pid, &status, 0) != pid) return Timing{};
    double elapsed = NowMs() - t0;
    double cpu = ChildrenCpuMs() - cpu0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Timing{};
    return Timing{elapsed, cpu};
}

// Encodes the picture as PNG, runs pngquant on it several times and takes the start-up time off
// the medians. Quality is measured on the last output file. dir must end with a slash, because
// file names are simply appended.
Result RunPngquant(const Picture& pic, const std::string& dir, bool dither, int repeats, const Timing& startup)
{
    Result r;
    native::RgbaImage img;
    img.width = pic.width;
    img.height = pic.height;
    img.rgba.resize(static_cast<size_t>(pic.width) * pic.height * 4);
    for (size_t i = 0, j = 0; i < pic.rgb.size(); i += 3, j += 4) {
        img.rgba[j] = pic.rgb[i];
        img.rgba[j + 1] = pic.rgb[i + 1];
        img.rgba[j + 2] = pic.rgb[i + 2];
        // Fully opaque, so both quantisers work on the same colours and alpha plays no part.
        img.rgba[j + 3] = 255;
    }
    std::vector<uint8_t> png;
    std::string in = std::string(pic.name) + ".png";
    // The two modes write different files. wmain deletes these names one by one, so a change here
    // needs the same change there.
    std::string out = std::string(pic.name) + (dither ? "-fs.png" : "-nofs.png");
    if (!native::PngEncodeRgbaToMemory(img, png) || !WriteWholeFile(dir + in, png)) return r;
    // Every run writes the same output file, and without --force pngquant refuses to replace an
    // existing one.
    std::vector<std::string> cmd = {"/usr/bin/pngquant", "256", "--force"};
    if (!dither) cmd.push_back("--nofs");
    cmd.insert(cmd.end(), {"--output", dir + out, dir + in});
    std::vector<Timing> times;
    for (int i = 0; i < repeats; ++i) {
        Timing t = RunProcess(cmd);
        // A single failed run gives up the whole row; r has no times yet and so reads as failed.
        if (t.wall < 0) return r;
        times.push_back(t);
    }
    Timing median = MedianOf(times);
    r.ms = median.wall - startup.wall;
    r.cpuMs = median.cpu - startup.cpu;
    std::vector<uint8_t> bytes;
    native::RgbaImage back;
    // By now r holds times, so a file that cannot be read back or has another size returns a fresh
    // Result, which counts as failed.
    if (!ReadWholeFile(dir + out, bytes) || !native::PngDecodeRgbaFromMemory(bytes.data(), bytes.size(), back) ||
        back.width != pic.width || back.height != pic.height)
        return Result{};
    std::vector<uint8_t> rgb;
    for (size_t j = 0; j < back.rgba.size(); j += 4) rgb.insert(rgb.end(), {back.rgba[j], back.rgba[j + 1], back.rgba[j + 2]});
    r.psnr = Psnr(pic, rgb);
    r.colors = DistinctColors(rgb);
    return r;
}

void PrintRow(const char* picture, const char* method, const Result& r)
{
    if (r.ms < 0) {
        printf("%-7s %-34s %9s\n", picture, method, "failed");
        return;
    }
    printf("%-7s %-34s %9.2f %9.2f %9.2f %7d\n", picture, method, r.ms, r.cpuMs, r.psnr, r.colors);
}

}  // namespace

extern "C" int wmain(int argc, WCHAR** argv)
{
    // Comes before LoadPhoto, which decodes through the same library.
    native::FiInitialise();
    Picture photo, icon;
    photo.name = "photo";
    icon.name = "icon";
    std::string photoPath = std::string(ORV_SOURCE_DIR_U8) + "/tests/data/corpus/ico/python-pillow_Pillow__hopper_256x256.ico";
    if (argc > 1) {
        char path[1024] = {};
        // The buffer starts as zeros and its last byte is held back, so the text always ends with
        // a zero.
        WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, path, sizeof(path) - 1, nullptr, nullptr);
        photoPath = path;
    }
    if (LoadPhoto(photoPath, photo)) {
        photo.source = "corpus photo (hopper, 256x256)";
    } else {
        SynthesisePhoto(photo);
        photo.source = "synthetic photo-like picture (corpus photo not readable)";
    }
    SynthesiseIcon(icon);
    icon.source = "synthetic icon-like picture on white";
    printf("photo: %s, %d distinct colours\n", photo.source.c_str(), DistinctColors(photo.rgb));
    printf("icon:  %s, %d distinct colours\n", icon.source.c_str(), DistinctColors(icon.rgb));

    char dir[64];
    // The process id keeps runs apart, and the closing slash is needed where file names are
    // appended.
    snprintf(dir, sizeof(dir), "/tmp/orvanta-bench-quantize-%d/", static_cast<int>(getpid()));
    mkdir(dir, 0700);

    // The start-up cost of a pngquant process, measured with --version and taken off its times.
    std::vector<Timing> startupRuns;
    for (int i = 0; i < 5; ++i) startupRuns.push_back(RunProcess({"/usr/bin/pngquant", "--version"}));
    Timing startup = MedianOf(startupRuns);
    if (startup.wall < 0) {
        printf("pngquant not found (install it with scripts/setup.sh)\n");
        // RunPngquant subtracts this. Left at -1, it would add a millisecond to each time instead.
        startup = Timing{0, 0};
    }
    printf("pngquant process start-up (median of 5 runs of --version): %.2f ms wall, %.2f ms CPU; subtracted below\n\n",
           startup.wall, startup.cpu);

    printf("%-7s %-34s %9s %9s %9s %7s\n", "picture", "method (256 colours)", "wall ms", "CPU ms", "PSNR dB",
           "colours");
    // Collected while the table is printed, so that these lines stay together after it.
    std::string rows;   // the comparisons for scripts/bench.sh's table, printed last
    for (const Picture* pic : {&photo, &icon}) {
        // Both counts are odd, so each median is a time that was really measured.
        const Result plain = RunOurs(*pic, FALSE, 21), dithered = RunOurs(*pic, TRUE, 21);
        const Result theirs = RunPngquant(*pic, dir, false, 7, startup), theirsDithered = RunPngquant(*pic, dir, true, 7, startup);
        PrintRow(pic->name, "Orvanta octree", plain);
        PrintRow(pic->name, "Orvanta octree + Floyd-Steinberg", dithered);
        PrintRow(pic->name, "pngquant --nofs", theirs);
        PrintRow(pic->name, "pngquant (dithered)", theirsDithered);
        char line[256];
        // Fields are separated by bars: a mark, our label and time, the other tool's label and
        // time, and a last field left as a dash. A failed method appears with -1.00.
        snprintf(line, sizeof line, "@ratio|quantise %s to 256 colours, in process|%.2f|pngquant --nofs (minus start)|%.2f|-\n",
                 pic->name, plain.ms, theirs.ms);
        rows += line;
        snprintf(line, sizeof line, "@ratio|quantise %s to 256 colours, dithered, in process|%.2f|pngquant (minus start)|%.2f|-\n",
                 pic->name, dithered.ms, theirsDithered.ms);
        rows += line;
    }
    printf("\nms: median of 21 runs (Orvanta, in process, this thread's CPU) or 7 runs (pngquant, the whole\n"
           "process incl. PNG decode/encode, one OpenMP thread, minus start-up). PSNR over R, G, B\n"
           "against the 24-bit source.\n");
    printf("%s", rows.c_str());

    // rmdir removes only an empty folder, so every file RunPngquant may have written is deleted
    // first. Names that were never written just fail to unlink, which is ignored.
    for (const char* f : {"photo.png", "photo-fs.png", "photo-nofs.png", "icon.png", "icon-fs.png", "icon-nofs.png"})
        unlink((std::string(dir) + f).c_str());
    rmdir(dir);
    return 0;
}
