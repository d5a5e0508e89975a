#pragma once
// TimportDataFrm: the "Şablon Çalıştır" dialog. The user picks a template of
// the program's template folder and runs it; the template writes its
// progress into the dialog's log through the script procedure "AddLog".
#include "MiniDialog.h"
#include "ScriptEngine.h"

#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;

class TimportDataFrm : public TminiDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TimportDataFrm(QWidget *owner = nullptr);
    ~TimportDataFrm() override;

    // The ".kvt" files of the folder "TEMPLATES" below the program folder.
    void FillTemplateList();
    // Runs the chosen template; true when it ran to its end.
    bool RunSelectedTemplate();
    // A line of the log: "dd.mm.yyyy hh:nn:ss -- " and the text.
    void AddLog(const QString &S);
    TScriptValue CallImportMethod(TScriptObject *Instance, TScriptClass *ClassType, const QString &MethodName,
                                  TScriptValueList &Params);

    QLabel *Label2 = nullptr;
    QComboBox *tempName = nullptr;
    QPlainTextEdit *logMemo = nullptr;
    TScriptEngine &fs() { return *FScript; }

protected:
    void FormShow() override;
    void OnOK() override;

private:
    std::unique_ptr<TScriptEngine> FScript;
};
