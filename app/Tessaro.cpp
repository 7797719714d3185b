// Program entry.
#include <QApplication>
#include <QLabel>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    QLabel window(args.size() > 1 ? QStringLiteral("Tessaro: %1").arg(args.at(1)) : QStringLiteral("Tessaro"));
    window.resize(900, 600);
    window.show();
    if (args.size() > 1)
        QTextStream(stdout) << "Catalog: " << args.at(1) << Qt::endl;
    return app.exec();
}
