#pragma once

// The standard dialogs (colour and font pickers, message boxes) come from Qt; this installs Qt's own
// Russian translation so that they speak the window's language.

class QCoreApplication;

namespace kvelar::config {

// Loads qtbase_ru from Qt's translations folder into the application. Returns false when the
// translation is not installed (package qt6-translations-l10n); the dialogs then stay in English.
bool installRussianTranslations(QCoreApplication& app);

} // namespace kvelar::config
