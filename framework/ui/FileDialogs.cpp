#include "FileDialogs.h"

#include "MessageSink.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLayout>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QTreeView>

namespace {
// Per run: a user starting the program again starts from home, as the
// program's settings keep no folders.
QString &lastFolder()
{
    static QString folder;
    return folder;
}

// How much wider than the list's visible part its columns are.
int columnsBeyondView(const QTreeView *list)
{
    const QHeaderView *header = list->header();
    int columns = 0;
    for (int c = 0; c < header->count(); ++c)
        if (!header->isSectionHidden(c))
            columns += header->sectionSize(c);
    return columns - list->viewport()->width();
}

// Qt sizes the detail list's columns for short English texts ("mp3Folder",
// "10/29/81 02:02PM"); the Turkish headings, kinds and dates are longer and
// were cut. Every column is made as wide as its heading and what it shows,
// and the window wide enough for them all.
void fitColumns(QFileDialog &dialog)
{
    auto *list = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *model = dialog.findChild<QFileSystemModel *>();
    if (!list || !model)
        return;
    QHeaderView *header = list->header();
    const QFontMetrics fm(list->font());
    // What the size and date columns show at their widest, before the folder is read.
    const QString samples[] = {QString(), QStringLiteral("999,99 KiB"), QString(),
                               QLocale::system().toString(QDateTime(QDate(2000, 12, 28), QTime(23, 58)),
                                                          QLocale::ShortFormat)};
    const int padding = 2 * fm.averageCharWidth();
    for (int c = 1; c < header->count() && c < int(std::size(samples)); ++c)
        header->resizeSection(c, qMax(header->sectionSizeHint(c), fm.horizontalAdvance(samples[c]) + padding));
    auto widen = [&dialog, list] {
        if (QLayout *layout = dialog.layout())
            layout->activate();
        const int beyond = columnsBeyondView(list) + list->verticalScrollBar()->sizeHint().width();
        const QScreen *screen = dialog.screen();
        const int room = screen ? screen->availableGeometry().width() : QWIDGETSIZE_MAX;
        if (beyond > 0)
            dialog.resize(qMin(dialog.width() + beyond, room), dialog.height());
    };
    widen();
    // Once a folder is read, its kinds and dates are known: the columns take
    // their width. The window grows for them while it is new; in a folder
    // opened later the names give up room first, as far as they can.
    auto shown = std::make_shared<bool>(false);
    const int leastName = 20 * fm.averageCharWidth();
    QObject::connect(model, &QFileSystemModel::directoryLoaded, list, [list, shown, widen, leastName] {
        QHeaderView *header = list->header();
        for (int c = 1; c < header->count(); ++c)
            list->resizeColumnToContents(c);
        if (*shown) {
            if (const int beyond = columnsBeyondView(list); beyond > 0)
                header->resizeSection(0, qMax(qMin(leastName, header->sectionSize(0)), header->sectionSize(0) - beyond));
        }
        *shown = true;
        widen();
    });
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
    fitColumns(dialog);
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
