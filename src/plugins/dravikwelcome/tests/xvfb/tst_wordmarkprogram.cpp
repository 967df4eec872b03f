// The sidebar's wordmark as the user sees it, on the screen of orvex.
#include "welcomeprogram.h"

using namespace WelcomeProgramTest;

// From the welcome page tests.
const Accessible *mainMenuButton(const Accessible &page);
bool designLayout(const Accessible &ui);

// The sidebar's "Orvex" wordmark is drawn on the first start and again when
// the user comes back from a project through the tool bar's main menu.
TEST_F(WelcomeProgram, WordmarkShowsAgainAfterBackToProjects)
{
    // The wordmark lies right of the product icon, 63 by 18 on its centre.
    const auto wordmarkArea = [](const Accessible &page) {
        const Accessible *icon = mainMenuButton(page);
        return icon ? QRect(icon->extents.right() + 2, icon->extents.center().y() - 11, 70, 22) : QRect();
    };
    const auto wordmarkShown = [&](const QRect &area) {
        return waitUntil([&] { return markPixels(screen(), area) > 80; }, 20000);
    };

    answerConsentQuestion();
    start();
    Accessible page = waitFor([](const Accessible &ui) { return mainMenuButton(ui) && button(ui, "New Project"); });
    const QRect area = wordmarkArea(page);
    ASSERT_FALSE(area.isEmpty());
    EXPECT_TRUE(wordmarkShown(area)) << "on the first start";

    click(button(page, "New Project"));
    const Accessible design = waitFor(designLayout);
    backToProjects(design);
    page = waitFor([](const Accessible &ui) {
        return !designLayout(ui) && mainMenuButton(ui) && button(ui, "New Project");
    });
    ASSERT_EQ(wordmarkArea(page), area) << "the sidebar keeps its place";
    // The pointer away from it, over the empty part of the page.
    xdotool({"mousemove", "--sync", QString::number(area.x()), QString::number(area.y() + 400)});
    const bool shownAgain = wordmarkShown(area);
    saveScreen("welcome-after-back-to-projects");
    EXPECT_TRUE(shownAgain) << "after Back to Projects";
    quit();
}
