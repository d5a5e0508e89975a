#include "FileDialogs.h"

#include "MessageSink.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {
// Per run: a user starting the program again starts from home, as the
// program's settings keep no folders.
QString &lastFolder()
{
    static QString folder;
    return folder;
}
} // namespace

namespace FileDialogs {

QString StartFolder()
{
    const QString &last = lastFolder();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return QDir::homePath();
}

void ForgetLastFolder()
{
    lastFolder().clear();
}

QString Ask(QWidget *parent, const Request &request)
{
    QFileDialog dialog(parent, request.title, StartFolder());
    // Qt's own dialog: it adds the default suffix before it asks about an
    // existing file; a platform dialog asks about the name as typed and the
    // suffix would come after the question.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const bool save = request.mode == Mode::Save;
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.nameFilters.isEmpty())
        dialog.setNameFilters(request.nameFilters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString file = dialog.selectedFiles().constFirst();
    lastFolder() = QFileInfo(file).absolutePath();
    return file;
}

bool ConfirmOverwrite(QWidget *parent, const QString &title, const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return true;
    // The dialog's own question, in its own words.
    return MessageSink::current().AskFor(
        title, QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(info.fileName()), parent);
}

} // namespace FileDialogs
