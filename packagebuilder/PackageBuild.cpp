/*
 * Builds a package in one straight pass: the texts and icons go to a temporary file, are read back
 * into memory behind an 8-byte size prefix and compressed, and the result is appended to the
 * installer program. Between steps, progress goes out and stop requests come in through the
 * caller's record. An early exit releases what is held at that point, be it the temporary file, a
 * memory block or the package writer, and records its own code. Success writes no code, so whoever
 * starts the thread must preset the result.
 */
#include "packagebuilder/PackageBuild.h"

#include "common/AtomicFile.h"
#include "common/CompileLog.h"
#include "common/PathUtils.h"
#include "common/Qvzb.h"
#include "common/TempFiles.h"
#include "fx/Collections.h"
#include "fx/File.h"
#include "packagebuilder/InstallPayload.h"

#include <cstdlib>
#include <cstring>

namespace {

const WCHAR kMsgNoTemp[] = u"Can't create temporary file.";
const WCHAR kMsgWriteLibrary[] = u"Can't write Library file - Not enough disk space or memory.";
const WCHAR kMsgNoMemory[] = u"Can't compress Library file - Not enough memory.";
const WCHAR kMsgReadTemp[] = u"Can't compress Library file - Unable to read Temp File.";
const WCHAR kMsgCompress[] = u"Can't compress CUL file - Compression Internal Error.";
const WCHAR kMsgCreatePackage[] = u"Can't create Install file \"%s\".";
const WCHAR kMsgCreateHint[] = u"Program is running? Disk full?. Please check and try again.";
const WCHAR kMsgWriteRuntime[] = u"Can't write Install Runtime to \"%s\".";
const WCHAR kMsgRuntimeHint[] = u"Temporary Drive may be Full. Please check and try again.";

class Build {
public:
    explicit Build(InstallBuildThreadParams* p) : m_p(p) {}

    void Run();

private:
    void WaitIfHeld() const
    {
        if (m_p->resume) WaitForSingleObject(m_p->resume, INFINITE);
    }
    void Report(LONG stage, LONG percentage) const
    {
        WaitIfHeld();
        if (m_p->stage && stage >= 0) InterlockedExchange(m_p->stage, stage);
        if (m_p->percentage) InterlockedExchange(m_p->percentage, percentage);
    }
    // Waiting before reading matters: a build released after a confirmed stop sees the request at
    // this very check.
    bool StopRequested() const
    {
        WaitIfHeld();
        return m_p->stopRequest && InterlockedCompareExchange(m_p->stopRequest, 0, 0) != 0;
    }
    void Fail(LONG result) { InterlockedExchange(&m_p->result, result); }
    // Closes before deleting, since an open handle can keep the file from being removed.
    void CloseAndDeleteTemp()
    {
        if (m_temp != INVALID_HANDLE_VALUE) CloseHandle(m_temp);
        m_temp = INVALID_HANDLE_VALUE;
        if (!m_tempPath.IsEmpty()) DeleteFileW(m_tempPath);
    }
    void PackageFailed(LONG result, LPCWSTR errorFormat, LPCWSTR hint)
    {
        AddCompileErrorFormat(errorFormat, m_outputPath);
        AddCompileMessage(hint);
        Fail(result);
    }

    InstallBuildThreadParams* m_p;
    CString m_outputPath;
    CString m_tempPath;
    HANDLE m_temp = INVALID_HANDLE_VALUE;
};

void Build::Run()
{
    const InstallBuildJob& job = g_installBuildJob;
    m_outputPath = MakeInstallOutputPath(job.location, job.fileName);

    ClearCompileMessages();
    AddCompilingMessage(m_outputPath);
    AddCompileMessage(CString(u'-', 77));

    Report(0, 3);
    m_tempPath = MakeTempFileName(u"tmp");
    if (!m_tempPath.IsEmpty()) m_temp = CreateFileForWriting(m_tempPath);
    if (m_temp == INVALID_HANDLE_VALUE) {
        if (!m_tempPath.IsEmpty()) DeleteFileW(m_tempPath);
        AddCompileMessage(kMsgNoTemp);
        return Fail(kInstallBuildFailed);
    }

    if (!WriteInstallHeaderPart(m_temp, job)) {
        CloseAndDeleteTemp();
        AddCompileMessage(kMsgWriteLibrary);
        return Fail(kInstallBuildFailed);
    }
    // Writing began at offset 0, so the position is the size of the header part.
    const DWORD headerSize = GetFilePosition(m_temp);
    if (StopRequested()) { CloseAndDeleteTemp(); return Fail(kInstallBuildStopped); }

    Report(0, 6);
    // A missing icon array is treated as an empty list, so the body still carries an icon count of
    // 0.
    static const CObArray kNoIcons;
    if (!WriteInstallIconList(m_temp, m_p->icons ? *m_p->icons : kNoIcons)) {
        CloseAndDeleteTemp();
        AddCompileMessage(kMsgWriteLibrary);
        return Fail(kInstallBuildFailed);
    }
    const DWORD listSize = GetFilePosition(m_temp) - headerSize;
    if (StopRequested()) { CloseAndDeleteTemp(); return Fail(kInstallBuildStopped); }

    Report(1, 25);
    // Eight bytes go to the two size fields: a header of 100 and a list of 900 bytes make a body
    // of 1008. The sum is done in 64 bits so that it cannot wrap before the test against 2 GB.
    const uint64_t bodySize64 = uint64_t(headerSize) + listSize + 8;
    BYTE* body = bodySize64 < 0x7FFFFFFF ? static_cast<BYTE*>(malloc(size_t(bodySize64))) : nullptr;
    if (!body) {
        CloseAndDeleteTemp();
        AddCompileMessage(kMsgNoMemory);
        return Fail(kInstallBuildFailed);
    }
    const DWORD bodySize = DWORD(bodySize64);
    for (int i = 0; i < 4; ++i) {
        body[i] = BYTE(headerSize >> (8 * i));
        body[4 + i] = BYTE(listSize >> (8 * i));
    }
    const bool read = SeekFileTo(m_temp, 0) == 0 && ReadFileExact(m_temp, body + 8, bodySize - 8);
    // The temporary file is no longer needed whether the read worked or not, so it goes before the
    // outcome is tested.
    CloseAndDeleteTemp();
    if (!read) {
        free(body);
        AddCompileMessage(kMsgReadTemp);
        return Fail(kInstallBuildFailed);
    }

    Report(1, 35);
    if (StopRequested()) { free(body); return Fail(kInstallBuildStopped); }
    DWORD containerSize = 0;
    BYTE* container = CompressToQvzb(body, bodySize, &containerSize);
    free(body);
    if (!container || containerSize < kQvzbHeaderSize) {
        free(container);
        AddCompileMessage(kMsgCompress);
        return Fail(kInstallBuildFailed);
    }
    Report(1, 45);
    if (StopRequested()) { free(container); return Fail(kInstallBuildStopped); }

    // The package is written beside its final name and moved over it only when complete, so a
    // failed build never leaves a damaged package nor removes an older one.
    Report(2, 50);
    CAtomicFileWriter package;
    if (!package.Begin(m_outputPath)) {
        free(container);
        return PackageFailed(kInstallBuildFailed, kMsgCreatePackage, kMsgCreateHint);
    }

    Report(2, 60);
    DWORD installerSize = 0;
    BOOL runtimeWritten = FALSE;
    {
        CFile file(package.Handle());
        runtimeWritten = ExtractCompressedResourceToFile(u"ICLSETUP", &file, &installerSize);
    }
    if (!runtimeWritten) {
        package.Abort();
        free(container);
        return PackageFailed(kInstallBuildRuntimeFailed, kMsgWriteRuntime, kMsgRuntimeHint);
    }

    Report(2, 70);
    const DWORD installerEnd = SeekFileEnd(package.Handle());
    // This is the last point at which a stop is honoured; from here on the package is completed
    // and put in place.
    if (StopRequested()) {
        free(container);
        package.Abort();
        return Fail(kInstallBuildStopped);
    }

    // The length field takes the place of the container's first 4 bytes: a container of 508 bytes
    // gives a length of 504, followed by its bytes 4 to 507. The installer's size comes last,
    // where it can be found from the end of the file; it must equal the size the extraction gave.
    const DWORD payloadLength = containerSize - 4;
    const bool written = installerEnd == installerSize &&
                         WriteFileExact(package.Handle(), &payloadLength, 4) &&
                         WriteFileExact(package.Handle(), container + 4, containerSize - 4) &&
                         WriteFileExact(package.Handle(), &installerEnd, 4);
    free(container);
    if (!written) {
        package.Abort();
        return PackageFailed(kInstallBuildFailed, kMsgCreatePackage, kMsgCreateHint);
    }
    if (!package.Commit()) return PackageFailed(kInstallBuildFailed, kMsgCreatePackage, kMsgCreateHint);

    Report(3, 90);
    // Longer than the dialog's 200 ms poll, so stage 3 can be seen before stage 4 follows.
    Sleep(300);
    WaitIfHeld();
    if (m_p->percentage) InterlockedExchange(m_p->percentage, 100);
    if (m_p->stage) InterlockedExchange(m_p->stage, 4);
}

} // namespace

DWORD WINAPI BuildInstallPackageThread(LPVOID param)
{
    auto* params = static_cast<InstallBuildThreadParams*>(param);
    if (!params) return 0;
    // An exception that left the thread routine would end the whole process; caught here, it
    // becomes an ordinary failure and the finished flag below is still set.
    try {
        Build(params).Run();
    } catch (...) {
        InterlockedExchange(&params->result, kInstallBuildFailed);
    }
    // The record must not be touched after this write: the dialog takes it as leave to read the
    // result and close.
    InterlockedExchange(&params->finished, 1);
    return 0;
}
