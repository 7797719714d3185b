// Program entry: the application object of Qt, the main window, the event
// loop until the main window closes.
#include "TSR.MainForm.h"
#include "TSR.ProgramIcon.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // One style on every desktop, so that the themes' palettes look as meant.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setQuitOnLastWindowClosed(true);
    TTSRProgramIcon::Install();
    int result = 0;
    {
        TfrmTSRMain window;
        window.show();
        result = app.exec();
    }
    return result;
}
