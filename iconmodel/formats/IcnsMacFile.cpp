// Saving Mac icon files: the container is chosen by the target's file kind, and the file is
// written beside the target and moved over it only when complete.
#include "common/AtomicFile.h"
#include "common/FileKinds.h"
#include "fx/File.h"
#include "fx/WaitCursor.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/IcnsWrite.h"
#include "iconmodel/formats/MacBinary.h"
#include "iconmodel/formats/MacResourceFork.h"

BOOL WriteMacIconPictures(CString path, const std::vector<IcnsPicture>& pictures, int warn)
{
    const int kind = GetFileKind(path);
    if (kind != FILEKIND_ICNS && kind != FILEKIND_RSRC && kind != FILEKIND_MACBINARY) return FALSE;
    CAtomicFileWriter writer;
    if (!writer.Begin(path)) return FALSE;
    try {
        CFile file(writer.Handle());
        BOOL written = FALSE;
        switch (kind) {
        case FILEKIND_ICNS: written = WriteIcnsFile(file, pictures, warn); break;
        case FILEKIND_RSRC: written = WriteMacResourceFork(file, pictures, warn); break;
        default: written = WriteMacBinaryFile(pictures, file, path, warn); break;
        }
        if (!written) return FALSE;   // the writer's destructor discards the temporary file
    } catch (CException* e) {
        e->Delete();
        return FALSE;
    }
    return writer.Commit() ? TRUE : FALSE;
}

BOOL CIconGroup::SaveAsMacIcon(CString path, int warn)
{
    // Each image becomes a 32-bit picture of its own depth; the writer maps it onto the Mac
    // palettes and masks.
    std::vector<IcnsPicture> pictures;
    for (int i = 0; i < GetImageCount(); ++i) {
        const CQvIcon* image = GetImage(i);
        if (!image || !image->GetRecord()) continue;
        const auto* record = static_cast<const BITMAPINFOHEADER*>(GlobalLock(image->GetRecord()));
        HGLOBAL dib = record ? IconImageToDib32(record, GlobalSize(image->GetRecord())) : nullptr;
        GlobalUnlock(image->GetRecord());
        if (dib) pictures.push_back({image->GetBitDepth(), dib});
    }
    const BOOL ok = WriteMacIconPictures(path, pictures, warn);
    for (const IcnsPicture& picture : pictures) GlobalFree(picture.dib32);
    if (!ok) RestoreSlotCursor();
    return ok;
}
