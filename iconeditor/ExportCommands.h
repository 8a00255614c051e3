// The icon editor's export commands: the current image format (or, for one command, every
// format) of an icon document written as an ordinary image file. An export never changes the
// document: the format is copied into a CDIB and handed to the image writers.
//
// The commands run on a document and a format index; every question they ask goes through
// IIconExportPrompts (the program's dialogs, or a test's answers). The view drops its floating
// selection before the format is copied and passes that step in as dropSelection.
#pragma once
#include <windows.h>
#include <cstdint>
#include <functional>
#include "fx/FxString.h"

class CDIB;
class CIconDoc;
class CWnd;

// The questions of the export and Add to the Librarian commands.
class IIconExportPrompts {
public:
    virtual ~IIconExportPrompts() = default;
    // The save dialog: path in/out, title string, filter type (as PromptFileNameWithPreview),
    // default extension, 1-based filter index in/out. FALSE on Cancel.
    virtual BOOL PromptFileName(CString& path, UINT titleId, int filterType, LPCWSTR defaultExt,
                                int32_t& filterIndex) = 0;
    // Beep and "Overwrite this Image file?" (IDYES, IDNO, IDCANCEL).
    virtual int AskOverwriteImage(const CString& path) = 0;
    // Beep and "Overwrite this Icon file?" (IDYES, IDNO, IDCANCEL).
    virtual int AskOverwriteIcon(const CString& path) = 0;
    // The bitmap export's options: mode 0 keep the transparency, 1 remove it over background.
    virtual BOOL RunBitmapOptions(int& mode, COLORREF& background) = 0;
    // The GIF options (answers stored on OK) with the colour count already worked out (0 auto).
    struct GifChoice {
        int transparency = 1, colors = 0, palette = 0, dither = 1, threshold = 20;
        COLORREF matte = 0xFFFFFF;
    };
    virtual BOOL RunGifOptions(const CDIB& image, GifChoice& choice) = 0;
    virtual BOOL RunJp2Options(const CDIB& image, int& lossy, int& compression) = 0;
    // The options dialog of the path's image type, if it has one (AskExportOptions).
    virtual BOOL AskExportOptions(CDIB& image, LPCWSTR path) = 0;
    // The Librarian's naming dialogs: name in/out, format index in/out. FALSE on Cancel.
    virtual BOOL AskIconName(CString& name) = 0;                       // "Add an Icon to the Librarian"
    virtual BOOL AskMacIconName(CString& name, int& format) = 0;       // 0 ICNS, 1 RSC, 2 BIN
    virtual BOOL AskImageName(CString& name, int& format) = 0;         // 13 image types
    virtual BOOL AskImageObjectName(CString& name, int& format) = 0;   // 0 PNG, 1 JPEG 2000, 2 BMP
    // The Yes/No question before a librarian image file is replaced: IDYES or IDNO.
    virtual int AskReplaceFile(const CString& path) = 0;
};
// The program's dialogs.
IIconExportPrompts& ProgramExportPrompts();
// The prompts the commands use: tests install their own; null means the program's dialogs.
extern IIconExportPrompts* g_iconExportPrompts;
IIconExportPrompts& CurrentExportPrompts();

// What became of an export.
enum class ExportResult { Cancelled, Written, Failed, NotWritten };

// Remembered for the run: the filter index of the bitmap export's save dialog (1 at start) and
// the file kind of the last export (BMP at start), which the any-format exports preselect.
extern int32_t g_iconExportFilterIndex;
extern int g_iconExportKind;

// The export-kind table of the any-format exports: filter entry (1-based) <-> file kind.
int ExportKindOfEntry(int entry);
int ExportEntryOfKind(int kind);   // 1 for kinds not in the table

// The name the save dialogs start with: the document's file name, or its title without a path.
CString ExportStartName(CIconDoc& doc);
// The file of one format in the all-formats export: folder\stem_W_H_D.ext (extension in lower
// case), numbered " (n)" when taken; empty when no free name is left.
CString AllFormatsFileName(const CString& chosenPath, int width, int height, int depth);

// ---- the commands (format: index of the current format; dropSelection may be empty)
// Windows bitmap (or another of its list) with options: 32918, 33300.
ExportResult ExportFormatAsBitmap(CIconDoc& doc, int format, const std::function<void()>& dropSelection);
// The transparency-keeping exports: kind FILEKIND_PSD (33301), _PNG (33302), _GIF (33319),
// _JPEG2000 (33332).
ExportResult ExportFormatWithAlpha(CIconDoc& doc, int format, int kind, const std::function<void()>& dropSelection);
// Any writable image type with its options: 33422.
ExportResult ExportFormatAsOtherType(CIconDoc& doc, int format, const std::function<void()>& dropSelection);
// Every format into a file of its own: 33424 (nothing for strips and single images).
ExportResult ExportAllFormats(CIconDoc& doc, int format, const std::function<void()>& dropSelection);

// Writes the image in the type of kind with the writers of the exports (GIF with the choice,
// JPEG 2000 at the stored rate); FALSE when the writer fails or the kind is none of BMP, GIF,
// JPEG, PNG, PSD, JPEG 2000.
BOOL WriteExportImage(CDIB& image, int kind, LPCWSTR path, const IIconExportPrompts::GifChoice* gif);
// The JPEG 2000 rate of the stored options (lossless without the lossy flag).
double StoredJp2Rate();
