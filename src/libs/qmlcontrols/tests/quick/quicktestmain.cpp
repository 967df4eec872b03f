#include <testsupport/designtheme.h>
#include <testsupport/fifo.h>
#include <utils/theme/theme.h>

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QInputMethodEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRawFont>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUrl>
#include <QtQuickTest>

#include <memory>
#include <testsupport/treepaths.h>
#include <testsupport/themedquicktest.h>

namespace {

// Whether a font file maps a code point, without the fallback fonts that a
// family lookup would add.
class FontProbe : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE bool inFontFile(const QString &path, int codePoint) const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QRawFont font(file.readAll(), 16);
        return font.isValid() && font.supportsCharacter(char32_t(codePoint));
    }
};

// Translates the default texts of a few controls in their own contexts.
class FixtureTranslator : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        const QByteArray key = QByteArray(context) + '/' + sourceText;
        if (key == "BadgeLabel/Badge")
            return QStringLiteral("Abzeichen");
        if (key == "Tag/Tag")
            return QStringLiteral("Etikett");
        return {};
    }
};

// What tests read from the window system's side: the window's cursor, and
// the fixture translation switched on and off.
class WindowProbe : public QObject
{
    Q_OBJECT

public:
    WindowProbe(QQmlEngine *engine)
        : QObject(engine)
        , m_engine(engine)
        , m_translator(this)
    {}

    Q_INVOKABLE int cursorShape(QQuickItem *item) const
    {
        return item && item->window() ? int(item->window()->cursor().shape()) : -1;
    }

    // Moves the platform's pointer, which also sends a move event with the
    // buttons held, as a drag of a real pointer would.
    Q_INVOKABLE void setCursorPos(qreal x, qreal y)
    {
        QCursor::setPos(QPointF(x, y).toPoint());
        QCoreApplication::processEvents();
    }

    // Gives an item pre-edit text as an input method would.
    Q_INVOKABLE void preedit(QQuickItem *item, const QString &text)
    {
        QInputMethodEvent event(text, {});
        QCoreApplication::sendEvent(item, &event);
    }

    // Collects the critical messages logged until stopRecording(), still
    // passing them on.
    Q_INVOKABLE void startRecording()
    {
        s_critical.clear();
        s_all.clear();
        s_previous = qInstallMessageHandler(&WindowProbe::record);
    }

    // Every message since startRecording(), debug ones included.
    Q_INVOKABLE QStringList recorded() const { return s_all; }

    Q_INVOKABLE QStringList stopRecording()
    {
        qInstallMessageHandler(s_previous);
        return s_critical;
    }

    // The address of a FIFO no one writes: a reader opening it waits, until
    // the stand-in lets it go after a minute.
    Q_INVOKABLE QString fifoAddress()
    {
        const QString path = m_folder.filePath(QStringLiteral("pipe"));
        m_fifo = std::make_unique<TestSupport::FifoStandIn>(QFile::encodeName(path).toStdString());
        return m_fifo->created() ? QUrl::fromLocalFile(path).toString() : QString();
    }

    // Whether something opened the FIFO and waited on it; the FIFO is gone.
    Q_INVOKABLE bool fifoWaited()
    {
        const bool waited = m_fifo && m_fifo->done();
        m_fifo.reset();
        QFile::remove(m_folder.filePath(QStringLiteral("pipe")));
        return waited;
    }

    // Where tools/screenshot controls-texts wants its pictures; empty in CI.
    Q_INVOKABLE QString screenshotDir() const { return qEnvironmentVariable("ORVEX_SCREENSHOT_DIR"); }

    Q_INVOKABLE void translate(bool on)
    {
        if (on)
            QCoreApplication::installTranslator(&m_translator);
        else
            QCoreApplication::removeTranslator(&m_translator);
        m_engine->retranslate();
    }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtCriticalMsg)
            s_critical.append(message);
        s_all.append(message);
        if (s_previous)
            s_previous(type, context, message);
    }

    static inline QStringList s_critical;
    static inline QStringList s_all;
    static inline QtMessageHandler s_previous = nullptr;
    QQmlEngine *m_engine;
    FixtureTranslator m_translator;
    QTemporaryDir m_folder;
    std::unique_ptr<TestSupport::FifoStandIn> m_fifo;
};

} // namespace

int main(int argc, char **argv)
{
    return TestSupport::themedQuickTestMain(argc, argv, "qmlcontrols_quicktests", QUICK_TEST_SOURCE_DIR,
                                            ORVEX_THEMES_DIR, [](QQmlEngine *engine) {
        engine->rootContext()->setContextProperty(QStringLiteral("fontProbe"), new FontProbe(engine));
        engine->rootContext()->setContextProperty(QStringLiteral("windowProbe"), new WindowProbe(engine));
    });
}

#include "quicktestmain.moc"
