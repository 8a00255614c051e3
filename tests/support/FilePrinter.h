// A printer for printing tests: Wine's PostScript driver on the FILE: port with a small
// description (A4 and Letter at 300 dpi), made the default printer of the test prefix, and the
// count of pages in a PostScript file it wrote.
#pragma once
#include "tests/support/PumpUntil.h"
#include "tests/support/TestSupport.h"
#include <winspool.h>
#include <string>

namespace printtest {

inline const char16_t kPrinterName[] = u"Orvanta Test File Printer";
inline const char16_t kDriverName[] = u"Wine PostScript Driver";

// A small PostScript printer description: A4 and Letter at 300 dpi.
inline const char kPpd[] =
    "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n*PCFileName: \"ORVTEST.PPD\"\n*Manufacturer: \"Orvanta\"\n"
    "*Product: \"(Orvanta Test Printer)\"\n*ModelName: \"Orvanta Test Printer\"\n"
    "*ShortNickName: \"Orvanta Test Printer\"\n*NickName: \"Orvanta Test Printer\"\n*PSVersion: \"(3010.000) 0\"\n"
    "*LanguageLevel: \"3\"\n*ColorDevice: True\n*DefaultColorSpace: RGB\n*FileSystem: False\n*Throughput: \"1\"\n"
    "*TTRasterizer: Type42\n*DefaultResolution: 300dpi\n"
    "*OpenUI *PageSize: PickOne\n*OrderDependency: 10 AnySetup *PageSize\n*DefaultPageSize: A4\n"
    "*PageSize A4/A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n"
    "*PageSize Letter/US Letter: \"<</PageSize[612 792]/ImagingBBox null>>setpagedevice\"\n*CloseUI: *PageSize\n"
    "*OpenUI *PageRegion: PickOne\n*OrderDependency: 10 AnySetup *PageRegion\n*DefaultPageRegion: A4\n"
    "*PageRegion A4/A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n"
    "*PageRegion Letter/US Letter: \"<</PageSize[612 792]/ImagingBBox null>>setpagedevice\"\n*CloseUI: *PageRegion\n"
    "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"18 18 577 824\"\n"
    "*ImageableArea Letter/US Letter: \"18 18 594 774\"\n*DefaultPaperDimension: A4\n"
    "*PaperDimension A4/A4: \"595 842\"\n*PaperDimension Letter/US Letter: \"612 792\"\n"
    "*DefaultFont: Courier\n*Font Courier: Standard \"(002.004S)\" Standard ROM\n";

// Makes the test printer (on FILE:, Wine's PostScript driver with the description above) the
// default printer of the prefix. Once per prefix; later calls find it.
inline bool EnsureFilePrinter()
{
    HANDLE hPrinter = nullptr;
    PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!::OpenPrinterW(const_cast<LPWSTR>(kPrinterName), &hPrinter, &defaults)) {
        WCHAR dir[MAX_PATH] = {};
        DWORD needed = 0;
        if (!::GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(dir), sizeof dir, &needed))
            return false;
        // the driver reads its description from the driver folder of its version
        u16 folder = u16(dir) + u"\\3";
        ::CreateDirectoryW(folder.c_str(), nullptr);
        if (!WriteFileBytes(folder + u"\\orvtest.ppd", kPpd, sizeof kPpd - 1)) return false;
        DRIVER_INFO_3W driver = {};
        driver.cVersion = 3;
        driver.pName = const_cast<LPWSTR>(kDriverName);
        driver.pDriverPath = const_cast<LPWSTR>(u"wineps.drv");
        driver.pDataFile = const_cast<LPWSTR>(u"orvtest.ppd");
        driver.pConfigFile = const_cast<LPWSTR>(u"wineps.drv");
        driver.pDefaultDataType = const_cast<LPWSTR>(u"RAW");
        ::AddPrinterDriverW(nullptr, 3, reinterpret_cast<BYTE*>(&driver));
        PRINTER_INFO_2W info = {};
        info.pPrinterName = const_cast<LPWSTR>(kPrinterName);
        info.pPortName = const_cast<LPWSTR>(u"FILE:");
        info.pDriverName = const_cast<LPWSTR>(kDriverName);
        info.pPrintProcessor = const_cast<LPWSTR>(u"WinPrint");
        info.pDatatype = const_cast<LPWSTR>(u"RAW");
        hPrinter = ::AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&info));
        if (!hPrinter) return false;
    }
    ::ClosePrinter(hPrinter);
    return ::SetDefaultPrinterW(kPrinterName) != FALSE;
}

// "%%Page:" comments of a PostScript file: one per printed page.
inline int CountPages(const u16& path)
{
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path, bytes)) return -1;
    std::string text(bytes.begin(), bytes.end());
    int n = 0;
    for (size_t at = text.find("%%Page:"); at != std::string::npos; at = text.find("%%Page:", at + 7)) n++;
    return n;
}

// True once the printer has finished a file: it is there and ends with the trailer's "%%EOF"
// line, which the driver writes last.
inline bool PrintedFileComplete(const u16& path)
{
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path, bytes)) return false;
    std::string text(bytes.begin(), bytes.end());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text.size() >= 5 && text.compare(text.size() - 5, 5, "%%EOF") == 0;
}

// Waits (dispatching messages) until a print job that runs later, from a posted command or
// another window, has finished its file; false after timeoutMs.
inline bool WaitForPrintedFile(const u16& path, DWORD timeoutMs = 10000)
{
    return PumpUntil([&] { return PrintedFileComplete(path); }, timeoutMs);
}

// A device context of the test printer; the caller deletes it.
inline HDC CreateTestPrinterDC() { return ::CreateDCW(kDriverName, kPrinterName, nullptr, nullptr); }

}  // namespace printtest
