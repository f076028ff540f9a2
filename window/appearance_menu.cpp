#include "appearance_menu.h"

namespace kvelar {

AppearanceMenu::AppearanceMenu(TForm1& form) : form_(form) {}
AppearanceMenu::~AppearanceMenu() = default;

void AppearanceMenu::N6Click() {}
void AppearanceMenu::N21Click() {}
void AppearanceMenu::N16Click() {}
void AppearanceMenu::N9Click() {}
void AppearanceMenu::User1Click() {}
void AppearanceMenu::Cpu1Click() {}
void AppearanceMenu::Mystring2Click() {}
void AppearanceMenu::User2Click() {}
void AppearanceMenu::Cpu2Click() {}
void AppearanceMenu::Mystring1Click() {}
void AppearanceMenu::N13Click() {}

} // namespace kvelar
