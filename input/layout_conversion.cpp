#include "layout_conversion.h"

namespace kvelar::layout {

namespace {

constexpr char b(unsigned char v)
{
    return static_cast<char>(v);
}

// Lookup by byte, built once from kKeys; 0 marks "not a key" (no key is NUL).
struct Lookup {
    std::array<char, 256> result {};
    Lookup()
    {
        for (const KeyPair& k : kKeys)
            result[static_cast<unsigned char>(k.typed)] = k.result;
    }
};

const Lookup& lookup()
{
    static const Lookup table;
    return table;
}

} // namespace

// Result codes are Windows-1251.
// clang-format off
const std::array<KeyPair, 71> kKeys = {{
    {'`', b(0xB8)}, {'~', b(0xA8)}, // ё Ё
    {'q', b(0xE9)}, {'Q', b(0xC9)}, // й Й
    {'w', b(0xF6)}, {'W', b(0xD6)}, // ц Ц
    {'e', b(0xF3)}, {'E', b(0xD3)}, // у У
    {'r', b(0xEA)}, {'R', b(0xCA)}, // к К
    {'t', b(0xE5)}, {'T', b(0xC5)}, // е Е
    {'y', b(0xED)}, {'Y', b(0xCD)}, // н Н
    {'u', b(0xE3)}, {'U', b(0xC3)}, // г Г
    {'i', b(0xF8)}, {'I', b(0xD8)}, // ш Ш
    {'o', b(0xF9)}, {'O', b(0xD9)}, // щ Щ
    {'p', b(0xE7)}, {'P', b(0xC7)}, // з З
    {'[', b(0xF5)}, {'{', b(0xD5)}, // х Х
    {']', b(0xFA)}, {'}', b(0xDA)}, // ъ Ъ
    {'a', b(0xF4)}, {'A', b(0xD4)}, // ф Ф
    {'s', b(0xFB)}, {'S', b(0xDB)}, // ы Ы
    {'d', b(0xE2)}, {'D', b(0xC2)}, // в В
    {'f', b(0xE0)}, {'F', b(0xC0)}, // а А
    {'g', b(0xEF)}, {'G', b(0xCF)}, // п П
    {'h', b(0xF0)}, {'H', b(0xD0)}, // р Р
    {'j', b(0xEE)}, {'J', b(0xCE)}, // о О
    {'k', b(0xEB)}, {'K', b(0xCB)}, // л Л
    {'l', b(0xE4)}, {'L', b(0xC4)}, // д Д
    {';', b(0xE6)}, {':', b(0xC6)}, // ж Ж
    {'"', b(0xDD)},                 // Э (the apostrophe stays)
    {'z', b(0xFF)}, {'Z', b(0xDF)}, // я Я
    {'x', b(0xF7)}, {'X', b(0xD7)}, // ч Ч
    {'c', b(0xF1)}, {'C', b(0xD1)}, // с С
    {'v', b(0xEC)}, {'V', b(0xCC)}, // м М
    {'b', b(0xE8)}, {'B', b(0xC8)}, // и И
    {'n', b(0xF2)}, {'N', b(0xD2)}, // т Т
    {'m', b(0xFC)}, {'M', b(0xDC)}, // ь Ь
    {'<', b(0xE1)}, {'>', b(0xFE)}, // б ю, lower case (comma and full stop stay)
    {'/', '.'},
    {'@', '"'},
    {'#', b(0xB9)}, // №
    {'$', ';'},
    {'^', ':'},
    {'&', '?'},
    {'\\', '\\'},
    {'|', '/'},
}};
// clang-format on

char convert(char c) noexcept
{
    const char r = lookup().result[static_cast<unsigned char>(c)];
    return r != 0 ? r : c;
}

std::string convert(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = convert(c);
    return out;
}

} // namespace kvelar::layout
