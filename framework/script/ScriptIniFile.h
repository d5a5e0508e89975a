#pragma once
// TIniFile for scripts, over the system's settings reader: section and key
// names without regard to case, every read from the file as it is on disk.
#include "IniFile.h"
#include "ScriptObjects.h"

class TScriptIniFile : public TScriptObject {
public:
    explicit TScriptIniFile(const QString &fileName) : Ini(fileName) {}
    TIniFile Ini;
};
