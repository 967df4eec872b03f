import QtQuick

// Shows the file at sourcePath and hands it the backend object; nothing is
// loaded until both are set, and unsetting either keeps the current item.
Loader {
    id: root

    property var backend
    property string sourcePath: ""

    function load() {
        if (root.sourcePath !== "" && root.backend)
            root.setSource(root.sourcePath, { "backend": root.backend })
    }

    onSourcePathChanged: root.load()
    onBackendChanged: root.load()
    Component.onCompleted: root.load()
}
