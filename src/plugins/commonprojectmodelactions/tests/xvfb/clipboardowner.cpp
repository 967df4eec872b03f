// A second program that owns the clipboard, offering the bytes of a file
// under one type, as any program on the desktop may.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

#include <cstdio>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 3)
        return 2;
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    auto *data = new QMimeData;
    data->setData(QString::fromLocal8Bit(argv[1]), file.readAll());
    QGuiApplication::clipboard()->setMimeData(data);
    std::puts("owned");
    std::fflush(stdout);
    return application.exec();
}
