#pragma once
// How an editable grid treats the row the user is typing, as users of the
// platform grid expect: the row is posted when the user leaves it or when the
// form closes with a confirming button, a cancelling close asks whether to
// keep it, and a refused row stays with the error shown. A grid that edits
// the rows of a table also answers Insert (a new row), Ctrl+Delete (the
// focused row, after the grid's own question) and Escape, which undoes in
// steps: the open cell's typing, then the row's changes (a new row goes),
// and only then reaches the form. A new row left empty disappears.
#include <QObject>
#include <QPointer>

class QEvent;
class QKeyEvent;
class QWidget;
class TGridView;

class TGridEditing : public QObject {
    Q_OBJECT
public:
    explicit TGridEditing(TGridView *view);

    // --- what the grid allows (the platform view's appending and deleting)
    void SetAllowAppend(bool value) { FAllowAppend = value; }
    bool AllowAppend() const { return FAllowAppend; }
    void SetAllowDelete(bool value) { FAllowDelete = value; }
    bool AllowDelete() const { return FAllowDelete; }
    // The grid edits a table's rows: the keys and the closing rules apply.
    bool EditsTable() const;

    // --- the row being edited
    // An editor is open or a row holds changes not yet posted.
    bool RowBeingEdited() const;
    // Takes the open editor's value into the row; false when the cell
    // refused the typed text (the message is shown).
    bool CommitEditor();
    // Commits the editor and posts the row; a new row left empty is dropped
    // instead. On refusal shows the message and returns false, staying on the row.
    bool PostEditedRow();
    // Closes the open editor without its text; the row keeps its other changes.
    void CancelEditedCell();
    // Closes the editor without its text and drops the row's changes (a new row disappears).
    void CancelEditedRow();
    // Posts the row being edited, then starts a new row at the end and
    // focuses its first editable cell; -1 when the post was refused.
    int AppendRecord();
    // Deletes the focused record after the grid's question; false when it
    // was declined or refused (the refusal is shown).
    bool DeleteFocusedRecord();
    // The form closes: a confirming close posts the row, a cancelling one
    // asks whether to keep it. False keeps the form open (a refused row, or
    // the question left unanswered).
    bool FormClosing(bool confirmed);

    // --- what the delegates tell
    void EditorOpened(QWidget *editor) { FEditor = editor; }
    QWidget *Editor() const { return FEditor; }
    // A typed text that the cell cannot take: the message is shown (once,
    // while another is on screen nothing more) and the commit counts as
    // refused. The focus goes back to the refused cell's editor.
    void RefuseEntry(const QString &message);
    // Keys reaching an open editor; true when the grid took the key.
    bool EditorKey(QWidget *editor, QKeyEvent *event);

    bool Posting() const { return FPosting; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Commits the editor and drops a new row left untouched; `pending` is
    // the row still to be posted (-1 none). False when the editor's text was refused.
    bool settleRow(int &pending);
    bool isDeleteKey(const QKeyEvent *event) const;
    bool viewKey(QKeyEvent *event);

    TGridView *FView;
    QPointer<QWidget> FEditor;
    bool FAllowAppend = false;
    bool FAllowDelete = false;
    bool FPosting = false;
    bool FShowingRefusal = false;
    int FRefusals = 0;
};
