#pragma once

// A program's settings list for a Config.ini that another program may rewrite while this one runs.
//
// Both programs keep their own copy of the file from their start and save their whole copy after
// every change, without any lock. Saved naively, each save would silently undo every change the
// other program made since this one started (kvelar's exchange path, kvelar-config's colours). The
// store therefore remembers the writes made in this run and, at each save, re-reads the file and
// applies those writes to what is on disk now.

#include "settings_list.h"

#include <string>
#include <string_view>
#include <vector>

namespace kvelar {

class SettingsStore {
public:
    // As SettingsList::load. Forgets the writes of this run.
    void load(std::string_view fileName);

    // As SettingsList::rowValue on the program's list: the file as loaded at start (or as re-read by
    // the last save) with this run's writes applied.
    std::string rowValue(int n) const { return list_.rowValue(n); }

    // As SettingsList::setByKey, and remembered for the coming saves.
    void setByKey(std::string_view key, std::string_view value);

    // Re-reads the file (when it can be read), applies this run's writes to it in the order in which
    // they were first made, and saves the result atomically. When the file cannot be read (deleted,
    // unreadable), the program's own list is saved as it stands. Throws
    // PlatformError::cannotCreate(fileName); the writes then stay pending for the next save.
    void save(std::string_view fileName);

    const SettingsList& list() const noexcept { return list_; }

private:
    struct Write {
        std::string key;
        std::string value;
    };

    SettingsList list_;
    std::vector<Write> writes_; // one entry per key (letter case ignored), latest value and spelling
};

} // namespace kvelar
