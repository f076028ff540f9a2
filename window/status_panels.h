#pragma once

// The main window's status bar SB1: three text panels side by side, 130 and 322 pixels wide, the
// last one taking the rest of the bar (at least 50 pixels). A fixed panel widens to show the text it
// holds whole in the face the bar is drawn with, and goes back to its designed width when the text
// fits again; it is never narrower than designed.

#include <QStatusBar>
#include <QString>

class QLabel;

namespace kvelar {

class StatusPanels : public QStatusBar {
    Q_OBJECT

public:
    static constexpr int kPanelCount = 3;

    explicit StatusPanels(QWidget* parent = nullptr);

    // Index 0..2; any other index is ignored (setPanelText) or gives the empty text (panelText).
    void setPanelText(int index, const QString& text);
    QString panelText(int index) const;
    QLabel* panel(int index) const;

signals:
    void panelTextChanged(int index);

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitPanel(int index);

    QLabel* panels_[kPanelCount] = {};
};

} // namespace kvelar
