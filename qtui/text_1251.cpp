/*
 * Converts between Windows-1251 byte strings and QString, passing through UTF-8 by way of the
 * cp1251 helpers.
 */
#include "text_1251.h"

#include "codepage.h"

namespace kvelar::qtui {

QString fromCp1251(std::string_view text)
{
    return QString::fromStdString(cp1251::toUtf8(text));
}

std::string toCp1251(const QString& text, bool* ok)
{
    return cp1251::fromUtf8(text.toStdString(), ok);
}

} // namespace kvelar::qtui
