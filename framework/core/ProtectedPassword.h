#pragma once
// Passwords kept in the settings file and the local store are stored as
// "ENC1:" + base64(nonce + secretbox(cipher text)), encrypted with a random key
// kept in a per-user key file (mode 0600). No key is compiled in. A value
// without the prefix is a clear password written by hand or by an older
// installation: it is read as it stands and protected on the next save.
#include <QString>

namespace ProtectedPassword {

struct Unprotected {
    bool ok = true;            // false: protected, but the key is missing or the text is damaged
    bool wasProtected = false; // the stored value carried the prefix
    QString value;             // the clear password; empty when !ok
};

// The key file: $XDG_CONFIG_HOME (or ~/.config) + "/korvane/password.key".
QString keyFilePath();
bool isProtected(const QString &stored);
// Encrypts; creates the key file on first use. An empty password stays empty.
// Throws KvIOError when the key file cannot be created or read.
QString protect(const QString &clear);
// Never throws: a value that cannot be decrypted gives ok == false.
Unprotected unprotect(const QString &stored);

} // namespace ProtectedPassword
