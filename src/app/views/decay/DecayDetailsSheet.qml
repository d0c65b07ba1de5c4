import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Views.Components

// The tribe's details as they were when the sheet opened; it does not tick.
BottomSheet {
    id: root
    objectName: "decayDetailsSheet"

    property var details

    title: root.details.title

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 20
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            Label {
                objectName: "decayDetailsTitle"
                Layout.fillWidth: true
                text: root.details.title
                font.pixelSize: Theme.size(16)
                font.bold: true
                color: Theme.green900
                elide: Text.ElideRight
            }
            RoundButton {
                objectName: "decayDetailsCloseButton"
                id: decayDetailsCloseButton
                FocusRing { shown: decayDetailsCloseButton.visualFocus }
                implicitWidth: 36; implicitHeight: 36
                flat: true
                focusPolicy: Qt.StrongFocus
                text: "✕"
                font.pixelSize: Theme.size(14)
                Material.foreground: Theme.slate500
                hoverEnabled: true
                ToolTip.visible: hovered
                ToolTip.text: "ปิดข้อมูลชนเผ่า"
                Accessible.name: ToolTip.text
                Accessible.description: ToolTip.text
                onClicked: root.close()
            }
        }
        Label {
            Layout.fillWidth: true
            text: root.details.tribeName
            font.pixelSize: Theme.size(15)
            font.bold: true
            color: Theme.slate900
            elide: Text.ElideRight
        }
        Label {
            Layout.fillWidth: true
            text: root.details.tribeIdLine
            font.pixelSize: Theme.size(12)
            color: Theme.slate700
            wrapMode: Text.WrapAnywhere
        }
        Label {
            Layout.fillWidth: true
            text: root.details.serverIdLine
            font.pixelSize: Theme.size(12)
            color: Theme.slate700
            wrapMode: Text.WrapAnywhere
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            implicitHeight: 1
            color: Theme.slate200
        }
        Label {
            objectName: "decayDetailsCountdown"
            Layout.fillWidth: true
            text: root.details.countdownLine
            font.pixelSize: Theme.size(14)
            font.bold: true
            color: Theme.slate900
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "decayDetailsExpiry"
            Layout.fillWidth: true
            text: root.details.expiryLine
            font.pixelSize: Theme.size(13)
            color: Theme.slate700
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: root.details.note
            font.pixelSize: Theme.size(11)
            color: Theme.slate500
            wrapMode: Text.Wrap
        }
    }
}
