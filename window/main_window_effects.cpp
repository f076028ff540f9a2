// The main window's effects: the start-of-dialogue jumps (T7) and the closing animation (T4).

#include "config_rows.h"
#include "config_values.h"
#include "main_window.h"
#include "poll_pacer.h"
#include "secondary_window.h"

#include <QAction>
#include <QLineEdit>
#include <algorithm>

namespace kvelar {

namespace {

// Smallest outer size the closing animation shrinks the window to.
constexpr int kMinimumWidth = 136;
constexpr int kMinimumHeight = 39;
constexpr int kAnimationSteps = 80;
constexpr int kCloseSoundFrom = 10;

} // namespace

// --- Effects -----------------------------------------------------------------------------------------

void TForm1::T7Timer()
{
    runGuarded(
        [this] {
            // A settings list too short to hold the row reads as an empty value: the effect runs and
            // no error repeats at every tick.
            const int row = config_rows::kSoundEffect.number;
            const std::string value = static_cast<int>(ConfigFile.list().lines().size()) >= row
                ? ConfigFile.rowValue(row)
                : std::string();
            if (!config_values::startEffectRuns(value)) {
                pacer_->settle(false);
                return;
            }
            RandomSource& random = *services_.random;
            setBusy(true);
            random.reseed();
            MP4->play();
            Input->setReadOnly(true);
            for (QAction* top : { N1, N5, N11, N25 })
                top->setEnabled(false);
            int jumps = 0;
            do
                jumps = random.between(1, 250);
            while (jumps < 125);
            auto position = [&random] {
                int p = 0;
                do
                    p = random.between(1, 105);
                while (p < 95);
                return p;
            };
            for (int i = 0; i < jumps; ++i) {
                const int left = position();
                const int top = position();
                move(pos().x(), top);
                move(left, top);
            }
            centerOnDesktop();
            Input->setReadOnly(false);
            for (QAction* top : { N1, N5, N11 })
                top->setEnabled(true);
            T7->stop();
            arm(T10);
            N25->setEnabled(true);
            display_->clear();
            setBusy(false);
        },
        "T7");
}

void TForm1::T4Timer()
{
    runGuarded(
        [this] {
            if (Form4 && Form4->isVisible())
                Form4->requestClose();
            ++Tag;
            if (Tag == 1)
                animationStartGeometry_ = QRect(pos(), size());
            if (Tag >= kAnimationSteps) {
                T4->stop();
                if (runExitSequence())
                    return;
                // The log could not be written: the animation ends and the window is whole and usable
                // again; a later exit mark animates afresh.
                setFixedSize(animationStartGeometry_.size());
                move(animationStartGeometry_.topLeft());
                Tag = 0;
                return;
            }
            move(pos().x() - 3, pos().y() - 2);
            setFixedSize(std::max(width() - 10, kMinimumWidth), std::max(height() - 8, kMinimumHeight));
            if (Tag >= kCloseSoundFrom)
                MP6->play();
        },
        "T4");
}

} // namespace kvelar
