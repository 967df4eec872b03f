#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZIZIdozivez"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orvex"));
    QApplication::setOrganizationName(QStringLiteral("Tarnwick"));
    QApplication::setApplicationVersion(QStringLiteral("0.6.0"));
    return app.exec();
}
