#pragma once
// Every file dialog of the program is shown here. A dialog given no folder
// opens where the user last chose a file in this run of the program, or in
// the home folder the first time, never in the process's working folder (the
// folder the program happened to be started from). A save dialog puts the
// extension on a name typed without one before it asks whether to replace an
// existing file, so the question is about the file that will be written.
#include <QString>
#include <QStringList>

class QWidget;

namespace FileDialogs {

enum class Mode { Open, Save };

struct Request {
    Mode mode = Mode::Open;
    QString title;
    // In Qt's form: "PDF Dosyası (*.pdf)"; the first is selected.
    QStringList nameFilters;
    // Without its dot; a name typed without an extension gets it.
    QString defaultSuffix;
};

// The chosen file with its folder; empty when the dialog was cancelled.
QString Ask(QWidget *parent, const Request &request);

// The folder a dialog opens in: the last chosen file's, while it exists, else home.
QString StartFolder();
// Forgets the folder used last, as when the program starts.
void ForgetLastFolder();

// The save dialog's question for a name the program completed after the
// dialog closed: true when no such file exists or the user lets it be replaced.
bool ConfirmOverwrite(QWidget *parent, const QString &title, const QString &file);

} // namespace FileDialogs
