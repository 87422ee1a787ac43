// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/gui_private.h"

#include <QImage>

#include <algorithm>
#include <cstring>

namespace {

// Translates keys between Qt and the virtual-key codes of the accelerator tables, and sizes,
// copies and wraps pixel surfaces. A typed key passes through keyStrokeFromQt, whose code
// virtualKeyName then turns into the name that the accelerator lookup compares; qtKeyOf and
// qtModifiersOf go the other way for key presses the program sends itself. Keys without a regular
// code range come from one table searched in order, while letters, digits and function keys are
// computed by offset. The surface functions expect rows stored top to bottom without padding.
struct KeyMap {
    int qtKey;
    int virtualKey;
    const char* name;
};
// Qt keys the programs and accelerator tables name, with the Windows code and canonical name.
const KeyMap keyMap[] = {
    {Qt::Key_Backspace, VkBack, "Back"},      {Qt::Key_Tab, VkTab, "Tab"},
    {Qt::Key_Return, VkReturn, "Return"},     {Qt::Key_Enter, VkReturn, "Return"},
    {Qt::Key_Escape, VkEscape, "Escape"},     {Qt::Key_Space, VkSpace, "Space"},
    {Qt::Key_PageUp, VkPageUp, "PageUp"},     {Qt::Key_PageDown, VkPageDown, "PageDown"},
    {Qt::Key_End, VkEnd, "End"},              {Qt::Key_Home, VkHome, "Home"},
    {Qt::Key_Left, VkLeft, "Left"},           {Qt::Key_Up, VkUp, "Up"},
    {Qt::Key_Right, VkRight, "Right"},        {Qt::Key_Down, VkDown, "Down"},
    {Qt::Key_Insert, VkInsert, "Insert"},     {Qt::Key_Delete, VkDelete, "Delete"},
};

const char* fkeyNames[12] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
const char* letterNames = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const char* digitNames = "0123456789";

}  // namespace

unsigned modifiersFromQt(Qt::KeyboardModifiers mods)
{
    unsigned m = 0;
    if (mods & Qt::ControlModifier) m |= AccelCtrl;
    if (mods & Qt::ShiftModifier) m |= AccelShift;
    if (mods & Qt::AltModifier) m |= AccelAlt;
    return m;
}

KeyStroke keyStrokeFromQt(int qtKey, Qt::KeyboardModifiers mods, const QString& text)
{
    KeyStroke k;
    k.modifiers = modifiersFromQt(mods);
    // Qt reports keypad digits and operators with the same key values as the main keys; only this
    // modifier tells them apart.
    bool keypad = mods & Qt::KeypadModifier;
    for (const KeyMap& m : keyMap)
        if (m.qtKey == qtKey) k.virtualKey = m.virtualKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) k.virtualKey = VkF1 + (qtKey - Qt::Key_F1);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) k.virtualKey = 'A' + (qtKey - Qt::Key_A);
    // The 5 on the main row gives '5' (0x35), the 5 on the keypad 0x65.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) k.virtualKey = keypad ? 0x60 + (qtKey - Qt::Key_0) : '0' + (qtKey - Qt::Key_0);
    if (keypad && qtKey == Qt::Key_Asterisk) k.virtualKey = VkMultiply;
    if (keypad && qtKey == Qt::Key_Plus) k.virtualKey = VkAdd;
    if (keypad && qtKey == Qt::Key_Minus) k.virtualKey = VkSubtract;
    if (keypad && qtKey == Qt::Key_Slash) k.virtualKey = VkDivide;

    // Ctrl with a letter types the control character, as Windows' key translation does.
    if ((k.modifiers & AccelCtrl) && qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        // Ctrl+A gives 1 and Ctrl+Z 26, whatever text Qt supplied. Ctrl+M gives 13 here, although
        // the Return key itself yields no character.
        k.character = char32_t(1 + (qtKey - Qt::Key_A));
    } else if (!text.isEmpty()) {
        // Read as UCS-4 so that a character outside the basic plane, two QChars long, arrives as
        // one code point.
        QList<uint> cps = text.toUcs4();
        if (!cps.isEmpty() && (cps[0] >= 0x20 || cps[0] == '\r' || cps[0] == '\b' || cps[0] == 0x1b || cps[0] == '\t'))
            k.character = char32_t(cps[0]);
        if (qtKey == Qt::Key_Escape || qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter || qtKey == Qt::Key_Tab || qtKey == Qt::Key_Backspace)
            k.character = 0;  // the programs see these as virtual keys only
    }
    return k;
}

// A letter or digit is returned in a static buffer that the next letter or digit overwrites, so
// use or copy the name before asking for another. Unknown codes give "", which callers take as no
// name.
const char* virtualKeyName(int vk)
{
    for (const KeyMap& m : keyMap)
        if (m.virtualKey == vk) return m.name;
    if (vk >= VkF1 && vk < VkF1 + 12) return fkeyNames[vk - VkF1];
    if (vk >= 'A' && vk <= 'Z') {
        static char one[2];
        one[0] = letterNames[vk - 'A'];
        return one;
    }
    if (vk >= '0' && vk <= '9') {
        static char digit[2];
        digit[0] = digitNames[vk - '0'];
        return digit;
    }
    switch (vk) {
    case VkMultiply: return "Multiply";
    case VkAdd: return "Add";
    case VkSubtract: return "Subtract";
    case VkDivide: return "Divide";
    default: return "";
    }
}

int qtKeyOf(int vk)
{
    // The first match wins: Return and Enter share VkReturn, so this gives Key_Return.
    for (const KeyMap& m : keyMap)
        if (m.virtualKey == vk) return m.qtKey;
    if (vk >= VkF1 && vk < VkF1 + 12) return Qt::Key_F1 + (vk - VkF1);
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + (vk - 'A');
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + (vk - '0');
    // Keypad codes end here too; sendKeyToWindow then derives the key from the character.
    return 0;
}

Qt::KeyboardModifiers qtModifiersOf(unsigned m)
{
    Qt::KeyboardModifiers q;
    if (m & AccelCtrl) q |= Qt::ControlModifier;
    if (m & AccelShift) q |= Qt::ShiftModifier;
    if (m & AccelAlt) q |= Qt::AltModifier;
    return q;
}

// Refills every pixel, even when the size stays the same, so earlier contents are lost. Negative
// sizes become 0 and leave an empty surface.
void sizeSurface(Surface& s, int width, int height, Colour fill)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    s.width = width;
    s.height = height;
    s.pixels.assign(size_t(width) * height, fill);
}

// Clips to both surfaces: a 50x50 source at (-10, 60) on a 100x80 target gives columns 0..39 and
// rows 60..79, read from source column 10, row 0. `dst.pixels` must already match its width and
// height, and the two must be different surfaces, since memcpy allows no overlap.
void blitSurface(Surface& dst, const Surface& src, int x, int y)
{
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(dst.width, x + src.width), y1 = std::min(dst.height, y + src.height);
    if (x1 <= x0 || y1 <= y0 || src.pixels.size() < size_t(src.width) * src.height) return;
    for (int row = y0; row < y1; ++row)
        memcpy(&dst.pixels[size_t(row) * dst.width + x0], &src.pixels[size_t(row - y) * src.width + (x0 - x)],
               size_t(x1 - x0) * sizeof(Colour));
}

// Gives a null image for an empty surface or one with too few pixels. Otherwise nothing is copied,
// so resizing `s` also invalidates the image.
QImage surfaceImage(const Surface& s)
{
    if (s.width <= 0 || s.height <= 0 || s.pixels.size() < size_t(s.width) * s.height) return QImage();
    // 0x00RRGGBB is Qt's RGB32 layout; the unused top byte is ignored
    return QImage(reinterpret_cast<const uchar*>(s.pixels.data()), s.width, s.height, s.width * 4,
                  QImage::Format_RGB32);
}
