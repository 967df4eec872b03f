// One status label per kind and a wrapping flow layout in a window; grabs
// the screen into the file named by the first argument and prints the
// colours at the points the look is checked at.

#include <utils/flowlayout.h>
#include <utils/layoutbuilder.h>
#include <utils/statuslabel.h>
#include <utils/theme/theme.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include <cstdio>
#include <testsupport/treepaths.h>

using namespace Utils;

namespace {

QColor blend(const QColor &top, const QColor &bottom, qreal opacity)
{
    return QColor::fromRgbF(top.redF() * opacity + bottom.redF() * (1 - opacity),
                            top.greenF() * opacity + bottom.greenF() * (1 - opacity),
                            top.blueF() * opacity + bottom.blueF() * (1 - opacity));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: utils_widget_gallery OUTPUT.png\n");
        return 2;
    }
    auto theme = new Theme(QStringLiteral("design"));
    QSettings themeFile(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR "/design.theme")), QSettings::IniFormat);
    theme->readSettings(themeFile);
    setMavrenTheme(theme);

    struct Kind
    {
        InfoKind kind;
        const char *name;
        Theme::Color color;
    };
    const Kind kinds[] = {
        {InfoKind::Information, "Information", Theme::IconsInfoColor},
        {InfoKind::Warning, "Warning", Theme::IconsWarningColor},
        {InfoKind::Error, "Error", Theme::IconsErrorColor},
        {InfoKind::Success, "Success", Theme::IconsRunColor},
        {InfoKind::Failure, "Failure", Theme::IconsErrorColor},
    };

    QWidget window;
    window.setWindowTitle(QStringLiteral("Utils widgets"));
    QList<StatusLabel *> labels;
    QWidget flowHost;
    flowHost.setFixedWidth(260);
    auto flow = new Layouting::FlowLayout;
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(8);
    flow->setVerticalSpacing(6);
    for (int i = 0; i < 7; ++i)
        flow->addWidget(new QPushButton(QStringLiteral("Item %1").arg(i + 1)));
    flowHost.setLayout(flow);

    auto column = new QVBoxLayout(&window);
    for (const Kind &kind : kinds) {
        auto label = new StatusLabel(QStringLiteral("%1 status label").arg(kind.name));
        label->setKind(kind.kind);
        label->setFilled(true);
        label->setContentsMargins(18, 0, 0, 0);
        label->setMinimumHeight(24);
        labels << label;
        column->addWidget(label);
    }
    column->addWidget(&flowHost);
    column->addStretch();
    window.resize(420, 420);
    window.move(0, 0);
    window.show();

    const QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    // The whole screen, cut to the window: what the X server shows.
    const QRect frame = window.frameGeometry();
    const QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (!shot.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    const QImage image = shot.toImage();
    const QColor background = window.palette().color(QPalette::Window);
    for (int i = 0; i < labels.size(); ++i) {
        const StatusLabel *label = labels.at(i);
        const QPoint origin = label->mapToGlobal(QPoint()) - frame.topLeft();
        const QPoint fillPoint = origin + QPoint(label->width() - 4, 2);
        const QColor expected = blend(themeColor(kinds[i].color), background, 0.175);
        const QColor actual = image.pixelColor(fillPoint);
        const QRect icon(origin + QPoint(0, (label->height() - 16) / 2), QSize(16, 16));
        int iconPixels = 0;
        for (int y = icon.top(); y <= icon.bottom(); ++y) {
            for (int x = icon.left(); x <= icon.right(); ++x)
                iconPixels += image.pixelColor(x, y) != actual ? 1 : 0;
        }
        std::printf("%-11s fill at (%d,%d): %s expected %s; icon square (%d,%d 16x16): %d drawn pixels\n",
                    kinds[i].name, fillPoint.x(), fillPoint.y(), qPrintable(actual.name()),
                    qPrintable(expected.name()), icon.x(), icon.y(), iconPixels);
    }
    for (int i = 0; i < flow->count(); ++i) {
        const QRect geometry = flow->itemAt(i)->geometry();
        std::printf("flow item %d at (%d,%d) %dx%d\n", i + 1, geometry.x(), geometry.y(), geometry.width(),
                    geometry.height());
    }
    return 0;
}
