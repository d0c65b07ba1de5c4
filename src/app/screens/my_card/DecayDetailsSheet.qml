import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts

// The tribe's details as they were when the sheet opened; it does not tick.
BottomSheet {
    id: root
    objectName: "decayDetailsSheet"

    property var details

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 20
        spacing: 6

        Label {
            objectName: "decayDetailsTitle"
            text: root.details.title
            font.pixelSize: 16
            font.bold: true
            color: "#14532D"
        }
        Label {
            Layout.fillWidth: true
            text: root.details.tribeName
            font.pixelSize: 15
            font.bold: true
            color: "#0F172A"
            elide: Text.ElideRight
        }
        Label {
            Layout.fillWidth: true
            text: root.details.tribeIdLine
            font.pixelSize: 12
            color: "#334155"
            wrapMode: Text.WrapAnywhere
        }
        Label {
            Layout.fillWidth: true
            text: root.details.serverIdLine
            font.pixelSize: 12
            color: "#334155"
            wrapMode: Text.WrapAnywhere
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 4
            Layout.bottomMargin: 4
            implicitHeight: 1
            color: "#E2E8F0"
        }
        Label {
            objectName: "decayDetailsCountdown"
            Layout.fillWidth: true
            text: root.details.countdownLine
            font.pixelSize: 14
            font.bold: true
            color: "#0F172A"
            wrapMode: Text.Wrap
        }
        Label {
            objectName: "decayDetailsExpiry"
            Layout.fillWidth: true
            text: root.details.expiryLine
            font.pixelSize: 13
            color: "#334155"
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: root.details.note
            font.pixelSize: 11
            color: "#94A3B8"
            wrapMode: Text.Wrap
        }
    }
}
