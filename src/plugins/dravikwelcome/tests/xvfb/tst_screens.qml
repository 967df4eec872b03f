import QtQuick
import QtTest
import ZizIdozivez.Themes as Themes
import ZizIdozivez.WelcomePage

// Pictures of the grid and the list in the design theme for a look by eye.
Rectangle {
    id: top
    width: 1240
    height: 640
    color: Themes.TokenInterface.semantics.background_default

    ListModel {
        id: projects
        ListElement { projectIndex: 0; projectName: "Alpha"; previewUrl: "wide.png"; lastEditedTimeText: "Last edited 2 days ago"; createdTimeText: "12 Dec 2026"; fileBaseName: "Alpha"; projectDirectory: "" }
        ListElement { projectIndex: 1; projectName: "Beta with a rather long project name"; previewUrl: ""; lastEditedTimeText: "Last edited 5 minutes ago"; createdTimeText: "1 Nov 2026"; fileBaseName: "Beta"; projectDirectory: "" }
        ListElement { projectIndex: 2; projectName: "Gamma"; previewUrl: "small.png"; lastEditedTimeText: "Last edited yesterday"; createdTimeText: "3 Mar 2026"; fileBaseName: "Gamma"; projectDirectory: "" }
        ListElement { projectIndex: 3; projectName: "Delta"; previewUrl: ""; lastEditedTimeText: "Last edited 3 weeks ago"; createdTimeText: "2 Feb 2026"; fileBaseName: "Delta"; projectDirectory: "" }
    }

    ProjectsListHeader {
        id: header
        visible: view.listMode
        x: 12
        y: 10
        width: view.rowWidth
        dateColumnWidth: view.dateColumnWidth
    }

    ProjectsGridView {
        id: view
        y: 10 + (listMode ? header.height : 0)
        width: parent.width
        height: parent.height - y
        listMode: false
        model: projects
    }

    Component.onCompleted: {
        for (let i = 0; i < projects.count; ++i) {
            const url = projects.get(i).previewUrl
            if (url !== "")
                projects.setProperty(i, "previewUrl", fixtureUrl + url)
            projects.setProperty(i, "projectDirectory", fixtureDir)
        }
    }

    TestCase {
        name: "WelcomeProjectScreens"
        when: windowShown

        function previews(item) {
            let found = item.hasOwnProperty("sourceSize") && item.hasOwnProperty("progress") ? [item] : []
            for (const child of item.children)
                found = found.concat(previews(child))
            return found
        }

        function shoot(name) {
            if (screenshotDir === "")
                return
            // The preview pictures load off the main thread.
            tryVerify(() => previews(view).every(image => image.status !== Image.Loading))
            waitForRendering(top)
            grabImage(top).save(screenshotDir + "/" + name)
        }

        function test_grid() {
            view.listMode = false
            mouseMove(view, 200, 150)
            shoot("welcome-projects-grid.png")
        }

        function test_list() {
            view.listMode = true
            mouseMove(view, 300, 90)
            shoot("welcome-projects-list.png")
        }
    }
}
