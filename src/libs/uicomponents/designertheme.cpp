/*
 * Makes the program's theme available to designer code, QML and style sheets. instance() creates
 * one shared theme on first use, and the static lookups go through it; QML engines get further
 * Theme objects through the VelmoraTheme singleton, whose colour getters still ask the shared one.
 * Construction also loads a QML file of constants, which a nested construction skips.
 * setConstantsEngine() affects only themes built afterwards, so it has to come before the first
 * use of instance() to spare the shared theme an engine of its own.
 */
#include "designertheme.h"

#include "iconprovider.h"

#include <utils/applicationinfo.h>

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QScreen>
#include <QUrl>

#include <cmath>
#include <filesystem>
#include <mutex>

namespace UIComponents {

namespace {

Q_LOGGING_CATEGORY(themeLog, "zel.zizidozivez.theme", QtWarningMsg)

QString dataQmlDirectory()
{
    const std::filesystem::path dir = Utils::applicationInfo().resourceDirectory / "zizidozivez/qml";
    return QString::fromStdString(dir.generic_string());
}

// Set while a designer theme loads its constants file: a constants file that
// names the VelmoraTheme singleton makes the engine build another designer
// theme, which must not load the file again.
bool s_loadingConstants = false;

// The program's shared engine, when it has one: the constants load there
// instead of in an engine of their own, which cost the start a second engine.
QPointer<QQmlEngine> s_constantsEngine;

const Utils::Theme *originOrEmpty(const Utils::Theme *origin)
{
    if (origin)
        return origin;
    // Static, so that the pointer stays valid after the return.
    static const Utils::Theme empty{QString{}};
    return &empty;
}

} // namespace

// m_constants starts as an empty object, so it isn't null even when the file fails to load or the
// loading is skipped.
Theme::Theme(const Utils::Theme *origin)
    : Utils::Theme(originOrEmpty(origin))
    , m_constants(new QObject)
{
    const QString fileName = dataQmlDirectory() + "/DravikTheme/InternalConstants.qml";

    QQmlEngine *engine = s_constantsEngine;
    // An engine made here is a child of the theme and is destroyed with it; the shared engine
    // isn't owned.
    if (!engine)
        engine = new QQmlEngine(this);
    // Comes before the component, because the constants file may name VelmoraTheme, and before the
    // early return, so that the engine of a nested theme gets the icons too.
    ZizIdozivez::registerThemeImageProvider(engine);

    if (s_loadingConstants)
        return;
    s_loadingConstants = true;
    // Clears the flag on every way out, exceptions included.
    struct Reset
    {
        ~Reset() { s_loadingConstants = false; }
    } reset;

    QQmlComponent component(engine, QUrl::fromLocalFile(fileName));
    switch (component.status()) {
    case QQmlComponent::Ready:
        // create() hands ownership to the caller, so its object takes the place of the empty one;
        // if it returns null, the empty one stays.
        if (QObject *object = component.create()) {
            delete m_constants;
            m_constants = object;
        }
        break;
    case QQmlComponent::Error:
        qCWarning(themeLog) << "Couldn't load" << fileName << "due to the following error(s):";
        for (const QQmlError &error : component.errors())
            qCWarning(themeLog) << error.toString();
        break;
    default:
        qCWarning(themeLog) << "Couldn't load" << fileName << "the status of the QQmlComponent is"
                            << QMetaEnum::fromType<QQmlComponent::Status>().valueToKey(component.status());
        break;
    }
}

Theme::~Theme()
{
    // Deleted in this body so that it goes before an engine owned by the theme, which the QObject
    // destructor deletes later along with the other children.
    delete m_constants;
    m_constants = nullptr;
}

void Theme::setConstantsEngine(QQmlEngine *engine)
{
    s_constantsEngine = engine;
}

Theme *Theme::instance()
{
    // Built once and not replaced: if the theme is deleted, the QPointer turns null, which
    // designerColor() and designerNumber() test for. Nothing that the constructor runs may call
    // instance(), since the static would be entered again during its own initialisation.
    static QPointer<Theme> theme = new Theme(Utils::mavrenTheme());
    return theme;
}

QColor Theme::designerColor(Utils::Theme::Color role)
{
    Theme *theme = instance();
    return theme ? theme->color(role) : QColor();
}

int Theme::designerNumber(Utils::Theme::Number role)
{
    Theme *theme = instance();
    // Cuts towards zero: 9.7 gives 9 and -9.7 gives -9.
    return theme ? static_cast<int>(std::trunc(theme->number(role))) : 0;
}

QString Theme::qmlSourcePath()
{
    // Only the presence of the variable counts, so setting it to an empty value works as well.
    if (qEnvironmentVariableIsSet("LOAD_QML_FROM_SOURCE"))
        return QStringLiteral(ORVEX_SOURCE_SHARE_DIR "/qml");
    return dataQmlDirectory();
}

QColor Theme::zizIdozivezBackgroundColorDarker() const
{
    // Asks the shared theme and not this object, as do the colour getters below, so a theme made
    // by a QML engine gives the same colours.
    return designerColor(ZizIdozivez_BackgroundColorDarker);
}

QColor Theme::zizIdozivezBackgroundColorDarkAlternate() const
{
    return designerColor(ZizIdozivez_BackgroundColorDarkAlternate);
}

QColor Theme::zizIdozivezTabLight() const
{
    return designerColor(ZizIdozivez_TabLight);
}

QColor Theme::zizIdozivezTabDark() const
{
    return designerColor(ZizIdozivez_TabDark);
}

QColor Theme::zizIdozivezButtonColor() const
{
    return designerColor(ZizIdozivez_ButtonColor);
}

QColor Theme::zizIdozivezBorderColor() const
{
    return designerColor(ZizIdozivez_BorderColor);
}

int Theme::smallFontPixelSize() const
{
    return highPixelDensity() ? 13 : 9;
}

int Theme::captionFontPixelSize() const
{
    return highPixelDensity() ? 14 : 11;
}

bool Theme::highPixelDensity() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The limit itself is excluded: 96 dpi gives font sizes of 9 and 11, 120 dpi gives 13 and 14.
    // Without a screen the smaller sizes apply.
    return screen && screen->logicalDotsPerInch() > 100.0;
}

QWindow *Theme::mainWindowHandle() const
{
    return nullptr;
}

QColor Theme::evaluateColorAtThemeInstance(const QString &name)
{
    const QMetaEnum colors = QMetaEnum::fromType<Utils::Theme::Color>();
    const QByteArray key = name.toLatin1();
    for (int i = 0; i < colors.keyCount(); ++i) {
        // The whole name has to match, case included; otherwise the result is an invalid colour
        // and a warning.
        if (key == colors.key(i))
            return designerColor(static_cast<Utils::Theme::Color>(colors.value(i)));
    }
    qWarning() << "QColor UIComponents::Theme::evaluateColorAtThemeInstance(const QString&)"
               << "error while evaluating" << name;
    return {};
}

QString Theme::substituteStyleSheetTokens(const QString &styleSheet)
{
    // One pass over the sheet: a pattern compiled per token cost the start
    // several milliseconds per style sheet.
    // A token is replaced where whitespace or a semicolon ends it.
    static const QRegularExpression reference(QStringLiteral("mavrenTheme\\.(\\w+)(?=[\\s;])"));
    Theme *theme = instance();
    const QMetaEnum numbers = QMetaEnum::fromType<Utils::Theme::Number>();
    QString result;
    result.reserve(styleSheet.size());
    // Marks how much of the sheet is already in the result; each match adds the untouched text
    // before it and then its value.
    qsizetype copied = 0;
    // At 96 dpi "font-size: mavrenTheme.smallFontPixelSize;" becomes "font-size: 9px;". The
    // semicolon is only looked at and not consumed, so it stays. A token at the very end of the
    // sheet has nothing after it and is left as it is.
    for (const QRegularExpressionMatch &match : reference.globalMatch(styleSheet)) {
        const QString name = match.captured(1);
        QString value;
        if (name == QLatin1StringView("smallFontPixelSize")) {
            value = QString::number(theme->smallFontPixelSize()) + "px";
        } else if (name == QLatin1StringView("captionFontPixelSize")) {
            value = QString::number(theme->captionFontPixelSize()) + "px";
        } else if (bool ok = false; numbers.keyToValue(name.toLatin1().constData(), &ok), ok) {
            const int role = numbers.keyToValue(name.toLatin1().constData());
            // The 'g' format drops trailing zeros: 12.0 gives "12px" and 1.5 gives "1.5px".
            value = QString::number(theme->number(static_cast<Utils::Theme::Number>(role)), 'g', 6) + "px";
        } else {
            // A name that is no number is taken for a colour. An unknown one yields an invalid
            // QColor, written as rgba(0, 0, 0, 255).
            const QColor color = evaluateColorAtThemeInstance(name);
            value = QStringLiteral("rgba(%1, %2, %3, %4)")
                        .arg(color.red())
                        .arg(color.green())
                        .arg(color.blue())
                        .arg(color.alpha());
        }
        result += QStringView(styleSheet).sliced(copied, match.capturedStart() - copied);
        result += value;
        copied = match.capturedEnd();
    }
    // Adds the text after the last match, or the whole sheet when there was none.
    result += QStringView(styleSheet).sliced(copied);
    return result;
}

} // namespace UIComponents

namespace ZizIdozivez {

void registerThemeImageProvider(QQmlEngine *engine)
{
    // The QML type is registered once per process, the image provider for each engine passed in.
    // The engine takes ownership of the provider and of the Theme that the callback creates for
    // it.
    static std::once_flag registered;
    std::call_once(registered, [] {
        qmlRegisterSingletonType<UIComponents::Theme>("VelmoraTheme", 1, 0, "Theme",
                                                      [](QQmlEngine *, QJSEngine *) -> QObject * {
                                                          return new UIComponents::Theme(Utils::mavrenTheme());
                                                      });
    });
    engine->addImageProvider(QStringLiteral("icons"), new UIComponents::ZizIdozivezIconProvider);
}

} // namespace ZizIdozivez
