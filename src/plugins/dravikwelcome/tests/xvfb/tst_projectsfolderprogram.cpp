// The projects folder as other programs fill and empty it: a sync or an
// unpacked archive brings thousands of files at once, and takes them away.
#include "welcomeprogram.h"

#include <QElapsedTimer>

#include <iostream>

using namespace WelcomeProgramTest;

// From the welcome page tests.
bool designLayout(const Accessible &ui);
QString projectCount(const Accessible &page);

namespace {
constexpr int Arrived = 10000;
} // namespace

// The page lists what the folder holds when it shows again, and is answering
// by then: thousands of files that came meanwhile, then none of them.
TEST_F(WelcomeProgram, ThousandsOfProjectsAnotherProgramBringsAndTakesAwayAreListedAtTheNextLook)
{
    answerConsentQuestion();
    start();
    Accessible page = waitFor([](const Accessible &ui) { return button(ui, "New Project") && !projectCount(ui).isEmpty(); });
    // The sample project and the new one.
    const int before = projectCount(page).toInt() + 1;
    click(button(page, "New Project"));
    Accessible design = waitFor(designLayout);

    // Older than Untitled, which stays the first card.
    const QDateTime older = QDateTime::currentDateTime().addDays(-1);
    QStringList arrived;
    for (int i = 0; i < Arrived; ++i) {
        arrived << projectPath(QStringLiteral("Synced%1").arg(i, 5, 10, QLatin1Char('0')));
        QFile file(arrived.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.setFileTime(older, QFileDevice::FileModificationTime));
    }
    QElapsedTimer listed;
    listed.start();
    backToProjects(design);
    const QString all = QString::number(before + Arrived);
    page = waitFor([&](const Accessible &ui) { return !designLayout(ui) && projectCount(ui) == all; });
    ASSERT_EQ(projectCount(page), all);
    std::cout << Arrived << " arrived, listed after " << listed.elapsed() << " ms" << std::endl;

    // Gone again while a project is open; what was there before is left.
    clickAt(shown(page, "label", "Untitled")->extents.center() - QPoint(0, 80));
    design = waitFor(designLayout);
    for (const QString &path : std::as_const(arrived))
        ASSERT_TRUE(QFile::remove(path));
    listed.restart();
    backToProjects(design);
    const QString left = QString::number(before);
    page = waitFor([&](const Accessible &ui) { return !designLayout(ui) && projectCount(ui) == left; });
    ASSERT_EQ(projectCount(page), left);
    EXPECT_TRUE(shown(page, "label", "Untitled"));
    std::cout << "taken away, listed after " << listed.elapsed() << " ms" << std::endl;
    quit();
}
