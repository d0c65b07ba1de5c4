import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Velmora.Views.Card
import Velmora.Views.Components

// "Start with the computer": the member's session then starts the app hidden, with the card
// online. The switch shows what the session does, not what was last tapped: a change that
// fails leaves it as it was.
Switch {
    id: root
    objectName: "autostartSwitch"
    FocusRing { shown: root.visualFocus }
    indicator: SwitchIndicator {
        x: root.leftPadding
        y: root.topPadding + (root.availableHeight - height) / 2
        control: root
        ControlTint {
            control: root
            tintColor: root.checked ? root.Material.highlightedRippleColor
                                    : root.Material.rippleColor
            x: parent.handle.x + (parent.handle.width - width) / 2
            y: parent.handle.y + (parent.handle.height - height) / 2
            width: 28 * Math.SQRT2
            height: width
            radius: width / 2
        }
    }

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
