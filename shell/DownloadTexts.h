// The texts of a download's progress: amounts, time left and transfer rate, shared by the
// document download and the update download (their dialogs use the same control ids).
#pragma once
#include <windows.h>
#include "fx/FxString.h"

// A number in decimal: the percentages and error codes of the download messages.
CString FormatDownloadNumber(int n);
// An amount of bytes: up to 1023 "n Bytes", up to 1,048,575 "x.x KB", above "x.xx MB".
CString FormatDownloadAmount(DWORD bytes);
// "n sec" below a minute, else "m min" or "m min s sec".
CString FormatDownloadTime(int seconds);
// "<time> (<done> of <total> copied)", the text of the time-left line.
CString FormatDownloadTimeLeft(int seconds, DWORD done, DWORD total);
// Seconds still to go at the rate so far: what is left times the time each byte done took.
int EstimateSecondsLeft(DWORD done, DWORD total, DWORD elapsedMs);
// The transfer rate: below 1 KB/s in bytes per second, below 10 with two decimals, else whole.
CString FormatDownloadSpeed(double kilobytesPerSecond);

// Put the texts above into the dialog's time-left (1004) and rate (1005) lines.
void ShowDownloadTimeLeft(HWND dialog, int seconds, DWORD done, DWORD total);
void ShowDownloadSpeed(HWND dialog, double kilobytesPerSecond);
