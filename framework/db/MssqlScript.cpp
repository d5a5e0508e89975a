/*
 * Builds the Transact-SQL texts that surround, clean up after and prepare for a script; nothing is
 * sent from here.
 */
#include "MssqlScript.h"

#include "ServerDialect.h"

#include <QStringList>

namespace MssqlScript {

QString wrap(const QString &sql)
{
    // An error in the script jumps over COMMIT TRAN into the CATCH block. The ERROR_ functions
    // still give their values there after the rollback, and RAISERROR raises the error again, as a
    // caught one would otherwise let the batch end as a success.
    const QStringList lines{
        QStringLiteral("SET XACT_ABORT ON"),
        QStringLiteral("SET NOCOUNT ON"),
        QStringLiteral("DECLARE @EC INT = 0 BEGIN TRANSACTION"),
        QStringLiteral("BEGIN TRY"),
        QStringLiteral("SET NOEXEC OFF"),
        sql,
        QStringLiteral("COMMIT TRAN"),
        QStringLiteral("END TRY"),
        QStringLiteral("BEGIN CATCH"),
        QStringLiteral("ROLLBACK TRAN"),
        QStringLiteral("DECLARE @Message varchar(MAX) = ERROR_MESSAGE(), @Severity int = ERROR_SEVERITY(), "
                       "@State smallint = ERROR_STATE()"),
        QStringLiteral("RAISERROR(@Message, @Severity, @State)"),
        QStringLiteral("END CATCH"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

QString rollbackOpenTransaction()
{
    // The count is asked first because a ROLLBACK without an open transaction is itself an error.
    return QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRAN");
}

QString sessionSetup()
{
    return ServerDialect::of(ssMSSQL).sessionSetup().join(QStringLiteral("\r\n"));
}

} // namespace MssqlScript
