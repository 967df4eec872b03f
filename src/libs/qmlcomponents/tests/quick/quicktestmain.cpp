#include <gradientmodel.h>
#include <imagemodel.h>
#include <paintmodel.h>

#include <testsupport/designtheme.h>
#include <testsupport/quicktestsetup.h>
#include <designercore/settings/designersettings.h>
#include <uicomponents/colorpalettebackend.h>
#include <utils/settings.h>
#include <utils/theme/theme.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QColorDialog>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtQuickTest>

#include <memory>
#include <testsupport/treepaths.h>

using QmlComponents::GradientModel;
using QmlComponents::ImageModel;
using QmlComponents::PaintModel;

namespace {

// The gradient model with each stop write noted: the role, the value and
// whether it came merged. The writes still land.
class RecordingGradientModel : public GradientModel
{
    Q_OBJECT

public:
    using GradientModel::GradientModel;

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        QString entry = role == PositionRole ? QStringLiteral("position %1 %2").arg(index.row()).arg(value.toDouble())
                                             : QStringLiteral("color %1 %2").arg(index.row()).arg(
                                                   value.value<QColor>().name(QColor::HexArgb).toUpper());
        entry += stopEditMerged() ? QStringLiteral(" merged") : QStringLiteral(" new");
        m_writes.append(entry);
        return GradientModel::setData(index, value, role);
    }

    Q_INVOKABLE QStringList takeWrites() { return std::exchange(m_writes, {}); }

private:
    QStringList m_writes;
};

// The paint model with each write of the paint type or the colour noted,
// equal values included. The writes still land.
class RecordingPaintModel : public PaintModel
{
    Q_OBJECT

public:
    using PaintModel::PaintModel;

    void setPaintType(PaintType type) override
    {
        m_writes.append(QStringLiteral("paintType %1").arg(int(type)));
        PaintModel::setPaintType(type);
    }

    void setColor(const QColor &color, bool merged) override
    {
        m_writes.append(QStringLiteral("color %1%2").arg(color.name(QColor::HexArgb).toUpper(),
                                                        merged ? QStringLiteral(" merged") : QString()));
        PaintModel::setColor(color, merged);
    }

    Q_INVOKABLE QStringList takeWrites() { return std::exchange(m_writes, {}); }

private:
    QStringList m_writes;
};

// An image model that counts its imports.
class RecordingImageModel : public ImageModel
{
    Q_OBJECT
    Q_PROPERTY(int imports MEMBER m_imports NOTIFY importsChanged)

public:
    using ImageModel::ImageModel;

    void importImage() override
    {
        ++m_imports;
        emit importsChanged();
    }

signals:
    void importsChanged();

private:
    int m_imports = 0;
};

// Drives the modal colour dialog that the palette back end runs in an event
// loop of its own: once it shows, sets each colour and then cancels it.
class DialogDriver : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void changeThenCancel(const QStringList &colors)
    {
        auto *timer = new QTimer(this);
        timer->setInterval(10);
        connect(timer, &QTimer::timeout, this, [timer, colors] {
            auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            for (const QString &color : colors)
                dialog->setCurrentColor(QColor(color));
            dialog->reject();
        });
        timer->start();
    }
};

// What the palette back end stored in its settings file.
class SettingsProbe : public QObject
{
    Q_OBJECT

public:
    SettingsProbe(Utils::Settings *settings, QObject *parent)
        : QObject(parent)
        , m_settings(settings)
    {}

    Q_INVOKABLE QStringList stored(const QString &key) const
    {
        m_settings->sync();
        return m_settings->QSettings::value(QStringLiteral("QML/Designer/") + key).toStringList();
    }

private:
    Utils::Settings *m_settings;
};

// Puts what another program copies on the clipboard.
class ClipboardDriver : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE void copy(const QString &html, const QString &text)
    {
        auto copied = new QMimeData;
        if (!html.isEmpty())
            copied->setHtml(html);
        copied->setText(text);
        QGuiApplication::clipboard()->setMimeData(copied);
    }
};

// The design theme is current before any QML runs; the palette back end
// keeps its palettes in settings of a fresh folder, registered as the
// program registers it.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        TestSupport::useDesignTheme(TestSupport::buildPath(QStringLiteral(ORVEX_THEMES_DIR)));

        m_settingsFile = std::make_unique<Utils::Settings>(m_dir.filePath(QStringLiteral("settings.ini")),
                                                           QSettings::IniFormat);
        m_designerSettings = std::make_unique<ZizIdozivez::DesignerSettings>(m_settingsFile.get());
        ZizIdozivez::DesignerSettings *designerSettings = m_designerSettings.get();
        qmlRegisterSingletonType<UIComponents::ColorPaletteBackend>(
            "VelmoraColorPalette", 1, 0, "ColorPaletteBackend", [designerSettings](QQmlEngine *, QJSEngine *) {
                return new UIComponents::ColorPaletteBackend(designerSettings, nullptr);
            });
        qmlRegisterType<RecordingGradientModel>("PaintTest", 1, 0, "RecordingGradientModel");
        qmlRegisterType<RecordingPaintModel>("PaintTest", 1, 0, "RecordingPaintModel");
        qmlRegisterType<RecordingImageModel>("PaintTest", 1, 0, "RecordingImageModel");
    }

    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->rootContext()->setContextProperty(QStringLiteral("dialogDriver"), new DialogDriver(engine));
        engine->rootContext()->setContextProperty(QStringLiteral("clipboardDriver"), new ClipboardDriver(engine));
        engine->rootContext()->setContextProperty(QStringLiteral("settingsProbe"),
                                                  new SettingsProbe(m_settingsFile.get(), engine));
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Utils::Settings> m_settingsFile;
    std::unique_ptr<ZizIdozivez::DesignerSettings> m_designerSettings;
};

} // namespace

int main(int argc, char **argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    // Its application is a QApplication: the palette's colour dialog is a widget.
    return TestSupport::quickTestMain<Setup>(argc, argv, "qmlcomponents_quicktests", QUICK_TEST_SOURCE_DIR);
}

#include "quicktestmain.moc"
