#pragma once
// The forms' tests: a main window with its data module connected to one of
// the real servers (SQLite in a temporary file, or the test servers), in a
// temporary program folder, with the recording message sink.
#include "BaseDataMod.h"
#include "BaseMain.h"
#include "DbTestSupport.h"
#include "MessageSink.h"
#include "QtDbSession.h"
#include "TestSupport.h"

#include <QTemporaryDir>

struct FormsTarget {
    const char *name;
    sserverType type;
};

inline const FormsTarget kFormsTargets[] = {
    {"SQLite", ssSQLite}, {"PostgreSQL", ssPostgre}, {"MariaDB", ssMYSQL}, {"Firebird", ssFirebird}};

inline std::string formsTargetName(const ::testing::TestParamInfo<FormsTarget> &info)
{
    return info.param.name;
}

class FormsMainWindow : public TBaseMainForm {
public:
    FormsMainWindow() { FormCreate(); }
};

// The main window, its data module on the server, and a recording sink.
class FormsEnvironment {
public:
    explicit FormsEnvironment(sserverType type)
    {
        MessageSink::install(&sink);
        main = std::make_unique<FormsMainWindow>();
        main->Options().setServerType(type);
        DbConnectionSettings settings;
        if (type == ssSQLite) {
            settings.serverType = ssSQLite;
            settings.database = FDb.filePath(QStringLiteral("forms.sqlite"));
        } else if (!serverSettings(type, settings)) {
            return;
        }
        auto session = std::make_unique<QtDbSession>();
        session->open(settings);
        auto *dm = new TDataMod(main.get());
        dm->setConn(std::move(session));
        dm->setServerType(type);
        main->SetDataMod(dm);
    }
    ~FormsEnvironment()
    {
        for (const QString &t : FTables)
            try {
                executeDdl(*conn(), QStringLiteral("DROP TABLE ") + t);
            } catch (const KvError &) {
            }
        main.reset();
        MessageSink::install(nullptr);
    }
    DbSession *conn() const { return main->DataMod() ? main->DataMod()->conn() : nullptr; }
    // A table of this test, dropped afterwards.
    QString table(const char *stem, const QString &columns)
    {
        const QString name = uniqueTableName(stem);
        executeDdl(*conn(), QStringLiteral("CREATE TABLE %1 (%2)").arg(name, columns));
        FTables << name;
        return name;
    }
    QString text(const QString &value) const { return SqlLiteral::text(conn()->dialect(), value); }

    TempProgramFolder folder;
    RecordingMessageSink sink;
    std::unique_ptr<FormsMainWindow> main;

private:
    QTemporaryDir FDb;
    QStringList FTables;
};
