// The names created in one folder while a test acts, as the system reports them
// (ReadDirectoryChangesW): for checking where a writer puts its temporary files, which are gone
// again once it is done.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

class FolderWatch {
public:
    explicit FolderWatch(const std::u16string& folder)
    {
        m_folder = CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
        m_overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        Arm();
    }
    ~FolderWatch()
    {
        if (m_folder != INVALID_HANDLE_VALUE) {
            CancelIo(m_folder);
            CloseHandle(m_folder);
        }
        if (m_overlapped.hEvent) CloseHandle(m_overlapped.hEvent);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool Watching() const { return m_armed; }

    // The names of every file or folder added since the watch began, in order; waits until no
    // report has come for a little while.
    std::vector<std::u16string> Added()
    {
        while (m_armed && WaitForSingleObject(m_overlapped.hEvent, 300) == WAIT_OBJECT_0) {
            DWORD got = 0;
            if (!GetOverlappedResult(m_folder, &m_overlapped, &got, FALSE)) break;
            for (DWORD at = 0; got && at + sizeof(FILE_NOTIFY_INFORMATION) <= got;) {
                const auto* info = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(m_buffer + at);
                if (info->Action == FILE_ACTION_ADDED || info->Action == FILE_ACTION_RENAMED_NEW_NAME)
                    m_added.emplace_back(info->FileName, info->FileNameLength / sizeof(WCHAR));
                if (!info->NextEntryOffset) break;
                at += info->NextEntryOffset;
            }
            Arm();
        }
        return m_added;
    }

private:
    void Arm()
    {
        ResetEvent(m_overlapped.hEvent);
        m_armed = m_folder != INVALID_HANDLE_VALUE &&
                  ReadDirectoryChangesW(m_folder, m_buffer, sizeof m_buffer, FALSE,
                                        FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME, nullptr, &m_overlapped,
                                        nullptr);
    }

    HANDLE m_folder = INVALID_HANDLE_VALUE;
    OVERLAPPED m_overlapped = {};
    alignas(DWORD) BYTE m_buffer[65536];
    bool m_armed = false;
    std::vector<std::u16string> m_added;
};
