import QtQuick
import QtQuick.Controls.Material
import Velmora.Views.Components

// The red stop button; whoever shows it handles its click.
Button {
    id: root
    objectName: "stopOnlineButton"
    text: "หยุดออนไลน์"
    background: Rectangle {
        implicitHeight: 44
        radius: 8
        color: root.down ? Theme.red600 : Theme.red500
        opacity: root.enabled ? 1 : 0.5
    }
    contentItem: Label {
        text: "⏻  " + root.text
        color: "white"
        font.pixelSize: 15
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
