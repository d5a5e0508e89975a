#pragma once
// The batch text that runs a script on SQL Server as one transaction: a
// failing statement rolls back the whole script and its message comes back as
// the batch's error. XACT_ABORT makes the errors that TRY/CATCH cannot catch
// (compile and name-resolution errors) abort and roll back as well, instead of
// leaving a transaction open for the next "commit the open transaction" step
// to commit half a script; the session still sends rollbackOpenTransaction()
// after any failed batch, for the cases where nothing in the batch ran.
#include <QString>

namespace MssqlScript {
// The script inside the wrapper; lines ended by CR LF, the last without.
QString wrap(const QString &sql);
// Sent on its own after a failed batch.
QString rollbackOpenTransaction();
// Sent once after connecting: 'dd.mm.yyyy' literals read day first.
QString sessionSetup();
} // namespace MssqlScript
