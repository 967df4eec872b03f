#pragma once

// The canvas plugin started among the program's plugins in the test's own
// process.

#include <infinitycanvas/infinitycanvasplugin.h>
#include <projectmanagement/testsupport/inprocessprogram.h>

#include <gtest/gtest.h>

namespace CanvasTesting {

template<typename Base = CoreTest::ProgramTestBase>
class CanvasPluginTest : public ProjectManagementTest::InProcessProgram<Base>
{
protected:
    void SetUp() override
    {
        ProjectManagementTest::InProcessProgram<Base>::SetUp();
        this->startPlugins();
        m_canvas = Base::template startedPlugin<InfinityCanvas::InfinityCanvasPlugin>("infinitycanvas");
        ASSERT_TRUE(m_canvas);
    }

    InfinityCanvas::InfinityCanvasPlugin *m_canvas = nullptr;
};

} // namespace CanvasTesting
