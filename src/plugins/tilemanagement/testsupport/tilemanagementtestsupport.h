/*
 * Builds two small workspace layouts as XML and writes them as .wrk preset files into the test's
 * own directory. The fixture does this before the base fixture's set-up runs, so the plugin finds
 * these presets when it starts. A test that needs another layout can put it through the same file
 * helper. The started plugin is then reached through the plugin manager.
 */
#pragma once

// The Core, base, back-end integration and tile-management plugins started by
// a plugin manager, with workspace presets of the test's own.

#include <zizidozivezbase/testsupport/basetestsupport.h>

#include <advanceddockingsystem/dockareawidget.h>
#include <advanceddockingsystem/dockmanager.h>
#include <advanceddockingsystem/docksplitter.h>
#include <advanceddockingsystem/dockwidget.h>
#include <tilemanagement/mainwindow.h>
#include <tilemanagement/tilebackend.h>
#include <tilemanagement/tilemanagementplugin.h>
#include <tilemanagement/tilemanager.h>

#include <QLabel>

namespace TileTest {

// Areas of the design preset: left splitter, canvas, right splitter.
inline QByteArray designLayout(bool withLeftSplitter = true)
{
    // Either variant yields exactly one child for the outer splitter. Only the one with the left
    // splitter has an area that asks for the quick tab bar; its current tab is B, the middle of
    // three, not the first.
    const QByteArray left = withLeftSplitter
        ? R"(<splitter orientation="Vertical" count="2" objectName="leftPanelSplitter">
        <area tabs="1" current="Hierarchy"><widget name="Hierarchy" closed="false"/></area>
        <area tabs="3" current="B" useQuickTabBar="true"><widget name="A" closed="false"/><widget name="B" closed="false"/><widget name="C" closed="false"/></area>
        <sizes>300 300</sizes>
      </splitter>)"
        : R"(<area tabs="1" current="Hierarchy"><widget name="Hierarchy" closed="false"/></area>)";
    // The outer count of 3 and the three sizes 250, 500 and 250 hold for both variants, since the
    // left part is one child whether it is a splitter or a bare area.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<QtAdvancedDockingSystem version="1" userVersion="0" containers="1" displayName="Design">
  <container floating="false">
    <splitter orientation="Horizontal" count="3">
      )" + left + R"(
      <area tabs="1" current="InfinityCanvas"><widget name="InfinityCanvas" closed="false"/></area>
      <splitter orientation="Vertical" count="1" objectName="rightPanelSplitter">
        <area tabs="1" current="PropertyInspector"><widget name="PropertyInspector" closed="false"/></area>
        <sizes>600</sizes>
      </splitter>
      <sizes>250 500 250</sizes>
    </splitter>
  </container>
</QtAdvancedDockingSystem>
)";
}

inline QByteArray welcomeLayout()
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<QtAdvancedDockingSystem version="1" userVersion="0" containers="1" displayName="Welcome">
  <container floating="false">
    <splitter orientation="Horizontal" count="1">
      <area tabs="1" current="Welcome"><widget name="Welcome" closed="false"/></area>
      <sizes>1000</sizes>
    </splitter>
  </container>
</QtAdvancedDockingSystem>
)";
}

// The folder must exist already. A file that can't be opened is skipped without a word; otherwise
// the content is on disk on return, because the file closes as it goes out of scope.
inline void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

class TileTestBase : public BaseTest::BaseTestBase
{
protected:
    void SetUp() override
    {
        // The plugin copies the presets when it starts.
        QDir().mkpath(presetsPath());
        writeFile(presetsPath() + "/WelcomeMode.wrk", welcomeLayout());
        writeFile(presetsPath() + "/DesignMode.wrk", designLayout());
        BaseTestBase::SetUp();
    }

    // Ends in the same two folders that the plugin appends to the resource directory.
    QString presetsPath() const { return m_dir.path() + "/share/zizidozivez/workspacePresets"; }

    TileManagement::TileManagementPlugin *plugin() const
    {
        // Null when the plugin is unknown, not created yet or of another type, so tests should
        // assert on it first.
        const ExtensionSystem::PluginSpec *spec = ExtensionSystem::PluginManager::specById("tilemanagement");
        return spec ? qobject_cast<TileManagement::TileManagementPlugin *>(spec->plugin()) : nullptr;
    }
};

} // namespace TileTest
