#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 5) {
        std::fprintf(stderr,
                     "usage: orvexstage <server name> editormode|rendermode <read fd> <write fd>\n");
        return 1;
    }
    return app.exec();
}
