#pragma once

// The main window's status bar SB1: three text panels side by side, 130 and 322 pixels wide, the
// last one taking the rest of the bar (at least 50 pixels).

#include <QStatusBar>
#include <QString>
#include <QStringList>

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
    // Widens a fixed panel (0 or 1) where its designed width cannot show one of these texts whole in
    // the face the bar is drawn with; a panel never gets narrower than designed.
    void fitTexts(int index, const QStringList& texts);

signals:
    void panelTextChanged(int index);

private:
    QLabel* panels_[kPanelCount] = {};
};

} // namespace kvelar
