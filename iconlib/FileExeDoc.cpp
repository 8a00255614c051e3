/*
 * Reads the icons of a 16-bit or 32-bit program file and writes changed icons back into a program.
 * Reading takes the kind from the module signature, fills m_groups, keeps data appended to the
 * module and records the ids of the file's images. Saving works on a temporary copy: unused images
 * are dropped, changed groups written and appended data put back, and then the copy replaces the
 * target. m_groups is filled for a save and emptied after it. The steps of a save report a result
 * code, and a failure restores the recorded ids so that the save can be tried again.
 */
#include "iconlib/FileExeDoc.h"
#include "common/PathUtils.h"
#include "common/TempFiles.h"
#include "fx/File.h"
#include "fx/WaitCursor.h"
#include "iconlib/IconLibraryFile.h"
#include "iconlib/IconResourceData.h"
#include "iconlib/ProgramFileIcons.h"
#include "iconmodel/IconGroup.h"
#include "iconmodel/QvIcon.h"
#include "iconmodel/formats/PeIcons.h"
#include "resources/iconlib_ids.h"
#include "globals/AppGlobals.h"
#include "ui/MessageBox.h"
#include <algorithm>

namespace {

constexpr DWORD kLastImageId = 65534;

// "NE", "PE" or nothing: the signature at the new-header offset (its low 16 bits, as written
// by the linkers of both kinds).
CString ModuleSignature(const CString& path)
{
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return CString();
        const ULONGLONG length = file.GetLength();
        BYTE at[2] = {}, signature[2] = {};
        if (length < kNewHeaderOffsetAt + 2) return CString();
        file.Seek(kNewHeaderOffsetAt, CFile::begin);
        if (file.Read(at, 2) != 2) return CString();
        // The offset is stored low byte first: bytes 0x80 and 0x01 give 0x0180, or 384. The length
        // checks around it turn a short file into an empty signature.
        const DWORD header = at[0] | (at[1] << 8);
        if (header + 2ull > length) return CString();
        file.Seek(header, CFile::begin);
        if (file.Read(signature, 2) != 2) return CString();
        if (signature[0] == 'N' && signature[1] == 'E') return CString(u"NE");
        if (signature[0] == 'P' && signature[1] == 'E') return CString(u"PE");
    } catch (CException* e) {
        e->Delete();
    }
    return CString();
}

// The smallest id from 1 upward that no image holds; 0 when all up to 65,534 are taken.
DWORD FreeImageId(const std::vector<CFileExeDoc::ImageId>& ids)
{
    // One flag per id from 0 to 65,534, whatever the image's language. With 1, 2 and 4 taken the
    // result is 3; 0 can report failure because it is not handed out as an id.
    std::vector<bool> taken(kLastImageId + 1, false);
    for (const auto& pair : ids)
        if (pair.id <= kLastImageId) taken[pair.id] = true;
    for (DWORD id = 1; id <= kLastImageId; ++id)
        if (!taken[id]) return id;
    return 0;
}

}  // namespace

IMPLEMENT_DYNCREATE(CFileExeDoc, CDocument)

CFileExeDoc::~CFileExeDoc() = default;

BOOL CFileExeDoc::OnReadDocument(LPCWSTR path)
{
    if (path && *path) {
        ShowSlotWaitCursor();
        ReadIcons(path);
        RestoreSlotCursor();
    }
    // Success is judged by the icons found, so an unreadable file, an unknown signature and a
    // program without icons end in the same message.
    if (m_groups.GetSize() > 0) {
        m_readAhead = path;
        return TRUE;
    }
    g_noIconFound = TRUE;
    CString text;
    text.LoadString(IDS_NO_ICONS_IN_FILE);
    AppMessageBoxText(text, MB_OK | MB_ICONERROR);
    return FALSE;
}

BOOL CFileExeDoc::OnOpenDocument(LPCWSTR path)
{
    // the template had the file read before making the window; any other caller reads it now
    const bool readAhead = !m_readAhead.IsEmpty() && path && m_readAhead == path;
    m_readAhead.Empty();
    if (!readAhead && !OnReadDocument(path)) return FALSE;
    // OnReadDocument sets the mark again when it is called from here; left in place, it would make
    // the next open of this path skip the reading.
    m_readAhead.Empty();
    m_strSourcePath = path;
    ClearGroupChangeFlags();
    // These ids describe what the file holds now; UpdateIcons compares them with the icons at
    // saving to find the images to remove.
    RecordImageIds();
    return TRUE;
}

void CFileExeDoc::ReadIcons(CString path)
{
    m_appendedData.clear();
    const CString signature = ModuleSignature(path);
    if (signature.IsEmpty()) return;
    CObArray icons;
    ExtractIconsFromExecutable(icons, path);
    if (signature == u"NE") {
        // icons of 16-bit modules are written back nowhere: no names, no resource ids
        m_nFileKind = kModule16;
        for (INT_PTR i = 0; i < icons.GetSize(); ++i) {
            auto* icon = static_cast<CIconGroup*>(icons.GetAt(i));
            icon->m_nKind = 0;
            icon->m_strName.Empty();
            for (int j = 0; j < icon->GetImageCount(); ++j) icon->GetImage(j)->m_nResId = icon->GetImage(j)->m_nResLang = -1;
            m_groups.Add(icon);
        }
        return;
    }
    // The search also fills m_appendedData, which a save puts back.
    m_nFileKind = FindAppendedData(path, &m_appendedData, nullptr) ? kModule32Appended : kModule32;
    const CString title = StripExtension(GetFileNamePart(path));
    for (INT_PTR i = 0; i < icons.GetSize(); ++i) {
        auto* icon = static_cast<CIconGroup*>(icons.GetAt(i));
        icon->m_nKind = 0;
        // An icon without a resource name is named after the file and its position: the third one
        // in app.exe becomes app 003.
        if (icon->m_strResName.IsEmpty()) icon->m_strName.Format(u"%s %03d", title.GetString(), static_cast<int>(i + 1));
        else icon->m_strName = icon->m_strResName;
        m_groups.Add(icon);
    }
}

void CFileExeDoc::DeleteContents()
{
    m_groups.RemoveAll();
    m_appendedData.clear();
    m_appendedData.shrink_to_fit();
}

void CFileExeDoc::ClearGroupChangeFlags()
{
    for (INT_PTR i = 0; i < m_groups.GetSize(); ++i) static_cast<CIconGroup*>(m_groups.GetAt(i))->m_bModified = 0;
}

void CFileExeDoc::RecordImageIds()
{
    m_imageIds.clear();
    for (INT_PTR i = 0; i < m_groups.GetSize(); ++i) {
        const auto* icon = static_cast<const CIconGroup*>(m_groups.GetAt(i));
        for (int j = 0; j < icon->GetImageCount(); ++j) {
            const CQvIcon* image = icon->GetImage(j);
            // an image without an id is not in the file yet: it gets one when it is written
            if (image->m_nResId >= 0) m_imageIds.push_back({static_cast<DWORD>(image->m_nResId), static_cast<DWORD>(image->m_nResLang)});
        }
    }
}

BOOL CFileExeDoc::SaveIconsToProgram(CString path)
{
    const int result = WriteIconsToProgram(path);
    if (result == kProgramSaved) {
        SetModifiedFlag(FALSE);
        m_strSourcePath = path;
        return TRUE;
    }
    if (result == kProgramCancelled) return FALSE;
    CString format, text;
    format.LoadString(IDS_UNABLE_TO_SAVE_FILE);
    text.Format(format, path.GetString());
    CString tail;
    // A failed write gets its own advice; other failures show their code padded to three digits,
    // so 7 reads 007.
    if (result == kProgramWriteFailed) tail.LoadString(IDS_TRY_SAVE_AS);
    else tail.Format(u" (error code %03d)", result);
    AppMessageBoxText(text + tail, MB_OK | MB_ICONERROR);
    return FALSE;
}

int CFileExeDoc::WriteIconsToProgram(const CString& path)
{
    const bool saveAs = g_saveAsInProgress != FALSE;
    if (!saveAs && !ConfirmOverwrite(path)) return kProgramCancelled;
    // the update works on a copy in the work folder; the file at path changes only at the end
    const CString temp = MakeTempFileName(u"tmp");
    // Save As starts from the program the icons came from, a plain save from the target itself.
    if (temp.IsEmpty() || !CopyFileW(saveAs ? m_strSourcePath.GetString() : path.GetString(), temp, FALSE)) {
        if (!temp.IsEmpty()) DeleteFileW(temp);
        return saveAs ? kProgramCopyFailed : kProgramNoUpdate;
    }
    // CopyFile carries the attributes over, and a read-only copy could not be updated.
    SetFileAttributesW(temp, FILE_ATTRIBUTE_NORMAL);
    const std::vector<ImageId> previousIds = m_imageIds;
    std::vector<CQvIcon*> numbered;   // images given an id by this save
    int result = kProgramSaved;
    {
        IconWriteFeedback feedback;
        FillGroupsForSave();
        // An exception becomes a result code, so the steps below still delete the copy and restore
        // the ids.
        try {
            result = UpdateIcons(temp, feedback, numbered);
        } catch (...) {
            result = kProgramImageFailed;
        }
    }
    // The order matters: the resource update has to be finished before the data goes back, and
    // both before the copy replaces the target.
    if (result == kProgramSaved && !m_appendedData.empty() && !PutAppendedData(temp, m_appendedData)) result = kProgramWriteFailed;
    if (result == kProgramSaved && !ReplaceFileWithCopy(temp, path)) result = kProgramWriteFailed;
    DeleteFileW(temp);
    if (result == kProgramSaved) {
        // After a failure the flags stay set, so the next save writes the same icons again.
        ClearGroupChangeFlags();
    } else {
        // a failed save leaves the document as it was: the ids of the file and no new ones
        m_imageIds = previousIds;
        for (CQvIcon* image : numbered) image->m_nResId = image->m_nResLang = -1;
    }
    m_groups.RemoveAll();
    return result;
}

int CFileExeDoc::UpdateIcons(const CString& temp, const IconWriteFeedback& feedback, std::vector<CQvIcon*>& numbered)
{
    const INT_PTR count = m_groups.GetSize();
    if (count == 0) return kProgramNoIcons;
    // images that no icon uses any more leave the file
    std::vector<ImageId> unused = m_imageIds;
    // Starts from all recorded ids and strikes those still in use: with 1, 2 and 3 recorded and
    // icons now holding 1, 2 and a new image, 3 is left as unused.
    for (INT_PTR i = 0; i < count; ++i) {
        const auto* icon = static_cast<const CIconGroup*>(m_groups.GetAt(i));
        for (int j = 0; j < icon->GetImageCount(); ++j) {
            const int32_t id = icon->GetImage(j)->m_nResId;
            if (id < 0) continue;
            auto used = std::find_if(unused.begin(), unused.end(), [id](const ImageId& p) { return p.id == static_cast<DWORD>(id); });
            if (used != unused.end()) unused.erase(used);
        }
    }
    // The system's update keeps a resource that is "deleted" (given no data), so deleting
    // starts the update without the existing resources and adds back all but the unused images.
    std::vector<ModuleResource> kept;
    if (!unused.empty()) {
        if (!ReadModuleResources(temp, kept)) return kProgramImageFailed;
        // Type 3 is RT_ICON, a single image; group directories and other resources are kept even
        // when they have the same id.
        kept.erase(std::remove_if(kept.begin(), kept.end(),
                                  [&unused](const ModuleResource& r) {
                                      return r.typeText.IsEmpty() && r.typeId == 3 && r.nameText.IsEmpty() &&
                                             std::any_of(unused.begin(), unused.end(), [&r](const ImageId& p) {
                                                 return p.id == r.nameId && p.language == r.language;
                                             });
                                  }),
                   kept.end());
    }
    // TRUE leaves the existing resources out of the update, which is why kept had to be read
    // first; with nothing unused they stay and kept is empty.
    HANDLE update = CallBeginUpdateResource(temp, !unused.empty());
    if (!update) return kProgramNoUpdate;
    int result = kProgramSaved;
    for (const ModuleResource& r : kept)
        if (!CallUpdateResource(update, r.Type(), r.Name(), r.language, r.data.data(), static_cast<DWORD>(r.data.size()))) {
            result = kProgramImageFailed;
            break;
        }
    if (result == kProgramSaved) {
        // The unused images are gone from the update, so leaving out their ids makes them free
        // again: with 1 and 2 in use and 3 dropped, the next new image gets 3.
        RecordImageIds();
        result = WriteChangedGroups(update, feedback, numbered);
    }
    if (result != kProgramSaved) {
        CallEndUpdateResource(update, TRUE);
        return result;
    }
    return CallEndUpdateResource(update, FALSE) ? kProgramSaved : kProgramWriteFailed;
}

int CFileExeDoc::WriteChangedGroups(HANDLE update, const IconWriteFeedback& feedback, std::vector<CQvIcon*>& numbered)
{
    const INT_PTR count = m_groups.GetSize();
    for (INT_PTR i = 0; i < count; ++i) {
        auto* icon = static_cast<CIconGroup*>(m_groups.GetAt(i));
        feedback.Step(static_cast<UINT>(i + 1), static_cast<UINT>(count));
        // An unchanged group needs no writing: its resources are either still in place or were
        // added back from kept.
        if (!icon->m_bModified) continue;
        const int images = icon->GetImageCount();
        std::vector<IconImageData> data(static_cast<size_t>(images));
        for (int j = 0; j < images; ++j) {
            CQvIcon* image = icon->GetImage(j);
            if (image->m_nResId < 0) {
                const DWORD id = FreeImageId(m_imageIds);
                if (id == 0) return kProgramNoFreeId;
                image->m_nResId = static_cast<int32_t>(id);
                image->m_nResLang = icon->m_nResLang;
                numbered.push_back(image);
                // Noted at once, because the next new image asks FreeImageId again and would
                // otherwise get the same id.
                m_imageIds.push_back({id, static_cast<DWORD>(icon->m_nResLang)});
            }
            if (image->m_nResId > 0xFFFF || image->m_nResLang < 0 || image->m_nResLang > 0xFFFF) return kProgramNoFreeId;
            // The group's images are all prepared before it is written, since the directory is
            // built from their data.
            if (!PrepareIconImageData(image, static_cast<WORD>(image->m_nResId), data[static_cast<size_t>(j)]))
                return kProgramNoImageData;
        }
        // the directory goes back under the group's own name and language
        const bool named = !icon->m_strResName.IsEmpty();
        // A named group needs no numeric id, but the language must fit in a WORD in either case.
        if ((!named && (icon->m_nResId < 0 || icon->m_nResId > 0xFFFF)) || icon->m_nResLang < 0 || icon->m_nResLang > 0xFFFF)
            return kProgramGroupFailed;
        std::vector<BYTE> directory = BuildIconDirectory(*icon, data.data(), 0);
        if (!CallUpdateResource(update, RT_GROUP_ICON, named ? icon->m_strResName.GetString() : MAKEINTRESOURCEW(icon->m_nResId),
                                static_cast<WORD>(icon->m_nResLang), directory.data(), static_cast<DWORD>(directory.size())))
            return kProgramGroupFailed;
        for (const IconImageData& image : data) {
            // A failure here comes after the group's directory has gone into the update;
            // UpdateIcons then discards the update as a whole.
            const IconImageWrite written = AddIconImageResource(update, image, static_cast<WORD>(image.image->m_nResLang));
            if (written == kImageNoData) return kProgramNoImageData;
            if (written != kImageWritten) return kProgramImageFailed;
        }
    }
    return kProgramSaved;
}
