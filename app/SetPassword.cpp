// korvane-password <settings file> <section> <key>
// Reads one password line from standard input and writes it into the settings
// file protected with the user's key ("ENC1:…"), as the program itself keeps
// it. Set-up scripts use it so that a password is never stored in clear text,
// not even until the program's first run; it never appears on a command line.
#include "IniFile.h"
#include "KvError.h"
#include "ProtectedPassword.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "kullanım: korvane-password <ayar dosyası> <bölüm> <anahtar>  (şifre standart girişten)\n");
        return 2;
    }
    std::string line;
    std::getline(std::cin, line);
    QString clear = QString::fromUtf8(line.c_str(), static_cast<qsizetype>(line.size()));
    if (clear.endsWith(u'\r'))
        clear.chop(1);
    try {
        TIniFile(QString::fromLocal8Bit(argv[1]))
            .WriteString(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), ProtectedPassword::protect(clear));
    } catch (const KvError &e) {
        std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
