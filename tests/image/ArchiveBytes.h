// Archive forms as bytes for the archive tests: an object stored through an archive into memory,
// and bytes read back into an object.
#pragma once
#include "tests/support/TestSupport.h"
#include "fx/fx.h"
#include <vector>

// The bytes the object's Serialize writes.
template <class T>
std::vector<BYTE> StoreToBytes(T& object)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> out(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

// Reads the bytes into the object; the cause of the archive exception it throws, or -1.
template <class T>
int LoadFromBytes(const std::vector<BYTE>& bytes, T& object)
{
    std::vector<BYTE> copy(bytes);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load);
    try {
        object.Serialize(ar);
    } catch (CArchiveException* e) {
        const int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}
