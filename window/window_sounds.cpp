/*
 * Sends a sound request to the first player whose file name matches after both names are
 * uppercased in CP1251 with slashes turned into backslashes; with no match the name is reported on
 * stderr.
 */
#include "window_sounds.h"

#include "codepage.h"
#include "sound_player.h"
#include "text_1251.h"

#include <QString>
#include <cstdio>
#include <string>

namespace kvelar {

namespace {
std::string canonical(std::string_view name)
{
    std::string s = cp1251::upper(name);
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}
} // namespace

void WindowSounds::play(std::string_view fileName)
{
    const std::string wanted = canonical(fileName);
    for (SoundPlayer* player : players_) {
        // The player's name is converted to CP1251 so both sides are compared in one encoding.
        const std::string own = canonical(qtui::toCp1251(player->fileName()));
        if (own == wanted) {
            player->play();
            return;
        }
    }
    std::fprintf(stderr, "kvelar: no sound player for %s\n", cp1251::toUtf8(fileName).c_str());
}

} // namespace kvelar
