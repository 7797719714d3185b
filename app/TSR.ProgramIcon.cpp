/*
 * Loads the program icon from an embedded Qt resource and sets it application-wide.
 */
#include "TSR.ProgramIcon.h"

#include <QApplication>

QIcon TTSRProgramIcon::Icon()
{
    return QIcon(QStringLiteral(":/icons/tessaro.svg"));
}

void TTSRProgramIcon::Install()
{
    QApplication::setWindowIcon(Icon());
}
