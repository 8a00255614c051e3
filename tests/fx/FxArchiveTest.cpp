// CArchive: exact bytes of primitives, strings, counts and object framing; reading them back;
// truncated and malformed archives end in CArchiveException, never in a crash.
#include "tests/support/TestSupport.h"
#include "fx/fx.h"
#include <cstdlib>
#include <functional>

using Bytes = std::vector<BYTE>;

// A leaf object: one 32-bit value.
class CFxTestLeaf : public CObject {
    // DECLARE_SERIAL registers the class by name and supplies a typed operator>>. The loading
    // tests need both: the archive finds the class from the name in the bytes, and a typed read
    // checks what it found.
    DECLARE_SERIAL(CFxTestLeaf)
public:
    // Stored as four little-endian bytes, so 7 appears as 07 00 00 00 in the expected data.
    int m_value = 0;
    void Serialize(CArchive& ar) override
    {
        // One function serves both directions, so the two branches must move the same fields in
        // the same order.
        if (ar.IsStoring()) ar << m_value;
        else ar >> m_value;
    }
};
// Schema 3 goes into the archive as 03 00 in front of the class name. The byte tables below depend
// on it, and the wrong-schema case supplies 2 to be refused, so changing the number means changing
// those tests.
IMPLEMENT_SERIAL(CFxTestLeaf, CObject, 3)

// A group: a name and three object references (which may be shared) and a null one.
class CFxTestGroup : public CObject {
    DECLARE_SERIAL(CFxTestGroup)
public:
    CString m_name;
    // The references are not owned: the class has no destructor, and after loading the test
    // deletes the objects itself. Two members may hold the same pointer, which must then be
    // deleted once.
    CObject* m_a = nullptr;
    CObject* m_b = nullptr;
    CObject* m_c = nullptr;
    CObject* m_none = nullptr;
    // Set by loading only; 0 means this object has never been read from an archive.
    UINT m_schemaRead = 0;
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            // The name comes before the references, and the hand-built bytes of the nesting test
            // rely on that: an empty name there is directly followed by the tag for m_a.
            ar << m_name << m_a << m_b << m_c << m_none;
        } else {
            // Taken before the references are read, because nested objects bring schema numbers of
            // their own (3 for a leaf, 1 for a group).
            m_schemaRead = ar.GetObjectSchema();
            ar >> m_name >> m_a >> m_b >> m_c >> m_none;
        }
    }
};
IMPLEMENT_SERIAL(CFxTestGroup, CObject, 1)

// A class that accepts older schemas and reports the stored one.
class CFxTestVersioned : public CObject {
    DECLARE_SERIAL(CFxTestVersioned)
public:
    UINT m_schemaRead = 0;
    void Serialize(CArchive& ar) override
    {
        // Nothing is stored for this class, so its archived form ends right after the class name.
        if (ar.IsLoading()) m_schemaRead = ar.GetObjectSchema();
    }
};
// The flag lets loading accept a stored schema other than 5 and leaves Serialize to ask which one
// it was.
IMPLEMENT_SERIAL(CFxTestVersioned, CObject, VERSIONABLE_SCHEMA | 5)

namespace {

// Stores through an archive over a memory file and returns the bytes written.
Bytes Store(const std::function<void(CArchive&)>& write, int bufSize = 4096)
{
    // Declared outside the inner block so that it outlives the archive and can be read back
    // afterwards.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, bufSize);
        write(ar);
        // Close moves what is still buffered into the file, so the length taken below covers
        // everything written.
        ar.Close();
    }
    Bytes out(static_cast<size_t>(file.GetLength()));
    // Writing left the position at the end, where a read would return nothing.
    file.SeekToBegin();
    file.Read(out.data(), static_cast<UINT>(out.size()));
    return out;
}

// Loads from the given bytes; returns the cause of a CArchiveException, or -1 when none came.
int Load(const Bytes& bytes, const std::function<void(CArchive&)>& read, int bufSize = 4096)
{
    // CMemFile takes a writable block, while the parameter is const. The file works directly on
    // this copy, so it is declared first and destroyed last.
    Bytes copy(bytes);
    CMemFile file(copy.data(), static_cast<UINT>(copy.size()));
    CArchive ar(&file, CArchive::load, bufSize);
    // Only CArchiveException is turned into a return value; an exception of another type leaves
    // this function and fails the calling test.
    try {
        read(ar);
    } catch (CArchiveException* e) {
        // The cause is copied out first because Delete may free the exception object.
        int cause = e->m_cause;
        e->Delete();
        return cause;
    }
    return -1;
}

// Lets a test mix literal byte lists with Ascii() names in one expression, in archive order.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes r;
    for (const Bytes& p : parts) r.insert(r.end(), p.begin(), p.end());
    return r;
}

Bytes Ascii(const char* s)
{
    // The terminating zero is left out, because class names and narrow strings are archived with a
    // length in front instead.
    return Bytes(s, s + strlen(s));
}

// UTF-16LE bytes of n units 'a'..'z' repeated, and the string itself.
CString Letters(int n)
{
    CString s;
    // The cycle of 26 makes neighbouring characters differ, so lost or shifted data shows up in a
    // comparison; Letters(28) ends in "zab". The cast is needed because the sum is an int.
    for (int i = 0; i < n; ++i) s += static_cast<WCHAR>(u'a' + i % 26);
    return s;
}

}  // namespace

TEST(FxArchive, PrimitivesHaveFixedLittleEndianBytes)
{
    Bytes bytes = Store([](CArchive& ar) {
        // The explicit types choose the overload and so the width: short(-2) gives FE FF, int(-3)
        // gives FD FF FF FF, WCHAR two bytes and 'q' one. Together the thirteen values take 52
        // bytes, with no padding and no type marks between them.
        ar << BYTE(0x12) << WORD(0x3456) << short(-2) << int(-3) << UINT(0x89ABCDEF) << LONG(0x01020304)
           << DWORD(0xCAFEBABE) << 1.5f << -2.25 << LONGLONG(0x0102030405060708LL)
           << ULONGLONG(0xFFEEDDCCBBAA9988ULL) << WCHAR(u'Z') << 'q';
    });
    const Bytes expected = {0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF, 0xEF, 0xCD, 0xAB, 0x89,
                            0x04, 0x03, 0x02, 0x01, 0xBE, 0xBA, 0xFE, 0xCA, 0x00, 0x00, 0xC0, 0x3F,
                            0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xC0, 0x08, 0x07, 0x06, 0x05,
                            0x04, 0x03, 0x02, 0x01, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF,
                            0x5A, 0x00, 0x71};
    EXPECT_EQ(bytes, expected);

    BYTE by = 0; WORD w = 0; short sh = 0; int i = 0; UINT u = 0; LONG l = 0; DWORD dw = 0;
    float f = 0; double d = 0; LONGLONG q = 0; ULONGLONG uq = 0; WCHAR ch = 0; char c = 0;
    // The variables must have the same types in the same order as the writes, since nothing in the
    // bytes tells the reader where a value starts.
    EXPECT_EQ(Load(bytes, [&](CArchive& ar) { ar >> by >> w >> sh >> i >> u >> l >> dw >> f >> d >> q >> uq >> ch >> c; }), -1);
    EXPECT_EQ(by, 0x12);
    EXPECT_EQ(w, 0x3456);
    EXPECT_EQ(sh, -2);
    EXPECT_EQ(i, -3);
    EXPECT_EQ(u, 0x89ABCDEFu);
    EXPECT_EQ(l, 0x01020304);
    EXPECT_EQ(dw, 0xCAFEBABEu);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -2.25);
    EXPECT_EQ(q, 0x0102030405060708LL);
    EXPECT_EQ(uq, 0xFFEEDDCCBBAA9988ULL);
    EXPECT_EQ(ch, u'Z');
    EXPECT_EQ(c, 'q');

    // rectangles, points and sizes: their 32-bit fields in order
    Bytes geometry = Store([](CArchive& ar) { ar << CRect(1, -2, 3, 4) << CPoint(5, 6) << CSize(-7, 8); });
    EXPECT_EQ(geometry, (Bytes{1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0,
                               0xF9, 0xFF, 0xFF, 0xFF, 8, 0, 0, 0}));
    CRect r;
    CPoint pt;
    CSize sz;
    EXPECT_EQ(Load(geometry, [&](CArchive& ar) { ar >> r >> pt >> sz; }), -1);
    EXPECT_EQ(r, CRect(1, -2, 3, 4));
    EXPECT_EQ(pt, CPoint(5, 6));
    EXPECT_EQ(sz, CSize(-7, 8));
}

TEST(FxArchive, StringLengthPrefixesAndRoundTrip)
{
    struct Case {
        int length;
        Bytes prefix;   // after the Unicode marker FF FE FF
    };
    // Lengths on both sides of each change of form. Up to 254 one byte is enough; from 255 an FF
    // is followed by 16 bits. The 16-bit form stops at 65533, because FFFE there is the Unicode
    // marker and FFFF announces 32 bits. So 65534 already takes the long form, and 70000 (0x11170)
    // becomes 70 11 01 00.
    const Case cases[] = {
        {0, {0x00}},
        {2, {0x02}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {256, {0xFF, 0x00, 0x01}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CString s = Letters(c.length);
        // With a 256-byte buffer the longer strings cross many buffer boundaries, both here and
        // when read back.
        Bytes bytes = Store([&](CArchive& ar) { ar << s; }, 256);
        // GetLength counts 16-bit units, hence twice that number of bytes.
        Bytes body(reinterpret_cast<const BYTE*>(s.GetString()),
                   reinterpret_cast<const BYTE*>(s.GetString()) + 2 * s.GetLength());
        EXPECT_EQ(bytes, Concat({{0xFF, 0xFE, 0xFF}, c.prefix, body}));
        CString back;
        EXPECT_EQ(Load(bytes, [&](CArchive& ar) { ar >> back; }, 256), -1);
        EXPECT_TRUE(back == s);
    }
}

TEST(FxArchive, ReadsNarrowStrings)
{
    CString s;
    // Without the FF FE FF marker the length counts single-byte characters, which are widened on
    // reading.
    EXPECT_EQ(Load(Concat({{0x03}, Ascii("abc")}), [&](CArchive& ar) { ar >> s; }), -1);
    EXPECT_TRUE(s == u"abc");
    // FF announces a 16-bit length, here 0x012C = 300. These 16 bits are not FFFE, so the text is
    // still taken as narrow.
    Bytes longForm = Concat({{0xFF, 0x2C, 0x01}, Bytes(300, 'x')});
    EXPECT_EQ(Load(longForm, [&](CArchive& ar) { ar >> s; }), -1);
    EXPECT_EQ(s.GetLength(), 300);
    EXPECT_TRUE(s == CString(u'x', 300));
}

TEST(FxArchive, NonAsciiTextSurvives)
{
    // Accented Latin and Hebrew letters in one string: going through Latin-1, for example, would
    // lose the Hebrew, so equality shows the text stays UTF-16.
    CString s(u"Ic\u00F4ne \u05D0\u0628 \u2015");
    Bytes bytes = Store([&](CArchive& ar) { ar << s; });
    CString back;
    EXPECT_EQ(Load(bytes, [&](CArchive& ar) { ar >> back; }), -1);
    EXPECT_TRUE(back == s);
}

TEST(FxArchive, ObjectGraphWithSharedReference)
{
    CFxTestLeaf a, b;
    a.m_value = 7;
    b.m_value = 9;
    CFxTestGroup g;
    g.m_name = u"g";
    g.m_a = &a;
    g.m_b = &b;
    g.m_c = &a;   // the same object again: written as a reference
    Bytes bytes = Store([&](CArchive& ar) { ar << &g; });
    // Classes and objects draw their numbers from one counter, starting at 1, and 0 stands for
    // null. A class used again is its number with the top bit set, so class #3 is 0x8003, or 03
    // 80; an object met again is just its number, 04 00.
    const Bytes expected = Concat({
        {0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00}, Ascii("CFxTestGroup"),   // new class #1, schema 1
                                                                        // object #2: the group
        {0xFF, 0xFE, 0xFF, 0x01, 0x67, 0x00},                           // name "g"
        {0xFF, 0xFF, 0x03, 0x00, 0x0B, 0x00}, Ascii("CFxTestLeaf"),    // new class #3, schema 3
        {0x07, 0x00, 0x00, 0x00},                                       // object #4: leaf 7
        {0x03, 0x80},                                                   // class #3 again
        {0x09, 0x00, 0x00, 0x00},                                       // object #5: leaf 9
        {0x04, 0x00},                                                   // object #4 again
        {0x00, 0x00},                                                   // null
    });
    EXPECT_EQ(bytes, expected);

    CFxTestGroup* back = nullptr;
    ASSERT_EQ(Load(bytes, [&](CArchive& ar) { ar >> back; }), -1);
    ASSERT_TRUE(back != nullptr);
    EXPECT_TRUE(back->m_name == u"g");
    EXPECT_EQ(back->m_schemaRead, 1u);
    ASSERT_TRUE(back->m_a && back->m_a->IsKindOf(RUNTIME_CLASS(CFxTestLeaf)));
    ASSERT_TRUE(back->m_b && back->m_b->IsKindOf(RUNTIME_CLASS(CFxTestLeaf)));
    // Sharing has to survive as identity: one object with two pointers to it, not two equal
    // copies.
    EXPECT_EQ(back->m_a, back->m_c);
    EXPECT_NE(back->m_a, back->m_b);
    EXPECT_EQ(static_cast<CFxTestLeaf*>(back->m_a)->m_value, 7);
    EXPECT_EQ(static_cast<CFxTestLeaf*>(back->m_b)->m_value, 9);
    EXPECT_EQ(back->m_none, nullptr);
    // m_c is the same object as m_a, so it gets no delete of its own.
    delete back->m_a;
    delete back->m_b;
    delete back;
}

TEST(FxArchive, NullObjectAndTypedReadOfWrongClass)
{
    EXPECT_EQ(Store([](CArchive& ar) { ar << static_cast<CObject*>(nullptr); }), (Bytes{0x00, 0x00}));
    CFxTestLeaf leaf;
    Bytes bytes = Store([&](CArchive& ar) { ar << &leaf; });
    CFxTestGroup* g = nullptr;
    // The bytes are a valid leaf; the error comes from the typed read, which asks for a group.
    EXPECT_EQ(Load(bytes, [&](CArchive& ar) { ar >> g; }), CArchiveException::badClass);
}

TEST(FxArchive, TruncatedArchivesThrowAtEveryLength)
{
    CFxTestLeaf a;
    CFxTestGroup g;
    // 300 letters need the 16-bit length form and 600 bytes of text, so with the 128-byte buffer
    // used below some cuts fall in later refills.
    g.m_name = Letters(300);
    g.m_a = g.m_c = &a;
    Bytes full = Store([&](CArchive& ar) { ar << &g << CString(u"tail") << 1.0; });
    // The full archive has 671 bytes, so n runs from 0 to 670. The complete length is left out
    // because it would load without an exception.
    for (size_t n = 0; n < full.size(); ++n) {
        Bytes cut(full.begin(), full.begin() + n);
        CObject* ob = nullptr;
        CString tail;
        double d;
        int cause = Load(cut, [&](CArchive& ar) { ar >> ob >> tail >> d; }, 128);
        ASSERT_EQ(cause, CArchiveException::endOfFile) << "length " << n;
    }
}

TEST(FxArchive, MalformedArchivesThrow)
{
    struct Case {
        const char* what;
        Bytes bytes;
        int cause;
    };
    // Apart from the string cases, each entry starts with an object tag. FF FF means a new class,
    // followed by schema, name length and name; 05 80 refers to class 5 and 09 00 to object 9,
    // neither of which exists. FF 7F says that a 32-bit tag follows, here 0x1000. The first string
    // claims 0x7FFFFFFF characters but holds one; the second climbs through every length form up
    // to 64 bits.
    const Case cases[] = {
        {"unknown class", Concat({{0xFF, 0xFF, 0x00, 0x00, 0x05, 0x00}, Ascii("CNope")}), CArchiveException::badClass},
        {"class name too long", Concat({{0xFF, 0xFF, 0x00, 0x00, 0x50, 0x00}, Bytes(0x50, 'A')}), CArchiveException::badClass},
        {"wrong schema", Concat({{0xFF, 0xFF, 0x02, 0x00, 0x0B, 0x00}, Ascii("CFxTestLeaf"), {1, 0, 0, 0}}),
         CArchiveException::badSchema},
        {"class index never defined", {0x05, 0x80}, CArchiveException::badIndex},
        {"object index never defined", {0x09, 0x00}, CArchiveException::badIndex},
        {"big object tag out of range", {0xFF, 0x7F, 0x00, 0x10, 0x00, 0x00}, CArchiveException::badIndex},
        {"not serialisable", Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x00}, Ascii("CObject")}), CArchiveException::badClass},
        {"string longer than the data",
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x41, 0x00}, CArchiveException::endOfFile},
        {"string length beyond 31 bits",
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         CArchiveException::genericException},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CObject* ob = nullptr;
        CString s;
        // A string case starts with the marker FF FE FF, while a new class starts with FF FF, so
        // the second byte decides which read to use. The size check keeps the two-byte tags out.
        bool isString = c.bytes.size() > 2 && c.bytes[0] == 0xFF && c.bytes[1] == 0xFE;
        EXPECT_EQ(Load(c.bytes, [&](CArchive& ar) {
                      if (isString) ar >> s;
                      else ar >> ob;
                  }),
                  c.cause);
        // A failed read must leave the caller's pointer as it was.
        EXPECT_EQ(ob, nullptr);
    }
}

TEST(FxArchive, VersionableSchemaAcceptsOlderAndReportsIt)
{
    // Schema 2 is older than the class's 5. The name has 16 (0x10) characters, and no data follows
    // because Serialize stores none.
    const Bytes bytes = Concat({{0xFF, 0xFF, 0x02, 0x00, 0x10, 0x00}, Ascii("CFxTestVersioned")});
    CObject* ob = nullptr;
    ASSERT_EQ(Load(bytes, [&](CArchive& ar) { ar >> ob; }), -1);
    ASSERT_TRUE(ob && ob->IsKindOf(RUNTIME_CLASS(CFxTestVersioned)));
    EXPECT_EQ(static_cast<CFxTestVersioned*>(ob)->m_schemaRead, 2u);
    delete ob;
    // written with the current schema number, without the flag
    CFxTestVersioned v;
    EXPECT_EQ(Store([&](CArchive& ar) { ar << &v; }),
              Concat({{0xFF, 0xFF, 0x05, 0x00, 0x10, 0x00}, Ascii("CFxTestVersioned")}));
}

TEST(FxArchive, DeeplyNestedObjectsAreRejected)
{
    // a group whose first reference is again a new group, 5000 levels deep
    Bytes bytes = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x0C, 0x00}, Ascii("CFxTestGroup"), {0xFF, 0xFE, 0xFF, 0x00}});
    // Each level is six bytes: 01 80 for another object of class #1, then an empty name. The data
    // simply stops after the last level, so a reader without a depth limit could at best report
    // endOfFile; genericException shows that the limit came first.
    for (int i = 0; i < 5000; ++i) bytes.insert(bytes.end(), {0x01, 0x80, 0xFF, 0xFE, 0xFF, 0x00});
    CObject* ob = nullptr;
    EXPECT_EQ(Load(bytes, [&](CArchive& ar) { ar >> ob; }), CArchiveException::genericException);
}

TEST(FxArchive, CountsAndCollections)
{
    CStringArray strings;
    strings.Add(u"a");
    strings.Add(CString(u"bc"));
    CDWordArray dwords;
    dwords.Add(1);
    dwords.Add(0x01020304);
    CObArray obs;
    CFxTestLeaf leaf;
    leaf.m_value = 5;
    obs.Add(&leaf);
    // The same leaf twice: the second entry is stored as object index 2, the bytes 02 00, right
    // after class #1 and object #2.
    obs.Add(&leaf);
    Bytes bytes = Store([&](CArchive& ar) {
        strings.Serialize(ar);
        dwords.Serialize(ar);
        obs.Serialize(ar);
        // Three counts, one for each width. 0xFFFE still fits 16 bits, unlike a string length;
        // 0xFFFF is the escape to 32 bits and so has to use that form itself; 0x123456789 needs
        // both escapes and then 64 bits.
        ar.WriteCount(0xFFFE);
        ar.WriteCount(0xFFFF);
        ar.WriteCount(0x123456789ULL);
    });
    const Bytes expected = Concat({
        {0x02, 0x00, 0xFF, 0xFE, 0xFF, 0x01, 0x61, 0x00, 0xFF, 0xFE, 0xFF, 0x02, 0x62, 0x00, 0x63, 0x00},
        {0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01},
        {0x02, 0x00, 0xFF, 0xFF, 0x03, 0x00, 0x0B, 0x00}, Ascii("CFxTestLeaf"), {0x05, 0x00, 0x00, 0x00, 0x02, 0x00},
        {0xFE, 0xFF},
        {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x89, 0x67, 0x45, 0x23, 0x01, 0x00, 0x00, 0x00},
    });
    EXPECT_EQ(bytes, expected);

    CStringArray s2;
    CDWordArray d2;
    CObArray o2;
    ULONGLONG c1 = 0, c2 = 0, c3 = 0;
    // Collections and counts must be read in the order they were written, as nothing in the bytes
    // separates them.
    ASSERT_EQ(Load(bytes, [&](CArchive& ar) {
                  s2.Serialize(ar);
                  d2.Serialize(ar);
                  o2.Serialize(ar);
                  c1 = ar.ReadCount();
                  c2 = ar.ReadCount();
                  c3 = ar.ReadCount();
              }),
              -1);
    ASSERT_EQ(s2.GetSize(), 2);
    EXPECT_TRUE(s2[1] == u"bc");
    ASSERT_EQ(d2.GetSize(), 2);
    EXPECT_EQ(d2[1], 0x01020304u);
    ASSERT_EQ(o2.GetSize(), 2);
    EXPECT_EQ(o2[0], o2[1]);
    EXPECT_EQ(static_cast<CFxTestLeaf*>(o2[0])->m_value, 5);
    // Both elements are the same object, and the array does not delete what it points to, so one
    // delete is right.
    delete o2[0];
    EXPECT_EQ(c1, 0xFFFEu);
    EXPECT_EQ(c2, 0xFFFFu);
    EXPECT_EQ(c3, 0x123456789ULL);

    // a count far beyond the data fails before anything is allocated for it
    CDWordArray huge;
    // The count is 0x40000000, which would be 4 GB of DWORDs, with no data behind it.
    EXPECT_EQ(Load({0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40}, [&](CArchive& ar) { huge.Serialize(ar); }),
              CArchiveException::endOfFile);
    EXPECT_EQ(huge.GetSize(), 0);
}

TEST(FxArchive, FlushSynchronisesTheFileForDirectReads)
{
    // a record read straight from the file in the middle of an archive
    Bytes bytes = {0x01, 0x00, 0xAA, 0xBB, 0xCC, 0x02, 0x00};
    WORD first = 0, last = 0;
    BYTE direct[3] = {};
    ASSERT_EQ(Load(bytes, [&](CArchive& ar) {
                  ar >> first;
                  // The archive reads ahead into its buffer, so the file may stand well past the
                  // two bytes used so far. Flush drops the unread part and puts the file back at
                  // position 2.
                  ar.Flush();
                  ASSERT_EQ(ar.GetFile()->GetPosition(), 2u);
                  ASSERT_EQ(ar.GetFile()->Read(direct, 3), 3u);
                  // The archive refills from where the direct read left the file, at position 5,
                  // and gets 02 00.
                  ar >> last;
              }),
              -1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(direct[2], 0xCC);
    EXPECT_EQ(last, 2);
}

TEST(FxArchive, RoundTripThroughADiskFileAndTextLines)
{
    CString path = CString(TestTempDir().c_str()) + u"\\archive.bin";
    {
        CFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite));
        CArchive ar(&f, CArchive::store);
        // More than 65533 characters, so the length takes the 32-bit form, and the text is 200,000
        // bytes on disk.
        ar << Letters(100000) << DWORD(42);
        // WriteString adds no length prefix; the line ends are the only thing that separates the
        // text when it is read back.
        ar.WriteString(u"line one\r\nline two\n");
        ar.Close();
    }
    CFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeRead | CFile::shareDenyWrite));
    CArchive ar(&f, CArchive::load);
    CString s, line1, line2, line3;
    DWORD d = 0;
    ar >> s >> d;
    EXPECT_TRUE(s == Letters(100000));
    EXPECT_EQ(d, 42u);
    EXPECT_TRUE(ar.ReadString(line1));
    EXPECT_TRUE(ar.ReadString(line2));
    // Both \r\n and \n end a line and are removed. Nothing follows the last \n, so the third call
    // reports the end instead of an empty line.
    EXPECT_FALSE(ar.ReadString(line3));
    EXPECT_TRUE(line1 == u"line one");
    EXPECT_TRUE(line2 == u"line two");
}

TEST(FxArchive, DirectionIsEnforced)
{
    Bytes bytes = {0x01, 0x00};
    // Two bytes are there to be read, so the failure comes from the direction and not from missing
    // data.
    EXPECT_EQ(Load(bytes, [](CArchive& ar) { ar << WORD(1); }), CArchiveException::readOnly);
    CMemFile f;
    CArchive ar(&f, CArchive::store);
    WORD w;
    // Load opens its archive for loading only, so the opposite direction needs its own try block
    // here.
    try {
        ar >> w;
        ADD_FAILURE() << "reading a storing archive";
    } catch (CArchiveException* e) {
        EXPECT_EQ(e->m_cause, CArchiveException::writeOnly);
        e->Delete();
    }
}
