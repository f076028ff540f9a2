#pragma once

// The engine's sound output in the window: a file name as the program spells it goes to the player
// bound to that file (letter case and separators do not matter).

#include "platform.h"

#include <vector>

namespace kvelar {

class SoundPlayer;

class WindowSounds : public SoundOutput {
public:
    explicit WindowSounds(std::vector<SoundPlayer*> players)
        : players_(std::move(players))
    {
    }
    void play(std::string_view fileName) override;

private:
    std::vector<SoundPlayer*> players_;
};

} // namespace kvelar
