#include "input_aids.h"

namespace kvelar {

InputAids::InputAids(TForm1& form) : form_(form) {}
InputAids::~InputAids() = default;

void InputAids::EnRusClick() {}
void InputAids::InputChange() {}
void InputAids::T11Timer() {}
void InputAids::N23Click() {}
void InputAids::N24Click() {}
void InputAids::N22Click() {}
void InputAids::N40Click() {}
void InputAids::ApplicationMessage(QObject*, QEvent*) {}

} // namespace kvelar
