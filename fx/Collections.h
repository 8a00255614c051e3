// Collections: typed arrays (CArray), doubly-linked lists (CList) and hash maps (CMap), and the
// named classes over them (CObArray, CStringArray, CObList, CMapStringToPtr, ...).
//
// Collections of CObject* do not own their elements: the owner deletes them.
// Archive forms: an array or list writes its count (CArchive::WriteCount) and then each
// element: strings as archive strings, CObject* as archived objects, plain values as their
// little-endian bytes. A map writes its count and then key and value of each association.
// Indexes out of range are a programming error (as with any C++ array).
#pragma once
#include <windows.h>
#include <cstring>
#include <type_traits>
#include <vector>
#include "fx/Object.h"
#include "fx/FxString.h"
#include "fx/Archive.h"

// Keeps elements in a std::vector (CArray), in heap nodes linked both ways (CList) or in hash
// buckets of singly linked associations (CMap), and streams each of them through a CArchive. The
// container's Serialize handles the count and the bounds check, then passes the elements to
// SerializeElements, whose overload for the element type decides the stored form. Lists and maps
// hand out a POSITION, which is the address of a node or association in disguise and stays good
// only while that node exists. A map finds a key by its HashKey value first and by comparing keys
// second. The named classes fix the element types, and the CTypedPtr templates add casts over the
// pointer collections without storing anything of their own.
struct __POSITION {};
typedef __POSITION* POSITION;
// Marks a map iteration that has not begun. It is a value no association can have as its address,
// so GetNextAssoc can tell it from a real position and from null, which means the end.
#define BEFORE_START_POSITION ((POSITION)-1L)

// ---------------------------------------------------------------------------------------------
// Archiving of elements. Specialise SerializeElements for element types of your own that are
// not plain values.

template <class TYPE>
inline UINT FxArchivedMinSize()
{
    // A lower bound on the stored size of one element, used to reject a count the remaining data
    // cannot satisfy. Plain values take exactly sizeof(TYPE); for other types 1 is assumed, which
    // fits a string, since even an empty one stores a length byte.
    return std::is_trivially_copyable<TYPE>::value ? static_cast<UINT>(sizeof(TYPE)) : 1;
}
// A pointer is trivially copyable, so the general template would answer with the pointer's size.
// An archived object can be as short as 2 bytes, the u16 of a null pointer or of a repeated
// object, and a larger bound would refuse valid data.
template <>
inline UINT FxArchivedMinSize<CObject*>()
{
    return 2;
}

// Plain values go through as one block of memory, so their stored form is their layout in memory,
// including any padding. Changing the fields of such a type changes the archive format.
template <class TYPE>
inline void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount)
{
    if constexpr (std::is_trivially_copyable<TYPE>::value) {
        const ULONGLONG total = static_cast<ULONGLONG>(nCount) * sizeof(TYPE);
        BYTE* p = reinterpret_cast<BYTE*>(pElements);
        // Read and Write take a UINT length, while the total is 64 bits wide, so the block is
        // moved in pieces of at most 0x100000 bytes. A total of 0x280000 goes as 0x100000,
        // 0x100000 and 0x80000; a total of 0 makes no call.
        for (ULONGLONG done = 0; done < total;) {
            UINT piece = total - done > 0x100000 ? 0x100000 : static_cast<UINT>(total - done);
            // CArchive::Read reports the end of the data only by a short count, so the count has
            // to be compared here to turn it into an exception.
            if (ar.IsStoring()) ar.Write(p + done, piece);
            else if (ar.Read(p + done, piece) != piece) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
            done += piece;
        }
    } else {
        // an element type that cannot be archived as bytes needs its own SerializeElements
        (void)pElements;
        (void)nCount;
        // Reached at run time, not at compile time: a collection of such a type compiles, and
        // throws when it is serialized with this template, for arrays even when they are empty.
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    }
}

// Strings hold their text outside the object, so each one is written by its own operator in the
// archive's string form.
template <>
inline void SerializeElements<CString>(CArchive& ar, CString* pElements, INT_PTR nCount)
{
    for (INT_PTR i = 0; i < nCount; ++i) {
        if (ar.IsStoring()) ar << pElements[i];
        else ar >> pElements[i];
    }
}

// Without this specialisation the pointer values themselves would be stored. Loading creates
// objects through ReadObject with no class requested, so an element of any archived class is
// accepted, and the owner of the collection must delete them.
template <>
inline void SerializeElements<CObject*>(CArchive& ar, CObject** pElements, INT_PTR nCount)
{
    for (INT_PTR i = 0; i < nCount; ++i) {
        if (ar.IsStoring()) ar << pElements[i];
        else ar >> pElements[i];
    }
}

// Hash and equality of map keys.
inline UINT HashKey(LPCWSTR key)
{
    // Each step computes h * 33 + unit, wrapping at 32 bits. For "AB" this is 65, then 65 * 33 +
    // 66 = 2211. A null pointer hashes to 0 like the empty string.
    UINT h = 0;
    if (key)
        while (*key) h = (h << 5) + h + *key++;
    return h;
}
// Forwards to the text version, so a key has the same hash whether it comes as a CString or as a
// plain pointer.
inline UINT HashKey(const CString& key) { return HashKey(key.GetString()); }
// Pointers lose their low 4 bits, which alignment often leaves equal: 0x1230 becomes 0x123.
// Integers have their upper half folded into the lower one, so 64-bit keys that differ only above
// bit 31 still get different hashes. Text must arrive as LPCWSTR to reach the overload above; a
// non-const wide pointer would be hashed here by its address.
template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key)
{
    if constexpr (std::is_pointer<ARG_KEY>::value)
        return static_cast<UINT>(reinterpret_cast<UINT_PTR>(key) >> 4);
    else
        return static_cast<UINT>(static_cast<ULONGLONG>(key) ^ (static_cast<ULONGLONG>(key) >> 32));
}

// ---------------------------------------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    // Gives -1 for an empty array, so a loop up to and including it runs zero times.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    // New elements are value-initialised (0, null, empty). The grow step is accepted for
    // compatibility; storage grows geometrically.
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1)
    {
        (void)nGrowBy;
        // A negative size counts as 0. Growing may move the storage, which invalidates pointers
        // and references obtained from GetData, GetAt or operator[].
        m_data.resize(nNewSize > 0 ? static_cast<size_t>(nNewSize) : 0);
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { m_data.clear(); }

    const TYPE& GetAt(INT_PTR i) const { return m_data[i]; }
    TYPE& GetAt(INT_PTR i) { return m_data[i]; }
    void SetAt(INT_PTR i, ARG_TYPE e) { m_data[i] = e; }
    const TYPE& ElementAt(INT_PTR i) const { return m_data[i]; }
    TYPE& ElementAt(INT_PTR i) { return m_data[i]; }
    const TYPE* GetData() const { return m_data.data(); }
    TYPE* GetData() { return m_data.data(); }
    const TYPE& operator[](INT_PTR i) const { return m_data[i]; }
    TYPE& operator[](INT_PTR i) { return m_data[i]; }

    void SetAtGrow(INT_PTR i, ARG_TYPE e)
    {
        // Index 5 in an array of 3 makes the size 6; elements 3 and 4 are left value-initialised.
        if (i >= GetSize()) SetSize(i + 1);
        m_data[i] = e;
    }
    INT_PTR Add(ARG_TYPE e)
    {
        m_data.push_back(e);
        return GetSize() - 1;
    }
    // Appends the other array's elements; returns the index of the first one.
    INT_PTR Append(const CArray& src)
    {
        INT_PTR first = GetSize();
        m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        return first;
    }
    // Replaces the contents. For pointer elements only the pointers are duplicated, so both arrays
    // then refer to the same objects.
    void Copy(const CArray& src)
    {
        if (&src != this) m_data = src.m_data;
    }
    void InsertAt(INT_PTR nIndex, ARG_TYPE e, INT_PTR nCount = 1)
    {
        if (nCount <= 0) return;
        // An index past the end first pads the array up to it: size 2, index 5 and count 2 give
        // size 7, with elements 2 to 4 value-initialised.
        if (nIndex >= GetSize()) SetSize(nIndex);
        TYPE copy(e);   // e may refer into the array itself
        m_data.insert(m_data.begin() + nIndex, static_cast<size_t>(nCount), copy);
    }
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray)
    {
        if (!pNewArray || pNewArray->IsEmpty()) return;
        if (nStartIndex >= GetSize()) SetSize(nStartIndex);
        // pNewArray may be this very array, and a vector must not be given its own iterators as
        // the range to insert.
        std::vector<TYPE> copy(pNewArray->m_data);
        m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
    }
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1)
    {
        if (nIndex < 0 || nCount <= 0 || nIndex >= GetSize()) return;
        // The count is cut at the end of the array: with 5 elements, index 3 and count 10 remove
        // elements 3 and 4. Objects behind pointer elements are not deleted.
        INT_PTR end = nIndex + nCount > GetSize() ? GetSize() : nIndex + nCount;
        m_data.erase(m_data.begin() + nIndex, m_data.begin() + end);
    }

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<ULONGLONG>(m_data.size()));
        } else {
            ULONGLONG n = ar.ReadCount();
            // The check comes before the resize, so that a damaged count cannot cause a huge
            // allocation. A count of 1000 in a CDWordArray asks for 4000 remaining bytes.
            ar.CheckRemaining(n * FxArchivedMinSize<TYPE>());
            // The old elements are dropped only after the count has been accepted, so an exception
            // up to here leaves the array as it was. One thrown later leaves the new size, with
            // the unread elements value-initialised.
            m_data.clear();
            SetSize(static_cast<INT_PTR>(n));
        }
        SerializeElements<TYPE>(ar, m_data.data(), GetSize());
    }

protected:
    std::vector<TYPE> m_data;
};

class CObArray : public CArray<CObject*, CObject*> {
    DECLARE_SERIAL(CObArray)
};
// The elements are bare addresses, which mean nothing outside the process that made them; unlike
// CObArray it has no DECLARE_SERIAL.
class CPtrArray : public CArray<void*, void*> {
    DECLARE_DYNAMIC(CPtrArray)
};
class CByteArray : public CArray<BYTE, BYTE> {
    DECLARE_SERIAL(CByteArray)
};
class CWordArray : public CArray<WORD, WORD> {
    DECLARE_SERIAL(CWordArray)
};
class CDWordArray : public CArray<DWORD, DWORD> {
    DECLARE_SERIAL(CDWordArray)
};
class CUIntArray : public CArray<UINT, UINT> {
    DECLARE_DYNAMIC(CUIntArray)
};
class CStringArray : public CArray<CString, const CString&> {
    DECLARE_SERIAL(CStringArray)
};

// An array of pointers of one type over CObArray or CPtrArray.
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
public:
    TYPE GetAt(INT_PTR i) const { return static_cast<TYPE>(BASE_CLASS::GetAt(i)); }
    // Reinterprets the stored slot itself, so that the caller can assign through the reference. No
    // address adjustment takes place as with static_cast, so over CObArray the CObject part must
    // lie at the very start of the class TYPE points to.
    TYPE& ElementAt(INT_PTR i) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(i)); }
    void SetAt(INT_PTR i, TYPE e) { BASE_CLASS::SetAt(i, e); }
    void SetAtGrow(INT_PTR i, TYPE e) { BASE_CLASS::SetAtGrow(i, e); }
    INT_PTR Add(TYPE e) { return BASE_CLASS::Add(e); }
    void InsertAt(INT_PTR i, TYPE e, INT_PTR n = 1) { BASE_CLASS::InsertAt(i, e, n); }
    TYPE operator[](INT_PTR i) const { return static_cast<TYPE>(BASE_CLASS::GetAt(i)); }
    TYPE& operator[](INT_PTR i) { return ElementAt(i); }
};

// ---------------------------------------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList : public CObject {
protected:
    // Nodes never move, so a POSITION survives insertions and the removal of other elements. A
    // null pNext or pPrev marks the tail or the head.
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    CList() = default;
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // The list must not be empty: the head, like the tail below, is dereferenced without a test.
    TYPE& GetHead() { return m_pHead->data; }
    const TYPE& GetHead() const { return m_pHead->data; }
    TYPE& GetTail() { return m_pTail->data; }
    const TYPE& GetTail() const { return m_pTail->data; }

    TYPE RemoveHead()
    {
        CNode* n = m_pHead;
        // The value is copied out first because Unlink deletes the node.
        TYPE r = n->data;
        Unlink(n);
        return r;
    }
    TYPE RemoveTail()
    {
        CNode* n = m_pTail;
        TYPE r = n->data;
        Unlink(n);
        return r;
    }
    POSITION AddHead(ARG_TYPE e) { return InsertBefore(ToPos(m_pHead), e); }
    POSITION AddTail(ARG_TYPE e) { return InsertAfter(ToPos(m_pTail), e); }
    void AddHead(const CList* pNewList)
    {
        // Walks the source backwards so that its order is kept: adding [a, b] to [c] inserts b,
        // then a, and gives [a, b, c]. The source must be another list, since the walk follows the
        // links that each insertion changes.
        for (POSITION p = pNewList->GetTailPosition(); p;) AddHead(pNewList->GetPrev(p));
    }
    void AddTail(const CList* pNewList)
    {
        for (POSITION p = pNewList->GetHeadPosition(); p;) AddTail(pNewList->GetNext(p));
    }
    void RemoveAll()
    {
        for (CNode* n = m_pHead; n;) {
            // The link is read before the node that holds it is deleted.
            CNode* next = n->pNext;
            delete n;
            n = next;
        }
        m_pHead = m_pTail = nullptr;
        m_nCount = 0;
    }

    POSITION GetHeadPosition() const { return ToPos(m_pHead); }
    POSITION GetTailPosition() const { return ToPos(m_pTail); }
    // The element at pos; pos moves to the next (previous) one, null after the last.
    TYPE& GetNext(POSITION& pos)
    {
        CNode* n = FromPos(pos);
        // pos must not be null on entry. It has already moved on when the element is returned, so
        // a caller that kept the old position may remove that element and continue the walk.
        pos = ToPos(n->pNext);
        return n->data;
    }
    const TYPE& GetNext(POSITION& pos) const
    {
        CNode* n = FromPos(pos);
        pos = ToPos(n->pNext);
        return n->data;
    }
    TYPE& GetPrev(POSITION& pos)
    {
        CNode* n = FromPos(pos);
        pos = ToPos(n->pPrev);
        return n->data;
    }
    const TYPE& GetPrev(POSITION& pos) const
    {
        CNode* n = FromPos(pos);
        pos = ToPos(n->pPrev);
        return n->data;
    }
    TYPE& GetAt(POSITION pos) { return FromPos(pos)->data; }
    const TYPE& GetAt(POSITION pos) const { return FromPos(pos)->data; }
    void SetAt(POSITION pos, ARG_TYPE e) { FromPos(pos)->data = e; }
    void RemoveAt(POSITION pos) { Unlink(FromPos(pos)); }

    // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION pos, ARG_TYPE e)
    {
        CNode* at = FromPos(pos);
        // The node is created before any link changes; if the allocation or the copy throws, the
        // list is untouched.
        CNode* n = new CNode{nullptr, nullptr, e};
        if (!at) at = m_pHead;
        n->pNext = at;
        // at is still null here only when the list is empty, and then m_pTail is null too.
        // Inserting B before C in [A, C] sets pNext to C and pPrev to A, and Link then points both
        // neighbours at B.
        n->pPrev = at ? at->pPrev : m_pTail;
        Link(n);
        return ToPos(n);
    }
    POSITION InsertAfter(POSITION pos, ARG_TYPE e)
    {
        CNode* at = FromPos(pos);
        CNode* n = new CNode{nullptr, nullptr, e};
        if (!at) at = m_pTail;
        n->pPrev = at;
        n->pNext = at ? at->pNext : m_pHead;
        Link(n);
        return ToPos(n);
    }

    // Position of the first element equal to searchValue after startAfter (null: from the head).
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        // The element at startAfter itself is not examined, so passing the last result back finds
        // the next match. Pointer elements are compared by address, not by what they point to.
        CNode* n = startAfter ? FromPos(startAfter)->pNext : m_pHead;
        for (; n; n = n->pNext)
            if (n->data == searchValue) return ToPos(n);
        return nullptr;
    }
    POSITION FindIndex(INT_PTR nIndex) const
    {
        // An index outside the list gives null instead of a position. A valid one is reached by
        // stepping from the head, so the cost grows with the index.
        if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
        CNode* n = m_pHead;
        while (nIndex--) n = n->pNext;
        return ToPos(n);
    }

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<ULONGLONG>(m_nCount));
            for (CNode* n = m_pHead; n; n = n->pNext) SerializeElements<TYPE>(ar, &n->data, 1);
        } else {
            ULONGLONG count = ar.ReadCount();
            ar.CheckRemaining(count * FxArchivedMinSize<TYPE>());
            for (ULONGLONG i = 0; i < count; ++i) {
                TYPE e{};
                SerializeElements<TYPE>(ar, &e, 1);
                // Elements are appended to whatever the list already holds, unlike
                // CArray::Serialize, which replaces its contents. If a later element throws, those
                // read so far stay in the list.
                AddTail(e);
            }
        }
    }

protected:
    static POSITION ToPos(CNode* n) { return reinterpret_cast<POSITION>(n); }
    static CNode* FromPos(POSITION p) { return reinterpret_cast<CNode*>(p); }
    // Expects both links of n to be set already, and makes the neighbours, or the head and tail
    // where a link is null, point back at it.
    void Link(CNode* n)
    {
        if (n->pPrev) n->pPrev->pNext = n;
        else m_pHead = n;
        if (n->pNext) n->pNext->pPrev = n;
        else m_pTail = n;
        ++m_nCount;
    }
    // Frees the node as well as detaching it, so its position and any reference to its data are
    // dead afterwards.
    void Unlink(CNode* n)
    {
        if (n->pPrev) n->pPrev->pNext = n->pNext;
        else m_pHead = n->pNext;
        if (n->pNext) n->pNext->pPrev = n->pPrev;
        else m_pTail = n->pPrev;
        --m_nCount;
        delete n;
    }

    CNode* m_pHead = nullptr;
    CNode* m_pTail = nullptr;
    INT_PTR m_nCount = 0;
};

class CObList : public CList<CObject*, CObject*> {
    DECLARE_SERIAL(CObList)
};
class CPtrList : public CList<void*, void*> {
    DECLARE_DYNAMIC(CPtrList)
};
class CStringList : public CList<CString, const CString&> {
    DECLARE_SERIAL(CStringList)
};

// A list of pointers of one type over CObList or CPtrList.
template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
public:
    // The cast only selects the non-const accessor of the base; the list is not changed. The
    // pointer is returned by value, so an element is replaced through SetAt.
    TYPE GetHead() const { return static_cast<TYPE>(const_cast<CTypedPtrList*>(this)->BASE_CLASS::GetHead()); }
    TYPE GetTail() const { return static_cast<TYPE>(const_cast<CTypedPtrList*>(this)->BASE_CLASS::GetTail()); }
    TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
    TYPE GetNext(POSITION& pos) const
    {
        return static_cast<TYPE>(const_cast<CTypedPtrList*>(this)->BASE_CLASS::GetNext(pos));
    }
    TYPE GetPrev(POSITION& pos) const
    {
        return static_cast<TYPE>(const_cast<CTypedPtrList*>(this)->BASE_CLASS::GetPrev(pos));
    }
    TYPE GetAt(POSITION pos) const { return static_cast<TYPE>(const_cast<CTypedPtrList*>(this)->BASE_CLASS::GetAt(pos)); }
    // Declaring this name hides both AddHead forms of the base; adding a whole list needs the call
    // qualified with the base class. The same holds for AddTail.
    POSITION AddHead(TYPE e) { return BASE_CLASS::AddHead(e); }
    POSITION AddTail(TYPE e) { return BASE_CLASS::AddTail(e); }
    void SetAt(POSITION pos, TYPE e) { BASE_CLASS::SetAt(pos, e); }
};

// ---------------------------------------------------------------------------------------------

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
protected:
    // The full hash is kept beside the key, so a search can skip most unequal keys without
    // comparing them, and iteration can find the bucket again.
    struct CAssoc {
        CAssoc* pNext;
        UINT nHashValue;
        KEY key;
        VALUE value;
    };

public:
    explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    UINT GetHashTableSize() const { return static_cast<UINT>(m_table.size()); }
    // Sets the number of buckets; only while the map is empty.
    void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE)
    {
        (void)bAllocNow;
        // A filled map is left alone because each association sits in the bucket chosen by the
        // current table size. The table never grows by itself, so a map meant for many keys should
        // be sized here first.
        if (m_nCount == 0 && nHashSize > 0) m_table.assign(nHashSize, nullptr);
    }

    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        // When the key is missing, rValue keeps the value it had.
        CAssoc* a = Find(key, HashKey(key));
        if (!a) return FALSE;
        rValue = a->value;
        return TRUE;
    }
    // The value of key, added (value-initialised) when missing.
    VALUE& operator[](ARG_KEY key)
    {
        UINT h = HashKey(key);
        CAssoc* a = Find(key, h);
        if (a) return a->value;
        // The table is created on the first insertion. With 17 buckets the hash 2211 of "AB" falls
        // into bucket 2211 % 17 = 1.
        if (m_table.empty()) m_table.assign(17, nullptr);
        a = new CAssoc{nullptr, h, KEY(key), VALUE()};
        UINT b = h % m_table.size();
        // The new association goes to the front of its bucket. It is never moved later, so the
        // returned reference holds until the key is removed.
        a->pNext = m_table[b];
        m_table[b] = a;
        ++m_nCount;
        return a->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key)
    {
        if (m_table.empty()) return FALSE;
        UINT h = HashKey(key);
        // pp addresses the link that leads to the association, either the bucket head or the pNext
        // of the one before, so a single assignment unlinks it in both cases.
        for (CAssoc** pp = &m_table[h % m_table.size()]; *pp; pp = &(*pp)->pNext) {
            if ((*pp)->nHashValue == h && (*pp)->key == key) {
                CAssoc* a = *pp;
                *pp = a->pNext;
                delete a;
                --m_nCount;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll()
    {
        // The reference lets each bucket be reset in place; the table keeps its size for reuse.
        for (CAssoc*& head : m_table) {
            for (CAssoc* a = head; a;) {
                CAssoc* next = a->pNext;
                delete a;
                a = next;
            }
            head = nullptr;
        }
        m_nCount = 0;
    }

    // Iteration in no particular order: GetStartPosition, then GetNextAssoc until the
    // position is null. The map must not change during the iteration.
    POSITION GetStartPosition() const { return m_nCount ? BEFORE_START_POSITION : nullptr; }
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        CAssoc* a = rNextPosition == BEFORE_START_POSITION ? FirstFrom(0) : reinterpret_cast<CAssoc*>(rNextPosition);
        // With no association left to give, rKey and rValue are not touched.
        if (!a) {
            rNextPosition = nullptr;
            return;
        }
        rKey = a->key;
        rValue = a->value;
        // Follows the chain first, then goes on to the next filled bucket: after the last
        // association of bucket 1 the search resumes at bucket 2. FirstFrom gives null past the
        // last bucket, which ends the iteration.
        CAssoc* next = a->pNext ? a->pNext : FirstFrom(a->nHashValue % m_table.size() + 1);
        rNextPosition = reinterpret_cast<POSITION>(next);
    }

    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar.WriteCount(static_cast<ULONGLONG>(m_nCount));
            for (CAssoc* head : m_table)
                for (CAssoc* a = head; a; a = a->pNext) {
                    SerializeElements<KEY>(ar, &a->key, 1);
                    SerializeElements<VALUE>(ar, &a->value, 1);
                }
        } else {
            ULONGLONG n = ar.ReadCount();
            // Each association needs at least the minimum of its key plus that of its value, for
            // example 2 + 2 bytes in a CMapWordToOb.
            ar.CheckRemaining(n * (FxArchivedMinSize<KEY>() + FxArchivedMinSize<VALUE>()));
            for (ULONGLONG i = 0; i < n; ++i) {
                KEY k{};
                VALUE v{};
                SerializeElements<KEY>(ar, &k, 1);
                SerializeElements<VALUE>(ar, &v, 1);
                // Loading merges into the present contents, and a key that already exists gets the
                // new value. Hashes are not stored but computed again here, so the table size may
                // differ from that of the map that was saved.
                SetAt(k, v);
            }
        }
    }

protected:
    CAssoc* Find(ARG_KEY key, UINT h) const
    {
        // A map that was never filled or sized has no buckets, and the modulo below would divide
        // by zero.
        if (m_table.empty()) return nullptr;
        for (CAssoc* a = m_table[h % m_table.size()]; a; a = a->pNext)
            if (a->nHashValue == h && a->key == key) return a;
        return nullptr;
    }
    CAssoc* FirstFrom(size_t bucket) const
    {
        for (; bucket < m_table.size(); ++bucket)
            if (m_table[bucket]) return m_table[bucket];
        return nullptr;
    }

    std::vector<CAssoc*> m_table;
    INT_PTR m_nCount = 0;
};

// Keys are stored as CString but passed as LPCWSTR, so the hash is taken over the characters. Case
// matters: "AB" hashes to 2211 and "ab" to 3299, which makes them separate keys.
class CMapStringToPtr : public CMap<CString, LPCWSTR, void*, void*> {
    DECLARE_DYNAMIC(CMapStringToPtr)
};
class CMapStringToOb : public CMap<CString, LPCWSTR, CObject*, CObject*> {
    DECLARE_SERIAL(CMapStringToOb)
};
class CMapStringToString : public CMap<CString, LPCWSTR, CString, LPCWSTR> {
    DECLARE_SERIAL(CMapStringToString)
};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
    DECLARE_DYNAMIC(CMapPtrToPtr)
};
class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
    DECLARE_DYNAMIC(CMapPtrToWord)
};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
    DECLARE_DYNAMIC(CMapWordToPtr)
};
class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*> {
    DECLARE_SERIAL(CMapWordToOb)
};
