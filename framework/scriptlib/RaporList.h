#pragma once
// TraporListfrm: the editor of a form's user-defined report or template menu,
// a list of (caption, file name) pairs kept in the settings file per form.
#include "MiniDialog.h"

#include <functional>

class QTableView;
class TFileNameDataSource;

enum TRaporListType { rltRapor, rltTemplate };

class TraporListfrm : public TminiDialog {
    Q_OBJECT
public:
    Q_INVOKABLE explicit TraporListfrm(QWidget *owner = nullptr);
    ~TraporListfrm() override;

    QString FDefaultExt;
    QString FFileFilterCaption;
    TRaporListType FRaporType = rltRapor;
    QString FIniCaption;
    QString FRaporCaption;

    TFileNameDataSource *DataSource() const { return FFileNameDataSource; }
    // The settings section the list is kept in: "RAPOR" or "TEMPLATE" and the form's suffix.
    QString Section() const;
    // The file picker of the file-name column's button, for the focused row.
    void SelectFileForRow(int row);

    QTableView *cxGrid1 = nullptr;

    // How the file is picked (the main window's open-file picker unless tests set it).
    static std::function<bool(QString &fileName, const QString &ext, const QString &filter)> &OpenFilePicker();

protected:
    void FormShow() override;
    void OnOK() override;

private:
    TFileNameDataSource *FFileNameDataSource;
};

// Shows the editor modally; true when the user confirmed with OK.
bool ShowRaporList(const QString &RaporCaption, const QString &IniCaption, TRaporListType RaporType);
