#include "word_lists.h"

#include "codepage.h"

#include <initializer_list>

namespace kvelar {

namespace {

std::vector<std::string> toCp1251(std::initializer_list<const char*> utf8)
{
    std::vector<std::string> out;
    out.reserve(utf8.size());
    for (const char* entry : utf8)
        out.push_back(cp1251::fromUtf8(entry));
    return out;
}

} // namespace

const std::vector<std::string>& cenzuraList()
{
    static const std::vector<std::string> list = toCp1251({
        " ЛОХ",
        " ТРУС ",
        " ТРУС,",
        " ТРУС.",
        " ТРУС!",
        " ХАМ",
        "АЛКАШ",
        "БЕЗ МОЗГОВ",
        "БЕЗМОЗГЛ",
        "БЕСТОЛКОВ",
        "БЕСТОЛОЧЬ",
        "БЛУДЛИВ",
        "БЛУДНИЦА",
        "БОЛВАН",
        "ВОНЮЧКА",
        "ВЫРОДК",
        "ВЫРОДОК",
        "ГАД ",
        "ГАД,",
        "ГАД.",
        "ГАД!",
        "ГАДИН",
        "ДОДИК",
        "ЖЕРТВА АБОРТА",
        "ЖМУРИК",
        "ДЕБИЛ",
        "ДУРА",
        "ДУРЕНЬ",
        "ДУРИК",
        "ДУРОЙ",
        "ДУРОЧ",
        "ДУРЫ",
        "КУРТИЗАН",
        "МРАЗЬ",
        "МУРЛО",
        "НЕДОНОСК",
        "НЕДОНОСОК",
        "НЕДОУМ",
        "ПАДЛ",
        "ПОДЛ",
        "ПОДОН",
        "ПРИДУРОК",
        "ПРОСТИТНЯ",
        "ПРОСТИТУТ",
        "ПЬЯНЬ",
        "СЛАБОУМН",
        "СЛИЗНЯ",
        "СУКА",
        "СУКИ",
        "СУКУ",
        "СУЧАРА",
        "СУЧКА",
        "СУЧКИ",
        "СУЧОК",
        "ТВАРЬ",
        "ТЕБЯ СОТРУ",
        "ТУПОЙ",
        "УБЛЮД",
        "УПЫР",
        "УРОД",
        "ЧМО",
        "ЧУРБАН",
        "ШАЛАВА",
        "ШАЛАВКА",
        "ШЛЮХА",
        "ШЛЮШ",
        "Я СОТРУ",
        // Obscene stems, one ethnic slur, and two short words that are only abusive as whole words:
        // a space before and a space or mark after, like " ТРУС " (as stems they would match
        // inside ordinary words such as "КОРАБЛЯ", "РУБЛЯ", "ПОДСТРАХУЙ").
        "БЛЯДИ",
        "БЛЯДСК",
        "БЛЯДЬ",
        "ВЫЕБ",
        "ДОЛБОЕБ",
        "ДОЛБОЁБ",
        "ЕБЛАН",
        "ЕБЛО",
        "ЗАЕБ",
        "ЗАЛУП",
        "МУДАК",
        "МУДИЛ",
        "ПИДАР",
        "ПИДОР",
        "ПИДР",
        "ПИЗД",
        "УЕБИЩ",
        "ХУЕВ",
        "ХУЕС",
        "ХУЁ",
        "ХУЯ",
        "ЧУРКА",
        " БЛЯ ",
        " БЛЯ,",
        " БЛЯ.",
        " БЛЯ!",
        " БЛЯ?",
        " ХУЙ ",
        " ХУЙ,",
        " ХУЙ.",
        " ХУЙ!",
        " ХУЙ?",
    });
    return list;
}

const std::vector<std::string>& cenzuraExceptions()
{
    // Ordinary words that hold a stem of the list ("ПРОЦЕДУРА": ДУРА, "ПОДЛИННЫЙ": ПОДЛ, "ЧМОКИ":
    // ЧМО, " ЛОХМАТЫЙ": " ЛОХ"). Each is a stem of its own, long enough to leave the abusive
    // words of the same root alone (ПОДЛЕЦ, ПОДЛЫЙ, ДУРАК are still caught).
    static const std::vector<std::string> list = toCp1251({
        "ПРОЦЕДУР",
        "ПОДЛАД",
        "ПОДЛЕ ",
        "ПОДЛЕД",
        "ПОДЛЁД",
        "ПОДЛЕЖ",
        "ПОДЛЕЗ",
        "ПОДЛЕС",
        "ПОДЛЕТ",
        "ПОДЛЕЧ",
        "ПОДЛИВ",
        "ПОДЛИН",
        "ПОДЛОД",
        "ПОДЛОЖ",
        "ПОДЛОК",
        "ЧМОК",
        "ЛОХМ",
        "ХАМЕЛЕОН",
        "УРОДИЛ",
    });
    return list;
}

int abusiveEntry(std::string_view line)
{
    // The ordinary words are blotted out before the fragment scan looks for the list's entries, so
    // an entry counts only where it is not part of one of them. '#' is in no entry.
    std::string masked = cp1251::upper(line);
    for (const std::string& word : cenzuraExceptions()) {
        for (std::size_t at = masked.find(word); at != std::string::npos;
             at = masked.find(word, at + word.size()))
            masked.replace(at, word.size(), word.size(), '#');
    }
    return firstFoundEntry(cenzuraList(), masked);
}

const std::vector<std::string>& filterNrList()
{
    static const std::vector<std::string> list = toCp1251({
        " ИМЯ",
        " ЛЕТ",
        "АНАНИР",
        "АНОНИР",
        "В ТУАЛЕТ",
        "ВИДЕ",
        "ВИЖУ",
        "ВОЛОС",
        "ГОВОРЮ",
        "ДЕМОНТИРУЮ",
        "ДЫШАТЬ",
        "ДЫШУ",
        "ЖАРКО",
        "ЖИВ",
        "ЖИЗН",
        "ЖОП",
        "ЖРАТЬ",
        "ЗВАТЬ",
        "ЗОВУТ",
        "ИГРАЕМ",
        "ИГРАТЬ",
        "ИГРАЮ",
        "ИЗ ПЛОТИ",
        "ИМЯ ",
        "КАКАТЬ",
        "КРОВЬ",
        "КУШАТЬ",
        "ЛЕТ ",
        "ЛЕТАТЬ",
        "ЛЕТЕТЬ",
        "ЛЮБИЛ",
        "ЛЮБЛЮ",
        "МАМА",
        "МАМОЙ",
        "МАМОЧК",
        "МАМУ",
        "МАСТУРБИР",
        "МЕНЯ ЗОВУТ",
        "НЕ ПРОГА",
        "НЕ ПРОГРАММА",
        "НЕ РОБОТ",
        "НОГА",
        "НОГИ",
        "ОРГАН",
        "ПАПА",
        "ПАПОЙ",
        "ПАПОЧК",
        "ПАПУ",
        "ПЕРЕДЕЛАТЬ",
        "ПЕТЬ",
        "ПИСАТЬ",
        "ПИСЬ",
        "ПИСЯ",
        "ПИТЬ",
        "ПОБЕЖАЛ",
        "ПОГОД",
        "ПОДОЖДИ",
        "ПОЙДЁМ",
        "ПОПА",
        "ПОПК",
        "ПОШЛИ",
        "ПРОГРАММОЙ",
        "РОДИЛ",
        "РОДИТЕЛ",
        "РОДСТВЕННИК",
        "РОЖДЁН",
        "РУКА",
        "РУКИ",
        "СЛЫША",
        "СЛЫШИ",
        "СЛЫШУ",
        "СМОТРЮ",
        "СОТРУ",
        "СПАЛ",
        "СПАТЬ",
        "СПЛЮ",
        "ТЕЛО",
        "УДАЛЮ",
        "УМРУ",
        "УСТАЛ",
        "УСТАЮ",
        "УХОЖУ",
        "ХОДИТЬ",
        "ХОЛОДНО",
        "ХОЧУ",
        "ЧЕЛОВЕК",
        "ЧУВСТВО",
        "ЧУВСТВУЮ",
        "ШЕРСТ",
        // Vulgar words and stems about the body. " ТРАХ" keeps its leading space so that "СТРАХ"
        // (fear) does not count as personal.
        "ГОЛАЯ",
        "ГОЛЫЙ",
        "ЗАДНИЦ",
        "ПЕРДЕ",
        "ПУКАТЬ",
        "СЕКС",
        "СИСЕК",
        "СИСЬК",
        " ТРАХ",
        "ЭРОТИ",
        "SEX",
    });
    return list;
}

std::size_t fragmentEnd(std::string_view fragment, std::string_view line, std::size_t from) noexcept
{
    const std::size_t n = fragment.size();
    if (n == 0)
        return std::string_view::npos;
    std::size_t m = 0;
    for (std::size_t i = from; i < line.size(); ++i) {
        if (cp1251::upper(line[i]) == fragment[m]) {
            if (++m == n)
                return i + 1;
        } else {
            m = 0;
        }
    }
    return std::string_view::npos;
}

bool fragmentFound(std::string_view fragment, std::string_view line) noexcept
{
    return fragmentEnd(fragment, line, 0) != std::string_view::npos;
}

int firstFoundEntry(const std::vector<std::string>& list, std::string_view line) noexcept
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (fragmentFound(list[i], line))
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace kvelar
