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
        // Obscene stems, one ethnic slur, and two short words that are only abusive as whole words
        // (as stems they would match inside ordinary words such as "КОРАБЛЯ").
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
        "БЛЯ ",
        "БЛЯ,",
        "БЛЯ.",
        "БЛЯ!",
        "БЛЯ?",
        "ХУЙ ",
        "ХУЙ,",
        "ХУЙ.",
        "ХУЙ!",
        "ХУЙ?",
    });
    return list;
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
