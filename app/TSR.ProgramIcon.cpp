#include "TSR.ProgramIcon.h"

#include <QApplication>

QString TTSRProgramIcon::ResourcePath()
{
    return QStringLiteral(":/icons/tessaro.svg");
}

QIcon TTSRProgramIcon::Icon()
{
    return QIcon(ResourcePath());
}

void TTSRProgramIcon::Install()
{
    QApplication::setWindowIcon(Icon());
}
