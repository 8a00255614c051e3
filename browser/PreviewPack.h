// The folder pack of the preview cache: one file per listed folder that holds a copy of the
// cache records of the folder's files, so that listing a folder whose previews are cached reads
// one file instead of opening one cache file per item. The pack is derived: the cache files stay
// what other runs read, a missing, damaged or foreign pack is ignored, and it is written again
// once a listing's previews are complete and it no longer matches the folder.
//
// It lies in a bucket folder of the cache's "@" sub-folder under a name made from the folder's
// path ("%08x_@folder_%08x.pack", the two halves of a 64-bit FNV-1a hash of the folder in upper
// case), so the cache's trimming and emptying treat it as one more cache file. A pack that an
// earlier version wrote at the top of the "@" sub-folder is still read, and deleted once the
// folder's pack is written again. Layout, little-endian:
//   "OrvPack1" (8 bytes), entry count (u32), folder length (u32, UTF-16 units), the folder;
//   then per entry: name length (u16, UTF-16 units, 1 to 260), the name, DOS date, DOS time,
//   size (u32 each), form (u32: 0 raster record, 1 icon record), record length (u32), the
//   record's bytes as its cache file holds them.
// An entry serves an item only when its name, date, time, size and form are the item's: a file
// changed since the pack was written is looked up in its cache file as before.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>
#include "common/MappedFileView.h"
#include "fx/FxString.h"

class CExplorerElement;

class CPreviewPack {
public:
    CPreviewPack() = default;
    CPreviewPack(const CPreviewPack&) = delete;
    CPreviewPack& operator=(const CPreviewPack&) = delete;
    ~CPreviewPack() { Clear(); }

    // The pack's path for a folder (with or without its trailing backslash).
    static CString PathOf(const CString& folder);
    // Where an earlier version wrote it, when the "@" sub-folder holds files at its top level;
    // else empty.
    static CString FlatPathOf(const CString& folder);

    // Reads the pack of folder when the cache is used there; an absent, unreadable, damaged or
    // foreign pack leaves this one empty. FALSE when empty. The pack file is mapped, not copied:
    // its pages are read as its entries are parsed and served, and the view is held until Clear
    // (or another Load or Parse), so a pack of many previews costs no copy of its whole length.
    // A pack cut short by another program while it is held, or whose pages fail to read, is
    // dropped at the next entry served (the records served before it stand).
    BOOL Load(const CString& folder);
    // Takes the bytes of a pack of folder; FALSE (and empty) when they are not a whole pack of it.
    BOOL Parse(std::vector<BYTE> bytes, const CString& folder);
    void Clear();

    // Fills the element's preview from its entry; FALSE (the element untouched) when there is no
    // entry of the element's state, its record is damaged or marked failed, or the pack's file
    // could no longer be read (the pack is then emptied).
    BOOL Fill(CExplorerElement& e);
    int GetCount() const { return static_cast<int>(m_entries.size()); }

    // Writes the pack of folder holding the records of the elements (each must show a preview
    // read from or written to the cache for its present state); false when it was not written.
    static bool Write(const CString& folder, const std::vector<CExplorerElement*>& elements);

private:
    static CString PackName(const CString& folder);
    // Reads the entries of the pack bytes at data; FALSE (and no entries) when they are not a
    // whole pack of folder.
    BOOL ParseEntries(const BYTE* data, size_t size, const CString& folder);
    struct Entry {
        uint32_t date, time, size, form;
        size_t offset, length;
    };
    std::vector<BYTE> m_bytes;        // the bytes Parse took
    CMappedFileView m_view;           // or the mapped view of the pack file Load read
    const BYTE* m_data = nullptr;     // the pack's bytes: one of the two
    std::vector<BYTE> m_record;       // a record copied out of the view, checked, then read
    CString m_folder;   // with its trailing backslash
    std::unordered_map<std::u16string, Entry> m_entries;
};
