/*
 * Builds a form with one row per piece of plugin metadata and fills it from a spec. The private
 * object creates the widgets and lays them out once, in its constructor; update() then only
 * replaces their contents, so one view can show different plugins in turn. The view keeps no
 * pointer to the spec, so later changes to it appear only after another update().
 */
#include "plugindetailsview.h"

#include "extensionsystem_p.h"
#include "pluginspec.h"

#include <utils/layoutbuilder.h>
#include <utils/statuslabel.h>

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QTextEdit>

namespace ExtensionSystem {

using Internal::Tr;

// Holds plain pointers to the widgets. They are children of the view, which deletes them, so this
// class needs no destructor of its own.
class PluginDetailsViewPrivate
{
public:
    explicit PluginDetailsViewPrivate(PluginDetailsView *view);

    // Has to stay the first member: members are initialised in the order of declaration, and
    // createLabel() and createTextEdit() read q as the parent while the others are being
    // initialised.
    PluginDetailsView *q = nullptr;
    QLabel *id = nullptr;
    QLabel *name = nullptr;
    QLabel *version = nullptr;
    QLabel *compatVersion = nullptr;
    QLabel *vendor = nullptr;
    QLabel *vendorId = nullptr;
    // Shown in the row "Group:" and filled with the spec's category.
    QLabel *component = nullptr;
    QLabel *url = nullptr;
    QLabel *documentationUrl = nullptr;
    QLabel *location = nullptr;
    QLabel *platforms = nullptr;
    QTextEdit *description = nullptr;
    QLabel *copyright = nullptr;
    QTextEdit *license = nullptr;
    QListWidget *dependencies = nullptr;
    Utils::StatusLabel *softLoadable = nullptr;

private:
    QLabel *createLabel();
    QTextEdit *createTextEdit();
};

QLabel *PluginDetailsViewPrivate::createLabel()
{
    auto label = new QLabel(q);
    // The text can be selected for copying. Links are opened by the label itself through the
    // desktop's handler, so no linkActivated connection is needed.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
    label->setOpenExternalLinks(true);
    return label;
}

QTextEdit *PluginDetailsViewPrivate::createTextEdit()
{
    auto edit = new QTextEdit(q);
    edit->setReadOnly(true);
    // Tab moves on to the next widget, so keyboard users do not get stuck in the text field.
    edit->setTabChangesFocus(true);
    return edit;
}

PluginDetailsViewPrivate::PluginDetailsViewPrivate(PluginDetailsView *view)
    : q(view)
    , id(createLabel())
    , name(createLabel())
    , version(createLabel())
    , compatVersion(createLabel())
    , vendor(createLabel())
    , vendorId(createLabel())
    , component(createLabel())
    , url(createLabel())
    , documentationUrl(createLabel())
    , location(createLabel())
    , platforms(createLabel())
    , description(createTextEdit())
    , copyright(createLabel())
    , license(createTextEdit())
    , dependencies(new QListWidget(q))
    , softLoadable(new Utils::StatusLabel(QString(), q))
{
    softLoadable->setContentsMargins(18, 0, 0, 0);

    using namespace Layouting;
    // The order here is the order of the rows on screen and is independent of the order of the
    // members.
    Form form{
        Tr::tr("Id:"), id, Break(),
        Tr::tr("Name:"), name, Break(),
        Tr::tr("Version:"), version, Break(),
        Tr::tr("Compatibility version:"), compatVersion, Break(),
        Tr::tr("Vendor Id:"), vendorId, Break(),
        Tr::tr("Vendor:"), vendor, Break(),
        Tr::tr("Group:"), component, Break(),
        Tr::tr("URL:"), url, Break(),
        Tr::tr("Documentation:"), documentationUrl, Break(),
        Tr::tr("Location:"), location, Break(),
        Tr::tr("Platforms:"), platforms, Break(),
        Tr::tr("Description:"), description, Break(),
        Tr::tr("Copyright:"), copyright, Break(),
        Tr::tr("License:"), license, Break(),
        Tr::tr("Dependencies:"), dependencies, Break(),
        Tr::tr("Loadable without restart:"), softLoadable, Break(),
        noMargin,
    };
    form.installOn(q);
}

PluginDetailsView::PluginDetailsView(QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<PluginDetailsViewPrivate>(this))
{}

// Defined here, where the private class is complete, because the unique_ptr cannot delete an
// incomplete type.
PluginDetailsView::~PluginDetailsView() = default;

// Hides QWidget::update() for callers that use this class, so a repaint has to be requested
// through the base class name. A null spec leaves the previous plugin's data on display.
void PluginDetailsView::update(PluginSpec *spec)
{
    if (!spec)
        return;
    d->id->setText(spec->id());
    d->name->setText(spec->displayName());
    const QString revision = spec->revision();
    // With version 2.1 and revision abc the label reads "2.1 (abc)"; without a revision it is just
    // "2.1".
    d->version->setText(revision.isEmpty() ? spec->version()
                                           : spec->version() + QLatin1String(" (") + revision + ')');
    d->compatVersion->setText(spec->compatVersion());
    d->vendorId->setText(spec->vendorId());
    d->vendor->setText(spec->vendor());
    const QString category = spec->category();
    // Calls translate() directly because Tr::tr() has no parameter for the disambiguation, which
    // tells translators what "None" refers to.
    d->component->setText(category.isEmpty()
                              ? QCoreApplication::translate("Zel::ExtensionSystem", "None", "No category")
                              : category);
    // One arg() call replaces both occurrences of %1, so the address serves as the link's target
    // and as its text.
    const QString link = QStringLiteral("<a href=\"%1\">%1</a>");
    d->url->setText(link.arg(spec->url()));
    d->documentationUrl->setText(link.arg(spec->documentationUrl()));
    d->location->setText(spec->filePath().empty()
                             ? QString()
                             : QDir::toNativeSeparators(Utils::toQString(spec->filePath())));
    const QString pattern = spec->platformExpression().pattern();
    const QString platform = pattern.isEmpty()
                                 ? QCoreApplication::translate("Zel::ExtensionSystem", "All", "Platforms: All")
                                 : pattern;
    // The form of arg() with two values fills both places in one step, so a percent sequence
    // inside the pattern is not mistaken for a placeholder.
    d->platforms->setText(QStringLiteral("%1 (current: \"%2\")").arg(platform, PluginSpec::hostPlatformName()));
    QString description = spec->description();
    // The blank line makes the two texts separate Markdown paragraphs; it is added only when both
    // exist, so a lone text gets no empty lines.
    if (!description.isEmpty() && !spec->longDescription().isEmpty())
        description += QLatin1String("\n\n");
    description += spec->longDescription();
    d->description->setMarkdown(description);
    d->copyright->setText(spec->copyright());
    d->license->setText(spec->license());
    // Unlike setText(), addItem() adds to what is there, so without this a second update() would
    // list the previous plugin's dependencies too.
    d->dependencies->clear();
    const QList<PluginDependency> dependencies = spec->dependencies();
    for (const PluginDependency &dependency : dependencies)
        d->dependencies->addItem(dependency.toString());
    d->softLoadable->setKind(spec->isSoftLoadable() ? Utils::InfoKind::Success : Utils::InfoKind::Error);
}

} // namespace ExtensionSystem
