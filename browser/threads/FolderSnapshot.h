// The contents of one folder at one moment (its sub-folders and the files of a kind the program
// knows, each with its last-write time as a DOS date and time) and the comparison of two such
// snapshots into change lines.
//
// A change line is one upper-case letter followed directly by an entry name (no path):
//   "N" + name  the entry is new in the folder (name from the new snapshot)
//   "D" + name  the entry has gone (name from the old snapshot)
//   "M" + name  the entry is in both and its DOS date-time differs (name from the old snapshot)
// Files of an unknown kind never appear in a snapshot, so they never give lines.
#pragma once
#include <windows.h>
#include <cstdint>
#include "fx/Collections.h"
#include "fx/FxString.h"

struct FolderSnapshotEntry {
    LPWSTR name = nullptr;       // heap copy, owned by the entry
    uint32_t dosDateTime = 0;    // DOS date << 16 | DOS time of the last write (UTC)
    FolderSnapshotEntry* next = nullptr;
};

// A singly linked list of entries in ascending lstrcmpW order of their names; it owns them.
class FolderSnapshot {
public:
    FolderSnapshot() = default;
    ~FolderSnapshot() { Free(); }
    FolderSnapshot(const FolderSnapshot&) = delete;
    FolderSnapshot& operator=(const FolderSnapshot&) = delete;

    void Free();
    // Exchanges the entries of two snapshots.
    void Swap(FolderSnapshot& other);
    const FolderSnapshotEntry* First() const { return m_head; }
    BOOL IsEmpty() const { return m_head == nullptr; }
    size_t GetCount() const;

    FolderSnapshotEntry* m_head = nullptr;
};

// Inserts a copy of the name in front of the first entry whose name compares greater
// (lstrcmpW): an equal name goes behind the existing one. Nothing is inserted when memory for
// the entry or its name cannot be had.
void FolderSnapshotInsert(FolderSnapshot& snapshot, LPCWSTR name, uint32_t dosDateTime);

// Frees every entry, then (unless folder is empty) fills the snapshot from the folder: every
// sub-folder but "." and "..", every file whose kind is known (MacBinary-kind files only when
// their content is MacBinary). A folder that cannot be listed gives an empty snapshot. When
// stopEvent is given and becomes signalled during the listing, the listing ends early and the
// function returns FALSE (the snapshot is then incomplete and must not be used).
BOOL FolderSnapshotTake(FolderSnapshot& snapshot, LPCWSTR folder, HANDLE stopEvent = nullptr);

// Appends to changeList the lines that turn old into new (see the top of this file); changes
// neither snapshot. Names are matched without regard to the case of A-Z.
void FolderSnapshotCompare(const FolderSnapshot& oldSnapshot, const FolderSnapshot& newSnapshot,
                           CStringArray& changeList);

// Removes and frees the first entry whose name equals the name without regard to the case of
// A-Z; FALSE when no entry has it. The entry's DOS date-time is given back through dosDateTime.
BOOL FolderSnapshotRemove(FolderSnapshot& snapshot, LPCWSTR name, uint32_t* dosDateTime = nullptr);
