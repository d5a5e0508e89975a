#pragma once
// The one exception family of the system. A failure is raised, never turned
// into a success value; database errors carry the server's text and the
// statement that failed.
#include <QString>
#include <exception>
#include <stdexcept>

class KvError : public std::runtime_error {
public:
    explicit KvError(const QString &message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}
    const QString &message() const { return FMessage; }

private:
    QString FMessage;
};

// A settings or input value that cannot be used as it stands.
class KvConfigError : public KvError {
public:
    using KvError::KvError;
};

// A file the system had to read or write could not be.
class KvIOError : public KvError {
public:
    using KvError::KvError;
};

// A value that cannot become SQL text (NaN, infinity, a bad identifier).
class KvSqlValueError : public KvError {
public:
    using KvError::KvError;
};

// The program was asked to stop (a stop signal) while a start-up step was
// under way; the step ended between two of its statements.
class KvStopRequested : public KvError {
public:
    using KvError::KvError;
};

// An error reported by a database; carries the statement that failed.
class KvDatabaseError : public KvError {
public:
    KvDatabaseError(const QString &message, const QString &statement = QString())
        : KvError(message), FStatement(statement) {}
    const QString &statement() const { return FStatement; }

private:
    QString FStatement;
};

// A contract operation that the running connector does not supply.
class KvAbstractCallError : public KvError {
public:
    explicit KvAbstractCallError(const QString &operation)
        : KvError(QStringLiteral("Abstract operation called: %1").arg(operation)) {}
};

// `error` with `reason` before its own message, of the same kind when it is
// one of the system's own (any other error as it is): a failure that ended
// the handling of another (a file that could not be written after the server
// refused a statement) reaches the user with both reasons.
inline std::exception_ptr withReason(const std::exception_ptr &error, const QString &reason)
{
    const auto joined = [&](const KvError &e) { return reason + QStringLiteral("\r\n") + e.message(); };
    try {
        std::rethrow_exception(error);
    } catch (const KvIOError &e) {
        return std::make_exception_ptr(KvIOError(joined(e)));
    } catch (const KvError &e) {
        return std::make_exception_ptr(KvError(joined(e)));
    } catch (...) {
        return error;
    }
}
