#pragma once
// What the preview and the designer share: the way their modal windows and
// file questions are shown (tests answer them instead of a user), printing
// prepared pages, and the entry points the data module calls.
#include "PreparedPage.h"
#include "Report.h"

#include <functional>

class QAction;
class QDialog;
class QHBoxLayout;
class QPrinter;
class QToolBar;
class QWidget;

namespace ReportUi {
// Makes ShowPreview, Design and SetOutlineVisible the report windows of the
// libraries without widgets (ReportWindows): the data module's preview and
// designer. The program installs them at start-up.
void InstallWindows();

// Every modal window of the preview and the designer is shown through this.
using ModalRunner = std::function<int(QDialog &)>;
// Installs a runner for the rest of the process; none restores QDialog::exec.
// Installing one also installs the report windows (InstallWindows).
void SetModalRunner(ModalRunner runner);
int Exec(QDialog &dialog);

// Asks for the name of a file to write; empty when cancelled.
using FileAsker = std::function<QString(QWidget *parent, const QString &caption, const QString &filter)>;
void SetSaveFileAsker(FileAsker asker);
void SetOpenFileAsker(FileAsker asker);
// A name typed without an extension gets `extension` (without its dot), the
// one of the format chosen, before the dialog asks whether to replace an
// existing file (FileDialogs).
QString AskSaveFileName(QWidget *parent, const QString &caption, const QString &filter, const QString &extension);
QString AskOpenFileName(QWidget *parent, const QString &caption, const QString &filter);

// The tool bar row of the preview and the designer: `bar` with the window's
// close command at its right end in a bar of its own, so that "Kapat" stays
// in sight when the other commands go into the bar's overflow.
QHBoxLayout *ToolBarRow(QToolBar *bar, QAction *close);

// The paper of a prepared page as the printer takes it.
void SetPrinterPage(QPrinter &printer, const PreparedPage &page);
// Draws every page on the printer, each on its own paper.
void Print(const PreparedReport &report, QPrinter &printer);

// Prepares the report and shows it in the preview, captioned `caption`
// (the report's file name when empty). Throws KvReportError when the report
// cannot be prepared.
int ShowPreview(Report &report, const QString &caption, QWidget *parent = nullptr);
// Sets the outline option, and the outline of the preview showing the report.
void SetOutlineVisible(Report &report, bool visible);
// Opens the designer on the report; its template changes when saved.
int Design(Report &report, QWidget *parent = nullptr);
} // namespace ReportUi
