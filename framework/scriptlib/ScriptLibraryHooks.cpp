#include "ScriptLibraryHooks.h"

#include "BaseMain.h"
#include "ImportData.h"
#include "KVFRXLibrary.h"
#include "MessageSink.h"
#include "MiniForm.h"
#include "RaporList.h"
#include "Report.h"
#include "ScriptUi.h"
#include "UiTools.h"

namespace {
// The key of a record source: its field "KARTNO", else "ID"; null without one.
QVariant recordKey(const TFormQuery *q)
{
    if (!q || !q->Active() || q->RecNo() < 0)
        return QVariant();
    if (q->HasField(QStringLiteral("KARTNO")))
        return q->FieldValue(QStringLiteral("KARTNO"));
    if (q->HasField(QStringLiteral("ID")))
        return q->FieldValue(QStringLiteral("ID"));
    return QVariant();
}
} // namespace

namespace ScriptLibraryHooks {
void Install()
{
    TminiForm::Hooks &h = TminiForm::hooks();
    h.InstallReportLibrary = [](TminiForm *, Report &report) { ScriptLibrary().InstallLibToReport(report); };
    h.RunTemplateFile = [](TminiForm *form, const QString &fileName) {
        const TFormQuery *q = form->FTemplateMenuQ;
        if (!q || (!q->HasField(QStringLiteral("KARTNO")) && !q->HasField(QStringLiteral("ID"))))
            return;
        // an error of the template's own code ends the run and is shown in the
        // standard error box, as the menu's caller would have shown it
        try {
            ScriptLibrary().RunTemplate(fileName, recordKey(q), recordKey(form->FTemplateMenuDetailQ),
                                        [form](TScriptEngine &engine) { form->PrepareTemplateScript(engine); });
        } catch (const KvError &e) {
            MessageSink::current().Error(form, e.message());
        }
    };
    h.RunTemplateForm = [](TminiForm *) {
        TimportDataFrm dialog(Tools::ApplicationMainWindow());
        Tools::ExecModal(&dialog);
    };
    h.EditMenuList = [](TminiForm *, const QString &title, const QString &section, int kind) {
        const QString prefix = kind == 0 ? QStringLiteral("RAPOR") : QStringLiteral("TEMPLATE");
        ShowRaporList(title, section.startsWith(prefix) ? section.mid(prefix.size()) : section,
                      kind == 0 ? rltRapor : rltTemplate);
    };
}
} // namespace ScriptLibraryHooks
