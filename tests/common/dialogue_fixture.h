#pragma once

// A dialogue on a small base in a TempWorkDir, wired to the recording stand-ins of fakes.h.
// Texts are written here in UTF-8 and cross into the engine's 1251 world through cp().

#include "codepage.h"
#include "dialogue.h"
#include "errors.h"
#include "fakes.h"
#include "line_list.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace kvelar::test {

// A working folder with every knowledge-base file present (one line each unless a test says
// otherwise) and a Dialogue wired to the doubles.
class DialogueTest : public ::testing::Test {
protected:
    DialogueTest()
    {
        words({ "HEADER" });
        stock("W1.Dat", { "Ответ на вопрос." });
        stock("W2.Dat", { "Запасной ответ." });
        stock("X.Dat", { "Не ругайся." });
        stock("Povtor.Dat", { "Ты повторяешься." });
        stock("BigString.Dat", { "Длинно пишешь." });
        stock("CPUpvt.dat", { "(опять)" });
        stock("AI.dat", { "первая", "Кстати." });
        stock("Pause.Dat", { "Скучно." });
        stock("Begin.dat", { "Привет, я тут." });
        stock("Collection.Dat", {});
        stock("Log.Quoran", {});
    }

    // Writes Base/<name> as plain 1251 text, CR LF after every line.
    void stock(const std::string& name, std::initializer_list<std::string_view> utf8Lines)
    {
        std::string bytes;
        for (auto line : utf8Lines)
            bytes += cp(line) + "\r\n";
        dir.write("Base/" + name, bytes);
    }
    void words(std::initializer_list<std::string_view> utf8Lines) { stock("Words.Dat", utf8Lines); }

    // The file's lines as the program reads them, in UTF-8.
    std::vector<std::string> fileLines(const std::string& name) const
    {
        LineList list;
        list.load("Base\\" + name);
        std::vector<std::string> out;
        for (int i = 0; i < list.count(); ++i)
            out.push_back(u(list.fullLine(i)));
        return out;
    }

    // One turn on a UTF-8 line.
    void say(std::string_view utf8) { dialogue.speak(cp(utf8)); }
    std::string bot() const { return u(dialogue.botLine()); }

    TempWorkDir dir;
    ScriptedRandom random;
    FixedClock clock;
    RecordingSound sound;
    RecordingHost host;
    Dialogue dialogue { host, clock, random, sound };
};

} // namespace kvelar::test
