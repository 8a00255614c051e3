/*
 * Turns byte counts, seconds and rates into the progress texts of a download. A number is
 * formatted first and then inserted into a string-table text, which supplies the unit and wording.
 * The time-left line is composed from the time and amount formatters, and the Show functions write
 * finished texts into the dialog. No state is kept between calls.
 */
#include "shell/DownloadTexts.h"
#include "fx/Dialog.h"
#include "resources/download_ids.h"

namespace {

CString FromNumber(LPCWSTR format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

}  // namespace

CString FormatDownloadNumber(int n)
{
    CString text;
    text.Format(u"%d", n);
    return text;
}

// The limits are tested on the raw byte count, before rounding. 1536 bytes give 1536 / 1024 =
// "1.5" for the KB text, and 1572864 bytes give "1.50" for the MB text.
CString FormatDownloadAmount(DWORD bytes)
{
    CString number, text;
    if (bytes <= 1023) {
        number.Format(u"%d", static_cast<int>(bytes));
        AfxFormatString1(text, IDS_DOWNLOAD_BYTES, number);
    } else if (bytes > 1048575) {
        AfxFormatString1(text, IDS_DOWNLOAD_MB, FromNumber(u"%0.2f", bytes / 1048576.0));
    } else {
        AfxFormatString1(text, IDS_DOWNLOAD_KB, FromNumber(u"%0.1f", bytes / 1024.0));
    }
    return text;
}

CString FormatDownloadTime(int seconds)
{
    CString text, first, second;
    if (seconds > 59) {
        first.Format(u"%d", seconds / 60);
        // The seconds are left out when they are zero: 125 gives 2 and 5, 120 gives just 2. Hours
        // are not split off, so 7200 gives 120 minutes.
        if (seconds % 60) {
            second.Format(u"%d", seconds % 60);
            AfxFormatString2(text, IDS_DOWNLOAD_MINUTES_SECONDS, first, second);
        } else {
            AfxFormatString1(text, IDS_DOWNLOAD_MINUTES, first);
        }
    } else {
        first.Format(u"%d", seconds);
        AfxFormatString1(text, IDS_DOWNLOAD_SECONDS, first);
    }
    return text;
}

CString FormatDownloadTimeLeft(int seconds, DWORD done, DWORD total)
{
    CString amounts, text;
    AfxFormatString2(amounts, IDS_DOWNLOAD_AMOUNTS, FormatDownloadAmount(done), FormatDownloadAmount(total));
    AfxFormatString2(text, IDS_DOWNLOAD_TIME_COPIED, FormatDownloadTime(seconds), amounts);
    return text;
}

CString FormatDownloadSpeed(double kilobytesPerSecond)
{
    CString text;
    // A rate of 0.5 is shown as 512 bytes per second, 2.5 as "2.50" and 42.4 as "42".
    if (kilobytesPerSecond < 1)
        AfxFormatString1(text, IDS_DOWNLOAD_BYTES_PER_SEC, FromNumber(u"%0.0f", kilobytesPerSecond * 1024));
    else if (kilobytesPerSecond < 10)
        AfxFormatString1(text, IDS_DOWNLOAD_KB_PER_SEC, FromNumber(u"%0.2f", kilobytesPerSecond));
    else
        AfxFormatString1(text, IDS_DOWNLOAD_KB_PER_SEC, FromNumber(u"%0.0f", kilobytesPerSecond));
    return text;
}

void ShowDownloadTimeLeft(HWND dialog, int seconds, DWORD done, DWORD total)
{
    SetDlgItemTextW(dialog, IDC_DOWNLOAD_TIMELEFT, FormatDownloadTimeLeft(seconds, done, total));
}

void ShowDownloadSpeed(HWND dialog, double kilobytesPerSecond)
{
    SetDlgItemTextW(dialog, IDC_DOWNLOAD_SPEED, FormatDownloadSpeed(kilobytesPerSecond));
}

int EstimateSecondsLeft(DWORD done, DWORD total, DWORD elapsedMs)
{
    // Before the first byte arrives there is no rate to go by, and the division below would be by
    // zero.
    if (!done) return 0;
    // With 250 of 1000 bytes done in 500 ms, 750 bytes at 2 ms each make 1500 ms, cut to 1 second.
    // Working in doubles keeps the product from wrapping as DWORD arithmetic could.
    return static_cast<int>((static_cast<double>(total) - done) * (static_cast<double>(elapsedMs) / done) / 1000.0);
}
