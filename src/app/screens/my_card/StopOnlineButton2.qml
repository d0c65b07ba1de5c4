import QtQuick
import QtQuick.Controls.Material

// The outlined change-account button; `pressAction` is the card screen's, none disables it.
Button {
    id: root
    objectName: "stopOnlineButton2"
    property var pressAction: null
    enabled: pressAction !== null
    text: "เปลี่ยนบัญชี Discord"
    flat: true
    font.capitalization: Font.MixedCase
    background: Rectangle {
        implicitHeight: 40
        radius: 4
        color: root.down ? Qt.rgba(0x02 / 255, 0x84 / 255, 0xC7 / 255, 0.12) : "transparent"
        border.color: "#0284C7"
        border.width: 1.5
    }
    contentItem: Label {
        text: "⟳  " + root.text
        color: "#0284C7"
        font.pixelSize: 15
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    onClicked: pressAction()
}
