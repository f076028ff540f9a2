/*
 * Rejects any input holding a code point cp1251 cannot encode; never returns Intermediate.
 */
#include "cp1251_validator.h"

#include "codepage.h"

namespace kvelar {

QValidator::State Cp1251Validator::validate(QString& input, int&) const
{
    for (char32_t cp : input.toUcs4())
        if (!cp1251::canEncode(cp))
            return Invalid;
    return Acceptable;
}

} // namespace kvelar
