/*
 * Funnels the messages of FreeImage, libtiff, GLib and libpng into one process-wide sink. Each
 * handler passes plain text to Deliver, which drops it while no sink is set. Setting a sink
 * installs the handlers first and then swaps the pointer.
 */
#include "native/NativeLibraryMessages.h"
#include <FreeImage.h>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <glib.h>
#include <png.h>
#include <tiffio.h>

namespace native {

namespace {

std::atomic<LibraryMessageSink> g_sink{nullptr};

void Deliver(const char* library, const char* text)
{
    // Loaded once into a local, so a sink removed by another thread between test and call cannot
    // lead to a null call.
    if (LibraryMessageSink sink = g_sink.load()) sink(library, text ? text : "");
}

void FreeImageMessage(FREE_IMAGE_FORMAT, const char* text) { Deliver("FreeImage", text); }

void TiffMessage(const char* module, const char* format, va_list args)
{
    if (!g_sink.load()) return;
    char text[512];
    int used = 0;
    if (module && *module) used = std::snprintf(text, sizeof text, "%s: ", module);
    // snprintf returns the length it wanted, so a module name too long for the buffer would put
    // the offset past its end; the message then overwrites the prefix.
    if (used < 0 || used >= static_cast<int>(sizeof text)) used = 0;
    std::vsnprintf(text + used, sizeof text - static_cast<size_t>(used), format ? format : "", args);
    Deliver("libtiff", text);
}

void GLibMessage(const gchar* domain, GLogLevelFlags, const gchar* text, gpointer)
{
    if (!g_sink.load()) return;
    char line[512];
    std::snprintf(line, sizeof line, "%s%s%s", domain ? domain : "", domain ? ": " : "", text ? text : "");
    Deliver("GLib", line);
}

}  // namespace

void RouteLibraryMessages()
{
    static std::atomic<bool> routed{false};
    if (routed.exchange(true)) return;
    FreeImage_SetOutputMessage(FreeImageMessage);
    TIFFSetErrorHandler(TiffMessage);
    TIFFSetWarningHandler(TiffMessage);
    // librsvg and the libraries under it report through GLib's log
    g_log_set_default_handler(GLibMessage, nullptr);
}

void PngWarningToSink(png_struct_def*, const char* text) { Deliver("libpng", text); }

void PngErrorToSink(png_struct_def* png, const char* text)
{
    Deliver("libpng", text);
    // libpng requires that an error handler does not return; the jump lands at the setjmp of the
    // code using this png.
    png_longjmp(png, 1);
}

LibraryMessageSink SetLibraryMessageSink(LibraryMessageSink sink)
{
    RouteLibraryMessages();
    return g_sink.exchange(sink);
}

}  // namespace native
