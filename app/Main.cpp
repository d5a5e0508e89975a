#include "Main.h"

#include "ConnectorFactory.h"
#include "FileResolver.h"
#include "KvError.h"
#include "LogFile.h"
#include "MessageSink.h"
#include "kvUniDM.h"

#include <QCloseEvent>
#include <QDateTime>

TmainForm::TmainForm(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainForm"));
    setWindowTitle(QStringLiteral("KORVANE"));
    FormCreate();
}

TmainForm::~TmainForm()
{
    // The connector is a child of this window; its destruction restores the
    // number format and clears the program-wide connector variable.
}

QString TmainForm::GetIniFileName()
{
    return FileResolver::inProgramFolder(QStringLiteral("Korvane.Dat"));
}

void TmainForm::FormCreate()
{
    FOptions = std::make_unique<TAppOptions>(scIniFile);
    FOptions->setValue(GetIniFileName());
    FOptions->Load();
    try {
        CreateERPConnector();
    } catch (const KvError &e) {
        // As with any exception that leaves the window's creation: the error
        // box shows it and the window still opens, with the connector unconnected.
        LogFile::append(LogFile::defaultPath(), LogFile::errorLine(QDateTime::currentDateTime(), e.message()));
        MessageSink::current().Error(this, e.message());
    } catch (const std::exception &e) {
        MessageSink::current().Error(this, QString::fromLocal8Bit(e.what()));
    }
}

void TmainForm::CreateERPConnector()
{
    const QString kind = FOptions->ReaderWriter().ReadString(QStringLiteral("GENEL"), QStringLiteral("ERPTIPI"),
                                                             QString());
    FHasConnectorKind = !ConnectorClassForKind(kind).isEmpty();
    kvUniversalDataMod = CreateConnectorForKind(kind, this);
    if (!kvUniversalDataMod)
        return; // the caller ends the application
    kvUniversalDataMod->ConnectToDB();
    kvUniversalDataMod->checkExtraTable();
    kvUniversalDataMod->SetUseAracYukleme(false);
}

void TmainForm::closeEvent(QCloseEvent *event)
{
    try {
        FOptions->Save();
    } catch (const KvError &e) {
        // Closing goes on: a settings file that cannot be written must not
        // keep the user from leaving.
        MessageSink::current().Error(this, e.message());
    }
    event->accept();
}
