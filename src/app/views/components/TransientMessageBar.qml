import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Views.Components

// The screen's message bar, shown while the queue has one.
Rectangle {
    id: root
    objectName: "transientMessageBar"

    property TransientMessages messages: null

    visible: messages !== null && messages.visible
    implicitHeight: row.implicitHeight + 20
    radius: messages && messages.floating ? 10 : 0
    color: messages ? messages.colour : "transparent"
    // Read out as each message comes.
    Accessible.role: Accessible.AlertMessage
    Accessible.name: messages ? messages.text : ""

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 8
        Label {
            objectName: "transientMessageCheckMark"
            visible: root.messages !== null && root.messages.checkMark
            text: "✔"
            Accessible.ignored: true
            color: "white"
            font.pixelSize: Theme.size(15)
        }
        Label {
            objectName: "transientMessageText"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: root.messages ? root.messages.text : ""
            Accessible.ignored: true
            color: "white"
            font.pixelSize: Theme.size(13)
        }
    }
}
