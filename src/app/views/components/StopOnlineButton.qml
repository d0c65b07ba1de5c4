import QtQuick
import QtQuick.Controls.Material
import Velmora.Views.Components

// The red stop button; whoever shows it handles its click. While `busy`, the stop is under way:
// the service is told before the sign-in card comes, which takes a few seconds.
Button {
    id: root
    objectName: "stopOnlineButton"
    FocusRing { shown: root.visualFocus }

    property bool busy: false

    text: root.busy ? "กำลังหยุดออนไลน์..." : "หยุดออนไลน์"
    enabled: !root.busy
    // Its own label draws the text with a symbol, so the name is given here.
    Accessible.name: root.text
    background: Rectangle {
        implicitHeight: 44
        radius: 8
        color: root.down ? Theme.red700 : Theme.red600
        opacity: root.enabled ? 1 : 0.5
    }
    contentItem: Item {
        implicitWidth: content.implicitWidth
        implicitHeight: content.implicitHeight
        Row {
            id: content
            anchors.centerIn: parent
            spacing: 8
            WaitingRing {
                objectName: "stopOnlineSpinner"
                anchors.verticalCenter: parent.verticalCenter
                visible: root.busy
                implicitWidth: 18; implicitHeight: 18
                lineWidth: 2
                color: "white"
            }
            Label {
                objectName: "stopOnlineText"
                // The button is named by its text, without the symbol.
                Accessible.ignored: true
                anchors.verticalCenter: parent.verticalCenter
                text: root.busy ? root.text : "⏻  " + root.text
                color: "white"
                font.pixelSize: Theme.size(15)
            }
        }
    }
}
