#include "settings_store.h"

#include "codepage.h"
#include "errors.h"

namespace kvelar {

void SettingsStore::load(std::string_view fileName)
{
    writes_.clear();
    list_.load(fileName);
}

void SettingsStore::setByKey(std::string_view key, std::string_view value)
{
    list_.setByKey(key, value);

    // Replaying only the latest write of each key gives the same file as replaying every write: a
    // later write of a key lands on the line its first write found or appended.
    const std::string upperKey = cp1251::upper(key);
    for (auto& w : writes_) {
        if (cp1251::upper(w.key) == upperKey) {
            w.key = std::string(key);
            w.value = std::string(value);
            return;
        }
    }
    writes_.push_back({ std::string(key), std::string(value) });
}

void SettingsStore::save(std::string_view fileName)
{
    SettingsList current;
    bool reread = true;
    try {
        current.load(fileName);
    } catch (const PlatformError&) {
        reread = false;
    }
    if (reread) {
        for (const auto& w : writes_)
            current.setByKey(w.key, w.value);
        list_ = std::move(current);
    }
    list_.save(fileName);
}

} // namespace kvelar
