/*
 * Adds the "forget what was learned" command and the start-up offer to restore unreadable base
 * files to the main window. install creates the object as a child of the host window and adds the
 * item to the service menu and to the window. It also filters the input line so the item's key is
 * not taken as an edit, and queues offerRestore on a zero-delay timer. Both actions run their
 * journal and backup calls through the host's runGuarded and report through reportError. They ask
 * the user through the replaceable confirm function.
 */
#include "learning_actions.h"

#include "base_backup.h"
#include "learning_journal.h"
#include "text_1251.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <utility>

namespace kvelar {

namespace {

// The item's shortcut and eventFilter compare against this one sequence, so changing it here
// changes both together.
const QKeySequence kForgetKey(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);

// The provenance comes first, then one indented bullet line per described item, all converted from
// cp1251: an entry with two items gives three lines.
QString described(const journal::Entry& e)
{
    QString text = qtui::fromCp1251(journal::provenance(e));
    for (const auto& item : journal::describe(e))
        text += QStringLiteral("\n  • ") + qtui::fromCp1251(item);
    return text;
}

} // namespace

// A reference to a function-local static is returned, so a function assigned through it replaces
// the question for every later call in the program.
std::function<bool(const QString&, const QString&)>& LearningActions::confirm()
{
    static std::function<bool(const QString&, const QString&)> ask
        = [](const QString& title, const QString& text) {
              if (QGuiApplication::platformName() == QLatin1String("offscreen"))
                  return false;
              // No is the default button, so Escape or closing the box counts as a refusal.
              return QMessageBox::question(QApplication::activeWindow(), title, text,
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                  == QMessageBox::Yes;
          };
    return ask;
}

LearningActions::LearningActions(LearningHost host)
    : QObject(host.window)
    , host_(std::move(host))
{
}

LearningActions* LearningActions::install(LearningHost host, QMenu* service)
{
    // Both pointers are read before host is moved into the constructor; its fields must not be
    // used after the move.
    QWidget* window = host.window;
    QLineEdit* input = host.Input;
    auto* self = new LearningActions(std::move(host));
    self->ForgetLearned1 = service->addAction(QStringLiteral("Забыть выученное..."));
    self->ForgetLearned1->setObjectName(QStringLiteral("ForgetLearned1"));
    self->ForgetLearned1->setShortcut(kForgetKey);
    self->ForgetLearned1->setShortcutContext(Qt::WindowShortcut);
    window->addAction(self->ForgetLearned1); // the shortcut works while the menu is closed
    // The object is the connection's context, so the connection ends when the object is destroyed.
    connect(self->ForgetLearned1, &QAction::triggered, self, [self] { self->ForgetLearnedClick(); });
    // The input line would take Ctrl+Shift+Z as its own redo.
    if (input)
        input->installEventFilter(self);
    QTimer::singleShot(0, self, [self] { self->offerRestore(); });
    return self;
}

bool LearningActions::eventFilter(QObject* watched, QEvent* event)
{
    // ShortcutOverride reaches the line edit before the shortcut map is consulted; returning true
    // keeps the line edit from accepting it, and the ignored event lets the window shortcut fire.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (QKeySequence(key->keyCombination()) == kForgetKey) {
            // Not overridden by the input line: the key goes on to the menu item's shortcut.
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void LearningActions::ForgetLearnedClick()
{
    std::vector<journal::Entry> newest;
    // A false result means the step failed; the click ends without asking anything.
    if (!host_.runGuarded([&] { newest = journal::newest(1); }))
        return;
    if (newest.empty()) {
        host_.reportError(QStringLiteral("Журнал обучения пуст: забывать нечего."));
        return;
    }
    // The shown entry is copied before the question, so forgetLast receives exactly the entry the
    // user agreed to forget.
    const journal::Entry expected = newest.front();
    if (!confirm()(QStringLiteral("Забыть выученное"),
            QStringLiteral("Забыть то, чему бот научился последним?\n\n") + described(expected)))
        return;
    journal::ForgetResult result;
    if (!host_.runGuarded([&] {
            result = journal::forgetLast(
                [this](const std::string& m) { host_.reportError(qtui::fromCp1251(m)); }, &expected);
        }))
        return;
    switch (result.status) {
    case journal::ForgetResult::Status::Forgotten:
        break;
    // Nothing can come back here although the journal was not empty when read, so it gets the same
    // message as an empty journal.
    case journal::ForgetResult::Status::Nothing:
        host_.reportError(QStringLiteral("Журнал обучения пуст: забывать нечего."));
        break;
    case journal::ForgetResult::Status::Damaged:
    // Both failures show the journal's own explanation from result.problem after one prefix.
    case journal::ForgetResult::Status::Disagrees:
        host_.reportError(QStringLiteral("Не забыто: ") + qtui::fromCp1251(result.problem));
        break;
    }
}

// For each unreadable file, a missing backup only produces a message and the loop goes on.
// Otherwise a refused question leaves the file as it is. A failed restore is handled by
// runGuarded, and the next file is still offered.
void LearningActions::offerRestore()
{
    std::vector<backup::Unreadable> bad;
    if (!host_.runGuarded([&] { bad = backup::unreadableFiles(); }))
        return;
    for (const auto& f : bad) {
        const QString file = QStringLiteral("Base/") + QString::fromStdString(f.file);
        if (f.backup.empty()) {
            host_.reportError(
                file + QStringLiteral(" не читается как текст, и читаемой резервной копии нет."));
            continue;
        }
        const QString from = QStringLiteral("Base/Backup/") + QString::fromStdString(f.backup);
        if (confirm()(QStringLiteral("Файл базы повреждён"),
                file + QStringLiteral(" не читается как текст.\nПоследняя читаемая копия: ") + from
                    + QStringLiteral(
                        ".\n\nВернуть файл из этой копии? (Нынешний файл сохранится в новой копии.)")))
            host_.runGuarded([&] { backup::restore(f.backup, { f.file }); });
    }
}

} // namespace kvelar
