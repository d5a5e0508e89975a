#pragma once
// What a test changed of the whole process and did not put back fails that
// test, when it ends: no test may depend on what another left behind (the
// suite also runs whole and shuffled in one process), and what is left is
// found in the test that leaves it, whatever runs after it. The helpers of the
// test kit that install something for a scope put back what they found.
// Looked at: what Qt keeps for the process, and what the program's libraries
// keep that the test binary links.
#include "TestScope.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QLocale>
#include <QStringList>

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#ifdef KV_TEST_GUI
#include <QApplication>
#include <QStyle>
#include <QWidget>
#endif
#if __has_include(<QSqlDatabase>)
#include <QSqlDatabase>
#endif
#if __has_include("MessageSink.h")
#include "FormatSettings.h"
#include "LogFile.h"
#include "MessageSink.h"
#include "ProgramFolder.h"
#endif
#if __has_include("cxStrs.h")
#include "cxStrs.h"
#include "kvComp.h"
#endif
#if __has_include("MiniForm.h")
#include "MiniForm.h"
#include "SelectFrm.h"
#endif

namespace LeftBehind {

// One thing the process keeps, as a text that differs when it changed.
struct Probe {
    const char *what;
    std::function<QString()> state;
};

inline QString address(const void *p)
{
    return QString::number(quintptr(p), 16);
}

inline std::vector<Probe> probes()
{
    std::vector<Probe> p{
        {"the default locale (QLocale::setDefault)", [] { return QLocale().name(); }},
        {"the C library's locale", [] { return QString::fromLatin1(std::setlocale(LC_ALL, nullptr)); }},
        {"the working folder", [] { return QDir::currentPath(); }},
        {"the environment",
         [] {
             QStringList values;
             for (const char *name : {"HOME", "KORVANE_HOME", "KORVANE_MESSAGES", "TZ", "LANG", "LC_ALL",
                                      "XDG_CONFIG_HOME", "TMPDIR"})
                 values << QString::fromLatin1(name) + u'=' + qEnvironmentVariable(name);
             return values.join(u' ');
         }},
        {"Qt's message handler",
         [] {
             const QtMessageHandler handler = qInstallMessageHandler(nullptr);
             qInstallMessageHandler(handler);
             return address(reinterpret_cast<const void *>(handler));
         }},
        {"the installed translations",
         [] {
             return QCoreApplication::translate("QPlatformTheme", "Cancel") + u'|'
                    + QCoreApplication::translate("QAbstractFileIconProvider", "Folder");
         }},
#if __has_include(<QSqlDatabase>)
        {"the open database connections", [] { return QSqlDatabase::connectionNames().join(u','); }},
#endif
#ifdef KV_TEST_GUI
        {"the application's style sheet (a skin)", [] { return qApp->styleSheet(); }},
        {"the application's style",
         [] {
             return QString::fromLatin1(QApplication::style()->metaObject()->className()) + u' '
                    + address(QApplication::style());
         }},
        {"the windows left open",
         [] {
             QStringList open;
             for (QWidget *w : QApplication::topLevelWidgets())
                 if (w->isVisible() && w->windowType() != Qt::ToolTip)
                     open << QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
             open.sort();
             return open.join(u',');
         }},
        {"the override cursor", [] { return QString::number(QApplication::overrideCursor() != nullptr); }},
        {"the application's font", [] { return QApplication::font().toString(); }},
#endif
#if __has_include("MessageSink.h")
        {"the program folder", [] { return ProgramFolder::path(); }},
        {"the message sink in force", [] { return address(&MessageSink::current()); }},
        {"the process-wide separators",
         [] {
             const FormatSettings &g = FormatSettings::global();
             return QString(g.DecimalSeparator) + QString(g.ThousandSeparator);
         }},
        {"the display separators",
         [] {
             const FormatSettings &d = FormatSettings::display();
             return QString(d.DecimalSeparator) + QString(d.ThousandSeparator);
         }},
        {"the message settings",
         [] {
             const MessageSettings &s = MessageSink::settings();
             return QStringList{QString::number(s.AskImageIndex), QString::number(s.ErrorImageIndex),
                                QString::number(s.InfoImageIndex), QString::number(s.WebImageIndex),
                                QString::number(s.AddExtraHeightForTaskDialog), s.WebAddress,
                                address(s.LargeImages), address(s.SmallImages), address(s.Language), s.LogPath}
                 .join(u'|');
         }},
        {"the diagnostic sink",
         [] {
             LogFile::Sink sink = LogFile::setDiagnosticSink(nullptr);
             const bool set = bool(sink);
             LogFile::setDiagnosticSink(std::move(sink));
             return QString::number(set);
         }},
#endif
#if __has_include("cxStrs.h")
        {"the component texts",
         [] {
             QStringList texts;
             for (const QString &id : cxStrs::Identifiers())
                 texts << cxStrs::GetResourceString(id);
             texts << cxStrs::TranslateText(QStringLiteral("SUM"));
             return QString::number(qHash(texts.join(u'\n')), 16);
         }},
        {"the panels' system look (kvComp::UseSystemStyle)", [] { return QString::number(kvComp::UseSystemStyle); }},
#endif
#if __has_include("MiniForm.h")
        {"the forms' hooks",
         [] {
             const TminiForm::Hooks &h = TminiForm::hooks();
             return QString::number(bool(h.InstallReportLibrary)) + QString::number(bool(h.RunTemplateFile))
                    + QString::number(bool(h.RunTemplateForm)) + QString::number(bool(h.EditMenuList));
         }},
        {"the selection form's keyboard button", [] { return QString::number(TselectForm::ShowKeyboardButton()); }},
#endif
    };
    return p;
}

// Gives every test a configuration folder of its own, which goes with it:
// the user's files that the program and Qt write there (the window's place,
// the grids' layouts, the password key, the file dialog's folder and columns)
// are the test's, never the next one's; ends what hangs on the test's scope
// (TestScope.h); and fails the test that ends with anything of the above
// changed.
class Check : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo &) override
    {
        FProcessConfig = qgetenv("XDG_CONFIG_HOME");
        FConfig = std::make_unique<QTemporaryDir>();
        useConfig(FConfig->path().toLocal8Bit());
        FBefore = take();
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        TestScope::end();
        const QStringList after = take();
        for (size_t i = 0; i < FProbes.size(); ++i)
            if (after.at(qsizetype(i)) != FBefore.at(qsizetype(i)))
                ADD_FAILURE() << "the test leaves " << FProbes[i].what << " changed for the tests after it: \""
                              << shortened(FBefore.at(qsizetype(i))) << "\" became \""
                              << shortened(after.at(qsizetype(i))) << "\"";
        useConfig(FProcessConfig);
        FConfig.reset();
    }

private:
    // Qt keeps the folder of its own settings (QSettings' user scope) from
    // their first use: it is told too.
    static void useConfig(const QByteArray &folder)
    {
        qputenv("XDG_CONFIG_HOME", folder);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromLocal8Bit(folder));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromLocal8Bit(folder));
    }
    static std::string shortened(const QString &state)
    {
        return (state.size() > 200 ? state.left(200) + QStringLiteral("…") : state).toStdString();
    }

    QStringList take() const
    {
        QStringList states;
        for (const Probe &p : FProbes)
            states << p.state();
        return states;
    }

    std::vector<Probe> FProbes = probes();
    QStringList FBefore;
    QByteArray FProcessConfig;
    std::unique_ptr<QTemporaryDir> FConfig;
};

} // namespace LeftBehind
