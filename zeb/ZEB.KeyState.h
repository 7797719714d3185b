#pragma once

// Modifier and key state at this moment, through TPlatform::Keys(). Keys are
// named by Windows virtual-key codes, as the callers know them.

class TzebKeyState
{
public:
    TzebKeyState() = delete;

    static bool IsControlKeyPressed();
    static bool IsShiftKeyPressed();

    // True when the key or mouse button of the code is down now. The mouse
    // codes 1, 2 and 4 ask whether exactly that button is held. The generic
    // Shift, Control and Alt codes (16, 17, 18) also report the right-hand
    // keys (161, 163, 165).
    static bool KeyIsDown(int KeyInQuestion);

    // The Qt key of a virtual-key code: every key of the table, the letters
    // A to Z (65 to 90) and the digits 0 to 9 (48 to 57); 0 for any other code.
    static int QtKeyOfVirtualKey(int AVirtualKey);
};
