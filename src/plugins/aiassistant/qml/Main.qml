import QtQuick

// The assistant panel's root; the panel itself is filled in by its views.
Item {
    id: root

    required property string productName
    required property var agents
    required property var conversation
    required property var chat

    objectName: "aiAssistantMain"
}
