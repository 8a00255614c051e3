// Texts of counts, colour depths, sizes, dates and times, in English and in French.
#include "tests/support/TestSupport.h"
#include "common/TextFormats.h"
#include "globals/AppGlobals.h"

namespace {

// The year since 1980 sits in bits 9 to 15, the month in bits 5 to 8 and the day in bits 0 to 4. 3
// February 2024 is 44 * 512 + 2 * 32 + 3 = 22595. The parts are not range-checked.
WORD DosDate(int year, int month, int day) { return static_cast<WORD>(((year - 1980) << 9) | (month << 5) | day); }
// Seconds are stored in steps of two, so an odd second is lost; the cases use even ones. 14:05:06
// is 14 * 2048 + 5 * 32 + 3 = 28835.
WORD DosTime(int hour, int minute, int second) { return static_cast<WORD>((hour << 11) | (minute << 5) | (second / 2)); }

// Sets the interface language for one test and puts the previous one back.
class LanguageScope {
public:
    // Language 1 gives the English texts and 2 the French ones. The setting is global, so nested
    // scopes must end in reverse order.
    explicit LanguageScope(int language) : m_saved(g_uiLanguage) { g_uiLanguage = language; }
    // The destructor also runs when a failed ASSERT leaves the test early, so later tests get the
    // old language back.
    ~LanguageScope() { g_uiLanguage = m_saved; }

private:
    int m_saved;
};

std::string U8(LPCWSTR text) { return CString(text).ToUtf8(); }

}  // namespace

TEST(CountTexts, IconsCursorsFormatsFrames)
{
    EXPECT_EQ(FormatCursorCount(0).ToUtf8(), "No Cursor");
    EXPECT_EQ(FormatCursorCount(1).ToUtf8(), "1 Cursor");
    // Zero is asked again after one to show that no text is carried over from the call before.
    EXPECT_EQ(FormatCursorCount(0).ToUtf8(), "No Cursor");
    EXPECT_EQ(FormatCursorCount(7).ToUtf8(), "7 Cursors");
    EXPECT_EQ(FormatIconCount(0).ToUtf8(), "No icon");
    EXPECT_EQ(FormatIconCount(1).ToUtf8(), "1 icon");
    EXPECT_EQ(FormatIconCount(5).ToUtf8(), "5 Icons");
    // Icons use the singular only for exactly 1, so a negative count is plural. Formats use the
    // plural only above 1, so 0 and -1 stay singular.
    EXPECT_EQ(FormatIconCount(-2).ToUtf8(), "-2 Icons");
    EXPECT_EQ(FormatFormatCount(0).ToUtf8(), "0 Format");
    EXPECT_EQ(FormatFormatCount(1).ToUtf8(), "1 Format");
    EXPECT_EQ(FormatFormatCount(2).ToUtf8(), "2 Formats");
    EXPECT_EQ(FormatFormatCount(-1).ToUtf8(), "-1 Format");
    EXPECT_EQ(FormatFrameCount(1).ToUtf8(), "1 Frame");
    EXPECT_EQ(FormatFrameCount(12).ToUtf8(), "12 Frames");
}

TEST(CountTexts, ColorDepthNames)
{
    // From 1 to 8 bits the long text gives 2 to the power of the depth, so 7 bits is "128 colors".
    // The other two functions know only the common depths and return an empty text for the rest,
    // such as 2 or 7. Unsupported depths like 12, 0 and -1 are empty in all three.
    struct Case {
        int bits;
        const char *depth, *name, *shortName;
    } cases[] = {
        {1, "2 colors", "Mono", "Mono"},          {2, "4 colors", "", ""},
        {3, "8 colors", "", ""},                  {4, "16 colors", "16 colors", "16"},
        {5, "32 colors", "", ""},                 {7, "128 colors", "", ""},
        {8, "256 colors", "256 colors", "256"},   {12, "", "", ""},
        {15, "32768 colors", "32768 colors", "32K"}, {16, "65536 colors", "65536 colors", "64K"},
        {24, "RGB", "RGB", "RGB"},                {32, "RGB with Alpha Channel", "RGB/A", "RGB/A"},
        {0, "", "", ""},                          {-1, "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(U8(FormatColorDepth(c.bits)), c.depth) << c.bits;
        EXPECT_EQ(U8(GetColorDepthName(c.bits, FALSE)), c.name) << c.bits;
        EXPECT_EQ(U8(GetColorDepthShortName(c.bits, FALSE)), c.shortName) << c.bits;
    }
    // At 32 bits the second argument makes no difference to either name.
    EXPECT_EQ(U8(GetColorDepthName(32, TRUE)), "RGB/A");
    EXPECT_EQ(U8(GetColorDepthShortName(32, TRUE)), "RGB/A");
}

TEST(SizeTexts, DetailedCountKilobytesShort)
{
    struct Case {
        DWORD size;
        const char *detailed, *count, *kilobytes, *shortText;
    } cases[] = {
        {0, "0 bytes", "0 bytes", "1 Kb", "0 b"},
        {512, "512 bytes", "512 bytes", "1 Kb", "512 b"},
        {999, "999 bytes", "999 bytes", "1 Kb", "999 b"},
        {1023, "1023 bytes", "1,023 bytes", "1 Kb", "1023 b"},
        {1024, "1 Kb (1 024 bytes)", "1,024 bytes", "1 Kb", "1 Kb"},
        {1034, "1,01 Kb (1 034 bytes)", "1,034 bytes", "1 Kb", "1 Kb"},
        {1126, "1,1 Kb (1 126 bytes)", "1,126 bytes", "1 Kb", "1.1 Kb"},
        {1536, "1,51 Kb (1 536 bytes)", "1,536 bytes", "1 Kb", "1.5 Kb"},
        {2047, "1,99 Kb (2 047 bytes)", "2,047 bytes", "1 Kb", "1.9 Kb"},
        {10240, "10 Kb (10 240 bytes)", "10,240 bytes", "10 Kb", "10 Kb"},
        {1024000, "1000 Kb (1 024 000 bytes)", "1,024,000 bytes", "1,000 Kb", "1000 Kb"},
        {1029120, "1005 Kb (1 029 120 bytes)", "1,029,120 bytes", "1,005 Kb", "1005 Kb"},
        {1002003, "978,53 Kb (1 002 003 bytes)", "1,002,003 bytes", "978 Kb", "978.5 Kb"},
        {1572864, "1,51 Mb (1 572 864 bytes)", "1,572,864 bytes", "1,536 Kb", "1.51 Mb"},
        {10485760, "10 Mb (10 485 760 bytes)", "10,485,760 bytes", "10,240 Kb", "10 Mb"},
        {1048576 + 10240, "1,01 Mb (1 058 816 bytes)", "1,058,816 bytes", "1,034 Kb", "1.01 Mb"},
        {4294967295u, "4095,99 Mb (4 294 967 295 bytes)", "4294,967,295 bytes", "4,194,303 Kb", "4095.99 Mb"},
    };
    for (const Case& c : cases) {
        // The expected decimals are the remainder in 1024ths divided by ten and cut off at 99, not
        // true hundredths. 1536 leaves 512, hence 1,51; 1034 leaves 10, hence 1,01; 2047 leaves
        // 1023, which would give 102 and is held at 99. A trailing zero is dropped: 1126 leaves
        // 102, so 1,10 becomes 1,1.
        EXPECT_EQ(FormatByteSizeDetailed(c.size).ToUtf8(), c.detailed) << c.size;
        // Grouping starts at 1000 here, not at 1024, and puts in at most two commas, so the
        // largest DWORD reads 4294,967,295.
        EXPECT_EQ(FormatByteCount(c.size).ToUtf8(), c.count) << c.size;
        // Kilobytes are rounded down but never below 1: 2047 bytes and even 0 bytes give "1 Kb".
        EXPECT_EQ(FormatKilobytes(c.size).ToUtf8(), c.kilobytes) << c.size;
        // The short text uses a point and shows one decimal for kilobytes but two for megabytes.
        // The second digit is cut, not rounded: 2047 bytes is 1.9 Kb.
        EXPECT_EQ(FormatByteSizeShort(c.size).ToUtf8(), c.shortText) << c.size;
    }
    // 32 * 32 pixels of 32 bits are 32768 bits, or 4096 bytes.
    EXPECT_EQ(FormatImageByteSize(32, 32, 32).ToUtf8(), "4 Kb (4 096 bytes)");
    // Nine pixels of one bit are 9 / 8, rounded down to 1 byte; rows are not padded to four bytes
    // as in a stored bitmap. The unit stays plural even for 1.
    EXPECT_EQ(FormatImageByteSize(3, 3, 1).ToUtf8(), "1 bytes");
}

TEST(DateTexts, EnglishAndFrench)
{
    // Day and month differ, so a swapped order would show in either language.
    const WORD date = DosDate(2024, 2, 3);
    // A packed time of 0 means that no time is known, so the date stands alone and exact midnight
    // shows no time either. The hour after midnight reads 12 AM in English. The English date and
    // time text drops the seconds and pads the hour with a space, while the time alone keeps them
    // and pads with a zero.
    struct Case {
        WORD time;
        const char *englishDateTime, *englishTime, *frenchDateTime, *frenchTime;
    } cases[] = {
        {DosTime(14, 5, 6), "02/03/2024 -  2:05 PM", "02:05:06 pm", "03/02/2024 - 14:05:06", "14:05:06"},
        {DosTime(12, 30, 0), "02/03/2024 - 12:30 PM", "12:30:00 pm", "03/02/2024 - 12:30:00", "12:30:00"},
        {DosTime(0, 30, 58), "02/03/2024 - 12:30 AM", "12:30:58 am", "03/02/2024 - 00:30:58", "00:30:58"},
        {DosTime(11, 59, 0), "02/03/2024 - 11:59 AM", "11:59:00 am", "03/02/2024 - 11:59:00", "11:59:00"},
        {DosTime(23, 0, 2), "02/03/2024 - 11:00 PM", "11:00:02 pm", "03/02/2024 - 23:00:02", "23:00:02"},
        {0, "02/03/2024", "", "03/02/2024", ""},
    };
    for (const Case& c : cases) {
        {
            LanguageScope english(1);
            EXPECT_EQ(FormatDosDateTime(date, c.time).ToUtf8(), c.englishDateTime);
            EXPECT_EQ(FormatDosTime(c.time).ToUtf8(), c.englishTime);
            EXPECT_EQ(FormatDosDate(date).ToUtf8(), "02/03/2024");
        }
        {
            LanguageScope french(2);
            EXPECT_EQ(FormatDosDateTime(date, c.time).ToUtf8(), c.frenchDateTime);
            EXPECT_EQ(FormatDosTime(c.time).ToUtf8(), c.frenchTime);
            EXPECT_EQ(FormatDosDate(date).ToUtf8(), "03/02/2024");
        }
    }
    // A date of 0 means no date and empties the whole text, even when a time is given.
    EXPECT_EQ(FormatDosDateTime(0, DosTime(1, 2, 4)).ToUtf8(), "");
    EXPECT_EQ(FormatDosDate(0).ToUtf8(), "");
    {
        // Sizes keep their fixed separators whatever the language.
        LanguageScope french(2);
        EXPECT_EQ(FormatByteSizeDetailed(1126).ToUtf8(), "1,1 Kb (1 126 bytes)");
        EXPECT_EQ(FormatByteSizeShort(1536).ToUtf8(), "1.5 Kb");
    }
}

TEST(DateTexts, CurrentTimeAndFileTexts)
{
    WORD date = 0, time = 0;
    GetCurrentDosDateTime(&date, &time);
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Only the year and a month of at least 1 are compared, because the clock runs on between the
    // two readings.
    EXPECT_EQ(1980 + (date >> 9), now.wYear);
    EXPECT_GE((date >> 5) & 15, 1);

    const u16 path = TestTempDir() + u"\\dated.bin";
    ASSERT_TRUE(WriteFileBytes(path, "0123456789", 10));
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The third member is the day of the week, which SystemTimeToFileTime ignores; this is 14 July
    // 2023, 9:41:20.
    SYSTEMTIME localWrite = {2023, 7, 0, 14, 9, 41, 20, 0};
    FILETIME local, utc;
    SystemTimeToFileTime(&localWrite, &local);
    // File times are kept in UTC. Converting from local time first makes the expected 9:41 hold in
    // whatever time zone the test runs.
    LocalFileTimeToFileTime(&local, &utc);
    SetFileTime(file, nullptr, nullptr, &utc);
    // The file was opened without sharing, so the handle must be closed before anything else can
    // open the file.
    CloseHandle(file);

    LanguageScope english(1);
    CString size(u"kept"), when(u"kept");
    GetFileSizeAndDateText(path.c_str(), size, when);
    EXPECT_EQ(size.ToUtf8(), "10 bytes");
    EXPECT_EQ(when.ToUtf8(), "07/14/2023 -  9:41 AM");
    // For a missing file both texts keep what they held, so a caller must set them beforehand if
    // it wants them empty.
    CString missingSize(u"kept"), missingDate(u"kept");
    GetFileSizeAndDateText((TestTempDir() + u"\\none").c_str(), missingSize, missingDate);
    EXPECT_EQ(missingSize.ToUtf8(), "kept");
    EXPECT_EQ(missingDate.ToUtf8(), "kept");
}
