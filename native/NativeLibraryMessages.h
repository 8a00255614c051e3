// The warnings and errors the image libraries write about the files they read (FreeImage,
// libtiff, GLib for librsvg). Left alone, libtiff and GLib print them on standard error, one
// line for every tag or element they do not know; here each goes to one sink instead, or
// nowhere while no sink is installed.
#pragma once

struct png_struct_def;

namespace native {

// Gets one message: the library's name ("FreeImage", "libtiff", "GLib") and its text.
typedef void (*LibraryMessageSink)(const char* library, const char* text);

// Routes the libraries' messages to the sink (null: nowhere) and returns the previous sink.
// Installed once for the whole process; safe to call again.
LibraryMessageSink SetLibraryMessageSink(LibraryMessageSink sink);
// Routes the libraries' messages away from standard error (the sink, or nowhere); done by the
// image library's start and by SetLibraryMessageSink.
void RouteLibraryMessages();

// The warning and error handlers every libpng reader and writer is made with
// (png_create_read_struct(version, nullptr, PngErrorToSink, PngWarningToSink)): the texts go to
// the sink; an error then ends the call as libpng's own handler does (png_longjmp).
void PngWarningToSink(png_struct_def* png, const char* text);
void PngErrorToSink(png_struct_def* png, const char* text);

}  // namespace native
