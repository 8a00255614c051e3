/*
 * Copies a dialog's caption when constructed and writes it back on Restore; a null dialog gives
 * empty text and no write.
 */
#include "ui/WholeCaption.h"
#include <vector>

CWholeCaption::CWholeCaption(HWND dialog) : m_hWnd(dialog)
{
    const int length = dialog ? ::GetWindowTextLengthW(dialog) : 0;
    std::vector<WCHAR> text(static_cast<size_t>(length) + 1, 0);
    if (length > 0) ::GetWindowTextW(dialog, text.data(), length + 1);
    m_text = text.data();
}

void CWholeCaption::Restore() const
{
    if (m_hWnd) ::SetWindowTextW(m_hWnd, m_text);
}
