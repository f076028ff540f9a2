#pragma once

// A main window on a small fixture base in a temporary working folder, with a fixed clock, a
// scripted random source, the message box replaced by a list of shown messages and the sound output
// silenced (the players still count their plays).

#include "codepage.h"
#include "main_window.h"
#include "test_support.h"

#include <QApplication>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kvelar::test {

class FixedClock : public Clock {
public:
    std::string date() const override { return dateText; }
    std::string time() const override { return timeText; }
    std::string dateText = "17.12.2026";
    std::string timeText = "10:00:00";
};

// Draws the queued values first (each kept below its bound); then always the largest value, which
// keeps the greeting and the follow-up remark away and makes the idle threshold 120.
class ScriptedRandom : public RandomSource {
public:
    void reseed() override { }
    int below(int bound) override
    {
        if (auto it = byBound.find(bound); it != byBound.end())
            return it->second;
        if (!queue.empty()) {
            const int v = queue.front();
            queue.pop_front();
            return std::min(std::max(v, 0), bound - 1);
        }
        return bound - 1;
    }
    // Queues a draw of between(lo, hi) giving value.
    void queueBetween(int lo, int value) { queue.push_back(value - lo); }
    std::deque<int> queue;
    // Fixed answers for every draw below a given bound (3: the greeting's and the remark's draw).
    std::map<int, int> byBound;
};

inline std::string cp(const char* utf8)
{
    return cp1251::fromUtf8(utf8);
}

inline QString qs(const std::string& cp1251Text)
{
    return QString::fromStdString(cp1251::toUtf8(cp1251Text));
}

// Config.ini with the initial values; rows can be replaced before the window is made.
inline std::vector<std::string> initialConfigRows()
{
    return { "[Kvelar]", "Visual effect=Yes", "Sound effect=Yes", "", "", "",
        "Colour main background=12632256", "Colour background fields output Strings=12632256",
        "Colour background fields input Strings=12632256", "", "",
        "Colour fonts push buttons on panels \"To speak\"=0",
        "Colour fonts push buttons on panels \"Cansel\"=0",
        "Colour fonts push buttons on panels \"En/Rus\"=0", "Colour Strings \"User\"=0",
        "Colour Strings \"Cpu\"=0", "Colour Strings \"My String\"=0", "", "Font 1=MS Sans Serif",
        "Style 1=[]", "Size 1=8", "", "Font 2=MS Sans Serif", "Style 2=[]", "Size 2=8", "",
        "Font 3=MS Sans Serif", "Style 3=[]", "Size 3=8", "", "Adres=Txt.Dat" };
}

class WindowFixture {
public:
    WindowFixture()
    {
        SoundPlayer::setOutputEnabled(false);
        writeBase();
        config = initialConfigRows();
    }

    void writeBase()
    {
        dir.write("Base/Words.Dat",
            cp("Kvelar\r\n"
               "ПРИВЕТ^Привет, человек!;\r\n"
               "_ДЕЛА^Хорошо.;\r\n"
               "ПОКА^До встречи!;@\r\n"
               "КАК ДЕЛА^Отлично.|А у тебя?;\r\n"));
        dir.write("Base/W1.Dat", cp("Ответ на вопрос.\r\n"));
        dir.write("Base/W2.Dat", cp("Запасной ответ.\r\n"));
        dir.write("Base/X.Dat", cp("Не ругайся.\r\n"));
        dir.write("Base/Povtor.Dat", cp("Ты повторяешься.\r\n"));
        dir.write("Base/BigString.Dat", cp("Длинно.\r\n"));
        dir.write("Base/CPUpvt.dat", cp("Опять.\r\n"));
        dir.write("Base/AI.dat", cp("Первая.\r\nЗамечание.\r\n"));
        dir.write("Base/Pause.Dat", cp("Ты где?\r\n"));
        dir.write("Base/Begin.dat", cp("Здравствуй!\r\n"));
        dir.write("Base/Collection.Dat", "");
        dir.write("Base/Log.Quoran", "");
        dir.write("Base/dictionary.dat", cp("привет\r\n"));
    }

    void writeConfig()
    {
        std::string text;
        for (const std::string& row : config)
            text += cp(row.c_str()) + "\r\n";
        dir.write("Config.ini", text);
    }

    // Writes Config.ini (unless told not to) and creates the window; its start-up timers are
    // stopped so that a test drives every tick itself.
    TForm1& make(bool withConfig = true, bool stopTimers = true)
    {
        if (withConfig)
            writeConfig();
        WindowServices services;
        services.clock = &clock;
        services.random = &random;
        services.showError = [this](const QString& message) { errors << message; };
        form = std::make_unique<TForm1>(std::move(services));
        if (stopTimers)
            for (QTimer* t : allTimers())
                t->stop();
        return *form;
    }

    std::vector<QTimer*> allTimers() const
    {
        return { form->T1, form->T2, form->T3, form->T4, form->T5, form->T6, form->T7, form->T8, form->T9,
            form->T10, form->T11, form->T12, form->T13 };
    }

    // Types text into the input line as the program's writers do (each change is a change).
    void type(const QString& text) { form->Input->setText(form->Input->text() + text); }

    std::vector<std::string> logLines() const { return form->dialogue().transcript().lines(); }

    TempWorkDir dir;
    FixedClock clock;
    ScriptedRandom random;
    QStringList errors;
    std::vector<std::string> config;
    std::unique_ptr<TForm1> form;
};

} // namespace kvelar::test
