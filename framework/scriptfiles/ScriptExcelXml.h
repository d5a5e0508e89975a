#pragma once
// The spreadsheet and XML classes of scripts. TKVExcelIO keeps a workbook in
// memory in place of a running spreadsheet program: it opens .xlsx files,
// reads and sets the texts of the active sheet's cells by column and row from
// 1 and saves the workbook as .xlsx with its formulas and formats; a workbook
// holding what cannot be written again (charts, comments, ...) is not saved,
// and the script hears what would have been lost. TKVXML reads an XML file (external
// entities are never resolved); its nodes travel through scripts as handles
// of TKVXMLNode objects, valid while the document is open, 0 for none.
#include "ScriptEngine.h"
#include "Workbook.h"

#include <memory>

class TKVExcelIO : public TScriptObject {
public:
    TKVExcelIO() = default;
    // Reads the workbook when the file exists; nothing otherwise.
    void Open(const QString &FName);
    void Save(const QString &FName);
    // The cell's value as text; the empty text for an empty cell and for a
    // cell outside the sheet.
    QString GetText(qint64 Col, qint64 Row) const;
    void SetText(qint64 Col, qint64 Row, const QString &Txt);
    TWorkbook &Workbook() { return FWorkbook; }

private:
    TWorkbook FWorkbook;
};

struct TKVXMLDocData;

class TKVXMLNode : public TScriptObject {
public:
    TKVXMLNode() = default;
    TKVXMLNode(std::shared_ptr<TKVXMLDocData> doc, int index) : FDoc(std::move(doc)), FIndex(index) {}
    qint64 Count() const;
    QString Name() const;
    QString Text() const;
    QString Attribute(const QString &AN) const;
    bool hasChild() const;
    // Handles of other nodes, 0 for none.
    qint64 Root() const;
    qint64 Next() const;
    qint64 Prev() const;
    qint64 Parent() const;
    // EScriptError for a position outside the children.
    qint64 Items(qint64 I) const;
    bool isEmpty() const { return !FDoc || FIndex < 0; }

private:
    friend class TKVXML;
    qint64 handle(int index) const;
    std::shared_ptr<TKVXMLDocData> FDoc;
    int FIndex = -1;
};

class TKVXML : public TScriptObject {
public:
    ~TKVXML() override;
    // Reads the file; EScriptError for a missing or malformed file (the
    // document is then closed).
    void open(const QString &FN);
    qint64 Root() const;
    // The first child of the document element named NN; 0 for none.
    qint64 Find(const QString &NN) const;
    bool Active() const { return FDoc != nullptr; }

private:
    void close();
    std::shared_ptr<TKVXMLDocData> FDoc;
};

namespace ScriptExcelXml {
// The call handler of the three classes' constructors and methods: the name
// is compared without regard to case; a name not known does nothing and
// answers null.
TScriptValue CallClassMethod(TScriptObject *Instance, TScriptClass *ClassType, const QString &MethodName,
                             TScriptValueList &Params);
// Registers the class under its name with ancestor TObject and its members
// from their signature texts, unless the engine already knows the name.
void InstallExcelClass(TScriptEngine &engine);
void InstallXmlClasses(TScriptEngine &engine);
} // namespace ScriptExcelXml
