#pragma once

// The external-file feed of the Cpu\Cpu mode: the "Ре&дактор" menu item that opens the feed dialog
// Form2, and the feed timer T6. TForm1 owns one ExternalFeed and forwards to it.

#include "exchange_feed.h"

#include <string>

namespace kvelar {

class TForm1;
class TForm2;

class ExternalFeed {
public:
    explicit ExternalFeed(TForm1& form);
    ~ExternalFeed();
    ExternalFeed(const ExternalFeed&) = delete;
    ExternalFeed& operator=(const ExternalFeed&) = delete;

    // Opens the feed dialog with the path of row 31 (key Adres) and the period 1. A settings file
    // of fewer than 31 rows throws PlatformError::listIndex and the dialog does not open.
    void N38Click();
    // One feed tick: reads the exchange file into the window's LoadtxtCpuCpu, then lets Enter
    // start a turn, or retimes T6 to the period and runs a turn at once. A failing file is
    // reported (thrown) once, not at every tick.
    void T6Timer();
    // Reads the exchange file into the buffer when it changed since the last read (the Enter
    // key's turn calls it first); reports nothing, the ticks do.
    void refresh();
    // The feed tick's interval in Enter feeding while the file does not change.
    static constexpr int kQuietFeedMs = 250;

    // The exchange file's path: the dialog's path field once it has changed (the opening sets it);
    // before that the path of row 31, which is what the dialog shows when it opens.
    std::string exchangePath() const;

private:
    TForm2* dialog();

    TForm1& form_;
    ExchangeFeed feed_;
    TForm2* wired_ = nullptr;
};

} // namespace kvelar
