/*
 * Translates between the stored position codes of keys and XKB keycodes, and names keys for
 * display and for key symbols. Everything but the special names comes from one table, searched row
 * by row in either direction. Codes stand for positions on the keyboard, so the characters are
 * those of the US layout whatever layout is active.
 */
#include "WorkspaceFeature/QuickPaste/QuickPasteKeyTable.h"

#include <QHash>

#include <array>

using namespace Qt::StringLiterals;

namespace WorkspaceFeature::QuickPasteKeyTable {

namespace {

struct Key
{
    int stored;     // position code of the stored form
    quint16 input;  // the kernel's input code (linux/input-event-codes.h)
    char16_t us;    // the US layout's character, 0 for keys named elsewhere
};

// Stored and input codes are each unique here, and new rows must keep them so, because a lookup
// returns the first match. Characters do repeat: codes 18 and 83 both give 1, on the main row and
// the keypad.
constexpr auto keys = std::to_array<Key>({
    {0, 30, u'A'},   {1, 31, u'S'},   {2, 32, u'D'},   {3, 33, u'F'},   {4, 35, u'H'},   {5, 34, u'G'},
    {6, 44, u'Z'},   {7, 45, u'X'},   {8, 46, u'C'},   {9, 47, u'V'},   {10, 86, u'<'},  {11, 48, u'B'},
    {12, 16, u'Q'},  {13, 17, u'W'},  {14, 18, u'E'},  {15, 19, u'R'},  {16, 21, u'Y'},  {17, 20, u'T'},
    {18, 2, u'1'},   {19, 3, u'2'},   {20, 4, u'3'},   {21, 5, u'4'},   {22, 7, u'6'},   {23, 6, u'5'},
    {24, 13, u'='},  {25, 10, u'9'},  {26, 8, u'7'},   {27, 12, u'-'},  {28, 9, u'8'},   {29, 11, u'0'},
    {30, 27, u']'},  {31, 24, u'O'},  {32, 22, u'U'},  {33, 26, u'['},  {34, 23, u'I'},  {35, 25, u'P'},
    {36, 28, 0},     {37, 38, u'L'},  {38, 36, u'J'},  {39, 40, u'\''}, {40, 37, u'K'},  {41, 39, u';'},
    {42, 43, u'\\'}, {43, 51, u','},  {44, 53, u'/'},  {45, 49, u'N'},  {46, 50, u'M'},  {47, 52, u'.'},
    {48, 15, 0},     {49, 57, 0},     {50, 41, u'`'},  {51, 14, 0},     {53, 1, 0},
    {65, 83, u'.'},  {67, 55, u'*'},  {69, 78, u'+'},  {75, 98, u'/'},  {76, 96, 0},     {78, 74, u'-'},
    {81, 117, u'='}, {82, 82, u'0'},  {83, 79, u'1'},  {84, 80, u'2'},  {85, 81, u'3'},  {86, 75, u'4'},
    {87, 76, u'5'},  {88, 77, u'6'},  {89, 71, u'7'},  {91, 72, u'8'},  {92, 73, u'9'},
    {96, 63, 0},     {97, 64, 0},     {98, 65, 0},     {99, 61, 0},     {100, 66, 0},    {101, 67, 0},
    {103, 87, 0},    {109, 68, 0},    {111, 88, 0},    {118, 62, 0},    {120, 60, 0},    {122, 59, 0},
    {105, 183, 0},   {107, 184, 0},   {113, 185, 0},   {106, 186, 0},   {64, 187, 0},    {79, 188, 0},
    {80, 189, 0},    {90, 190, 0},
    {114, 110, 0},   {115, 102, 0},   {116, 104, 0},   {117, 111, 0},   {119, 107, 0},   {121, 109, 0},
    {123, 105, 0},   {124, 106, 0},   {125, 108, 0},   {126, 103, 0},
});

// On Linux an XKB keycode is the kernel's input code plus 8.
constexpr quint32 xkbOffset = 8;

const Key *byStored(int stored)
{
    for (const Key &key : keys) {
        if (key.stored == stored)
            return &key;
    }
    return nullptr;
}

} // namespace

std::optional<quint32> xkbKeycode(int storedKeyCode)
{
    // Stored code 0 has input code 30 and gives 38. Since 0 is itself a valid stored code, a
    // missing key is reported as an empty optional in both directions.
    if (const Key *key = byStored(storedKeyCode))
        return key->input + xkbOffset;
    return std::nullopt;
}

std::optional<int> storedKeyCode(quint32 xkbKeycode)
{
    for (const Key &key : keys) {
        if (key.input + xkbOffset == xkbKeycode)
            return key.stored;
    }
    return std::nullopt;
}

QString usName(int storedKeyCode)
{
    const Key *key = byStored(storedKeyCode);
    // Empty both for a code outside the table and for a key whose row has no character.
    return key && key->us ? QString(QChar(key->us)) : QString();
}

QString symbolName(int storedKeyCode)
{
    static const QHash<int, QString> named{
        {49, u"space"_s},     {36, u"Return"_s}, {48, u"Tab"_s},  {51, u"BackSpace"_s}, {117, u"Delete"_s},
        {53, u"Escape"_s},    {123, u"Left"_s},  {124, u"Right"_s}, {126, u"Up"_s},      {125, u"Down"_s},
        {115, u"Home"_s},     {119, u"End"_s},   {116, u"Prior"_s}, {121, u"Next"_s},    {114, u"Insert"_s},
        {76, u"KP_Enter"_s},  {122, u"F1"_s},    {120, u"F2"_s},  {99, u"F3"_s},        {118, u"F4"_s},
        {96, u"F5"_s},        {97, u"F6"_s},     {98, u"F7"_s},   {100, u"F8"_s},       {101, u"F9"_s},
        {109, u"F10"_s},      {103, u"F11"_s},   {111, u"F12"_s},
    };
    // Special names go first, since their rows have no character to fall back on. Other keys give
    // their US character in lower case, so code 0 becomes "a" and 27 stays "-". A key with
    // neither, such as 105, gives an empty string.
    if (const auto found = named.constFind(storedKeyCode); found != named.cend())
        return *found;
    return usName(storedKeyCode).toLower();
}

} // namespace WorkspaceFeature::QuickPasteKeyTable
