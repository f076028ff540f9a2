#pragma once

// The external-file feed of the Cpu\Cpu mode: the "Ре&дактор" menu item that opens the feed dialog
// Form2, and the feed timer T6. TForm1 owns one ExternalFeed and forwards to it.

namespace kvelar {

class TForm1;

class ExternalFeed {
public:
    explicit ExternalFeed(TForm1& form);
    ~ExternalFeed();
    ExternalFeed(const ExternalFeed&) = delete;
    ExternalFeed& operator=(const ExternalFeed&) = delete;

    void N38Click(); // open the feed dialog
    void T6Timer();  // feed tick

private:
    TForm1& form_;
};

} // namespace kvelar
