import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Velmora.Views.Components
import Velmora.Views.About

// The about view the version badge opens: the app, who publishes it, and each piece of software
// that ships with it, its licence and where its source is. Closes on its button, Escape or a tap
// outside.
Dialog {
    id: root
    objectName: "aboutSheet"

    property string version: ""

    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(440, parent ? parent.width - 32 : 440)
    height: Math.min(implicitHeight, parent ? parent.height - 48 : implicitHeight)
    padding: 18
    // A plain card: the style's elevation shadow does not draw on every platform.
    background: Rectangle { color: "white"; radius: 14; border.color: Theme.slate200 }

    AboutSheetState { id: about }

    // A popup is no item to attach a name to; its content speaks for it.
    contentItem: ColumnLayout {
        objectName: "aboutBody"
        spacing: 10
        Accessible.role: Accessible.Dialog
        Accessible.name: "เกี่ยวกับ Velmora"
        Label {
            objectName: "aboutTitle"
            Layout.fillWidth: true
            text: "เกี่ยวกับ Velmora"
            font.pixelSize: Theme.size(17)
            font.bold: true
            color: Theme.slate900
        }
        Label {
            objectName: "aboutVersion"
            Layout.fillWidth: true
            text: (root.version === "" ? "" : "เวอร์ชัน " + root.version + "  ") + about.copyright
            font.pixelSize: Theme.size(12)
            color: Theme.slate600
        }
        Label {
            Layout.fillWidth: true
            text: "ซอฟต์แวร์ที่มาพร้อมกับแอป"
            font.pixelSize: Theme.size(13)
            font.bold: true
            color: Theme.slate700
        }
        ListView {
            id: list
            objectName: "aboutComponents"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: contentHeight
            clip: true
            spacing: 8
            model: about.components
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            delegate: Rectangle {
                id: entry
                required property var modelData
                width: ListView.view.width
                implicitHeight: entryText.implicitHeight + 16
                radius: 8
                color: Theme.slate50
                border.color: Theme.slate200
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.name + " " + modelData.version + ", " + modelData.license
                ColumnLayout {
                    id: entryText
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        text: entry.modelData.name + " " + entry.modelData.version
                        font.pixelSize: Theme.size(13)
                        font.bold: true
                        color: Theme.slate900
                    }
                    Label {
                        Layout.fillWidth: true
                        text: "สัญญาอนุญาต: " + entry.modelData.license
                        font.pixelSize: Theme.size(12)
                        color: Theme.sky700
                        wrapMode: Text.Wrap
                    }
                    Label {
                        Layout.fillWidth: true
                        visible: entry.modelData.note !== ""
                        text: entry.modelData.note
                        font.pixelSize: Theme.size(11)
                        color: Theme.slate500
                        wrapMode: Text.Wrap
                    }
                    TextEdit {
                        // Selectable, so that the address can be copied.
                        Layout.fillWidth: true
                        readOnly: true
                        selectByMouse: true
                        text: "ซอร์สโค้ด: " + entry.modelData.source
                        font.pixelSize: Theme.size(11)
                        color: Theme.slate600
                        wrapMode: Text.WrapAnywhere
                    }
                }
            }
        }
        Label {
            objectName: "aboutLicenceTexts"
            Layout.fillWidth: true
            text: about.licenceTexts
            font.pixelSize: Theme.size(11)
            color: Theme.slate500
            wrapMode: Text.Wrap
        }
        Button {
            id: closeButton
            objectName: "aboutClose"
            FocusRing { shown: closeButton.visualFocus }
            Layout.fillWidth: true
            text: "ปิด"
            Accessible.name: "ปิดหน้าเกี่ยวกับ"
            background: Rectangle {
                implicitHeight: 40
                radius: 8
                color: closeButton.down ? Theme.sky800 : Theme.sky700
            }
            contentItem: Label {
                text: closeButton.text
                color: "white"
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            onClicked: root.close()
        }
    }
}
