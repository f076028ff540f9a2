#pragma once

// Keeps characters that Windows-1251 cannot hold out of a text field, so that what the user sees
// is exactly what the program stores and uses (no look-alikes, no '?').

#include <QValidator>

namespace kvelar {

class Cp1251Validator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

} // namespace kvelar
