import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Views.Components

// The modal in-game notice: closes on its button, Escape or a tap outside; `closed` tells the
// screen. It takes the keyboard's focus on its button while open and gives it back on closing.
Dialog {
    id: root
    objectName: "inGameNoticeDialog"

    property string text: ""
    property Item opener: null

    modal: true
    focus: true
    onAboutToShow: root.opener = root.parent ? root.parent.Window.activeFocusItem : null
    onOpened: acknowledge.forceActiveFocus(Qt.TabFocusReason)
    onClosed: {
        // With nothing focused before, the focus goes to the first control behind.
        const next = root.opener ?? (root.parent ? root.parent.nextItemInFocusChain(true) : null)
        if (next)
            next.forceActiveFocus(Qt.OtherFocusReason)
        root.opener = null
    }
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(400, parent ? parent.width - 40 : 400)
    padding: 20

    contentItem: ColumnLayout {
        objectName: "inGameNoticeBody"
        spacing: 14
        Accessible.role: Accessible.Dialog
        Accessible.name: "แจ้งเตือนระบบ"
        Accessible.description: root.text
        RowLayout {
            objectName: "inGameNoticeTitle"
            Layout.alignment: Qt.AlignHCenter
            spacing: 10
            Rectangle {
                implicitWidth: 40; implicitHeight: 40; radius: 20
                color: Theme.red100
                GamepadSymbol {
                    objectName: "inGameNoticeSymbol"
                    anchors.centerIn: parent
                    width: 22; height: 22
                    color: Theme.red500
                }
            }
            Label {
                objectName: "inGameNoticeTitleText"
                text: "แจ้งเตือนระบบ"
                font.pixelSize: Theme.size(17)
                font.bold: true
                color: Theme.slate900
            }
        }
        Label {
            objectName: "inGameNoticeText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.text
            font.pixelSize: Theme.size(14)
            color: Theme.slate900
        }
        Button {
            id: acknowledge
            objectName: "inGameNoticeAcknowledge"
            FocusRing { shown: acknowledge.visualFocus }
            Layout.fillWidth: true
            text: "รับทราบ"
            background: Rectangle {
                objectName: "inGameNoticeAcknowledgeBackground"
                implicitHeight: 42
                radius: 8
                color: acknowledge.down ? Theme.red700 : Theme.red600
            }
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
