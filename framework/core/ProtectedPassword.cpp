/*
 * Encrypts passwords with libsodium's secretbox under a key read from the user's key file at each
 * call, and decrypts them again. Only protect may create that file; unprotect merely reads it.
 * Failures while protecting are raised, while those of unprotect come back in its result.
 */
#include "ProtectedPassword.h"

#include "KvError.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QLatin1String kPrefix("ENC1:");

void initSodium()
{
    // A repeated call answers 1, so only a negative result is a failure.
    if (sodium_init() < 0)
        throw KvError(QStringLiteral("Şifreleme kütüphanesi başlatılamadı"));
}

bool readKey(QByteArray &key)
{
    QFile file(ProtectedPassword::keyFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    key = file.readAll();
    // A file of any other length is no usable key and counts as unreadable.
    return key.size() == crypto_secretbox_KEYBYTES;
}

QByteArray loadOrCreateKey()
{
    QByteArray key;
    if (readKey(key))
        return key;
    const QString path = ProtectedPassword::keyFilePath();
    // A key file that exists but cannot be used is never replaced, since a new key would make
    // every password stored under the old one unreadable.
    if (QFileInfo::exists(path))
        throw KvIOError(QStringLiteral("Şifre anahtar dosyası okunamıyor: %1").arg(path));
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw KvIOError(QStringLiteral("Klasör oluşturulamadı: %1").arg(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    key.resize(crypto_secretbox_KEYBYTES);
    randombytes_buf(key.data(), key.size());
    // O_EXCL: when two processes race, the loser reads the winner's key.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        if (errno == EEXIST && readKey(key))
            return key;
        throw KvIOError(QStringLiteral("Şifre anahtar dosyası oluşturulamadı: %1").arg(path));
    }
    const bool written = ::write(fd, key.constData(), key.size()) == key.size();
    const bool closed = ::close(fd) == 0;
    // A partly written file must go: left in place, it would fail the length test and then block
    // creation on every later call.
    if (!written || !closed) {
        ::unlink(QFile::encodeName(path).constData());
        throw KvIOError(QStringLiteral("Şifre anahtar dosyası yazılamadı: %1").arg(path));
    }
    return key;
}
} // namespace

namespace ProtectedPassword {

QString keyFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/korvane/password.key");
}

bool isProtected(const QString &stored)
{
    return stored.startsWith(kPrefix);
}

QString protect(const QString &clear)
{
    // Answered before the key is touched, so an empty password creates no key file.
    if (clear.isEmpty())
        return QString();
    initSodium();
    const QByteArray key = loadOrCreateKey();
    const QByteArray plain = clear.toUtf8();
    // Nonce, tag and cipher text lie in one buffer: 8 bytes of password give 24 + 16 + 8 = 48
    // bytes, or 64 base64 characters after the prefix.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    // A nonce must not repeat under one key; drawing it anew also makes the same password give a
    // different text each time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()), plain.size(), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    return kPrefix + QString::fromLatin1(out.toBase64());
}

Unprotected unprotect(const QString &stored)
{
    Unprotected result;
    if (!isProtected(stored)) {
        result.value = stored;
        return result;
    }
    result.wasProtected = true;
    // Set to failure first, so that each early return below reports it.
    result.ok = false;
    if (sodium_init() < 0)
        return result;
    QByteArray key;
    // Not loadOrCreateKey, which throws and could create a key that opens nothing stored so far.
    if (!readKey(key))
        return result;
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // Fewer than 40 bytes would make the plain length below negative; exactly 40 is an empty text.
    if (!decoded || decoded.decoded.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return result;
    const QByteArray &box = decoded.decoded;
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    const qsizetype cipherLength = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherLength - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    // The tag is checked here, so a wrong key or a single changed byte is refused instead of
    // giving a garbled password.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, cipherLength, nonce,
                                   reinterpret_cast<const unsigned char *>(key.constData()))
        != 0)
        return result;
    result.ok = true;
    result.value = QString::fromUtf8(plain);
    // Only after fromUtf8 has made its own copy; this wipes the decrypted bytes before their
    // buffer is released.
    sodium_memzero(plain.data(), plain.size());
    return result;
}

} // namespace ProtectedPassword
