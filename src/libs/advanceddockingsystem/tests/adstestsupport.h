#pragma once

// Shared by the docking tests: an application object, the program's
// configuration word and a manager in a window of a known size.

#include <advanceddockingsystem/dockareatabbar.h>
#include <advanceddockingsystem/dockareatitlebar.h>
#include <advanceddockingsystem/dockareawidget.h>
#include <advanceddockingsystem/dockmanager.h>
#include <advanceddockingsystem/docksplitter.h>
#include <advanceddockingsystem/dockwidget.h>
#include <advanceddockingsystem/dockwidgettab.h>

#include "adsprogramconfig.h"

#include <testsupport/messagecapture.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace AdsTest {

// A manager as the whole content of a window of a fixed size.
class ManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useProgramConfig();
        m_window = std::make_unique<QWidget>();
        m_window->resize(900, 600);
        m_manager = new ADS::DockManager(m_window.get());
        m_manager->setGeometry(0, 0, 900, 600);
    }
    void TearDown() override
    {
        m_window.reset();
        QCoreApplication::processEvents();
        ADS::DockManager::setConfigFlags(ADS::ConfigFlags(ADS::DefaultConfig));
    }

    // A dock widget with a label as content, registered under the name.
    ADS::DockWidget *dockWidget(const QString &name, bool closable = false)
    {
        auto dock = new ADS::DockWidget(name);
        dock->setWidget(new QLabel(name), ADS::DockWidget::ForceNoScrollArea);
        dock->setFeature(ADS::DockWidget::Closable, closable);
        return dock;
    }

    ADS::DockWidget *add(const QString &name, ADS::DockWidgetArea area, bool closable = false)
    {
        ADS::DockWidget *dock = dockWidget(name, closable);
        m_manager->addDockWidget(area, dock);
        return dock;
    }

    void showWindow()
    {
        m_window->show();
        QCoreApplication::processEvents();
        m_manager->resize(900, 600);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<QWidget> m_window;
    ADS::DockManager *m_manager = nullptr;
};

} // namespace AdsTest
