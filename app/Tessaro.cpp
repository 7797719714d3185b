// Program entry: the application object of Qt, the main window, the event
// loop until the main window's close is accepted.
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
        result = window.RunUntilClosed();
    }
    return result;
}
