import QtQuick
import QtQuick.Controls.Material
import Velmora.Views.Card
import Velmora.Views.Components

// "Start with the computer": the member's session then starts the app hidden, with the card
// online. The switch shows what the session does, not what was last tapped: a change that
// fails leaves it as it was.
Switch {
    id: root
    objectName: "autostartSwitch"
    FocusRing { shown: root.visualFocus }

    property CardScreen screen: null

    text: "เปิด Velmora พร้อมคอมพิวเตอร์"
    font.pixelSize: Theme.size(12)
    checkable: false
    checked: autostart.on
    topPadding: 0
    bottomPadding: 0
    Material.accent: Theme.sky600
    onClicked: autostart.turn(!autostart.on)

    AutostartSwitchState {
        id: autostart
        screen: root.screen
    }
}
