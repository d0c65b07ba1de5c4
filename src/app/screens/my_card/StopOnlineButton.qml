import QtQuick
import QtQuick.Controls.Material

// The red stop button; `action` is the card screen's, none disables it.
Button {
    id: root
    objectName: "stopOnlineButton"
    property var action: null
    enabled: action !== null
    text: "หยุดออนไลน์"
    Material.background: "#EF4444"
    Material.foreground: "white"
    highlighted: true
    contentItem: Label {
        text: "⏻  " + root.text
        color: "white"
        font.pixelSize: 15
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    onClicked: action()
}
