import QtQuick
import QtQuick.Controls.Material
import Velmora.Views.Components

// The red stop button; `pressAction` is the card screen's, none disables it.
Button {
    id: root
    objectName: "stopOnlineButton"
    property var pressAction: null
    enabled: pressAction !== null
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
    onClicked: pressAction()
}
