/*
 * Answers questions about which keys are held now by asking TPlatform::Keys(). Codes are given as
 * Windows virtual-key codes. KeyIsDown checks the codes 1, 2 and 4 against the mouse buttons and
 * turns other codes into Qt keys through QtKeyOfVirtualKey. For the generic Shift, Control and Alt
 * codes it then asks again with the right-hand code.
 */
#include "ZEB.KeyState.h"

#include "PlatformServices.h"

bool TzebKeyState::IsControlKeyPressed()
{
    return TPlatform::Keys().Modifiers().testFlag(Qt::ControlModifier);
}

bool TzebKeyState::IsShiftKeyPressed()
{
    return TPlatform::Keys().Modifiers().testFlag(Qt::ShiftModifier);
}

int TzebKeyState::QtKeyOfVirtualKey(int AVirtualKey)
{
    if (AVirtualKey >= 'A' && AVirtualKey <= 'Z')
        return Qt::Key_A + (AVirtualKey - 'A');
    if (AVirtualKey >= '0' && AVirtualKey <= '9')
        return Qt::Key_0 + (AVirtualKey - '0');
    if (AVirtualKey >= 112 && AVirtualKey <= 131)
        return Qt::Key_F1 + (AVirtualKey - 112);
    switch (AVirtualKey) {
    case 8:
        return Qt::Key_Backspace;
    case 9:
        return Qt::Key_Tab;
    case 13:
        return Qt::Key_Return;
    case 16:
    case 161:
        return Qt::Key_Shift;
    case 17:
    case 163:
        return Qt::Key_Control;
    case 18:
    case 165:
        return Qt::Key_Alt;
    case 27:
        return Qt::Key_Escape;
    case 32:
        return Qt::Key_Space;
    case 33:
        return Qt::Key_PageUp;
    case 34:
        return Qt::Key_PageDown;
    case 35:
        return Qt::Key_End;
    case 36:
        return Qt::Key_Home;
    case 37:
        return Qt::Key_Left;
    case 38:
        return Qt::Key_Up;
    case 39:
        return Qt::Key_Right;
    case 40:
        return Qt::Key_Down;
    case 46:
        return Qt::Key_Delete;
    case 47:
        return Qt::Key_Help;
    case 91:
        return Qt::Key_Super_L;
    case 92:
        return Qt::Key_Super_R;
    case 174:
        return Qt::Key_VolumeDown;
    case 175:
        return Qt::Key_VolumeUp;
    default:
        // 0 means no Qt key, which KeyIsDown treats as not down.
        return 0;
    }
}

bool TzebKeyState::KeyIsDown(int KeyInQuestion)
{
    const KeyState &keys = TPlatform::Keys();
    bool down = false;
    if (KeyInQuestion == 1 || KeyInQuestion == 2 || KeyInQuestion == 4) {
        // Qt's left, right and middle buttons carry the same values 1, 2, 4.
        down = static_cast<int>(keys.MouseButtons().toInt()) == KeyInQuestion;
    } else if (const int qtKey = QtKeyOfVirtualKey(KeyInQuestion)) {
        down = keys.IsKeyDown(qtKey);
    }
    if (!down) {
        switch (KeyInQuestion) {
        case 16:
            // The recursion stops at once because 161, 163 and 165 have no case in this switch.
            return KeyIsDown(161);
        case 17:
            return KeyIsDown(163);
        case 18:
            return KeyIsDown(165);
        default:
            break;
        }
    }
    return down;
}
