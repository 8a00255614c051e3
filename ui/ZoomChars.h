// The zoom keys of the main keyboard. The views zoom with the keypad's + - * on their key-down;
// a keyboard without a keypad types the same characters elsewhere (with Shift, or without, as
// its layout says), so the views take the characters + - * as those keys too. A keypad key types
// its character after its key-down as well: the character that follows a keypad zoom key has
// been acted on already and is left alone.
#pragma once
#include <windows.h>

class CZoomChars {
public:
    // Every key-down of the view: remembers whether it was a keypad zoom key.
    void KeyDown(UINT key) { m_padKeyDown = key == VK_ADD || key == VK_SUBTRACT || key == VK_MULTIPLY; }
    // The keypad key that a typed character stands for; 0 for any other character and for the
    // character of a keypad key.
    UINT PadKeyOf(UINT typed)
    {
        const bool fromPad = m_padKeyDown;
        m_padKeyDown = false;
        if (fromPad) return 0;
        switch (typed) {
        case u'+': return VK_ADD;
        case u'-': return VK_SUBTRACT;
        case u'*': return VK_MULTIPLY;
        default: return 0;
        }
    }

private:
    bool m_padKeyDown = false;
};
