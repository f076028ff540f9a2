#pragma once

// The texts of the status bar's first panel that mean "no completion on offer". Any other
// non-empty text there is a completion, and only then is F5 enabled.

#include <QString>

namespace kvelar::completion {

inline QString noneText()
{
    return QStringLiteral("[NONE]");
}
// The panel's idle text (also what the loading of the knowledge base leaves there).
inline QString idleText()
{
    return QStringLiteral("Загрузка окончена");
}

inline bool offersCompletion(const QString& panel0)
{
    return !panel0.isEmpty() && panel0 != noneText() && panel0 != idleText();
}

} // namespace kvelar::completion
