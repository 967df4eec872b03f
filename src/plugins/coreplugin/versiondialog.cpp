/*
 * Composes the version texts from the application info and shows them in the About dialog. The
 * rich and the plain text share productVersionText(), so both name the product alike.
 * showAboutDialog() does not block: it remembers the open dialog in a static pointer, raises it
 * when called again and forgets it once it finishes. The plain text is built when the copy button
 * is clicked.
 */
#include "versiondialog.h"

#include "coreplugintr.h"
#include "icore.h"
#include "windowsupport.h"

#include <utils/applicationinfo.h>
#include <utils/icon.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSysInfo>

namespace Core {

namespace Internal {

namespace {

// The macro is a string literal joined at compile time, so this names the compiler that built this
// file, while qVersion() reports the Qt library in use at run time.
const char CompilerText[] = "GCC " __VERSION__;

// Empty text stays empty, so a missing field leaves no blank lines; "Build 14" becomes "<br/>Build
// 14<br/>".
QString wrapped(const QString &text)
{
    return text.isEmpty() ? text : QLatin1String("<br/>") + text + QLatin1String("<br/>");
}

QString basedOnText()
{
    return QStringLiteral("Based on Qt %1 (%2, %3)")
        .arg(QLatin1String(qVersion()), QLatin1String(CompilerText), QSysInfo::buildCpuArchitecture());
}

// Escape reaches the dialog even when a command has it as shortcut.
class VersionDialog : public QDialog
{
public:
    using QDialog::QDialog;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            auto keyEvent = static_cast<QKeyEvent *>(event);
            if (keyEvent->key() == Qt::Key_Escape && keyEvent->modifiers() == Qt::NoModifier) {
                // Accepting the override makes Qt deliver the key as an ordinary key press instead
                // of running a shortcut, and QDialog then rejects on it. Escape with a modifier
                // takes the normal path.
                event->accept();
                return true;
            }
        }
        return QDialog::event(event);
    }
};

// QPointer turns null by itself if the dialog is destroyed together with its parent.
QPointer<QDialog> s_versionDialog;

} // namespace

QString productVersionText()
{
    const Utils::ApplicationInfo &info = Utils::applicationInfo();
    const QString applicationVersion = QCoreApplication::applicationVersion();
    // With both versions at 0.6.0 the result is "Orvex 0.6.0"; an application version of 0.6.1
    // would give "Orvex 0.6.0 (0.6.1)". Passing the strings in one arg() call keeps a percent sign
    // inside one of them from being taken as a placeholder.
    return QStringLiteral("%1 %2%3")
        .arg(QGuiApplication::applicationDisplayName(), info.versionText,
             applicationVersion != info.versionText ? QStringLiteral(" (%1)").arg(applicationVersion) : QString());
}

QString aboutText()
{
    const Utils::ApplicationInfo &info = Utils::applicationInfo();
    QString revision;
    if (!info.sourceRevision.isEmpty()) {
        // left() returns the whole string when it has fewer than ten characters. The short form is
        // what is displayed, as a link if an address is set.
        const QString shortRevision = info.sourceRevision.left(10);
        revision = QStringLiteral("<br/>From revision %1<br/>")
                       .arg(info.sourceRevisionLink.isEmpty()
                                ? shortRevision
                                : QStringLiteral("<a href=\"%1\">%2</a>").arg(info.sourceRevisionLink, shortRevision));
    }
    const QString build = info.buildNumber.isEmpty() ? QString() : QStringLiteral("Build %1").arg(info.buildNumber);
    const QString description = QStringLiteral("<h3>%1</h3>%2%3%4%5%6")
                                    .arg(productVersionText(), wrapped(basedOnText()), revision, wrapped(build),
                                         QString(), wrapped(info.rightsNotice));
    return description + QLatin1String("<br/>")
           + Tr::tr("<p>Orvex and the Orvex logo are trademarks of Tarnwick. Other names may be trademarks of "
                    "their respective owners.</p>");
}

// Lines for the revision and the build are left out when the fields are empty; the others are
// always present, each ending in a newline.
QString plainVersionSummary()
{
    const Utils::ApplicationInfo &info = Utils::applicationInfo();
    QString summary = QStringLiteral("Product: %1\n").arg(productVersionText());
    summary += QStringLiteral("Based on: Qt %1 (%2, %3)\n")
                   .arg(QLatin1String(qVersion()), QLatin1String(CompilerText), QSysInfo::buildCpuArchitecture());
    if (!info.sourceRevision.isEmpty())
        summary += QStringLiteral("From revision: %1\n").arg(info.sourceRevision.left(10));
    if (!info.buildNumber.isEmpty())
        summary += QStringLiteral("Build: %1\n").arg(info.buildNumber);
    return summary;
}

} // namespace Internal

void ICore::showAboutDialog()
{
    if (Internal::s_versionDialog) {
        bringWindowToFront(Internal::s_versionDialog);
        return;
    }
    auto dialog = new Internal::VersionDialog(parentWidgetForDialogs());
    const QIcon logo = Utils::ThemedIcon({{QStringLiteral(":/core/images/zizidozivezlogo-big.png"),
                                           Utils::Theme::IconsBaseColor}},
                                         Utils::ThemedIcon::None)
                           .icon();
    dialog->setWindowIcon(logo);
    dialog->setWindowTitle(Tr::tr("About %1").arg(QGuiApplication::applicationDisplayName()));

    auto logoLabel = new QLabel(dialog);
    // The first size the icon offers is used, or 64x64 if it lists none.
    logoLabel->setPixmap(logo.pixmap(logo.availableSizes().value(0, QSize(64, 64))));
    logoLabel->setContentsMargins(12, 12, 12, 12);

    auto textLabel = new QLabel(Internal::aboutText(), dialog);
    textLabel->setWordWrap(true);
    textLabel->setOpenExternalLinks(true);
    textLabel->setTextInteractionFlags(Qt::TextBrowserInteraction);

    auto buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // A button with ApplyRole triggers neither accepted nor rejected of the box, so its click is
    // connected separately and closes the dialog itself.
    QPushButton *copy = buttons->addButton(Tr::tr("Copy and Close"), QDialogButtonBox::ApplyRole);
    connect(copy, &QPushButton::clicked, dialog, [dialog] {
        const QString summary = Internal::plainVersionSummary();
        QGuiApplication::clipboard()->setText(summary);
        // Where the platform has a separate mouse selection, as X11 does, the text goes there too.
        if (QGuiApplication::clipboard()->supportsSelection())
            QGuiApplication::clipboard()->setText(summary, QClipboard::Selection);
        dialog->accept();
    });
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    // The Close button has the reject role, so it arrives here.
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);

    auto layout = new QGridLayout(dialog);
    // The dialog keeps the size its contents ask for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(logoLabel, 0, 0, Qt::AlignTop);
    layout->addWidget(textLabel, 0, 1);
    layout->addWidget(buttons, 1, 0, 1, 2);

    Internal::s_versionDialog = dialog;
    // finished() follows accept, reject and closing the window. The pointer is cleared before the
    // deferred deletion, so a call in between opens a new dialog instead of raising the one about
    // to go.
    connect(dialog, &QDialog::finished, dialog, [dialog] {
        Internal::s_versionDialog.clear();
        dialog->deleteLater();
    });

    // The support object becomes a child of the dialog and is deleted with it. It is created
    // before show() so that its event filter sees the Show event.
    new Internal::WindowSupport(dialog, Context(Utils::Id("Core.VersionDialog")));
    dialog->show();
}

} // namespace Core
