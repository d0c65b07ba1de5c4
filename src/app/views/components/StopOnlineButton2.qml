import QtQuick
import QtQuick.Controls.Material
import Velmora.Views.Components

// The outlined change-account button; whoever shows it handles its click.
Button {
    id: root
    objectName: "stopOnlineButton2"
    FocusRing { shown: root.visualFocus }
    text: "เปลี่ยนบัญชี Discord"
    flat: true
    font.capitalization: Font.MixedCase
    background: Rectangle {
        implicitHeight: 40
        radius: 4
        color: root.down ? Theme.skyPressed : "transparent"
        border.color: Theme.sky600
        border.width: 1.5
    }
    contentItem: Label {
        // The button is named by its text, without the symbol.
        Accessible.ignored: true
        text: "⟳  " + root.text
        color: Theme.sky700
        font.pixelSize: Theme.size(15)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
