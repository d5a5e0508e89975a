// The program's entry: sets up the application, creates the main window
// (which connects to the ERP database) and runs the event loop until it closes.
#include "Main.h"

#include "DialogMessageSink.h"
#include "LogFile.h"
#include "ProgramFolder.h"
#include "ReportUi.h"
#include "ScriptLibraryHooks.h"
#include "SkinStyle.h"
#include "TerminationSignals.h"
#include "cxStrs.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("KORVANE"));
    // Under every skin: check marks and arrows in the colour of their text.
    QApplication::setStyle(new TSkinStyle);
    // Every file the program reads and writes lives in its folder: one that is
    // not there holds no settings, which is the first thing to say.
    if (const QString folder = ProgramFolder::path(); !QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "Program klasörü bulunamadı: %s%s\n", folder.toLocal8Bit().constData(),
                     qEnvironmentVariableIsEmpty("KORVANE_HOME") ? "" : " (KORVANE_HOME)");
        return 2;
    }
    DialogMessageSink::makeDefault();
    ReportUi::InstallWindows();
    LogFile::setDiagnosticSink([](const QString &text) {
        try {
            LogFile::append(LogFile::defaultPath(), LogFile::engineLine(QDateTime::currentDateTime(), text));
        } catch (...) {
            std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        }
    });

    // The forms' report and template menus run through the script library.
    ScriptLibraryHooks::Install();

    // Turkish texts for our widgets and Qt's own dialogs before any window exists.
    cxStrs::SetTurkishStrings();
    cxStrs::InstallQtTurkishTranslation(&app);

    // Installed before the connection is made; the session puts them back in
    // front of the handlers the Firebird client sets on connecting. During the
    // window's creation a stop ends any box that is open (exit leaves every
    // event loop), a connection attempt ends the program at once and the
    // table check stops between statements; the program then ends below
    // instead of going on into its window.
    TmainForm *window = nullptr;
    TerminationSignals::install([&window](int) {
        if (window)
            window->SaveOnClose();
        QCoreApplication::exit(0);
    });
    TmainForm mainForm;
    window = &mainForm;
    if (!mainForm.HasConnectorKind()) {
        // No connector: the program ends before any window shows. Say why, so
        // that an empty or mistyped ERP kind does not look like a crash.
        std::fprintf(stderr, "GENEL/ERPTIPI ayarı geçerli bir ERP türü değil (\"%s\"); "
                             "CODES, LOGO, MIKRO, KORVANE, VEGA veya 4M1A olmalı. Ayar dosyası: %s\n",
                     mainForm.Options()
                         .ReaderWriter()
                         .ReadString(QStringLiteral("GENEL"), QStringLiteral("ERPTIPI"), QString())
                         .toLocal8Bit()
                         .constData(),
                     mainForm.GetIniFileName().toLocal8Bit().constData());
        return 2;
    }
    if (TerminationSignals::requested()) {
        mainForm.SaveOnClose();
        if (mainForm.StartupInterrupted()) {
            std::fputs(TmainForm::kStartupStopped, stderr);
            return TmainForm::kStartupStoppedStatus;
        }
        return 0;
    }
    mainForm.ShowMainWindow();
    // A box of the window's first showing runs a loop of its own: a stop it
    // heard ended that loop, and the exit it asked would be forgotten by the
    // main loop starting afresh.
    if (TerminationSignals::requested()) {
        mainForm.SaveOnClose();
        return 0;
    }
    return app.exec();
}
