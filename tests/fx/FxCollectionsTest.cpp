// Arrays, lists and maps; run-time classes and creation by class.
#include "tests/support/TestSupport.h"
#include "fx/fx.h"
#include <algorithm>
#include <set>

// Checks run-time class information and the array, list and map classes. Three small classes form
// the hierarchy: two can be created by class, one deriving from the other, and a third can only be
// identified. Their objects also serve as elements for the pointer collections, which hold the
// addresses without owning the objects. The collection tests change one container step by step, so
// each expected value depends on the edits before it. The map test ends by archiving a map through
// a memory file and loading it into a fresh one.
class CFxTestShape : public CObject {
    DECLARE_DYNCREATE(CFxTestShape)
};
IMPLEMENT_DYNCREATE(CFxTestShape, CObject)

class CFxTestCircle : public CFxTestShape {
    // Naming CFxTestShape as the base in the matching IMPLEMENT line is what makes IsKindOf find
    // the shape from a circle.
    DECLARE_DYNCREATE(CFxTestCircle)
};
IMPLEMENT_DYNCREATE(CFxTestCircle, CFxTestShape)

class CFxTestAbstract : public CObject {
    // DYNAMIC gives the class its name and base but no way to create it, so CreateObject returns
    // null for it below.
    DECLARE_DYNAMIC(CFxTestAbstract)
};
IMPLEMENT_DYNAMIC(CFxTestAbstract, CObject)

namespace {

// Copies the elements out through GetSize and operator[], so that one comparison covers both
// length and content. The decay strips the reference that operator[] may return, as a vector
// cannot hold references.
template <class A>
std::vector<typename std::decay<decltype(std::declval<A&>()[0])>::type> Items(A& a)
{
    std::vector<typename std::decay<decltype(a[0])>::type> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) v.push_back(a[i]);
    return v;
}

}  // namespace

TEST(FxObject, RuntimeClassesAndCreationByClass)
{
    CObject* ob = RUNTIME_CLASS(CFxTestCircle)->CreateObject();
    ASSERT_TRUE(ob != nullptr);
    EXPECT_TRUE(ob->IsKindOf(RUNTIME_CLASS(CFxTestCircle)));
    EXPECT_TRUE(ob->IsKindOf(RUNTIME_CLASS(CFxTestShape)));
    EXPECT_TRUE(ob->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(ob->IsKindOf(RUNTIME_CLASS(CFxTestAbstract)));
    EXPECT_STREQ(ob->GetRuntimeClass()->m_lpszClassName, "CFxTestCircle");
    // DYNCREATE allows creation but not archiving; that takes the SERIAL macros.
    EXPECT_FALSE(ob->IsSerializable());
    delete ob;

    EXPECT_EQ(CRuntimeClass::FromName("CFxTestShape"), RUNTIME_CLASS(CFxTestShape));
    EXPECT_EQ(CRuntimeClass::FromName(u"CFxTestShape"), RUNTIME_CLASS(CFxTestShape));
    EXPECT_EQ(CRuntimeClass::FromName("CNoSuchClass"), nullptr);
    EXPECT_EQ(RUNTIME_CLASS(CFxTestAbstract)->CreateObject(), nullptr);   // not creatable by class
    CObject* byName = CRuntimeClass::CreateObject(u"CFxTestShape");
    ASSERT_TRUE(byName != nullptr);
    EXPECT_EQ(byName->GetRuntimeClass(), RUNTIME_CLASS(CFxTestShape));
    delete byName;
    EXPECT_TRUE(CStringArray().IsSerializable());
}

TEST(FxCollections, ArrayEditing)
{
    CDWordArray a;
    for (DWORD i = 0; i < 5; ++i) a.Add(i);
    // The arguments are index, value and count: two copies of 100 go in before the old element 2.
    a.InsertAt(2, 100, 2);
    EXPECT_EQ(Items(a), (std::vector<DWORD>{0, 1, 100, 100, 2, 3, 4}));
    a.RemoveAt(1, 3);
    EXPECT_EQ(Items(a), (std::vector<DWORD>{0, 2, 3, 4}));
    a.RemoveAt(3, 10);   // a count past the end removes to the end
    EXPECT_EQ(a.GetUpperBound(), 2);
    // The array has three elements here. Setting index 5 grows it to six, and the skipped elements
    // 3 and 4 become 0.
    a.SetAtGrow(5, 9);
    EXPECT_EQ(Items(a), (std::vector<DWORD>{0, 2, 3, 0, 0, 9}));
    // The 9 has to arrive intact although inserting shifts the elements and may move their
    // storage.
    a.InsertAt(0, a[5]);   // an element of the array itself
    EXPECT_EQ(a[0], 9u);
    CDWordArray b;
    b.Copy(a);
    // Append returns the index of the first element it added, which is the old size, 7.
    EXPECT_EQ(b.Append(a), 7);
    EXPECT_EQ(b.GetSize(), 14);
    a.SetSize(2);
    EXPECT_EQ(Items(a), (std::vector<DWORD>{9, 0}));
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());

    CStringArray s;
    s.Add(u"x");
    s.Add(CString(u"y"));
    s.InsertAt(1, u"between");
    EXPECT_TRUE(s[1] == u"between");
    EXPECT_EQ(s.GetCount(), 3);

    CFxTestCircle c1, c2;
    // The typed wrapper keeps CObArray's storage but takes and returns CFxTestCircle*, so the read
    // below needs no cast.
    CTypedPtrArray<CObArray, CFxTestCircle*> typed;
    typed.Add(&c1);
    typed.Add(&c2);
    CFxTestCircle* back = typed[1];
    EXPECT_EQ(back, &c2);
}

TEST(FxCollections, ListNavigationAndEditing)
{
    CStringList l;
    l.AddTail(u"b");
    l.AddTail(u"c");
    l.AddHead(u"a");
    POSITION pc = l.Find(u"c");
    ASSERT_TRUE(pc != nullptr);
    // Inserting next to an element leaves its POSITION valid, so pc serves for both calls.
    l.InsertBefore(pc, u"b2");
    l.InsertAfter(pc, u"d");
    std::vector<u16> forward, backward;
    // GetNext returns the element at p and then moves p on; p becomes null after the last one,
    // which ends the loop.
    for (POSITION p = l.GetHeadPosition(); p;) forward.push_back(u16(l.GetNext(p).GetString()));
    for (POSITION p = l.GetTailPosition(); p;) backward.push_back(u16(l.GetPrev(p).GetString()));
    EXPECT_EQ(forward, (std::vector<u16>{u"a", u"b", u"b2", u"c", u"d"}));
    EXPECT_EQ(backward, (std::vector<u16>{u"d", u"c", u"b2", u"b", u"a"}));
    EXPECT_TRUE(l.GetAt(l.FindIndex(2)) == u"b2");
    EXPECT_EQ(l.FindIndex(5), nullptr);
    l.RemoveAt(l.Find(u"b2"));
    EXPECT_TRUE(l.RemoveHead() == u"a");
    EXPECT_TRUE(l.RemoveTail() == u"d");
    EXPECT_EQ(l.GetCount(), 2);
    EXPECT_TRUE(l.GetHead() == u"b");
    EXPECT_TRUE(l.GetTail() == u"c");

    CObList obs;
    CFxTestShape s1, s2;
    obs.AddTail(&s1);
    obs.AddTail(&s2);
    CObList more;
    more.AddTail(&s2);
    // Passing a list appends its elements, not the list itself, so obs now holds s1, s2, s2.
    obs.AddTail(&more);
    EXPECT_EQ(obs.GetCount(), 3);
    EXPECT_EQ(obs.Find(&s2), obs.FindIndex(1));
    // The search starts after the given position, so it finds the second s2 and not the one it
    // started from.
    EXPECT_EQ(obs.Find(&s2, obs.FindIndex(1)), obs.FindIndex(2));
}

TEST(FxCollections, MapsLookupRemoveAndIterate)
{
    CMapStringToPtr m;
    int a = 1, b = 2;
    m.SetAt(u"alpha", &a);
    // Unlike Lookup, operator[] creates the entry when the key is missing.
    m[u"beta"] = &b;
    void* p = nullptr;
    EXPECT_TRUE(m.Lookup(u"alpha", p));
    EXPECT_EQ(p, &a);
    EXPECT_FALSE(m.Lookup(u"ALPHA", p));   // keys compare exactly
    EXPECT_EQ(m.GetCount(), 2);

    CMapStringToString ss;
    for (int i = 0; i < 200; ++i) {
        CString k, v;
        k.Format(u"key%d", i);
        v.Format(u"value%d", i * 2);
        ss.SetAt(k, v);
    }
    // The key exists already, so its value is replaced and the count stays at 200.
    ss.SetAt(u"key7", u"seven");
    EXPECT_EQ(ss.GetCount(), 200);
    EXPECT_TRUE(ss.RemoveKey(u"key3"));
    EXPECT_FALSE(ss.RemoveKey(u"key3"));
    CString v;
    EXPECT_TRUE(ss.Lookup(u"key7", v));
    EXPECT_TRUE(v == u"seven");
    std::set<u16> seen;
    POSITION pos = ss.GetStartPosition();
    while (pos) {
        CString k, val;
        // Hands out the current pair and moves pos on; pos is null after the last pair. The order
        // is that of the table, so the keys are collected in a set.
        ss.GetNextAssoc(pos, k, val);
        seen.insert(u16(k.GetString()));
    }
    EXPECT_EQ(seen.size(), 199u);
    EXPECT_EQ(seen.count(u"key3"), 0u);

    // archived and read back
    CMemFile file;
    {
        // No Close here: leaving the block destroys the archive, which writes out its buffer
        // before the file is rewound.
        CArchive ar(&file, CArchive::store);
        ss.Serialize(ar);
    }
    file.SeekToBegin();
    CMapStringToString back;
    {
        CArchive ar(&file, CArchive::load);
        back.Serialize(ar);
    }
    EXPECT_EQ(back.GetCount(), 199);
    EXPECT_TRUE(back.Lookup(u"key199", v));
    EXPECT_TRUE(v == u"value398");

    CMapPtrToPtr pp;
    // The table size has to be set while the map is empty. With 50 keys in 7 buckets, at least one
    // bucket holds 8 or more, so colliding keys are covered.
    pp.InitHashTable(7);
    // The addresses 16 to 800 are only keys and are never dereferenced.
    for (int i = 0; i < 50; ++i) pp[reinterpret_cast<void*>(static_cast<UINT_PTR>(i * 16 + 16))] = &a;
    EXPECT_EQ(pp.GetCount(), 50);
    pp.RemoveAll();
    EXPECT_TRUE(pp.IsEmpty());
    EXPECT_EQ(pp.GetStartPosition(), nullptr);
}
