#pragma once

// The About box "О программе" (Form3): the author's photo and credits, the period and version, and
// on request the history text from "ReadMe.Txt" in a lower panel that "История" shows and hides.

#include "secondary_window.h"

#include <string_view>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kvelar {

class TForm3 : public SecondaryWindow {
public:
    explicit TForm3(QWidget* parent = nullptr);

    // Outer heights of the box (title bar included): collapsed shows the upper panel only,
    // expanded also the history below it.
    static constexpr int kCollapsedHeight = 179;
    static constexpr int kExpandedHeight = 327;
    // Title bar and borders of the box: the client area is the outer height less this.
    static constexpr int kDecorationHeight = 27;

    static constexpr std::string_view kPhotoFile = "Images\\Foto.bmp";
    static constexpr std::string_view kHistoryFile = "ReadMe.Txt";

    QFrame* TabControl1;
    QFrame* Bevel1;
    QLabel* Label2;
    QLabel* Inform;
    QLabel* Label3;
    QLabel* Label1;
    QPushButton* Button1;
    QPushButton* Button2;
    QFrame* TabControl2;
    QPlainTextEdit* Memo1;

    // The creation step: loads the photo. Throws PlatformError::cannotOpen when the bitmap cannot be
    // read; the box then keeps an empty picture and works all the same.
    void FormCreate();

    // "История": reloads the history and toggles the height 179 <-> 327. Throws
    // PlatformError::cannotOpen when "ReadMe.Txt" cannot be read; the text and the height stay.
    void Button1Click();
    // "Закрыть" (and a close by the window manager): the main window takes over again.
    void Button2Click();

    int Height() const { return height_; }
    void setHeight(int height);

protected:
    void showEvent(QShowEvent* event) override;

private:
    int height_ = kCollapsedHeight;
};

} // namespace kvelar
