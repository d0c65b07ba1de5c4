import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The modal in-game notice: closes on its button or a tap outside; `closed` tells the screen.
Dialog {
    id: root
    objectName: "inGameNoticeDialog"

    property string text: ""

    modal: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(400, parent ? parent.width - 40 : 400)
    padding: 20

    contentItem: ColumnLayout {
        spacing: 14
        Label {
            objectName: "inGameNoticeText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.text
            font.pixelSize: 14
            color: "#0F172A"
        }
        Button {
            id: acknowledge
            objectName: "inGameNoticeAcknowledge"
            Layout.fillWidth: true
            text: "รับทราบ"
            background: Rectangle { implicitHeight: 42; radius: 8; color: "#0284C7" }
            contentItem: Label {
                text: acknowledge.text
                color: "white"
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: root.close()
        }
    }
}
