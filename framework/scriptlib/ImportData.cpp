/*
 * Runs a script template picked in a dialog and logs the run. Showing the dialog fills the combo
 * box from the template folder, and OK runs the chosen file in the one engine the dialog owns.
 * Each run empties that engine, loads the file, installs the script library and the log procedure,
 * compiles, and then calls the template's procedures. For that time the process-wide separators
 * and cursor are changed, and a scope object undoes this. Messages go to the main form when there
 * is one, otherwise to the message sink.
 */
#include "ImportData.h"

#include "BaseMain.h"
#include "FileResolver.h"
#include "FormatSettings.h"
#include "KVFRXLibrary.h"
#include "MessageSink.h"
#include "ProgramFolder.h"
#include "kvComp.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString templateFolder()
{
    return FileResolver::inProgramFolder(QStringLiteral("TEMPLATES"));
}

// What a run changes for the process, put back on every way out of it: the
// separators, the wait cursor and the cursor the template chose.
class RunScope {
public:
    // The copy is taken in the initializer list, so it holds the separators as they were before
    // the body changes them.
    RunScope() : FSaved(FormatSettings::global())
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        FormatSettings::global().ThousandSeparator = QChar();
        FormatSettings::global().DecimalSeparator = u'.';
    }
    ~RunScope()
    {
        FormatSettings::global() = FSaved;
        // Qt stacks override cursors and each one set needs its own restore. The template's cursor
        // is dealt with first, then the wait cursor pushed by the constructor.
        ScriptUi::ResetScreenCursor();
        QApplication::restoreOverrideCursor();
    }
    // A copy would put the separators back twice and take one cursor too many off the stack.
    RunScope(const RunScope &) = delete;
    RunScope &operator=(const RunScope &) = delete;

private:
    FormatSettings FSaved;
};
} // namespace

TimportDataFrm::TimportDataFrm(QWidget *owner) : TminiDialog(owner), FScript(std::make_unique<TScriptEngine>())
{
    setObjectName(QStringLiteral("importDataFrm"));
    setWindowTitle(QStringLiteral("Şablon Dosyası Çalıştır"));
    myPanel->SetHeader(QStringLiteral("Şablon Çalıştır"));
    myPanel->SetRemark(QStringLiteral("Şablon Komut Dosyasını Çalıştır"));
    SetHeaderImageIndex(13);
    resize(520, 420);
    auto *layout = new QVBoxLayout(Client());
    layout->setContentsMargins(20, 8, 20, 8);
    Label2 = new QLabel(QStringLiteral("Şablon Dosyası"), Client());
    Label2->setObjectName(QStringLiteral("Label2"));
    tempName = new QComboBox(Client());
    tempName->setObjectName(QStringLiteral("tempName"));
    tempName->setEditable(true);
    logMemo = new QPlainTextEdit(Client());
    logMemo->setObjectName(QStringLiteral("logMemo"));
    logMemo->setReadOnly(true);
    logMemo->setPlainText(QStringLiteral("Bekliyor"));
    layout->addWidget(Label2);
    layout->addWidget(tempName);
    layout->addWidget(logMemo, 1);
}

TimportDataFrm::~TimportDataFrm() = default;

void TimportDataFrm::FormShow()
{
    TminiDialog::FormShow();
    // The folder is read again at each showing, so new templates appear and the choice goes back
    // to the first name.
    FillTemplateList();
}

void TimportDataFrm::FillTemplateList()
{
    tempName->clear();
    QDir dir(templateFolder());
    QStringList names;
    // The extension is tested here without regard to case, so "A.KVT" and "a.kvt" both get in. The
    // list keeps the order of the directory listing, by name ignoring case.
    for (const QString &n : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase))
        if (n.endsWith(QLatin1String(".kvt"), Qt::CaseInsensitive))
            names << n;
    tempName->addItems(names);
    if (!names.isEmpty())
        tempName->setCurrentIndex(0);
}

void TimportDataFrm::AddLog(const QString &S)
{
    // The run blocks the event loop, so pending events are handled before and after the append;
    // otherwise the log would not repaint until the template ended.
    QCoreApplication::processEvents();
    logMemo->appendPlainText(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) + QStringLiteral(" -- ") + S);
    QCoreApplication::processEvents();
}

TScriptValue TimportDataFrm::CallImportMethod(TScriptObject *, TScriptClass *, const QString &MethodName,
                                              TScriptValueList &Params)
{
    // Script names ignore case, so "AddLog" and "ADDLOG" both match. Another name does nothing and
    // yields an empty value.
    if (MethodName.compare(QLatin1String("ADDLOG"), Qt::CaseInsensitive) == 0)
        AddLog(Params.value(0).toString());
    return TScriptValue();
}

void TimportDataFrm::OnOK()
{
    if (RunSelectedTemplate())
        TminiDialog::OnOK();
}

bool TimportDataFrm::RunSelectedTemplate()
{
    // AddLog handles pending events during the run, so an enabled button could start a second run
    // inside this one.
    cmdOK->setEnabled(false);
    cancelButton->setEnabled(false);
    bool result = false;
    {
        const RunScope scope;
        AddLog(QStringLiteral("Başladı"));
        TBaseMainForm *main = GetMainForm();
        auto error = [main, this](const QString &title, const QString &message) {
            if (main)
                main->Error(title, message);
            else
                MessageSink::current().Error(title, message, this);
        };
        const QString file = FileResolver::resolve(templateFolder(), tempName->currentText());
        if (tempName->currentText().isEmpty()) {
            error(QStringLiteral("Hata"), QStringLiteral("Düzen Dosyası Seçilmedi"));
        } else if (!QFileInfo(file).isFile()) {
            // A name typed into the box that names no template.
            error(QStringLiteral("Hatalı Template Dosyası"),
                  QStringLiteral("Template Dosyası Bulunamadı: %1\r\n\r\nKontrol Edip Tekrar Deneyin").arg(file));
        } else {
            // a failing template ends its run here: its error is shown, and the
            // scope above has put the separators and the cursor back
            try {
                TScriptEngine &e = *FScript;
                // The engine still holds the previous run's script, so it is emptied before
                // anything is added. All names must be in place before Compile.
                e.Clear();
                e.AddRTTI();
                e.Lines = ReadScriptLines(file);
                ScriptLibrary().InstallLibToScript(e, false);
                e.AddMethod(QStringLiteral("procedure AddLog(S: String);"),
                            [this](TScriptObject *i, TScriptClass *c, const QString &n, TScriptValueList &p) {
                                return CallImportMethod(i, c, n, p);
                            },
                            QString(), QString());
                if (e.Compile()) {
                    // Execute here is a procedure of the template, not the engine's own method. A
                    // KvError from one procedure skips those after it.
                    for (const char *procedure : {"Start", "Execute", "Finish"})
                        e.CallFunction(QString::fromLatin1(procedure));
                    result = true;
                    if (main)
                        main->ShowMessageBox(QStringLiteral("İşlem Tamamlandı"), QStringLiteral("İşlem Tamamlandı"),
                                             QStringLiteral("Template Çalıştırma Bitti"), 140);
                    else
                        MessageSink::current().ShowMessageBox(QStringLiteral("İşlem Tamamlandı"), QStringLiteral("İşlem Tamamlandı"),
                                                              QStringLiteral("Template Çalıştırma Bitti"), 140, this);
                } else {
                    error(QStringLiteral("Hatalı Kod"), e.ErrorPos() + QString(QChar(0x2026)) + u'\n' + e.ErrorMsg());
                }
            } catch (const KvError &err) {
                MessageSink::current().Error(this, err.message());
                // Leaving here ends the scope, which restores separators and cursor, and passes
                // over the closing log line.
                return false;
            }
        }
    }
    // Written after the scope has ended, also when no file was found or the code did not compile.
    AddLog(QStringLiteral("Bitti "));
    return result;
}
