#pragma once

// The external-file feed of the Cpu\Cpu mode: the "Ре&дактор" menu item that opens the feed dialog
// Form2, the feed timer T6 and the exchange buffer LoadtxtCpuCpu. It knows the main window only
// through FeedHost.

#include "exchange_feed.h"
#include "line_list.h"

#include <functional>
#include <string>

class QAbstractButton;
class QAction;
class QTimer;

namespace kvelar {

class SecondaryWindow;
class SettingsStore;
class TForm2;

// What the feed reaches in the main window.
struct FeedHost {
    SecondaryWindow* const* form2 = nullptr; // the window's Form2 slot: the feed dialog once created
    const SettingsStore* config = nullptr; // Config.ini: row 31 holds the exchange file's path
    QAction* n13 = nullptr; // the appearance menu's "initial look" mark: the dialog's edits clear it
    QAbstractButton* talk = nullptr; // the default button: Enter feeding enables it
    QTimer* t6 = nullptr; // the feed timer, retimed here
    std::function<void()> speakClick; // runs a turn as a press of Speak does, even while disabled
    std::function<void(SecondaryWindow*)> openSecondary;
    std::function<void(SecondaryWindow*)> closeSecondary;
    std::function<void(const std::function<void()>&)> runGuarded; // the window's error wrapper
};

class ExternalFeed {
public:
    explicit ExternalFeed(FeedHost host);
    ~ExternalFeed();
    ExternalFeed(const ExternalFeed&) = delete;
    ExternalFeed& operator=(const ExternalFeed&) = delete;

    // Opens the feed dialog with the path of row 31 (key Adres) and the period 1. A settings file
    // of fewer than 31 rows throws PlatformError::listIndex and the dialog does not open.
    void N38Click();
    // One feed tick: reads the exchange file into LoadtxtCpuCpu, then lets Enter start a turn, or
    // retimes T6 to the period and runs a turn at once. A failing file is reported (thrown) once,
    // not at every tick.
    void T6Timer();
    // Reads the exchange file into the buffer when it changed since the last read (the Enter
    // key's turn calls it first); reports nothing, the ticks do.
    void refresh();
    // The feed tick's interval in Enter feeding while the file does not change.
    static constexpr int kQuietFeedMs = 250;

    // The exchange buffer: the exchange file's lines as last read; the Cpu\Cpu turn takes its
    // first line.
    LineList& LoadtxtCpuCpu() noexcept { return feed_.LoadtxtCpuCpu; }

    // The exchange file's path: the dialog's path field once it has changed (the opening sets it);
    // before that the path of row 31, which is what the dialog shows when it opens.
    std::string exchangePath() const;

private:
    TForm2* dialog();
    const TForm2* openedDialog() const;

    FeedHost host_;
    ExchangeFeed feed_;
    TForm2* wired_ = nullptr;
};

} // namespace kvelar
