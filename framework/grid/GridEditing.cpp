#include "GridEditing.h"

#include "Grid.h"
#include "MessageSink.h"
#include "cxStrs.h"

#include <QKeyEvent>

namespace {
QString gridText(const char *id)
{
    return cxStrs::GetResourceString(QLatin1String(id));
}

bool isEscape(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier;
}

bool isInsert(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Insert && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
} // namespace

TGridEditing::TGridEditing(TGridView *view) : QObject(view), FView(view)
{
    view->installEventFilter(this);
}

bool TGridEditing::EditsTable() const
{
    return (FAllowAppend || FAllowDelete) && FView->GridModel()->Editable();
}

bool TGridEditing::isDeleteKey(const QKeyEvent *event) const
{
    return event->key() == Qt::Key_Delete && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

bool TGridEditing::RowBeingEdited() const
{
    return (FEditor && FView->state() == TGridView::EditingState) || FView->GridModel()->PendingRow() >= 0;
}

bool TGridEditing::CommitEditor()
{
    if (!FEditor || FView->state() != TGridView::EditingState)
        return true;
    const int refusals = FRefusals;
    FView->commitData(FEditor);
    return FRefusals == refusals;
}

void TGridEditing::RefuseEntry(const QString &message)
{
    ++FRefusals;
    // The message box takes the focus from the editor, whose commit would
    // then refuse the same text a second time.
    if (FShowingRefusal)
        return;
    FShowingRefusal = true;
    MessageSink::current().Error(gridText("cxSEditValidateErrorText"), message, FView);
    FShowingRefusal = false;
    // The message tells the user to press Escape for the old value. Left on
    // the button that committed the cell, that Escape would confirm the form
    // again and bring the same message back; in the editor it undoes the cell.
    if (FEditor && FView->state() == TGridView::EditingState)
        FEditor->setFocus(Qt::OtherFocusReason);
}

bool TGridEditing::settleRow(int &pending)
{
    pending = -1;
    if (!CommitEditor())
        return false;
    TGridModel *m = FView->GridModel();
    pending = m->PendingRow();
    // A new row that the user left as it came is no row: it goes, unwritten.
    if (pending >= 0 && m->IsNewRow(pending) && m->NewRowUntouched()) {
        m->CancelPending();
        pending = -1;
    }
    return true;
}

bool TGridEditing::PostEditedRow()
{
    int pending = -1;
    if (FPosting || !settleRow(pending))
        return false;
    if (pending < 0)
        return true;
    TGridModel *m = FView->GridModel();
    FPosting = true;
    QString error;
    const bool ok = m->PostPending(&error);
    FPosting = false;
    if (!ok)
        MessageSink::current().Error(gridText("cxSEditPostError"), error, FView);
    return ok;
}

void TGridEditing::CancelEditedCell()
{
    if (FEditor && FView->state() == TGridView::EditingState)
        FView->closeEditor(FEditor, QAbstractItemDelegate::RevertModelCache);
}

void TGridEditing::CancelEditedRow()
{
    CancelEditedCell();
    FView->GridModel()->CancelPending();
}

int TGridEditing::AppendRecord()
{
    TGridModel *m = FView->GridModel();
    if (!m->Editable() || !PostEditedRow())
        return -1;
    const int row = m->AppendRow();
    int column = -1;
    for (int c : FView->VisibleColumnsInOrder())
        if (m->Column(c).Focusable && !m->Column(c).ReadOnly) {
            column = c;
            break;
        }
    // The row's group opened as it came (the model keeps the row being typed
    // in sight); a row the user cannot see is never left to take the keys.
    const QModelIndex i = FView->viewIndexOfRecord(row, column >= 0 ? column : 0);
    if (!i.isValid()) {
        m->CancelPending();
        return -1;
    }
    FView->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    FView->scrollTo(i);
    return row;
}

bool TGridEditing::DeleteFocusedRecord()
{
    TGridModel *m = FView->GridModel();
    const int record = FView->FocusedRecord();
    if (!m->Editable() || record < 0)
        return false;
    // What is typed belongs to the row until the user has answered.
    if (!CommitEditor())
        return false;
    if (!MessageSink::current().AskFor(gridText("cxNavigatorHint_Delete"),
                                       gridText("scxGridDeletingFocusedConfirmationText"), FView))
        return false;
    if (FEditor && FView->state() == TGridView::EditingState)
        FView->closeEditor(FEditor, QAbstractItemDelegate::RevertModelCache);
    if (m->IsNewRow(record)) {
        m->CancelPending();
        return true;
    }
    QString error;
    if (!m->DeleteRow(record, &error)) {
        MessageSink::current().Error(gridText("cxNavigatorHint_Delete"), error, FView);
        return false;
    }
    return true;
}

bool TGridEditing::FormClosing(bool confirmed)
{
    if (!EditsTable())
        return true;
    int pending = -1;
    if (!settleRow(pending))
        return false;
    if (pending < 0)
        return true;
    if (confirmed)
        return PostEditedRow();
    // Closing the question without an answer keeps the form and the row.
    switch (MessageSink::current().AskForOrBack(gridText("cxNavigatorHint_Post"),
                                                QStringLiteral("Girilen satır henüz kaydedilmedi.\r\n\r\nKaydedilsin mi?"),
                                                QStringLiteral("IPTAL"), QStringLiteral("İptal"), FView)) {
    case MessageSink::Answer::Yes:
        return PostEditedRow();
    case MessageSink::Answer::No:
        CancelEditedRow();
        return true;
    case MessageSink::Answer::Back:
        return false;
    }
    return false;
}

bool TGridEditing::viewKey(QKeyEvent *event)
{
    TGridModel *m = FView->GridModel();
    if (isEscape(event))
        return m->PendingRow() >= 0;
    if (isInsert(event))
        return FAllowAppend;
    if (isDeleteKey(event))
        return FAllowDelete;
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && FAllowAppend) {
        // Down on the last row adds one, as Insert does (not from a new row).
        const QModelIndex current = FView->currentIndex();
        return (!current.isValid() || current.row() == FView->model()->rowCount() - 1)
               && !m->IsNewRow(FView->FocusedRecord());
    }
    return false;
}

bool TGridEditing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != FView || !EditsTable() || FView->state() == TGridView::EditingState)
        return false;
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!viewKey(key))
        return false;
    // The grid's keys come before the form's shortcuts (Escape confirms a dialog).
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (isEscape(key))
        CancelEditedRow();
    else if (isDeleteKey(key))
        DeleteFocusedRecord();
    else
        AppendRecord();
    return true;
}

bool TGridEditing::EditorKey(QWidget *, QKeyEvent *event)
{
    if (!EditsTable())
        return false;
    const bool escape = isEscape(event);
    const bool del = FAllowDelete && isDeleteKey(event);
    const bool insert = FAllowAppend && isInsert(event);
    if (!escape && !del && !insert)
        return false;
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    // Escape in an open editor undoes that cell alone; the row is the next Escape's.
    if (escape)
        CancelEditedCell();
    else if (del)
        DeleteFocusedRecord();
    else
        AppendRecord();
    return true;
}
