#pragma once
// The program speaks Turkish whatever the process locale: Qt's own widgets and
// standard dialogs (the date pop-up, file and print dialogs, the standard
// buttons) take the Turkish locale and Qt's Turkish translation, with the few
// texts that translation lacks supplied here.
class QCoreApplication;
class QTranslator;

namespace QtTurkish {
// Month and day names, number and date formats of Qt's widgets: Turkish.
void UseTurkishLocale();
// The texts Qt's Turkish catalogue lacks (the file dialogs' "Folder", ...),
// as a translator asked after Qt's own.
QTranslator *CreateMissingTextsTranslator(QCoreApplication *app);
} // namespace QtTurkish
