#pragma once
// The application's main window.
#include "AppOptions.h"

#include <QMainWindow>

#include <memory>

class TmainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TmainForm(QWidget *parent = nullptr);
    ~TmainForm() override;

    TAppOptions &Options() { return *FOptions; }
    // The settings file: the program folder + "Korvane.Dat".
    virtual QString GetIniFileName();
    // False when the configured ERP kind names no connector: the program ends
    // before the window is shown.
    bool HasConnectorKind() const { return FHasConnectorKind; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void CreateERPConnector();

    std::unique_ptr<TAppOptions> FOptions;
    bool FHasConnectorKind = false;
};
