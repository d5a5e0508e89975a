// Saves a picture of the main window as the program shows it, for the
// documentation: MainWindowShot <file.png>. Run it with KORVANE_HOME set.
#include "Main.h"

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: MainWindowShot <file.png>\n");
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[1]);
    TmainForm form;
    form.resize(1280, 640);
    form.show();
    int rc = 1;
    QTimer::singleShot(1500, &form, [&] {
        const QPixmap picture = form.screen()->grabWindow(form.winId());
        rc = picture.save(target) ? 0 : 1;
        app.exit(rc);
    });
    app.exec();
    return rc;
}
