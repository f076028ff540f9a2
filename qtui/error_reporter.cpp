/*
 * Turns an exception into text and routes each message: guard runs a step, tells repeats_ of each
 * success or failure under its repeat key, and passes the text to report, which queues it while
 * holding, prints it to standard error while a box is open or on an offscreen platform without
 * show, and otherwise shows it through show or a modal box.
 */
#include "error_reporter.h"

#include "text_1251.h"

#include <QGuiApplication>
#include <cstdio>
#include <new>
#include <utility>

namespace kvelar::qtui {

QString describeError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PlatformError& e) {
        return fromCp1251(e.what());
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Недостаточно памяти: действие прервано, программа работает дальше.");
    } catch (const std::exception& e) {
        return QStringLiteral(
            "Внутренняя ошибка программы (%1): действие прервано, программа работает дальше.")
            .arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return QStringLiteral("Неизвестная ошибка: действие прервано, программа работает дальше.");
    }
}

bool ErrorReporter::guard(const std::function<void()>& step, const char* repeatKey)
{
    QString message;
    try {
        step();
        if (repeatKey)
            repeats_.succeeded(repeatKey);
        return true;
    } catch (...) {
        message = describeError(std::current_exception());
    }
    if (onFailure)
        onFailure();
    // onFailure runs even when a repeat stays silent; report is skipped when repeats_ says this
    // message is not the first for the key.
    if (repeatKey && !repeats_.firstTime(repeatKey, message.toStdString()))
        return false;
    report(message);
    return false;
}

void ErrorReporter::report(const QString& message)
{
    if (holding_) {
        held_ << message;
        return;
    }
    // A box on the offscreen platform could never be answered.
    if (showing_ || (!show && QGuiApplication::platformName() == QLatin1String("offscreen"))) {
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(title_), qUtf8Printable(message));
        return;
    }
    showing_ = true;
    if (show)
        show(message);
    else
        box(message)->exec();
    showing_ = false;
}

void ErrorReporter::release()
{
    holding_ = false;
    // held_ is emptied before the loop, so nothing reported meanwhile is shown twice.
    const QStringList waiting = std::exchange(held_, {});
    for (const QString& message : waiting)
        report(message);
}

std::unique_ptr<QMessageBox> ErrorReporter::box(const QString& message) const
{
    return std::make_unique<QMessageBox>(
        QMessageBox::Critical, title_, message, QMessageBox::Ok, owner ? owner() : nullptr);
}

} // namespace kvelar::qtui
